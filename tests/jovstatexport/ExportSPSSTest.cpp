/*
 * Exports small saved datasets to SPSS .sav files and checks the return code together with what is
 * left in the output folder. MakeDataset writes the dataset to disk, ExportSav opens that file
 * again and runs the exporter, and Entries lists the folder, so a leftover temporary shows up as
 * an extra name. The fixture keeps data and output in separate folders, so the dataset's own file
 * does not appear in those listings.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "jovstat/Dataset.h"
#include "jovstat/Variable.h"
#include "jovstatexport/ExportSPSS.h"
#include "jovstatexport/WriteFailure.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/fileutils/TestSupport.h"

using Jovstat::TDataset;
using Jovstat::TNewVarInfo;

namespace {

// Sorted, because directory_iterator gives its entries in no specified order.
std::vector<std::string> Entries(const std::string& Folder)
{
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

// A saved statistics dataset of Cases cases: numbers 1, 2, … and a four-byte string.
std::string MakeDataset(const std::string& Folder, std::int32_t Cases)
{
    const std::string Name = Folder + "/data.Jovstat";
    TDataset Dataset(FileUtils::TFileName(Name), 1);
    Dataset.AddCases(Cases, false);
    Dataset.AddVariables({TNewVarInfo("x", TNewVarInfo::REAL), [] {
                              TNewVarInfo Info("s", TNewVarInfo::FIXEDSTRING);
                              Info.FixedStringLength = 4;
                              return Info;
                          }()},
                         true);
    // With Cases 0 the vector is empty and neither loop runs, so the dataset is saved with two
    // variables and no values.
    std::vector<double> Values(static_cast<std::size_t>(Cases));
    for (std::size_t i = 0; i < Values.size(); ++i)
        Values[i] = static_cast<double>(i + 1);
    Dataset.GetNumericVariable(0).SetValues(Values);
    for (std::int32_t i = 0; i < Cases; ++i)
        Dataset.GetFixedStringVariable(1).SetValue(i, "abcd");
    EXPECT_TRUE(Dataset.Save());
    return Name;
}

int ExportSav(const std::string& DatasetFile, const std::string& Output)
{
    TDataset Dataset(FileUtils::TFileName(DatasetFile), true);
    JovstatExport::EXPORT_SPSS Exporter(Output, &Dataset, 0, "", "");
    return Exporter.Export();
}

class ExportSPSSFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        MData = MakeDataset(MDataFolder / "", 3);
        // create_directory reports no error when the folder is already there.
        std::filesystem::create_directory(MOut / "");
    }
    std::string Out(const std::string& Leaf) const { return MOut / Leaf; }
    // Open to another user in AReadOnlyFolderGives35.
    Testing::TScratchFolder MDataFolder{Testing::ForAnotherUser};
    Testing::TScratchFolder MOut{Testing::ForAnotherUser};
    std::string MData;
};

TEST_F(ExportSPSSFiles, AMissingFolderGives36AndNoFile)
{
    EXPECT_EQ(ExportSav(MData, Out("missing/data.sav")), 36);
    EXPECT_TRUE(Entries(MOut / "").empty());
}

TEST_F(ExportSPSSFiles, AFolderThatIsNotAFileGives34)
{
    // A folder takes the very name the output needs; it must still be there afterwards, as the one
    // entry.
    std::filesystem::create_directory(Out("data.sav"));
    EXPECT_EQ(ExportSav(MData, Out("data.sav")), 34);
    EXPECT_EQ(Entries(MOut / ""), std::vector<std::string>{"data.sav"});
}

// Run as another user when the tests run as root, whom permissions do not bind.
TEST_F(ExportSPSSFiles, AReadOnlyFolderGives35)
{
    const std::string Locked = Out("locked");
    ASSERT_EQ(mkdir(Locked.c_str(), 0555), 0);
    // The other user must get through both folders and read the dataset. Otherwise the export
    // could fail on these, and not on the missing write permission of the locked folder.
    std::filesystem::permissions(MOut / "", std::filesystem::perms(0755));
    std::filesystem::permissions(MDataFolder / "", std::filesystem::perms(0755));
    std::filesystem::permissions(MData, std::filesystem::perms(0644));
    // The export runs in a child process, so the change of user does not reach the test itself.
    // Exit code 2 means the change failed, 1 a wrong code or a leftover file, 0 success. _Exit
    // ends the child without running destructors or exit handlers.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0)
                std::_Exit(2);
            const int Code = ExportSav(MData, Locked + "/data.sav");
            std::_Exit(Code == 35 && Entries(Locked).empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A file-size limit reached during the data: its own reason (not the 12 of a full disk), the older
// file as it was, nothing else in the folder.
TEST(ExportSPSSDiskFull, AFailedWriteNamesItsReasonAndKeepsTheOlderFile)
{
    Testing::TScratchFolder DataFolder, Folder;
    // Made before the limit applies, so that saving the dataset itself is not held to 64 KiB.
    const std::string Data = MakeDataset(DataFolder / "", 20000);
    const std::string Output = Folder / "data.sav";
    Testing::WriteWholeFile(Output, "older file");
    Testing::RunWithFileSizeLimit(64 * 1024, [&]() -> std::string {
        const int Code = ExportSav(Data, Output);
        if (Code != JovstatExport::WriteFailureCode(EFBIG))
            return "code " + std::to_string(Code);
        if (Testing::ReadWholeFile(Output) != "older file")
            return "the older file changed";
        if (Entries(Folder / "") != std::vector<std::string>{"data.sav"})
            return "a temporary was left";
        return "";
    });
    // Without the limit the same export succeeds and replaces the older file.
    EXPECT_EQ(ExportSav(Data, Output), 0);
    // Shows that the output really is larger than the limit, so the failure above had a limit to
    // run into.
    EXPECT_GT(std::filesystem::file_size(Output), 64u * 1024u);
    EXPECT_EQ(Entries(Folder / ""), std::vector<std::string>{"data.sav"});
}

TEST(ExportSPSSNoCases, ADatasetWithoutCasesIsWritten)
{
    Testing::TScratchFolder DataFolder, Folder;
    const std::string Data = MakeDataset(DataFolder / "", 0);
    EXPECT_EQ(ExportSav(Data, Folder / "empty.sav"), 0);
    // SPSS system files open with $FL2, so the header was written although no case follows it.
    EXPECT_EQ(Testing::ReadWholeFile(Folder / "empty.sav").substr(0, 4), "$FL2");
}

} // namespace
