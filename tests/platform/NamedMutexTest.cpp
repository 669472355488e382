// The running marks: a lock file held while the object lives, in the runtime folder or, for
// "Global\" names, in the temp folder; a link planted under the name is never followed, and
// nothing but a regular file of the user's is taken for one (a FIFO there must not block).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/NamedMutex.h"
#include "tests/core/AnotherUser.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/TempFolder.h"

namespace {

// Checks platform::NamedMutex against lock files in two scratch folders, which stand in for the
// runtime and temp folders through XDG_RUNTIME_DIR and TMPDIR. The fixture redirects both
// variables before each test and puts them back afterwards. The tests go from plain holding,
// through names that yield no lock file, to objects planted at the lock's path. The planted cases
// run in a child process, so a blocked open becomes a failed result.
class NamedMutexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Keep("XDG_RUNTIME_DIR", Runtime.Path());
        Keep("TMPDIR", Temp.Path());
    }
    void TearDown() override
    {
        // An empty saved value stands for a variable that was not set, so it is removed rather
        // than set to "".
        for (auto& [name, value] : MSaved)
            value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
    }
    void Keep(const std::string& Name, const std::string& Value)
    {
        const char* old = std::getenv(Name.c_str());
        // The old value is copied before setenv runs, since the pointer from getenv may not
        // outlive that change.
        MSaved.emplace_back(Name, old != nullptr ? old : "");
        setenv(Name.c_str(), Value.c_str(), 1);
    }

    // As members, both folders exist before SetUp names them and are destroyed only after TearDown
    // has restored the environment.
    Testing::TTempFolder Runtime;
    Testing::TTempFolder Temp;
    std::vector<std::pair<std::string, std::string>> MSaved;
};

TEST_F(NamedMutexTest, LocalAndGlobalNamesHoldTheirLockFilesWhileTheyLive)
{
    EXPECT_EQ(platform::NamedMutex::LockFileName("Flag"), Runtime.Path() + "/Flag.lock");
    EXPECT_EQ(platform::NamedMutex::LockFileName("Global\\Flag"), Temp.Path() + "/Flag.lock");
    EXPECT_FALSE(platform::NamedMutex::IsHeldByAnyone("Flag"));
    {
        // The inner block ends all three marks together, so the check after it sees "Flag" with no
        // holder left.
        platform::NamedMutex local("Flag");
        platform::NamedMutex global("Global\\Flag");
        // A second copy of the program marks alongside the first.
        platform::NamedMutex second("Flag");
        EXPECT_TRUE(local.IsHeld());
        EXPECT_TRUE(global.IsHeld());
        EXPECT_TRUE(second.IsHeld());
        EXPECT_TRUE(platform::NamedMutex::IsHeldByAnyone("Flag"));
        EXPECT_TRUE(platform::NamedMutex::IsHeldByAnyone("Global\\Flag"));
    }
    EXPECT_FALSE(platform::NamedMutex::IsHeldByAnyone("Flag"));
}

TEST_F(NamedMutexTest, NamesThatAreNoFileNameAndPlantedLinksGiveNoMark)
{
    // "Global\" leaves nothing once its prefix is taken off, and "Global\.." leaves "..", so the
    // rules for plain names must hold after the prefix too.
    for (const char* name : {"", "Global\\", "a/b", "a\\b", "..", "Global\\.."}) {
        EXPECT_EQ(platform::NamedMutex::LockFileName(name), "") << name;
        EXPECT_FALSE(platform::NamedMutex(name).IsHeld()) << name;
    }
    const std::string target = Temp.Path() + "/victim";
    std::ofstream(target) << "keep";
    std::filesystem::create_symlink(target, Temp.Path() + "/Planted.lock");
    platform::NamedMutex planted("Global\\Planted");
    EXPECT_FALSE(planted.IsHeld());
    // Still the four bytes of "keep": opening the lock did not truncate the link's target.
    EXPECT_EQ(std::filesystem::file_size(target), 4u);
}

TEST_F(NamedMutexTest, AnythingButTheUsersRegularFileIsSkippedWithoutWaiting)
{
    const std::string victim = Temp.Path() + "/victim";
    std::ofstream(victim) << "keep";
    const std::string fifo = Temp.Path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    struct TCase {
        const char* What;
        void (*Plant)(const std::string& At, const std::string& Victim, const std::string& Fifo);
        bool RootOnly;
    };
    const TCase cases[] = {
        {"a FIFO", [](const std::string& At, const std::string&, const std::string&) { EXPECT_EQ(mkfifo(At.c_str(), 0666), 0); }, false},
        {"a folder", [](const std::string& At, const std::string&, const std::string&) { EXPECT_EQ(mkdir(At.c_str(), 0777), 0); }, false},
        {"a link to a file",
         [](const std::string& At, const std::string& Victim, const std::string&) { EXPECT_EQ(symlink(Victim.c_str(), At.c_str()), 0); },
         false},
        {"a link to a FIFO",
         [](const std::string& At, const std::string&, const std::string& Fifo) { EXPECT_EQ(symlink(Fifo.c_str(), At.c_str()), 0); },
         false},
        {"another user's file",
         [](const std::string& At, const std::string&, const std::string&) {
             // Giving a file to another user takes root's rights, hence RootOnly on this case.
             std::ofstream(At) << "";
             EXPECT_EQ(chown(At.c_str(), Testing::AnotherUser(), Testing::AnotherUser()), 0);
         },
         true},
    };
    for (const char* name : {"Planted", "Global\\Planted"}) {
        const std::string lock = platform::NamedMutex::LockFileName(name);
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(name) + ", " + c.What);
            if (c.RootOnly && geteuid() != 0)
                continue;
            // Clears the previous case's plant, folder or file; a link is removed itself, so
            // victim and fifo stay for later cases.
            std::filesystem::remove_all(lock);
            c.Plant(lock, victim, fifo);
            // The child reports through its exit code: 0 when no mark was held or seen, 1 when one
            // was, 2 on an exception, and ChildTimedOut (-1) if an open still waits after the
            // default 10 seconds.
            const int result = Testing::RunInChild([name] {
                platform::NamedMutex mark(name);
                return !mark.IsHeld() && !platform::NamedMutex::IsHeldByAnyone(name);
            });
            EXPECT_EQ(result, 0);
        }
        std::filesystem::remove_all(lock);
    }
    EXPECT_EQ(std::filesystem::file_size(victim), 4u);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

} // namespace
