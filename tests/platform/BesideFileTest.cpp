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
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "platform/BesideFile.h"
#include "tests/platform/BesideTesting.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/CommitRecord.h"
#include "tests/platform/TempFolder.h"

#include <sys/syscall.h>

// Every sync of a whole file system this program makes is counted.
int WholeSyncs = 0;
extern "C" int syncfs(int Fd)
{
    ++WholeSyncs;
    return static_cast<int>(::syscall(SYS_syncfs, Fd));
}

namespace {

using BesideTesting::Finished;
using BesideTesting::HiddenNames;
using BesideTesting::Read;
using BesideTesting::Write;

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
        platform::TBesideTemp temp = Finished(target, "new");
        c.Meanwhile(target);
        const bool exists = std::filesystem::exists(target);
        const std::string before = exists ? Read(target) : std::string();
        errno = 0;
        EXPECT_EQ(platform::PublishBeside(std::move(temp)), c.Published);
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
        platform::TBesideTemp temp = Finished(target, "new");
        // Nobody else reads the file while it is written.
        EXPECT_EQ(ModeOf(temp.Name()), 0600u);
        ASSERT_TRUE(platform::PublishBeside(std::move(temp)));
        EXPECT_EQ(ModeOf(target), older != 0 ? older : platform::NewFileMode());
    }
}

// A batch synced together puts each of its own files on the disk once, before any of them goes in
// place, each with the mode it would get alone, and goes in place with no sync a file. It never
// syncs the whole file system, which would wait for every other program's writes to the disk.
std::vector<int> SyncedFiles;
TEST(BesideFile, ABatchSyncedTogetherSyncsItsOwnFilesAloneWithTheModesTheyGetAlone)
{
    const struct {
        const char* Name;
        mode_t Older; // 0: no older file
    } cases[] = {
        {"no older file", 0},
        {"older files of mode 0640", 0640},
        {"older files of mode 0604", 0604},
    };
    platform::SetSyncHook([](platform::TSyncOf What, int Fd) {
        if (What == platform::TSyncOf::File)
            SyncedFiles.push_back(Fd);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Testing::TTempFolder folder;
        std::vector<std::string> targets;
        std::vector<platform::TBesideTemp> temps;
        for (int i = 0; i < 3; ++i) {
            targets.push_back(folder.Path() + "/page-" + std::to_string(i) + ".html");
            if (c.Older != 0) {
                Write(targets.back(), "older");
                ::chmod(targets.back().c_str(), c.Older);
            }
            temps.push_back(Finished(targets.back(), "new " + std::to_string(i)));
        }
        std::vector<platform::TBesideTemp*> batch;
        std::multiset<int> fds;
        for (platform::TBesideTemp& temp : temps) {
            batch.push_back(&temp);
            fds.insert(temp.Fd());
        }
        SyncedFiles.clear();
        WholeSyncs = 0;
        ASSERT_TRUE(platform::SyncBesideTogether(batch));
        EXPECT_EQ(std::multiset<int>(SyncedFiles.begin(), SyncedFiles.end()), fds);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Read(targets[i]), c.Older != 0 ? "older" : "") << i;
        for (platform::TBesideTemp& temp : temps)
            ASSERT_TRUE(platform::PublishBeside(std::move(temp)));
        EXPECT_EQ(SyncedFiles.size(), 3u);
        EXPECT_EQ(WholeSyncs, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Read(targets[i]), "new " + std::to_string(i));
            EXPECT_EQ(ModeOf(targets[i]), c.Older != 0 ? c.Older : platform::NewFileMode()) << i;
        }
        EXPECT_EQ(Entries(folder.Path()), 3u);
    }
    platform::SetSyncHook(nullptr);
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
            ASSERT_TRUE(platform::PublishBeside(Finished(a, "new a")));
            ASSERT_TRUE(platform::PublishBeside(Finished(b, "new b")));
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
        {".data.txt.plvx-123-abcdefgh.tmp", true, 123},
        {".data.txt.plvx-1-0a1b2c3d.tmp", true, 1},
        {".data.txt.plvx-123-abcdefg.tmp", false, 0},
        {".data.txt.plvx-123-ABCDEFGH.tmp", false, 0},
        {".data.txt.plvx--abcdefgh.tmp", false, 0},
        {".data.txt.plvx-12x-abcdefgh.tmp", false, 0},
        {".data.txt.plvx-123-abcdefgh.old", false, 0},
        {".data.txt.plvx-abcdefgh.tmp", false, 0},
        {".other.txt.plvx-123-abcdefgh.tmp", false, 0},
        {"data.txt.plvx-123-abcdefgh.tmp", false, 0},
        // A user's own names of the same shape, without the program's tag.
        {".data.txt.123-abcdefgh.tmp", false, 0},
        {".data.txt.2023-12345678.tmp", false, 0},
        {".data.txtplvx-123-abcdefgh.tmp", false, 0},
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
        platform::PublishBeside(Finished(A, "new a"));
        if (NewB)
            platform::PublishBeside(Finished(B, "new b"));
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

} // namespace

