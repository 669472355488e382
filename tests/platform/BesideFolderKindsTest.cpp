// Commits of several files on every kind of folder (one whose renames give a file the time of the
// rename, FAT through FUSE; one whose rewound listing is empty, sshfs), each step run in a process
// of its own as the world runs them: the run that is cut, and the next one that puts right what
// it left, which has not yet looked at the folder; and the same on a real sshfs folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <string>
#include <vector>

#include "platform/BesideFile.h"
#include "tests/platform/BesideTesting.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/FolderKindSeams.h"
#include "tests/platform/FuseMount.h"
#include "tests/platform/TempFolder.h"

namespace {

int Steps = 0;
int KillAt = 0;

void CountOrKill()
{
    if (++Steps == KillAt)
        ::raise(SIGKILL);
}

// A replace of Files by their new texts ("new <name>"); true when it was done.
bool Replace(const std::vector<std::string>& Files)
{
    platform::TReplaceSet set;
    for (const std::string& file : Files)
        set.Expect(file, true);
    for (const std::string& file : Files)
        if (!platform::PublishBeside(BesideTesting::Finished(file, "new " + file)))
            return false;
    std::string target;
    return set.Commit(target) == platform::TReplaceSet::TCommit::Done;
}

// Kills a replace of three older files in Folder at every step, each in a child of Kind (none:
// the folder as it is), and puts right what it left in the next child: every older file or every
// new one, and nothing hidden. The parent never writes into the folder itself, so that each child
// meets it as a new process.
void KillAtEveryStepAndRepair(const std::string& Folder, const Testing::Seams::TFolderKind* Kind)
{
    const Testing::Seams::TFolderKind none = {"as it is"};
    const Testing::Seams::TFolderKind& kind = Kind != nullptr ? *Kind : none;
    const std::vector<std::string> files = {Folder + "/d.dat", Folder + "/d.sps", Folder + "/d.txt"};
    auto writeOlder = [&] {
        for (const std::string& file : files)
            BesideTesting::Write(file, "older " + file);
    };
    writeOlder();
    Steps = 0;
    KillAt = 0;
    const int steps = Testing::RunInChild([&] {
        const Testing::Seams::TAsFolderKind as(kind);
        platform::SetStepHook(&CountOrKill);
        const bool done = Replace(files);
        ::_exit(done ? Steps : 255);
        return false;
    });
    ASSERT_GT(steps, 3);
    ASSERT_LT(steps, 255);
    for (KillAt = 1; KillAt <= steps; ++KillAt) {
        SCOPED_TRACE("killed at step " + std::to_string(KillAt) + " of " + std::to_string(steps));
        writeOlder();
        EXPECT_EQ(Testing::RunInChild([&] {
                      const Testing::Seams::TAsFolderKind as(kind);
                      Steps = 0;
                      platform::SetStepHook(&CountOrKill);
                      return Replace(files);
                  }),
                  Testing::ChildKilled);
        ASSERT_EQ(Testing::RunInChild([&] {
                      const Testing::Seams::TAsFolderKind as(kind);
                      platform::ReclaimFolder(Folder + "/");
                      return true;
                  }),
                  0);
        int older = 0;
        for (const std::string& file : files) {
            const std::string now = BesideTesting::Read(file);
            older += now == "older " + file;
            EXPECT_TRUE(now == "older " + file || now == "new " + file) << file << ": " << now;
        }
        EXPECT_TRUE(older == 0 || older == static_cast<int>(files.size())) << older << " older files";
        // FUSE keeps a file removed while the killed child held it open under a hidden name of
        // its own until the file is released: it is no file of this program's.
        std::vector<std::string> hidden;
        for (const std::string& name : BesideTesting::HiddenNames(Folder))
            if (name.find(".plvx-") != std::string::npos)
                hidden.push_back(name);
        EXPECT_TRUE(hidden.empty()) << hidden.front();
    }
}

} // namespace

