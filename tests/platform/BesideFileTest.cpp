// Putting a file written beside its target in place: only over the file found when it was
// begun, or where there was none; the older file's permissions; a set put in place together or
// not at all; the hidden names and which of them a later run may remove.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/BesideFile.h"
#include "tests/platform/TempFolder.h"

namespace {

std::string Read(const std::string& Name)
{
    std::ifstream in(Name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const std::string& Name, const std::string& Text) { std::ofstream(Name) << Text; }

// A complete temporary for Target, written now.
std::string Finished(const std::string& Target, const std::string& Text)
{
    const platform::TBesideTemp temp = platform::CreateBeside(Target);
    EXPECT_GE(temp.Fd, 0);
    EXPECT_EQ(::write(temp.Fd, Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
    ::close(temp.Fd);
    return temp.Name;
}

mode_t ModeOf(const std::string& Name)
{
    struct stat info {};
    ::lstat(Name.c_str(), &info);
    return info.st_mode & 07777;
}

std::size_t Entries(const std::string& Folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Folder), {}));
}

TEST(BesideFile, APublishGoesOnlyOverTheFileFoundWhenTheTemporaryWasMade)
{
    const struct {
        const char* Name;
        bool Older;
        // What another writer does between the creation and the publish.
        void (*Meanwhile)(const std::string& Target);
        bool Published;
    } cases[] = {
        {"older file, untouched", true, [](const std::string&) {}, true},
        {"no file, still none", false, [](const std::string&) {}, true},
        {"no file, another made one", false, [](const std::string& T) { Write(T, "other"); }, false},
        {"older file, another replaced it", true,
         [](const std::string& T) {
             Write(T + ".part", "other");
             std::filesystem::rename(T + ".part", T);
         },
         false},
        {"older file, another removed it", true, [](const std::string& T) { std::filesystem::remove(T); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Testing::TTempFolder folder;
        const std::string target = folder.Path() + "/data.txt";
        if (c.Older)
            Write(target, "older");
        const std::string temp = Finished(target, "new");
        c.Meanwhile(target);
        const bool exists = std::filesystem::exists(target);
        const std::string before = exists ? Read(target) : std::string();
        errno = 0;
        EXPECT_EQ(platform::PublishBeside(temp, target), c.Published);
        if (c.Published) {
            EXPECT_EQ(Read(target), "new");
        } else {
            EXPECT_EQ(errno, EEXIST);
            EXPECT_EQ(std::filesystem::exists(target), exists);
            if (exists) {
                EXPECT_EQ(Read(target), before);
            }
        }
        EXPECT_EQ(Entries(folder.Path()), exists || c.Published ? 1u : 0u);
    }
}

TEST(BesideFile, TheNewFileTakesTheOlderFilesPermissionsOrThoseOfANewFile)
{
    for (const mode_t older : {0600u, 0640u, 0604u, 0u}) {
        SCOPED_TRACE(older);
        Testing::TTempFolder folder;
        const std::string target = folder.Path() + "/data.txt";
        if (older != 0) {
            Write(target, "older");
            ::chmod(target.c_str(), older);
        }
        const std::string temp = Finished(target, "new");
        // Nobody else reads the file while it is written.
        EXPECT_EQ(ModeOf(temp), 0600u);
        ASSERT_TRUE(platform::PublishBeside(temp, target));
        EXPECT_EQ(ModeOf(target), older != 0 ? older : platform::NewFileMode());
    }
}

// A set one of whose files another writer makes meanwhile, before the commit or between its
// renames, puts none of its files in place; untouched, all go, and the older files it wrote
// nothing for go with them.
TEST(BesideFile, ASetGoesInPlaceWholeOrNotAtAll)
{
    static std::string other;
    static int at = 0;
    static int steps = 0;
    // 0: nobody else writes; -1: before the commit; n: at the commit's nth step.
    for (const int when : {0, -1, 1, 2}) {
        SCOPED_TRACE(when);
        Testing::TTempFolder folder;
        const std::string a = folder.Path() + "/d.a", b = folder.Path() + "/d.b", c = folder.Path() + "/d.c";
        Write(a, "older a");
        Write(c, "older c");
        std::string target;
        platform::TReplaceSet::TCommit result;
        {
            platform::TReplaceSet set;
            for (const std::string& name : {a, b, c})
                set.Expect(name, true);
            ASSERT_TRUE(platform::PublishBeside(Finished(a, "new a"), a));
            ASSERT_TRUE(platform::PublishBeside(Finished(b, "new b"), b));
            EXPECT_EQ(Read(a), "older a");
            EXPECT_FALSE(std::filesystem::exists(b));
            other = b;
            at = when;
            steps = 0;
            if (when == -1)
                Write(b, "other b");
            platform::SetStepHook([] {
                if (++steps == at)
                    Write(other, "other b");
            });
            result = set.Commit(target);
            platform::SetStepHook(nullptr);
        }
        if (when != 0) {
            EXPECT_EQ(result, platform::TReplaceSet::TCommit::Changed);
            EXPECT_EQ(target, b);
            EXPECT_EQ(Read(a), "older a");
            EXPECT_EQ(Read(b), "other b");
            EXPECT_EQ(Read(c), "older c");
        } else {
            EXPECT_EQ(result, platform::TReplaceSet::TCommit::Done);
            EXPECT_EQ(Read(a), "new a");
            EXPECT_EQ(Read(b), "new b");
            EXPECT_FALSE(std::filesystem::exists(c));
        }
        EXPECT_EQ(Entries(folder.Path()), when != 0 ? 3u : 2u);
    }
}

TEST(BesideFile, HiddenNamesTellTheirTargetAndProcess)
{
    const struct {
        const char* Name;
        bool Matches;
        pid_t Pid;
    } cases[] = {
        {".data.txt.123-abcdefgh.tmp", true, 123},
        {".data.txt.1-0a1b2c3d.tmp", true, 1},
        {".data.txt.123-abcdefg.tmp", false, 0},
        {".data.txt.123-ABCDEFGH.tmp", false, 0},
        {".data.txt.-abcdefgh.tmp", false, 0},
        {".data.txt.12x-abcdefgh.tmp", false, 0},
        {".data.txt.123-abcdefgh.old", false, 0},
        {".data.txt.abcdefgh.tmp", false, 0},
        {".other.txt.123-abcdefgh.tmp", false, 0},
        {"data.txt.123-abcdefgh.tmp", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        pid_t pid = 0;
        EXPECT_EQ(platform::IsBesideName(c.Name, "data.txt", pid), c.Matches);
        if (c.Matches) {
            EXPECT_EQ(pid, c.Pid);
        }
    }
}

} // namespace

namespace {

int CommitSteps = 0;
int KillAt = 0;

// Commits a set of new a and b over older ones (without a new b: a set that drops the older b)
// in a child killed at the commit's step Step.
void CutCommit(const std::string& A, const std::string& B, int Step, bool NewB)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::TReplaceSet set;
        set.Expect(A, true);
        set.Expect(B, true);
        platform::PublishBeside(Finished(A, "new a"), A);
        if (NewB)
            platform::PublishBeside(Finished(B, "new b"), B);
        CommitSteps = 0;
        KillAt = Step;
        platform::SetStepHook([] {
            if (++CommitSteps == KillAt)
                ::raise(SIGKILL);
        });
        std::string target;
        set.Commit(target);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
}

std::vector<std::string> HiddenNames(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        if (entry.path().filename().string()[0] == '.')
            names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

// A commit killed before, between or after its renames is finished when every new file was in
// place (an older file it drops goes then), else undone, by the next reclaim of its folder; a file another program put at a name
// meanwhile leaves the record and the hidden older file it protects; a record cut while it was
// written goes with the temporaries.
TEST(BesideFile, ACutCommitIsFinishedOrUndoneAndNoOlderFileIsLost)
{
    const struct {
        const char* Name;
        int Step;
        bool NewB;
        bool OtherWriter;
        const char* A;
        const char* B; // null: gone
        std::size_t Hidden;
    } cases[] = {
        {"before the first rename", 1, true, false, "older a", "older b", 0},
        {"between the renames", 2, true, false, "older a", "older b", 0},
        {"after the renames", 3, true, false, "new a", "new b", 0},
        {"between the renames, then another writer at a", 2, true, true, "other a", "older b", 3},
        {"dropping b, before the rename", 1, false, false, "older a", "older b", 0},
        {"dropping b, after the rename", 2, false, false, "new a", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Testing::TTempFolder folder;
        const std::string a = folder.Path() + "/d.a", b = folder.Path() + "/d.b";
        Write(a, "older a");
        Write(b, "older b");
        CutCommit(a, b, c.Step, c.NewB);
        if (c.OtherWriter) {
            Write(folder.Path() + "/other", "other a");
            std::filesystem::rename(folder.Path() + "/other", a);
        }
        platform::ReclaimFolder(folder.Path());
        EXPECT_EQ(Read(a), c.A);
        EXPECT_EQ(std::filesystem::exists(b), c.B != nullptr);
        if (c.B != nullptr) {
            EXPECT_EQ(Read(b), c.B);
        }
        const std::vector<std::string> hidden = HiddenNames(folder.Path());
        EXPECT_EQ(hidden.size(), c.Hidden);
        // What is kept holds the older a, whose only copy it is.
        if (c.OtherWriter) {
            bool olderKept = false;
            for (const std::string& name : hidden)
                olderKept = olderKept || Read(folder.Path() + "/" + name) == "older a";
            EXPECT_TRUE(olderKept);
        }
    }
    Testing::TTempFolder folder;
    const std::string dead = std::to_string([] {
        const pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(0);
        ::waitpid(pid, nullptr, 0);
        return pid;
    }());
    Write(folder.Path() + "/.d.a." + dead + "-abcdefgh.commit", std::string("palvoro-commit 1\0P\0d.a", 22));
    Write(folder.Path() + "/.d.a." + dead + "-bcdefghi.tmp", "new a");
    Write(folder.Path() + "/d.a", "older a");
    platform::ReclaimFolder(folder.Path());
    EXPECT_TRUE(HiddenNames(folder.Path()).empty());
    EXPECT_EQ(Read(folder.Path() + "/d.a"), "older a");
}