// A commit killed before, between or after its renames is finished when every new file was in
// place (an older file it drops goes then), else undone, by the next reclaim of its folder; a file another program put at a name
// meanwhile leaves the record and the hidden older file it protects; a record that ends early
// (written whole before its name was given, so damaged since) keeps its process's hidden files.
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
    Write(folder.Path() + "/.d.a.plvx-" + dead + "-abcdefgh.commit", std::string("palvoro-commit 1\0P\0d.a", 22));
    Write(folder.Path() + "/.d.a.plvx-" + dead + "-bcdefghi.tmp", "new a");
    Write(folder.Path() + "/d.a", "older a");
    platform::ReclaimFolder(folder.Path());
    EXPECT_EQ(HiddenNames(folder.Path()).size(), 2u);
    EXPECT_EQ(Read(folder.Path() + "/d.a"), "older a");
}

// A record damaged after its commit was cut between its swaps (its mark changed, bytes zeroed,
// its last byte cut) tells nothing: every hidden file of its process stays, the older a among
// them, and the record with them.
TEST(BesideFile, ADamagedRecordKeepsEveryHiddenFileOfItsProcess)
{
    const struct {
        const char* Name;
        void (*Damage)(std::string& Record);
    } cases[] = {
        {"mark changed", [](std::string& R) { R[0] = 'q'; }},
        {"eight bytes zeroed", [](std::string& R) { R.replace(R.size() / 2, 8, std::string(8, '\0')); }},
        {"last byte cut", [](std::string& R) { R.pop_back(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Testing::TTempFolder folder;
        const std::string a = folder.Path() + "/d.a", b = folder.Path() + "/d.b";
        Write(a, "older a");
        Write(b, "older b");
        CutCommit(a, b, 2, true);
        std::string record;
        for (const std::string& name : HiddenNames(folder.Path()))
            if (name.size() > 7 && name.compare(name.size() - 7, 7, ".commit") == 0)
                record = folder.Path() + "/" + name;
        ASSERT_FALSE(record.empty());
        std::string text = Read(record);
        c.Damage(text);
        Write(record, text);
        const std::vector<std::string> before = HiddenNames(folder.Path());
        platform::ReclaimFolder(folder.Path());
        EXPECT_EQ(HiddenNames(folder.Path()).size(), before.size());
        bool olderKept = false;
        for (const std::string& name : HiddenNames(folder.Path()))
            olderKept = olderKept || Read(folder.Path() + "/" + name) == "older a";
        EXPECT_TRUE(olderKept);
    }
}

namespace {

// Name -> content of every entry of Folder; links as "<link to TARGET>".
std::map<std::string, std::string> Content(const std::string& Folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
        const std::string name = entry.path().filename().string();
        files[name] = entry.is_symlink() ? "<link to " + std::filesystem::read_symlink(entry.path()).string() + ">"
                                         : Read(entry.path().string());
    }
    return files;
}

bool HasRecord(const std::string& Folder)
{
    for (const auto& [name, content] : Content(Folder))
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".commit") == 0)
            return true;
    return false;
}

// Commits new files at the names given, over what is there, in a child killed at the commit's
// step Step.
void CutCommitOf(const std::string& Folder, const std::vector<std::string>& Names, int Step)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::TReplaceSet set;
        for (const std::string& name : Names)
            set.Expect(Folder + "/" + name, true);
        for (const std::string& name : Names)
            platform::PublishBeside(Finished(Folder + "/" + name, "new " + name));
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

} // namespace

