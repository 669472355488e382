// The commit of a replace set and the repair after one, where the world moves under them: the
// folder renamed between two swaps, a second run of the same names between them, records forged
// to name a folder or a live run's file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/BesideFile.h"
#include "tests/platform/BesideTesting.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/CommitRecord.h"
#include "tests/platform/TempFolder.h"

namespace {

using BesideTesting::Finished;
using BesideTesting::HiddenNames;
using BesideTesting::Read;
using BesideTesting::Write;

int Steps = 0;
int HookAt = 0;
void (*AtHook)() = nullptr;

void CountSteps()
{
    if (++Steps == HookAt && AtHook != nullptr)
        AtHook();
}

std::string Moving;
std::string MovedTo;

} // namespace

// The commit acts in the folder it met its targets in: renamed between two swaps, the folder
// under its new name holds the whole new set, and nothing hidden.
TEST(BesideCommit, AFolderRenamedBetweenTwoSwapsGetsTheWholeSet)
{
    Testing::TTempFolder root;
    Moving = root.Path() + "/out";
    MovedTo = root.Path() + "/moved";
    std::filesystem::create_directory(Moving);
    const std::string a = Moving + "/d.a", b = Moving + "/d.b";
    Write(a, "older a");
    Write(b, "older b");
    platform::TReplaceSet::TCommit result;
    {
        platform::TReplaceSet set;
        set.Expect(a, true);
        set.Expect(b, true);
        ASSERT_TRUE(platform::PublishBeside(Finished(a, "new a")));
        ASSERT_TRUE(platform::PublishBeside(Finished(b, "new b")));
        Steps = 0;
        HookAt = 2;
        AtHook = [] { std::filesystem::rename(Moving, MovedTo); };
        platform::SetStepHook(&CountSteps);
        std::string target;
        result = set.Commit(target);
        platform::SetStepHook(nullptr);
    }
    EXPECT_EQ(result, platform::TReplaceSet::TCommit::Done);
    EXPECT_EQ(Read(MovedTo + "/d.a"), "new a");
    EXPECT_EQ(Read(MovedTo + "/d.b"), "new b");
    EXPECT_TRUE(HiddenNames(MovedTo).empty());
}