// FAT through FUSE gives a renamed file the time of the rename, which the next process's probe
// finds; sshfs with cache=no lists nothing on a rewound listing, so the clean-up after a repair
// reads the folder anew.
TEST(BesideFolderKinds, ACutCommitOnEveryFolderKindIsPutRightByTheNextProcess)
{
    ASSERT_TRUE(Testing::Seams::FolderKinds[1].RenameTimes);
    ASSERT_TRUE(Testing::Seams::FolderKinds[2].RewoundEmpty);
    for (const Testing::Seams::TFolderKind& kind : Testing::Seams::FolderKinds) {
        SCOPED_TRACE(kind.Name);
        Testing::TTempFolder folder;
        KillAtEveryStepAndRepair(folder.Path(), &kind);
    }
}

// A real sshfs folder over a local sftp-server, with its default caches and with none (a rewound
// listing there gives nothing, and the listing is the server's at each look): the next process's
// repair leaves nothing hidden at once. Skipped, with the reason, where FUSE cannot be mounted.
TEST(BesideFolderKinds, ACutCommitOnARealSshfsFolderIsPutRightByTheNextProcess)
{
    for (const char* options : {"-o cache=no", ""}) {
        SCOPED_TRACE(std::string("sshfs ") + options);
        Testing::TTempFolder scratch;
        const Testing::TFuseMount mount(Testing::TFuseMount::Sshfs, scratch.Path(), options);
        if (!mount.Reason().empty())
            GTEST_SKIP() << mount.Reason();
        const std::string folder = mount.Point() + "/out";
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        KillAtEveryStepAndRepair(folder, nullptr);
    }
}

namespace {

const Testing::Seams::TProbeFailure* Failing = nullptr;
int FailedProbes = 0;
void FailTheProbe(int)
{
    ++FailedProbes;
    Testing::Seams::ArmProbeFailure(*Failing);
}

} // namespace

// A probe that fails (a file it makes refused, its renames with flags answered with EIO) tells
// nothing of the folder: the write takes the most careful road, which every kind of folder takes,
// and never a swap the folder was not seen to make. A single file and a set of three go in place
// over their older files, and nothing hidden stays.
TEST(BesideFolderKinds, AFailedProbeTakesARoadEveryFolderKindTakes)
{
    const std::vector<const Testing::Seams::TFolderKind*> kinds = Testing::Seams::LocalAndEveryFolderKind();
    platform::SetProbeHook(&FailTheProbe);
    for (const Testing::Seams::TFolderKind* kind : kinds)
        for (const Testing::Seams::TProbeFailure& failure : Testing::Seams::ProbeFailures) {
            SCOPED_TRACE(std::string(kind->Name) + ", " + failure.Name);
            const Testing::Seams::TAsFolderKind as(*kind);
            Failing = &failure;
            FailedProbes = 0;
            Testing::TTempFolder folder;
            const std::string single = folder.Path() + "/page.html";
            BesideTesting::Write(single, "older");
            EXPECT_TRUE(platform::PublishBeside(BesideTesting::Finished(single, "new"))) << std::strerror(errno);
            EXPECT_EQ(BesideTesting::Read(single), "new");
            const std::vector<std::string> files = {folder.Path() + "/d.dat", folder.Path() + "/d.sps", folder.Path() + "/d.txt"};
            for (const std::string& file : files)
                BesideTesting::Write(file, "older " + file);
            EXPECT_TRUE(Replace(files)) << std::strerror(errno);
            for (const std::string& file : files)
                EXPECT_EQ(BesideTesting::Read(file), "new " + file);
            EXPECT_GT(FailedProbes, 0);
            EXPECT_EQ(BesideTesting::HiddenNames(folder.Path()), std::vector<std::string>());
            Testing::Seams::ArmProbeFailure({"none"});
        }
    platform::SetProbeHook(nullptr);
}