// A record whose names leave its folder, by "..", "/", an absolute name or a link at a hidden
// name, is not followed: nothing outside the folder, and nothing it names, is removed, moved or
// swapped, and the record stays.
TEST(BesideFile, ARecordActsOnlyOnPlainNamesOfItsOwnFolder)
{
    const std::string dead = std::to_string(Testing::EndedProcess());
    const std::string hidden = ".victim.txt.plvx-" + dead + "-abcdefgh.tmp";
    const struct {
        const char* Name;
        std::string Target;
        std::string Temp; // "@" stands for the outside folder
        bool LinkAtHidden;
    } cases[] = {
        {"a hidden name up and out", "victim.txt", "./../outside/" + hidden, false},
        {"a hidden name in the folder above", "victim.txt", "../outside/" + hidden, false},
        {"an absolute hidden name", "victim.txt", "@/" + hidden, false},
        {"a target out of the folder", "../outside/secret", hidden, false},
        {"the folder above as target", "..", hidden, false},
        {"the folder as target", ".", hidden, false},
        {"a link at the hidden name", "victim.txt", hidden, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Testing::TTempFolder root;
        const std::string in = root.Path() + "/in", outside = root.Path() + "/outside";
        std::filesystem::create_directory(in);
        std::filesystem::create_directory(outside);
        Write(in + "/victim.txt", "victim");
        Write(outside + "/" + hidden, "outside's");
        Write(outside + "/secret", "secret");
        if (c.LinkAtHidden) {
            ASSERT_EQ(::symlink((outside + "/secret").c_str(), (in + "/" + hidden).c_str()), 0);
        }
        const std::string waiting = ".w.txt.plvx-" + dead + "-bcdefghi.tmp";
        Write(in + "/" + waiting, "new w");
        std::string temp = c.Temp;
        if (temp[0] == '@')
            temp = outside + temp.substr(1);
        // The victim recorded as a new file in place, and one still waiting: the record asks for
        // an undo, which swaps the victim with what its hidden name names.
        Write(in + "/.victim.txt.plvx-" + dead + "-zzzzzzzz.commit",
              Testing::CommitRecordText({{"P", c.Target, temp, true, in + "/victim.txt"},
                                         {"P", "w.txt", waiting, false, in + "/" + waiting}}));
        const auto outsideBefore = Content(outside);
        platform::ReclaimFolder(in);
        EXPECT_EQ(Content(outside), outsideBefore);
        EXPECT_EQ(Read(in + "/victim.txt"), "victim");
        EXPECT_TRUE(HasRecord(in));
        if (c.LinkAtHidden) {
            EXPECT_TRUE(std::filesystem::is_symlink(in + "/" + hidden));
        }
    }
}

// Under umask 077 a link at the target, pointing to a file of the user's of 0644, to another
// file or nowhere, hands on no mode: the new file, in place of the link, gets the umask's, and
// what the link pointed to stays as it was. Published alone or by a set.
TEST(BesideFile, ALinkAtTheTargetLendsNoMode)
{
    for (const bool bySet : {false, true}) {
        for (const char* pointed : {"own 0644", "nowhere"}) {
            SCOPED_TRACE(std::string(pointed) + (bySet ? ", by a set" : ", alone"));
            Testing::TTempFolder folder;
            const std::string target = folder.Path() + "/OUT.sav", other = folder.Path() + "/other";
            if (std::string(pointed) != "nowhere") {
                Write(other, "other");
                ::chmod(other.c_str(), 0644);
            }
            ASSERT_EQ(::symlink(other.c_str(), target.c_str()), 0);
            EXPECT_EQ(Testing::RunInChild([&] {
                          ::umask(077);
                          std::optional<platform::TReplaceSet> set;
                          if (bySet) {
                              set.emplace();
                              set->Expect(target, true);
                          }
                          if (!platform::PublishBeside(Finished(target, "new")))
                              return false;
                          std::string changed;
                          return !set || set->Commit(changed) == platform::TReplaceSet::TCommit::Done;
                      }),
                      0);
            struct stat info {};
            ASSERT_EQ(::lstat(target.c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(info.st_mode & 07777, 0600u);
            EXPECT_EQ(Read(target), "new");
            if (std::string(pointed) != "nowhere") {
                EXPECT_EQ(Read(other), "other");
                EXPECT_EQ(ModeOf(other), 0644u);
            }
        }
    }
}

// A commit of two or three files cut after any of its swaps, then the first new file edited in
// place (appended to, its size and times changed): the next reclaim keeps the edit, and the
// record and hidden files with every older file, instead of putting the older file back.
TEST(BesideFile, AFileEditedAfterACutCommitIsKeptWithTheRecordAndTheOlderFiles)
{
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"out.jsf", "out.ind"}, std::vector<std::string>{"out.jsf", "out.ind", "out.dkm"}}) {
        for (int step = 2; step <= static_cast<int>(names.size()) + 1; ++step) {
            SCOPED_TRACE(std::to_string(names.size()) + " files, cut at step " + std::to_string(step));
            Testing::TTempFolder folder;
            for (const std::string& name : names)
                Write(folder.Path() + "/" + name, "older " + name);
            CutCommitOf(folder.Path(), names, step);
            const std::string edited = folder.Path() + "/" + names.front();
            ASSERT_EQ(Read(edited), "new " + names.front());
            std::ofstream(edited, std::ios::app) << " edited";
            platform::ReclaimFolder(folder.Path());
            EXPECT_EQ(Read(edited), "new " + names.front() + " edited");
            EXPECT_TRUE(HasRecord(folder.Path()));
            std::set<std::string> contents;
            for (const auto& [name, content] : Content(folder.Path()))
                contents.insert(content);
            for (const std::string& name : names)
                EXPECT_EQ(contents.count("older " + name), 1u) << name;
        }
    }
}

