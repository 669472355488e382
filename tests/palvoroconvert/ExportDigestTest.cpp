// Every dataset export of a mixed 10^4-case study, and the statistics dataset the conversion
// writes first, against stored digests, so that a faster conversion or case loop cannot change a
// single output byte. PALVORO_UPDATE_GOLDEN=1 writes the stored digests anew from the current
// code (check the diff before committing them).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "jovstat/Dataset.h"
#include "jovstatexport/Export.h"
#include "palvoroconvert/DatasetIO.h"
#include "study-builder/FolderBuilder.h"
#include "study-builder/MixedStudy.h"
#include "tests/palvoroconvert/ConversionTesting.h"

namespace {

const std::string DigestFile = PALVORO_SOURCE_DIR "/tests/palvoroconvert/golden/mixed-export-digests.txt";

std::string ReadBytes(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The writing time that the system file and Stata headers carry is blanked first, and the
// command files' paths lose the scratch folder.
std::string Digest(const std::filesystem::path& File, const std::string& Folder)
{
    std::string bytes = ReadBytes(File.string());
    const std::string extension = File.extension().string();
    for (std::size_t at; !Folder.empty() && (at = bytes.find(Folder)) != std::string::npos;)
        bytes.replace(at, Folder.size(), "<folder>");
    if (extension == ".sav" && bytes.size() > 109)
        bytes.replace(92, 17, 17, '#');
    if (extension == ".dta" && bytes.size() > 109)
        bytes.replace(91, 18, 18, '#');
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    std::ostringstream line;
    line << File.filename().string() << ' ' << bytes.size() << ' ' << std::hex << hash;
    return line.str();
}

TEST(ExportDigests, TheConversionAndEveryExportOfAMixedStudyKeepTheirBytes)
{
    Testing::TScratchFolder folder;
    const std::string studyFile = folder / "mixed.Palvoro";
    {
        StudyBuilder::TStudyFolder source = StudyBuilder::MakeMixedFolder(10000, 30);
        StudyBuilder::BuildStudyFromFolder(source, studyFile);
    }
    Palvoro::TStudy study(FileUtils::TFileName(studyFile), true);
    const std::string converted = folder / "mixed.jovs";
    ASSERT_EQ(PalvoroConvert::ConvertDataset(study, 1, FileUtils::TFileName(converted), ConversionTesting::NewProgress()),
              PalvoroConvert::TConversionResult::WRITTEN);
    std::vector<std::string> digests = {Digest(converted, "")};
    // The portable and dBase headers carry the dataset file's time: a fixed one.
    std::filesystem::last_write_time(converted, std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_seconds(
                                                    std::chrono::sys_days(std::chrono::year(2024) / 3 / 9))));
    Jovstat::TDataset dataset(FileUtils::TFileName(converted), true);
    const DatasetIO::TExportFormat* const formats[] = {
        &DatasetIO::DelimitedTextFormat(), &DatasetIO::SpssFormat(),      &DatasetIO::SPSSPortableFormat(),
        &DatasetIO::DBaseFormat(),         &DatasetIO::DIFFormat(),       &DatasetIO::Stata7Format(),
        &DatasetIO::Stata8Format(),        &DatasetIO::FixedFormatASCIIFormat(), &DatasetIO::SPSSSyntaxFormat(),
        &DatasetIO::SASSyntaxFormat(),     &DatasetIO::Jsf96Format()};
    for (const DatasetIO::TExportFormat* format : formats) {
        const std::filesystem::path out = std::filesystem::path(folder / format->EntryName);
        std::filesystem::create_directories(out);
        const std::string name = (out / "data").string() + "." + format->Extension;
        ASSERT_EQ(format->Factory(name, &dataset, DatasetIO::TExportOptions())->Export(), 0) << format->EntryName;
        std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(out), {});
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path& file : files)
            digests.push_back(std::string(format->EntryName) + "/" + Digest(file, folder / ""));
    }
    std::string text;
    for (const std::string& line : digests)
        text += line + "\n";
    if (std::getenv("PALVORO_UPDATE_GOLDEN")) {
        std::ofstream(DigestFile, std::ios::binary) << text;
        GTEST_SKIP() << "wrote " << DigestFile;
    }
    EXPECT_EQ(text, ReadBytes(DigestFile));
}

} // namespace