// On a real sshfs folder, with its default caches and with none, writes that end as they should
// leave nothing hidden, not even FUSE's own ".fuse_hidden..." files: FUSE keeps a file removed
// while the release of its last close is still on its way for good under such a name. Each
// folder is probed anew (its first write), where the probe's files once stayed so; single files
// and a set go in place, new and over older files. FUSE's files of a file removed while open go
// once it is closed, which FUSE learns a moment later: they are waited for.
TEST(BesideFolderKinds, WritesOnARealSshfsFolderLeaveNothingOfFuseHidden)
{
    for (const char* options : {"-o cache=no", ""}) {
        SCOPED_TRACE(std::string("sshfs ") + options);
        Testing::TTempFolder scratch;
        const Testing::TFuseMount mount(Testing::TFuseMount::Sshfs, scratch.Path(), options);
        if (!mount.Reason().empty())
            GTEST_SKIP() << mount.Reason();
        std::vector<std::string> folders;
        for (int i = 0; i < 100; ++i) {
            folders.push_back(mount.Point() + "/out-" + std::to_string(i));
            ASSERT_EQ(::mkdir(folders.back().c_str(), 0700), 0);
            const std::string page = folders.back() + "/page.html";
            ASSERT_TRUE(platform::PublishBeside(BesideTesting::Finished(page, "new")));
            ASSERT_TRUE(platform::PublishBeside(BesideTesting::Finished(page, "again")));
            if (i % 10 == 0) {
                ASSERT_TRUE(Replace({folders.back() + "/d.dat", folders.back() + "/d.sps"}));
            }
        }
        std::vector<std::string> hidden;
        for (int wait = 0; wait < 30; ++wait) {
            hidden.clear();
            for (const std::string& folder : folders)
                for (const std::string& name : BesideTesting::HiddenNames(folder))
                    hidden.push_back(folder + "/" + name);
            if (hidden.empty())
                break;
            ::usleep(100000);
        }
        EXPECT_EQ(hidden, std::vector<std::string>());
    }
}

namespace {
int FileSyncs = 0;
void CountFileSync(platform::TSyncOf What, int)
{
    FileSyncs += What == platform::TSyncOf::File;
}
} // namespace

// A batch of the page dump on every kind of folder: each file is synced once, with the batch,
// and goes in place with no second sync, also where the folder keeps no modes.
TEST(BesideFolderKinds, ABatchOnEveryFolderKindSyncsEachFileOnce)
{
    const std::vector<const Testing::Seams::TFolderKind*> kinds = Testing::Seams::LocalAndEveryFolderKind();
    platform::SetSyncHook(&CountFileSync);
    for (const Testing::Seams::TFolderKind* kind : kinds) {
        SCOPED_TRACE(kind->Name);
        const Testing::Seams::TAsFolderKind as(*kind);
        Testing::TTempFolder folder;
        const platform::TCleanUpOnce run;
        std::vector<std::string> pages;
        std::vector<platform::TBesideTemp> temps;
        for (int i = 0; i < 4; ++i) {
            pages.push_back(folder.Path() + "/page-" + std::to_string(i) + ".html");
            if (i % 2 == 0)
                BesideTesting::Write(pages.back(), "older");
            temps.push_back(BesideTesting::Finished(pages.back(), "new"));
            platform::StartToDisk(temps.back().Fd());
        }
        std::vector<platform::TBesideTemp*> batch;
        for (platform::TBesideTemp& temp : temps)
            batch.push_back(&temp);
        FileSyncs = 0;
        EXPECT_TRUE(platform::SyncBesideTogether(batch));
        EXPECT_EQ(FileSyncs, 4);
        for (platform::TBesideTemp& temp : temps)
            EXPECT_TRUE(platform::PublishBeside(std::move(temp))) << std::strerror(errno);
        EXPECT_EQ(FileSyncs, 4);
        for (const std::string& page : pages)
            EXPECT_EQ(BesideTesting::Read(page), "new");
        EXPECT_EQ(BesideTesting::HiddenNames(folder.Path()), std::vector<std::string>());
    }
    platform::SetSyncHook(nullptr);
}