namespace {

int ToParent[2];
int ToChild[2];

// A run of new a and b over the older ones in a child that stops between its two swaps until
// the parent lets it go on; its exit code is what its commit left hidden (0: nothing).
pid_t PausedRun(const std::string& A, const std::string& B)
{
    EXPECT_EQ(::pipe(ToParent), 0);
    EXPECT_EQ(::pipe(ToChild), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::TReplaceSet set;
        set.Expect(A, true);
        set.Expect(B, true);
        platform::PublishBeside(Finished(A, "first a"));
        platform::PublishBeside(Finished(B, "first b"));
        Steps = 0;
        HookAt = 2;
        AtHook = [] {
            char c = 0;
            (void)!::write(ToParent[1], "p", 1);
            (void)!::read(ToChild[0], &c, 1);
        };
        platform::SetStepHook(&CountSteps);
        std::string target;
        const bool done = set.Commit(target) == platform::TReplaceSet::TCommit::Done;
        ::_exit(done ? 100 : static_cast<int>(set.Kept().size()));
    }
    char c = 0;
    EXPECT_EQ(::read(ToParent[0], &c, 1), 1);
    return pid;
}

int Resume(pid_t Pid)
{
    (void)!::write(ToChild[1], "g", 1);
    int status = 0;
    ::waitpid(Pid, &status, 0);
    for (int fd : {ToParent[0], ToParent[1], ToChild[0], ToChild[1]})
        ::close(fd);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Export(const std::string& A, const std::string& B, const std::string& Text)
{
    platform::TReplaceSet set;
    set.Expect(A, true);
    set.Expect(B, true);
    platform::PublishBeside(Finished(A, Text + " a"));
    platform::PublishBeside(Finished(B, Text + " b"));
    std::string target;
    return set.Commit(target) == platform::TReplaceSet::TCommit::Done;
}

} // namespace

// Two runs of the same names whose commits interleave: the second commits whole while the first
// waits between its swaps; the first then fails, says what it kept hidden, and the next export of
// those names ends it, so that nothing of the program's stays hidden for good.
TEST(BesideCommit, InterleavedCommitsLeaveNothingHiddenAfterTheNextExport)
{
    Testing::TTempFolder folder;
    const std::string a = folder.Path() + "/d.a", b = folder.Path() + "/d.b";
    Write(a, "older a");
    Write(b, "older b");
    const pid_t first = PausedRun(a, b);
    ASSERT_TRUE(Export(a, b, "second"));
    EXPECT_EQ(Resume(first), 1);
    EXPECT_EQ(Read(a), "second a");
    EXPECT_EQ(Read(b), "second b");
    // The browser's repair at its start leaves it: no export of those names asked.
    platform::ReclaimFolder(folder.Path());
    EXPECT_FALSE(HiddenNames(folder.Path()).empty());
    ASSERT_TRUE(Export(a, b, "third"));
    EXPECT_EQ(Read(a), "third a");
    EXPECT_TRUE(HiddenNames(folder.Path()).empty());
}

// A forged record acts on regular files of the user's alone, and on hidden names of its own
// process alone: a folder it names with its identity stays at its name, a live run's locked
// temporary it lists as an older file stays too.
TEST(BesideCommit, AForgedRecordMovesNoFolderAndRemovesNoLiveTemporary)
{
    const std::string dead = std::to_string(Testing::EndedProcess());
    {
        Testing::TTempFolder folder;
        std::filesystem::create_directory(folder.Path() + "/mydir");
        Write(folder.Path() + "/mydir/inside", "kept");
        Write(folder.Path() + "/.mydir.plvx-" + dead + "-abcdefgh.commit",
              Testing::CommitRecordText({{"D", "mydir", "-", true, folder.Path() + "/mydir"}}));
        platform::ReclaimFolder(folder.Path());
        EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "/mydir"));
        EXPECT_EQ(Read(folder.Path() + "/mydir/inside"), "kept");
    }
    Testing::TTempFolder folder;
    const std::string target = folder.Path() + "/x.txt";
    Write(target, "placed");
    // A temporary of this process, locked while it lives.
    platform::TBesideTemp live = Finished(target, "being written");
    const std::string liveName = std::filesystem::path(live.Name()).filename().string();
    Write(folder.Path() + "/.x.txt.plvx-" + dead + "-abcdefgh.commit",
          Testing::CommitRecordText({{"P", "x.txt", liveName, true, target}}));
    platform::ReclaimFolder(folder.Path());
    EXPECT_EQ(Read(live.Name()), "being written");
}

// A run of another PID namespace sees the number of a hidden file as an ended run's: a file that
// a file object of the running export holds (the conversion's dataset, locked by flock) stays,
// and goes once nothing holds it.
TEST(BesideCommit, TheRepairLeavesAFileAFileObjectHolds)
{
    const std::string dead = std::to_string(Testing::EndedProcess());
    Testing::TTempFolder folder;
    const std::string name = folder.Path() + "/.data.Jovstat.plvx-" + dead + "-abcdefgh.tmp";
    Write(name, "being converted");
    const int held = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    platform::ReclaimFolder(folder.Path());
    EXPECT_TRUE(std::filesystem::exists(name));
    ::close(held);
    platform::ReclaimFolder(folder.Path());
    EXPECT_FALSE(std::filesystem::exists(name));
}

// A lock that fails for want of a lock service is none (the file is made and put in place); any
// other failure refuses the file and removes what the try made.
TEST(BesideCommit, ALockFailureLeavesNoHiddenFile)
{
    static int Answer = 0;
    const struct {
        int Error;
        bool Made;
    } cases[] = {{ENOLCK, true}, {EIO, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        Testing::TTempFolder folder;
        const std::string target = folder.Path() + "/data.txt";
        Answer = c.Error;
        platform::SetLockHook([](int) { return Answer; });
        for (int run = 0; run < 3; ++run) {
            platform::TBesideTemp temp = platform::CreateBeside(target);
            EXPECT_EQ(temp.Fd() >= 0, c.Made);
            if (!c.Made) {
                EXPECT_EQ(temp.SystemError(), c.Error);
            }
            if (temp.Fd() >= 0) {
                EXPECT_TRUE(platform::PublishBeside(std::move(temp)));
            }
        }
        platform::SetLockHook(nullptr);
        EXPECT_TRUE(HiddenNames(folder.Path()).empty());
        EXPECT_EQ(std::filesystem::exists(target), c.Made);
    }
}