// What the reclaim of a folder removes: the temporaries of ended runs and their cut records, by
// the program's tagged names; the user's look-alike names and a record file that holds no record
// of the program's stay.
TEST(BesideFile, TheReclaimRemovesOnlyTheProgramsOwnNamesAndRecords)
{
    const std::string dead = std::to_string(Testing::EndedProcess());
    // A record that cannot be read keeps what its process made: another process's.
    const std::string damaged = std::to_string(Testing::EndedProcess());
    const struct {
        std::string Name;
        std::string Content;
        bool Removed;
    } files[] = {
        {".notes.2023-12345678.tmp", "the user's notes", false},
        {".thesis.docx.1999-draft002.tmp", "the user's draft", false},
        {".data.csv.99990-abcdefgh.commit", "not a record", false},
        {".data.csv.plvx-" + damaged + "-abcdefgh.commit", "not a record", false},
        {".data.csv.plvx-" + damaged + "-bcdefghi.commit", std::string("palvoro-commit 1\0P\0da", 21), false},
        {".data.csv.plvx-" + dead + "-cdefghij.tmp", "an ended run's", true},
    };
    Testing::TTempFolder folder;
    std::map<std::string, std::string> expected;
    for (const auto& f : files) {
        Write(folder.Path() + "/" + f.Name, f.Content);
        if (!f.Removed)
            expected[f.Name] = f.Content;
    }
    platform::ReclaimFolder(folder.Path());
    EXPECT_EQ(Content(folder.Path()), expected);
}

