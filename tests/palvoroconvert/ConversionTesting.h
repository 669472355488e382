/*
 * Builds a study in a scratch folder, converts one of its datasets and gives tests the means to
 * look at the result. A fixture writes and opens the study when it is made, and its Convert
 * returns the new dataset opened for reading. For checks on a dump, Lines cuts the text into lines
 * and Fields turns a line into a map; ExpectGolden compares a whole text with a stored file.
 */
#pragma once
// Shared by the conversion tests: studies built from a description, converted datasets opened
// read-only, the fields of a dump line, and golden files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "core/Progress.h"
#include "jovstat/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoroconvert/JovstatExport.h"
#include "study-builder/StudyWriter.h"
#include "tests/fileutils/TestSupport.h"

namespace ConversionTesting {

inline Memory::TShared<Progress::TProgress> NewProgress()
{
    return Memory::TShared<Progress::TProgress>(new Progress::TProgress);
}

// A study built from its description and opened read-only.
class TStudyFixture {
public:
    explicit TStudyFixture(const std::string& Source)
    {
        StudyBuilder::BuildStudy(Source, MFile);
        // The study file must be complete before this opens it; the second argument makes it
        // read-only.
        MStudy = std::make_unique<Palvoro::TStudy>(FileUtils::TFileName(MFile), true);
    }
    Palvoro::TStudy& Study() { return *MStudy; }
    const Testing::TScratchFolder& Folder() const { return MFolder; }

    // Converts dataset ID into Name of the scratch folder and opens the result read-only.
    std::unique_ptr<Jovstat::TDataset> Convert(int ID, const std::string& Name = "converted.jovs")
    {
        const FileUtils::TFileName file(MFolder / Name);
        // A failure here is only recorded and the opening below is still tried. A second
        // conversion in one fixture needs another Name, since an existing file is refused.
        EXPECT_EQ(PalvoroConvert::ConvertDataset(*MStudy, ID, file, NewProgress()),
                  PalvoroConvert::TConversionResult::WRITTEN);
        return std::make_unique<Jovstat::TDataset>(file, true);
    }

private:
    // The order of the members matters: MFile is made from MFolder, and MStudy, destroyed first,
    // is closed while its folder still exists.
    Testing::TScratchFolder MFolder;
    std::string MFile = MFolder / "study.Palvoro";
    std::unique_ptr<Palvoro::TStudy> MStudy;
};

// The KEY=VALUE fields of a dump line; quoted values lose their quotes and escapes, words
// without "=" are numbered from "0".
inline std::map<std::string, std::string> Fields(const std::string& Line)
{
    // For example, var 1 N class=4 label="a b" gives "0" = var, "1" = 1, "2" = N, class = 4 and
    // label = a b.
    std::map<std::string, std::string> fields;
    std::size_t i = 0;
    int word = 0;
    while (i < Line.size()) {
        while (i < Line.size() && Line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < Line.size() && Line[i] != ' ' && Line[i] != '=' && Line[i] != '"')
            ++i;
        std::string key = Line.substr(start, i - start);
        const bool quotedWord = key.empty() && i < Line.size() && Line[i] == '"';
        if (!quotedWord && (i >= Line.size() || Line[i] != '=')) {
            // The key is empty here only when spaces end the line, and they do not count as a
            // word.
            if (!key.empty())
                fields[std::to_string(word++)] = key;
            continue;
        }
        if (quotedWord)
            key = std::to_string(word++);
        else
            ++i;
        std::string value;
        if (i < Line.size() && Line[i] == '"') {
            for (++i; i < Line.size() && Line[i] != '"'; ++i) {
                if (Line[i] == '\\' && i + 1 < Line.size()) {
                    const char next = Line[++i];
                    value += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
                } else {
                    value += Line[i];
                }
            }
            // Steps over the closing quote. If it is missing, i ends one past the size, which the
            // comparisons with < take as the end.
            ++i;
        } else {
            while (i < Line.size() && Line[i] != ' ')
                value += Line[i++];
        }
        fields[key] = value;
    }
    return fields;
}

inline std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::string GoldenPath(const std::string& Name)
{
    return std::string(PALVORO_SOURCE_DIR) + "/tests/palvoroconvert/golden/" + Name;
}

// PALVORO_UPDATE_GOLDEN=1 rewrites the golden file instead.
inline void ExpectGolden(const std::string& Text, const std::string& Name)
{
    // Being set is enough; the value of the variable is not looked at.
    if (std::getenv("PALVORO_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(GoldenPath(Name), std::ios::binary) << Text;
        return;
    }
    // Binary, so line ends count too. A golden file that cannot be opened reads as empty and fails
    // against any text that is not.
    std::ifstream in(GoldenPath(Name), std::ios::binary);
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(golden == Text) << Name << " differs from its golden file (PALVORO_UPDATE_GOLDEN=1 rewrites it):\n"
                                << Text;
}

} // namespace ConversionTesting
