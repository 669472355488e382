#pragma once
// Studies of one 8-byte numeric variable with many categories, built once per count in a folder of
// the bench's own under the temp folder and removed when the bench ends.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include "fileutils/FileName.h"
#include "palvoro/container/Study.h"
#include "study-builder/StudyWriter.h"

namespace BenchStudies {

class TCategoryStudies {
public:
    // Prefix names the folder; every study has CaseCount cases of value 0; each category has a
    // label and, when WithText, a text.
    TCategoryStudies(const std::string& Prefix, std::int32_t CaseCount, bool WithText)
        : MFolder(std::filesystem::temp_directory_path() / (Prefix + "-" + std::to_string(::getpid()))),
          MCaseCount(CaseCount), MWithText(WithText)
    {
        std::filesystem::create_directories(MFolder);
    }
    ~TCategoryStudies()
    {
        std::error_code ignored;
        std::filesystem::remove_all(MFolder, ignored);
    }
    TCategoryStudies(const TCategoryStudies&) = delete;
    TCategoryStudies& operator=(const TCategoryStudies&) = delete;

    std::string Path(const std::string& Leaf) const { return (MFolder / Leaf).string(); }

    // How the categories hang together: none with a parent; all under the first (the shape of a
    // classification); each under the one before (one branch as deep as the list is long).
    enum class THierarchy { Flat, OneParent, Chain };

    // The study whose variable "code" has the categories 0 .. Count-1.
    const std::string& File(std::int64_t Count, THierarchy Hierarchy = THierarchy::Flat)
    {
        auto& file = MFiles[{Count, Hierarchy}];
        if (!file.empty())
            return file;
        static const char* const shapes[] = {"", "-oneparent", "-chain"};
        file = Path("categories-" + std::to_string(Count) + shapes[static_cast<int>(Hierarchy)] + ".Palvoro");
        StudyBuilder::TStudySource source;
        source.Datasets.resize(1);
        StudyBuilder::TDatasetSource& dataset = source.Datasets[0];
        dataset.ID = 1;
        dataset.CaseCount = MCaseCount;
        StudyBuilder::TVariableSource var;
        var.ID = 1;
        var.Name = "code";
        var.Kind = 0;
        var.Column.DataType = 9;
        var.Data = std::string(static_cast<std::size_t>(MCaseCount) * 8, '\0');
        std::string xml = "<Categories>";
        xml.reserve(static_cast<std::size_t>(Count) * (MWithText ? 64 : 48));
        for (std::int64_t i = 0; i < Count; ++i) {
            const std::string value = std::to_string(i);
            xml += "<Category Value=\"" + value + "\" Label=\"code " + value + "\"";
            if (i > 0 && Hierarchy != THierarchy::Flat)
                xml += " Parent=\"" + std::to_string(Hierarchy == THierarchy::Chain ? i - 1 : 0) + "\"";
            xml += MWithText ? "><Text>t" + value + "</Text></Category>" : std::string("/>");
        }
        xml += "</Categories>";
        var.Categories = StudyBuilder::TBlockSource{StudyBuilder::TBlockSource::ELEMENT, std::move(xml)};
        dataset.Variables.push_back(std::move(var));
        StudyBuilder::BuildStudy(source, file);
        return file;
    }

private:
    std::filesystem::path MFolder;
    std::int32_t MCaseCount;
    bool MWithText;
    std::map<std::pair<std::int64_t, THierarchy>, std::string> MFiles;
};

// A dataset export entry point of DatasetIO.
using TExportEntry = bool (*)(Palvoro::TStudy&, int, FileUtils::TFileName, const FileUtils::TFileName&);

// Each iteration opens the study File and exports its dataset 1 through Entry into Leaf of the
// studies' folder; Count categories count as the items.
inline void ExportEachIteration(benchmark::State& State, TCategoryStudies& Studies, const std::string& File,
                                TExportEntry Entry, const std::string& Leaf, std::int64_t Count)
{
    for (auto _ : State) {
        Palvoro::TStudy study(FileUtils::TFileName(File), true);
        if (!Entry(study, 1, FileUtils::TFileName(Studies.Path(Leaf)), FileUtils::TFileName(Studies.Path("temp")))) {
            State.SkipWithError("the export failed");
            return;
        }
    }
    State.SetItemsProcessed(State.iterations() * Count);
}

} // namespace BenchStudies