// An undo of a set whose swapped file another writer replaced meanwhile checks what it swapped
// back: that writer's file stays at its name, the older file under its hidden name with the
// record that tells it; nothing is removed for a temporary that is not one.
TEST(BesideFile, AnUndoThatMeetsAnotherWritersFileRemovesNeitherItNorTheOlderFile)
{
    static std::string a, b;
    static int steps = 0;
    Testing::TTempFolder folder;
    a = folder.Path() + "/d.a";
    b = folder.Path() + "/d.b";
    Write(a, "older a");
    Write(b, "older b");
    std::string target;
    platform::TReplaceSet::TCommit result;
    {
        platform::TReplaceSet set;
        set.Expect(a, true);
        set.Expect(b, true);
        ASSERT_TRUE(platform::PublishBeside(Finished(a, "new a")));
        ASSERT_TRUE(platform::PublishBeside(Finished(b, "new b")));
        steps = 0;
        // Between the renames: a is swapped; the other writer replaces it, and writes b.
        platform::SetStepHook([] {
            if (++steps == 2) {
                Write(a + ".part", "other a");
                std::filesystem::rename(a + ".part", a);
                Write(b, "other b");
            }
        });
        result = set.Commit(target);
        platform::SetStepHook(nullptr);
    }
    EXPECT_EQ(result, platform::TReplaceSet::TCommit::Changed);
    EXPECT_EQ(Read(a), "other a");
    EXPECT_EQ(Read(b), "other b");
    std::set<std::string> contents;
    for (const auto& [name, content] : Content(folder.Path()))
        contents.insert(content);
    EXPECT_EQ(contents.count("older a"), 1u);
    EXPECT_TRUE(HasRecord(folder.Path()));
}

// In a sticky folder everyone may write, a commit into new names cut between its renames, then
// another user's link at the hidden name the first rename freed: the next reclaim of the
// exporting user still undoes the set, and the other user's link stays.
TEST(BesideFile, AnotherUsersLinkAtAFreedHiddenNameBlocksNoRepair)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as two other users needs root";
    const uid_t exporter = 65534, other = 65533;
    Testing::TTempFolder folder(Testing::ForAnotherUser);
    ASSERT_EQ(::chmod(folder.Path().c_str(), 01777), 0);
    auto as = [](uid_t User, const std::function<bool()>& Action) {
        return Testing::RunInChild([&] { return ::setgid(User) == 0 && ::setuid(User) == 0 && Action(); });
    };
    ASSERT_EQ(as(exporter,
                 [&] {
                     CutCommitOf(folder.Path(), {"a", "b"}, 2);
                     return true;
                 }),
              0);
    ASSERT_TRUE(std::filesystem::exists(folder.Path() + "/a"));
    // The hidden name a had, from the record.
    std::string freed;
    for (const auto& [name, content] : Content(folder.Path()))
        if (HasRecord(folder.Path()) && name.size() > 7 && name.compare(name.size() - 7, 7, ".commit") == 0) {
            std::vector<std::string> fields;
            std::stringstream text(content);
            for (std::string field; std::getline(text, field, '\0');)
                fields.push_back(field);
            for (std::size_t i = 2; i + 1 < fields.size(); ++i)
                if (fields[i] == "a")
                    freed = fields[i + 1];
        }
    ASSERT_FALSE(freed.empty());
    const std::string link = folder.Path() + "/" + freed;
    ASSERT_EQ(as(other, [&] { return ::symlink("/nowhere", link.c_str()) == 0; }), 0);
    ASSERT_EQ(as(exporter,
                 [&] {
                     platform::ReclaimFolder(folder.Path());
                     return true;
                 }),
              0);
    EXPECT_EQ(Content(folder.Path()), (std::map<std::string, std::string>{{freed, "<link to /nowhere>"}}));
}

