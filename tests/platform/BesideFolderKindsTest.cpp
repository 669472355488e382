// Commits of several files on a folder whose renames give a file the time of the rename (FAT
// through FUSE), each step run in a process of its own as the world runs them: the run that is
// cut, and the next one that puts right what it left, which has not yet looked at the folder.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "platform/BesideFile.h"
#include "tests/platform/BesideTesting.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/FolderKindSeams.h"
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

} // namespace

// The parent never writes into the folder itself, so that each child meets it as a new process.
TEST(BesideFolderKinds, ACutCommitWhereRenamesSetTimesIsPutRightByTheNextProcess)
{
    const Testing::Seams::TFolderKind& fat = Testing::Seams::FolderKinds[1];
    ASSERT_TRUE(fat.RenameTimes);
    Testing::TTempFolder folder;
    const std::vector<std::string> files = {folder.Path() + "/d.dat", folder.Path() + "/d.sps",
                                            folder.Path() + "/d.txt"};
    auto writeOlder = [&] {
        for (const std::string& file : files)
            BesideTesting::Write(file, "older " + file);
    };
    writeOlder();
    const int steps = Testing::RunInChild([&] {
        const Testing::Seams::TAsFolderKind as(fat);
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
                      const Testing::Seams::TAsFolderKind as(fat);
                      Steps = 0;
                      platform::SetStepHook(&CountOrKill);
                      return Replace(files);
                  }),
                  Testing::ChildKilled);
        ASSERT_EQ(Testing::RunInChild([&] {
                      const Testing::Seams::TAsFolderKind as(fat);
                      platform::ReclaimFolder(folder.Path() + "/");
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
        const std::vector<std::string> hidden = BesideTesting::HiddenNames(folder.Path());
        EXPECT_TRUE(hidden.empty()) << hidden.front();
    }
}
