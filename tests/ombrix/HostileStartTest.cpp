// The browser against a full disk and a hostile local user, each run in a child: under a
// file-size limit set before exec, the program itself started on a study (its own signal
// setting) and the window exporting a dataset, where nothing dies of the signal, no temporary
// stays behind and the older registry with its reopen list stays whole; and the program started
// with FIFOs planted at the names of its lock files, which must not hold it up.
#include <fcntl.h>
#include <sys/stat.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTreeWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/platform/ChildProcess.h"
#include "tests/platform/CommitRecord.h"

#include "fileutils/FileName.h"
#include "ombrix/MainForm.h"
#include "platform/BesideFile.h"
#include "platform/Registry.h"
#include "tests/ombrix/ExportTesting.h"
#include "tests/ombrix/OmbrixTesting.h"

namespace {

const std::string Sample = PALVORO_DEMO_STUDY;
constexpr const char* ChildFolderVariable = "PALVORO_FSIZE_CHILD";

std::string ReadText(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Entries(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using TRun = Testing::TChildOutput;

// Runs Arguments with the variables of Environment added, its files limited to Limit bytes,
// SIGXFSZ ignored only when IgnoreSignal (as the program's own start does); stdout and stderr
// collected through a pipe, which no limit cuts short.
TRun RunLimited(const std::vector<std::string>& Arguments, const std::vector<std::pair<std::string, std::string>>& Environment,
                rlim_t Limit, bool IgnoreSignal)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {-1, false, "no pipe"};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        for (const auto& [name, value] : Environment)
            setenv(name.c_str(), value.c_str(), 1);
        signal(SIGXFSZ, IgnoreSignal ? SIG_IGN : SIG_DFL);
        const rlimit limit{Limit, Limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(126);
        std::vector<char*> argv;
        for (const std::string& argument : Arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    return Testing::CollectChildOutput(pid, pipeFds[0], 180);
}

class HostileStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"config/Palvoro", "data", "runtime", "temp", "test", "out"})
            std::filesystem::create_directories(Folder / name);
        std::filesystem::permissions(Folder / "runtime", std::filesystem::perms::owner_all);
        platform::Registry registry(Folder / "config/Palvoro/Registry.ini");
        ASSERT_TRUE(registry.OpenKey("\\Software\\Palvoro\\Ombrix\\File History", true));
        for (int i = 0; i < 3; ++i)
            registry.WriteString("H" + std::to_string(i), "/studies/older-" + std::to_string(i) + ".Palvoro");
        ASSERT_TRUE(registry.OpenKey("\\Software\\Palvoro\\Ombrix\\Last Dir", true));
        registry.WriteString("Export", "/studies");
        MOlder = ReadText(Registry());
    }