// A run writing many files into one folder looks through it once while it holds nothing of
// another run's, as often as before where another run's hidden files lie: the page dump's cost
// grows with its pages, not with their square.
TEST(BesideFile, ACleanFolderIsLookedThroughOnceForARunsManyFiles)
{
    const std::string dead = std::to_string(Testing::EndedProcess());
    const std::string ended = ".x.plvx-" + dead + "-abcdefgh.tmp";
    const std::string other = ".y.plvx-" + std::to_string(::getppid()) + "-bcdefghi.tmp";
    const struct {
        const char* Case;
        bool AnotherRunsFileFirst;
        bool EndedFileRemovedInTheScope;
    } cases[] = {
        {"a clean folder", false, false},
        {"a folder with a running run's hidden file", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Testing::TTempFolder folder;
        const std::string path = folder.Path() + "/";
        if (c.AnotherRunsFileFirst)
            Write(path + other, "another run's");
        {
            platform::TCleanUpOnce once;
            ASSERT_TRUE(platform::PublishBeside(Finished(path + "a.html", "a")));
            Write(path + ended, "an ended run's");
            ASSERT_TRUE(platform::PublishBeside(Finished(path + "b.html", "b")));
            EXPECT_EQ(std::filesystem::exists(path + ended), !c.EndedFileRemovedInTheScope);
        }
        // The next run looks again.
        ASSERT_TRUE(platform::PublishBeside(Finished(path + "c.html", "c")));
        EXPECT_FALSE(std::filesystem::exists(path + ended));
        EXPECT_EQ(std::filesystem::exists(path + other), c.AnotherRunsFileFirst);
        EXPECT_EQ(Read(path + "b.html"), "b");
    }
}

namespace {

int Probes = 0;
void CountProbe(int) { ++Probes; }

int StepsTaken = 0;
int KillAtStep = 0;
void KillAtTheStep()
{
    if (++StepsTaken == KillAtStep)
        ::raise(SIGKILL);
}

// A replace of the three names in Folder, with the step hook of the caller.
bool ReplaceThree(const std::string& Folder)
{
    platform::TReplaceSet set;
    for (const char* name : {"set-a", "set-b", "set-c"}) {
        set.Expect(Folder + name, true);
        if (!platform::PublishBeside(Finished(Folder + name, std::string("new ") + name)))
            return false;
    }
    std::string target;
    return set.Commit(target) == platform::TReplaceSet::TCommit::Done;
}

} // namespace

// What a folder keeps is probed once a process: single files, with a run's scope and without,
// replace sets and the repair of a commit another process left cut all take the one answer; another
// folder is probed on its own, and so is a folder made anew at the name (and perhaps the inode
// number) of one probed before. A kernel without mount numbers of their own probes anew after any
// mount or unmount: the counts hold where the mount table stayed as it was.
TEST(BesideFile, AFolderIsProbedOnceAProcess)
{
    auto mounts = [] { return Read("/proc/self/mountinfo"); };
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string mountsBefore = mounts();
        std::vector<int> counts;
        Testing::TTempFolder first;
        Testing::TTempFolder second;
        const std::string a = first.Path() + "/";
        const std::string b = second.Path() + "/";
        Probes = 0;
        platform::SetProbeHook(&CountProbe);
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(platform::PublishBeside(Finished(a + "page-" + std::to_string(i), "page")));
        {
            platform::TCleanUpOnce run;
            for (int i = 0; i < 20; ++i)
                ASSERT_TRUE(platform::PublishBeside(Finished(a + "page-" + std::to_string(i), "again")));
        }
        ASSERT_TRUE(ReplaceThree(a));
        ASSERT_TRUE(ReplaceThree(a));
        counts.push_back(Probes);
        // A child killed in the middle of a replace leaves a record, which this process puts right.
        StepsTaken = 0;
        platform::SetStepHook(&KillAtTheStep);
        for (KillAtStep = 6; KillAtStep <= 9; ++KillAtStep)
            EXPECT_EQ(Testing::RunInChild([&] { return ReplaceThree(a); }), Testing::ChildKilled);
        platform::SetStepHook(nullptr);
        platform::ReclaimFolder(a);
        EXPECT_TRUE(HiddenNames(first.Path()).empty());
        counts.push_back(Probes);
        ASSERT_TRUE(platform::PublishBeside(Finished(b + "page", "page")));
        ASSERT_TRUE(ReplaceThree(b));
        counts.push_back(Probes);
        std::filesystem::remove_all(first.Path());
        ASSERT_TRUE(std::filesystem::create_directory(first.Path()));
        ASSERT_TRUE(platform::PublishBeside(Finished(a + "page", "page")));
        ASSERT_TRUE(platform::PublishBeside(Finished(a + "page", "again")));
        counts.push_back(Probes);
        platform::SetProbeHook(nullptr);
        if (mounts() != mountsBefore)
            continue;
        EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 3}));
        return;
    }
    GTEST_SKIP() << "the mount table changed under every try";
}
