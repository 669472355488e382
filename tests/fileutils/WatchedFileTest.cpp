// A file watched for changes while it is read: what another program may do to it by its name, and
// which of that makes its bytes other than they were.
#include "fileutils/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "fileutils/impl/SystemFile.h"
#include "tests/fileutils/TestSupport.h"

using namespace FileUtils;

namespace {

constexpr std::size_t Size = 8192;

// The file as a disk holds it: written an hour ago.
void MakeOld(const std::string& Name)
{
    const timespec old{std::time(nullptr) - 3600, 0};
    const timespec times[2] = {old, old};
    ASSERT_EQ(::utimensat(AT_FDCWD, Name.c_str(), times, 0), 0);
}

} // namespace

TEST(WatchedFileTest, OnlyBytesOtherThanTheyWereMakeAWatchedFileChanged)
{
    const struct {
        const char* What;
        std::function<void(const std::string&)> Do;
        bool Changed;
    } cases[] = {
        {"nothing", [](const std::string&) {}, false},
        {"rewritten in place, the same size",
         [](const std::string& N) { std::ofstream(N, std::ios::binary | std::ios::trunc) << Testing::Pattern(Size, 7); },
         true},
        {"cut short", [](const std::string& N) { std::filesystem::resize_file(N, 100); }, true},
        {"grown", [](const std::string& N) { std::ofstream(N, std::ios::binary | std::ios::app) << "more"; }, true},
        {"removed", [](const std::string& N) { std::filesystem::remove(N); }, false},
        {"renamed", [](const std::string& N) { std::filesystem::rename(N, N + ".old"); }, false},
        {"its name a link to it", [](const std::string& N) {
             std::filesystem::rename(N, N + ".old");
             std::filesystem::create_symlink(N + ".old", N);
         }, false},
        {"given another mode", [](const std::string& N) { ::chmod(N.c_str(), 0400); }, false},
        // The open file is whole, but no longer what the name holds: asked, it is a stale copy.
        {"replaced by another file of that name",
         [](const std::string& N) {
             Testing::WriteWholeFile(N + ".new", Testing::Pattern(Size, 7));
             std::filesystem::rename(N + ".new", N);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Testing::TScratchFolder folder;
        const std::string name = folder / "data.bin";
        const std::string bytes = Testing::Pattern(Size);
        Testing::WriteWholeFile(name, bytes);
        MakeOld(name);
        TFile file(TFileName(name), TFile::READ, TFile::SHARE_READ);
        file.WatchForChanges();
        char head[100];
        file.Read(0, head, sizeof head);
        c.Do(name);
        EXPECT_EQ(file.HasChanged(), c.Changed);
        if (c.Changed) {
            // The read from the system, and then every read, the cached head too.
            EXPECT_THROW(file.ReadString(4096, 1000), EFileChanged);
            EXPECT_THROW(file.Read(0, head, sizeof head), EFileChanged);
            EXPECT_TRUE(file.HasChanged());
        } else {
            EXPECT_EQ(file.ReadString(4096, 1000), bytes.substr(4096, 1000));
        }
    }
}

// A change comes to light at the first read from the system after it, without a question first;
// a read from the cache asks the system nothing.
TEST(WatchedFileTest, EachReadFromTheSystemIsCheckedAfterItAndNoReadFromTheCache)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "data.bin";
    Testing::WriteWholeFile(name, Testing::Pattern(Size));
    MakeOld(name);
    TFile file(TFileName(name), TFile::READ, TFile::SHARE_READ);
    file.WatchForChanges();
    char byte;
    FileUtilsImpl::ResetSystemCallCount();
    file.Read(10, &byte, 1);
    EXPECT_EQ(FileUtilsImpl::GetSystemCallCount(), 2) << "the read and its check";
    FileUtilsImpl::ResetSystemCallCount();
    file.Read(20, &byte, 1);
    EXPECT_EQ(FileUtilsImpl::GetSystemCallCount(), 0);
    std::ofstream(name, std::ios::binary | std::ios::trunc) << Testing::Pattern(Size, 3);
    EXPECT_THROW(file.ReadString(5000, 10), EFileChanged);

    // Unwatched, a file is read as it is now.
    TFile plain(TFileName(name), TFile::READ, TFile::SHARE_READ);
    EXPECT_FALSE(plain.HasChanged());
    std::ofstream(name, std::ios::binary | std::ios::trunc) << Testing::Pattern(Size, 5);
    EXPECT_EQ(plain.ReadString(5000, 10), Testing::Pattern(Size, 5).substr(5000, 10));
}