    std::string Registry() const { return Folder / "config/Palvoro/Registry.ini"; }

    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        const char* asan = std::getenv("ASAN_OPTIONS");
        return {{"QT_QPA_PLATFORM", "offscreen"},
                {"XDG_CONFIG_HOME", Folder / "config"},
                {"XDG_DATA_HOME", Folder / "data"},
                {"XDG_RUNTIME_DIR", Folder / "runtime"},
                {"TMPDIR", Folder / "temp"},
                {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"}};
    }

    // The registry and its reopen list as they were, with nothing beside them; no temporary.
    void ExpectNothingLost(const TRun& Run)
    {
        EXPECT_FALSE(Run.TimedOut) << Run.Output;
        EXPECT_FALSE(WIFSIGNALED(Run.Status)) << "signal " << WTERMSIG(Run.Status) << "\n" << Run.Output;
        EXPECT_TRUE(WIFEXITED(Run.Status) && WEXITSTATUS(Run.Status) == 0) << Run.Output;
        EXPECT_EQ(ReadText(Registry()), MOlder);
        EXPECT_EQ(Entries(Folder / "config/Palvoro"), (std::vector<std::string>{"Registry.ini", "Registry.ini.lock"}));
        // Only the running marks of the program (the global one lives in the temp folder).
        for (const std::string& name : Entries(Folder / "temp"))
            EXPECT_EQ(name, "PalvoroOmbrixRunningFlagMutex.lock");
        platform::Registry registry(Registry());
        ASSERT_TRUE(registry.OpenKey("\\Software\\Palvoro\\Ombrix\\File History", false));
        EXPECT_EQ(registry.ReadString("H0"), "/studies/older-0.Palvoro");
        EXPECT_EQ(registry.ReadString("H2"), "/studies/older-2.Palvoro");
    }

    Testing::TScratchFolder Folder;
    std::string MOlder;
};

TEST_F(HostileStart, UnderAFileSizeLimitTheProgramOpensAStudyAndKeepsTheOlderRegistry)
{
    std::vector<std::pair<std::string, std::string>> environment = Environment();
    environment.emplace_back("PALVORO_OMBRIX_TEST_DIR", Folder / "test");
    const TRun run = RunLimited({PALVORO_OMBRIX_PROGRAM, "/NS", Sample}, environment, MOlder.size(), false);
    ExpectNothingLost(run);
    EXPECT_NE(run.Output.find("The reopen list was not saved"), std::string::npos) << run.Output;
    EXPECT_NE(ReadText(Folder / "test/state.txt").find("title Palvoro Ombrix v3.62 - [Demo]"), std::string::npos)
        << run.Output;
}

TEST_F(HostileStart, UnderAFileSizeLimitTheWindowsExportFailsWithItsMessage)
{
    std::vector<std::pair<std::string, std::string>> environment = Environment();
    environment.emplace_back(ChildFolderVariable, Folder / "");
    // This test program again, running only the child's part below; SIGXFSZ ignored as the
    // program's start ignores it.
    const TRun run = RunLimited({"/proc/self/exe", "--gtest_filter=HostileStartChild.*"}, environment,
                                MOlder.size(), true);
    ExpectNothingLost(run);
    EXPECT_NE(run.Output.find("[  PASSED  ] 1 test"), std::string::npos) << run.Output;
    // The failed export leaves no half-written file.
    EXPECT_EQ(Entries(Folder / "out"), std::vector<std::string>{}) << run.Output;
}

TEST_F(HostileStart, FifosAtTheLockFilesNamesDoNotHoldTheStart)
{
    for (const std::string& name : {Folder / "temp/PalvoroOmbrixRunningFlagMutex.lock",
                                    Folder / "runtime/PalvoroOmbrixRunningFlagMutex.lock", Registry() + ".lock"}) {
        std::filesystem::remove(name);
        ASSERT_EQ(mkfifo(name.c_str(), 0666), 0) << name;
    }
    std::vector<std::pair<std::string, std::string>> environment = Environment();
    environment.emplace_back("PALVORO_OMBRIX_TEST_DIR", Folder / "test");
    const TRun run = RunLimited({PALVORO_OMBRIX_PROGRAM, "/NS", Sample}, environment, RLIM_INFINITY, false);
    EXPECT_FALSE(run.TimedOut) << run.Output;
    EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << run.Output;
    EXPECT_NE(ReadText(Folder / "test/state.txt").find("title Palvoro Ombrix v3.62 - [Demo]"), std::string::npos)
        << run.Output;
    // The registry cannot be locked, so nothing is stored; the older registry stays.
    EXPECT_NE(run.Output.find("The reopen list was not saved"), std::string::npos) << run.Output;
    EXPECT_EQ(ReadText(Registry()), MOlder);
}

int CommitSteps = 0;

// What a copy killed between the two renames of its export's commit leaves in Folder: the new
// .dat in place, the older .sps still, the older .dat and the new .sps under hidden names.
void CutCommitInto(const std::string& Folder)
{
    const pid_t pid = fork();
    if (pid == 0) {
        platform::TReplaceSet set;
        for (const char* name : {"d.dat", "d.sps"}) {
            const std::string target = Folder + name;
            set.Expect(target, true);
            platform::TBesideTemp temp = platform::CreateBeside(target);
            const std::string text = std::string("new ") + name;
            if (temp.Fd() < 0 || write(temp.Fd(), text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                _exit(1);
            platform::PublishBeside(std::move(temp));
        }
        platform::SetStepHook([] {
            if (++CommitSteps == 2)
                raise(SIGKILL);
        });
        std::string target;
        set.Commit(target);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

// A copy killed in the middle of an export's commit, and a registry writer killed before its
// replace: the next start puts the set back whole, in the folder the user last exported into,
// and removes what both left.
TEST_F(HostileStart, TheStartPutsRightWhatKilledCopiesLeft)
{
    {
        platform::Registry registry(Registry());
        ASSERT_TRUE(registry.OpenKey("\\Software\\Palvoro\\Ombrix\\Last Dir", true));
        registry.WriteString("Export", Folder / "out");
    }
    for (const char* name : {"d.dat", "d.sps"})
        std::ofstream(Folder / "out" + "/" + name) << "older " << name;
    CutCommitInto(Folder / "out/");
    ASSERT_EQ(ReadText(Folder / "out/d.dat"), "new d.dat");
    ASSERT_EQ(ReadText(Folder / "out/d.sps"), "older d.sps");
    std::ofstream(Registry() + ".k1LLed") << "[Software\\Palvoro]\n";
    std::vector<std::pair<std::string, std::string>> environment = Environment();
    environment.emplace_back("PALVORO_OMBRIX_TEST_DIR", Folder / "test");
    const TRun run = RunLimited({PALVORO_OMBRIX_PROGRAM, "/NS", Sample}, environment, RLIM_INFINITY, false);
    EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << run.Output;
    EXPECT_EQ(Entries(Folder / "out"), (std::vector<std::string>{"d.dat", "d.sps"}));
    EXPECT_EQ(ReadText(Folder / "out/d.dat"), "older d.dat");
    EXPECT_EQ(ReadText(Folder / "out/d.sps"), "older d.sps");
    EXPECT_EQ(Entries(Folder / "config/Palvoro"), (std::vector<std::string>{"Registry.ini", "Registry.ini.lock"}));
}

// A commit record planted in the folder the user last exported into (as an unpacked archive
// brings one) whose hidden name leaves that folder: the start follows none of it; the file
// outside, the folder's own file and the record stay as they were.
TEST_F(HostileStart, ARecordNamingFilesOutsideItsFolderIsNotFollowedAtTheStart)
{
    {
        platform::Registry registry(Registry());
        ASSERT_TRUE(registry.OpenKey("\\Software\\Palvoro\\Ombrix\\Last Dir", true));
        registry.WriteString("Export", Folder / "out");
    }
    const std::string dead = std::to_string(Testing::EndedProcess());
    const std::string hidden = ".victim.txt.plvx-" + dead + "-abcdefgh.tmp";
    const std::string waiting = ".w.txt.plvx-" + dead + "-bcdefghi.tmp";
    std::filesystem::create_directories(Folder / "outside");
    std::ofstream(Folder / "outside/" + hidden) << "outside's";
    std::ofstream(Folder / "out/victim.txt") << "victim";
    std::ofstream(Folder / "out/" + waiting) << "new w";
    const std::string record = Folder / "out/.victim.txt.plvx-" + dead + "-zzzzzzzz.commit";
    std::ofstream(record) << Testing::CommitRecordText(
        {{"P", "victim.txt", "./../outside/" + hidden, true, Folder / "out/victim.txt"},
         {"P", "w.txt", waiting, false, Folder / "out/" + waiting}});
    std::vector<std::pair<std::string, std::string>> environment = Environment();
    environment.emplace_back("PALVORO_OMBRIX_TEST_DIR", Folder / "test");
    const TRun run = RunLimited({PALVORO_OMBRIX_PROGRAM, "/NS", Sample}, environment, RLIM_INFINITY, false);
    EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << run.Output;
    EXPECT_EQ(ReadText(Folder / "outside/" + hidden), "outside's");
    EXPECT_EQ(ReadText(Folder / "out/victim.txt"), "victim");
    EXPECT_TRUE(std::filesystem::exists(record));
}

// A test copy of the common database made by the database compiler with one language and one
// key (well-formed, checksum right): the start refuses it in the loader's box, naming the first
// key it lacks, and ends as with any unusable database; no internal error, no report.
TEST_F(HostileStart, ADatabaseLackingAKeyIsRefusedAtTheStartNotAtItsFirstLookup)
{
    std::filesystem::create_directories(Folder / "data/Palvoro/Common");
    const std::string source = Folder / "one-key.txt";
    std::ofstream(source) << "id PALVORO_COMMON_LDB\nversion 120\nlowest 120\nlanguages EN\n\n[VALUE]\nEN Value\n";
    const std::string database = Folder / "data/Palvoro/Common/PalvoroCommonTest.pldb";
    const TRun build = RunLimited({PALVORO_PLDB_BUILD, source, database}, {}, RLIM_INFINITY, false);
    ASSERT_TRUE(WIFEXITED(build.Status) && WEXITSTATUS(build.Status) == 0) << build.Output;

    std::vector<std::pair<std::string, std::string>> environment = Environment();
    environment.emplace_back("PALVORO_OMBRIX_TEST_DIR", Folder / "test");
    const TRun run = RunLimited({PALVORO_OMBRIX_PROGRAM, "/NS", Sample}, environment, RLIM_INFINITY, false);
    EXPECT_FALSE(run.TimedOut) << run.Output;
    EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 3) << run.Output;
    EXPECT_EQ(ReadText(Folder / "test/log.txt"),
              "box caption=\"Palvoro Ombrix\" text=\"The language DB file '" + database +
                  "' has been corrupted and cannot be used. There is no string with ID='FREQUENCIES' in its "
                  "language EN.\"\n");
    EXPECT_EQ(run.Output.find("Invariant"), std::string::npos) << run.Output;
    EXPECT_FALSE(std::filesystem::exists(Folder / "data/Palvoro/Vorlix/Vorlix.msg"));
    EXPECT_FALSE(std::filesystem::exists(Folder / "test/state.txt"));
}

// The child's part of the export test above; skipped when run on its own.
TEST(HostileStartChild, OpensAndExportsAndReportsTheFailure)
{
    const char* folder = std::getenv(ChildFolderVariable);
    if (folder == nullptr)
        GTEST_SKIP() << "runs in a child of HostileStart.UnderAFileSizeLimitTheWindowsExportFailsWithItsMessage";
    setenv("XDG_CONFIG_HOME", (std::string(folder) + "config").c_str(), 1);
    Testing::TExportRecorder recorder;
    {
        Ombrix::TMainForm form;
        ASSERT_TRUE(form.OpenStudy(FileUtils::TFileName(Sample)));
        const QList<QTreeWidgetItem*> found =
            form.StudyView()->findItems("followup", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        form.StudyView()->setCurrentItem(found.front());
        found.front()->setSelected(true);
        recorder.Saves.push_back({std::string(folder) + "out/followup.sav", 1});
        form.ExportDatasetActionExecute();
    }
    // The save dialog, then the failure's box.
    ASSERT_EQ(recorder.Log.size(), 2u);
    EXPECT_EQ(recorder.Log[0].rfind("save ", 0), 0u) << recorder.Log[0];
    EXPECT_EQ(recorder.Log[1].rfind("!", 0), 0u) << recorder.Log[1];
    std::cout << "box " << recorder.Log[1] << "\n";
}

} // namespace
