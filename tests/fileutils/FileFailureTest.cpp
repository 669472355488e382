// Writes the system refuses: a full disk (the file-size limit) and injected write failures.
#include "fileutils/File.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fileutils/impl/SystemFile.h"
#include "tests/fileutils/TestSupport.h"

using namespace FileUtils;
using Testing::MessageOf;
using Testing::Pattern;

namespace {

class FileFailureTest : public ::testing::Test {
protected:
    Testing::TScratchFolder MFolder;
    std::string MName = MFolder / "data.bin";

    void TearDown() override { FileUtilsImpl::SetWriteLimit(-1); }
};

// Runs Steps in a child process whose files may not grow beyond Limit bytes; returns the number
// of the first step that failed, 0 when all passed.
template <typename F>
int InChildWithFileSizeLimit(rlim_t Limit, F&& Steps)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Without this, going over the limit ends the process instead of failing the call.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{Limit, Limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int failed = 99;
        try {
            failed = Steps();
        } catch (...) {
        }
        ::_exit(failed);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

} // namespace

TEST_F(FileFailureTest, FullDiskIsReportedAndTheFileStaysAsItWas)
{
    const std::string original = Pattern(60000);
    Testing::WriteWholeFile(MName, original);
    const int failedStep = InChildWithFileSizeLimit(100000, [&] {
        TFile file(TFileName(MName), TFile::READWRITE, TFile::SHARE_NONE);
        // A write that crosses the limit part way: false, size and position as before.
        file.SetPosition(50000);
        if (file.Write(Pattern(60000, 1)))
            return 1;
        if (file.GetSize() != 60000 || file.GetPosition() != 50000)
            return 2;
        // Growing past the limit: Insert says so and moves nothing.
        if (file.Insert(100, 50000))
            return 3;
        if (file.GetSize() != 60000)
            return 4;
        // A move that extends the file past the limit raises, never reports success.
        const std::string message = MessageOf<EFileError>([&] { file.Copy(0, 59000, 50000); });
        if (message.find("Failed to write") == std::string::npos)
            return 5;
        // What fits still works.
        if (!file.Write(60000, Pattern(100, 2)))
            return 6;
        return 0;
    });
    EXPECT_EQ(failedStep, 0);

    TFile file(TFileName(MName), TFile::READWRITE, TFile::SHARE_NONE);
    EXPECT_LE(file.GetSize(), 100000);
    EXPECT_EQ(file.ReadString(0, 50000), original.substr(0, 50000));
}

TEST_F(FileFailureTest, FailedFlushRaisesAndKeepsTheBytes)
{
    Testing::WriteWholeFile(MName, Pattern(40000));
    TFile file(TFileName(MName), TFile::READWRITE, TFile::SHARE_NONE);
    ASSERT_TRUE(file.Write(100, "pending")); // buffered
    FileUtilsImpl::SetWriteLimit(0);
    const std::string message = MessageOf<EFileError>([&] { file.Flush(); });
    EXPECT_EQ(message, "Error occured using the file \"" + MName +
                           "\". Failed to write 7 bytes at position 100 (No space left on device).");
    FileUtilsImpl::SetWriteLimit(-1);
    file.Flush();
    EXPECT_EQ(file.ReadString(100, 7), "pending");
}

TEST_F(FileFailureTest, FailedMovesInsideTheFileAreReported)
{
    const std::string original = Pattern(5 << 20);
    Testing::WriteWholeFile(MName, original);
    TFile file(TFileName(MName), TFile::READWRITE, TFile::SHARE_NONE);

    // The second chunk of the move fails.
    FileUtilsImpl::SetWriteLimit(3 << 20);
    EXPECT_NE(MessageOf<EFileError>([&] { file.Erase(1000, 10); }), "<none>");
    FileUtilsImpl::SetWriteLimit(3 << 20);
    EXPECT_NE(MessageOf<EFileError>([&] { (void)file.Insert(1000, 10); }), "<none>");
    FileUtilsImpl::SetWriteLimit(1000);
    EXPECT_NE(MessageOf<EFileError>([&] { file.Copy(0, 5000, 100000); }), "<none>");
    FileUtilsImpl::SetWriteLimit(-1);
    // The object is still usable.
    EXPECT_TRUE(file.Write(0, "ok"));
    EXPECT_EQ(file.ReadString(0, 2), "ok");
}

TEST_F(FileFailureTest, DestructorSwallowsAFailedFlush)
{
    Testing::WriteWholeFile(MName, Pattern(40000));
    {
        TFile file(TFileName(MName), TFile::READWRITE, TFile::SHARE_NONE);
        ASSERT_TRUE(file.Write(100, "lost"));
        FileUtilsImpl::SetWriteLimit(0);
    }
    FileUtilsImpl::SetWriteLimit(-1);
    EXPECT_EQ(Testing::ReadWholeFile(MName), Pattern(40000));
}
