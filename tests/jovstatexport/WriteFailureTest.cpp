// A failed export names its own reason: a folder that went away, a rename the folder refuses and
// a file-size limit are not a full disk. Each case writes through the output file every text
// writer uses, as the export does, and reads the code's text as the user sees it.
#include "jovstatexport/WriteFailure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jovstatexport/OutputFile.h"
#include "platform/SpssIO.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/platform/ChildProcess.h"

namespace {

using JovstatExport::ExportCodeText;
using JovstatExport::TOutputFile;

// Writes Bytes to Target through an output file and commits it: the export's code.
std::int32_t Export(const std::string& Target, std::size_t Bytes, const std::function<void()>& Meanwhile = {})
{
    TOutputFile out;
    if (const std::int32_t opened = out.Open(Target); opened != 0)
        return opened;
    out.Write(std::string(Bytes, 'x'));
    if (Meanwhile)
        Meanwhile();
    return out.Commit();
}

TEST(WriteFailure, EachFailureNamesItsOwnReason)
{
    Testing::TScratchFolder folder;
    // The folder of the export removed while it runs.
    std::filesystem::create_directory(folder / "gone");
    EXPECT_EQ(ExportCodeText(Export(folder / "gone/out.txt", 100000,
                                    [&] { std::filesystem::remove_all(folder / "gone"); })),
              "Directory not found");

    // The same for a system file, whose writer closes and renames through its own library.
    std::filesystem::create_directory(folder / "gone-sav");
    {
        using namespace platform::spssio;
        int handle = 0;
        ASSERT_EQ(spssOpenWrite((folder / "gone-sav/out.sav").c_str(), &handle), SpssOk);
        ASSERT_EQ(spssSetVarName(handle, "x", 0), SpssOk);
        ASSERT_EQ(spssCommitHeader(handle), SpssOk);
        std::filesystem::remove_all(folder / "gone-sav");
        int error = 0;
        EXPECT_EQ(CloseWrite(handle, &error), SpssWriteFailed);
        EXPECT_EQ(ExportCodeText(JovstatExport::WriteFailureCode(error)), "Directory not found");
    }

    // Past a file-size limit: the system's own text, not a full disk.
    const std::string limited = folder / "limited.txt";
    Testing::RunWithFileSizeLimit(4096, [&]() -> std::string {
        const std::string text = ExportCodeText(Export(limited, 100000));
        return text == "File too large" ? "" : "the limit gave: " + text;
    });
    EXPECT_FALSE(std::filesystem::exists(limited));

    // Only a full disk or quota is a lack of disk space; a failure of which nothing is known
    // keeps that older meaning.
    EXPECT_EQ(ExportCodeText(JovstatExport::WriteFailureCode(ENOSPC)), "Not enough diskspace");
    EXPECT_EQ(ExportCodeText(JovstatExport::WriteFailureCode(EDQUOT)), "Not enough diskspace");
    EXPECT_EQ(ExportCodeText(JovstatExport::WriteFailureCode(0)), "Not enough diskspace");
    EXPECT_EQ(ExportCodeText(JovstatExport::WriteFailureCode(EIO)), "Input/output error");
}

// In a folder with the sticky bit, another user's file may not be renamed over even where it
// may be written. Root passes that rule, so the export runs as nobody.
TEST(WriteFailure, ARenameTheStickyFolderRefusesIsNoWriteAccess)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the export as another user";
    Testing::TScratchFolder folder(Testing::ForAnotherUser);
    std::filesystem::permissions(folder / "", std::filesystem::perms::all);
    const std::string sticky = folder / "sticky";
    std::filesystem::create_directory(sticky);
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
    const std::string target = sticky + "/out.txt";
    Testing::WriteWholeFile(target, "root's older export");
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    const int result = Testing::RunInChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return false;
        return ExportCodeText(Export(target, 1000)) == "No write access";
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Testing::ReadWholeFile(target), "root's older export");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sticky))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"out.txt"});
}

} // namespace
