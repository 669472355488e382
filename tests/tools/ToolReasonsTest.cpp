// The tools as another user runs them: a file the system does not let the user reach is refused
// with the system's reason, never said to be missing, and every message is in the system's words.
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dump-text/OutputFile.h"
#include "tests/core/AnotherUser.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/platform/ChildProcess.h"
#include "tests/tools/ToolPaths.h"

namespace {

using Testing::Quoted;
using Testing::RunTool;
using Testing::TRun;

using namespace Testing::Tools;

// Runs CommandLine as RunTool does, in a child that becomes AnotherUser() where the tests run as
// root (whom no mode refuses); run as any other user, as that user.
TRun RunAsAnotherUser(const std::string& CommandLine)
{
    // The temporaries of an export lie where that user may write, whatever TMPDIR the tests have.
    const std::string temp = Testing::FolderAnotherUserReaches();
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TMPDIR", temp.c_str(), 1);
        ::close(pipe[0]);
        ::dup2(pipe[1], STDOUT_FILENO);
        ::dup2(pipe[1], STDERR_FILENO);
        ::close(pipe[1]);
        const uid_t user = Testing::AnotherUser();
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(125);
        ::execl("/bin/sh", "sh", "-c", CommandLine.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[1]);
    const Testing::TChildOutput child = Testing::CollectChildOutput(pid, pipe[0], 60);
    TRun run;
    run.Output = child.Output;
    run.ExitCode = !child.TimedOut && WIFEXITED(child.Status) ? WEXITSTATUS(child.Status) : -1;
    return run;
}

struct TReasonRun {
    std::string Command;
    int ExitCode;
    std::string Says; // the whole output
};

void CheckRuns(const std::vector<TReasonRun>& Runs, bool AsAnotherUser)
{
    for (const TReasonRun& run : Runs) {
        SCOPED_TRACE(run.Command);
        const TRun result = AsAnotherUser ? RunAsAnotherUser(run.Command) : RunTool(run.Command);
        EXPECT_EQ(result.ExitCode, run.ExitCode) << result.Output;
        EXPECT_EQ(result.Output, run.Says);
    }
}

class ToolReasonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::chmod((Reachable / "").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(Closed.c_str(), 0755), 0);
        const std::string source = Reachable / "s.txt";
        Testing::WriteWholeFile(source, "dataset 1 cases 2\n  var 1 numeric X\n    values 1 2\nend\n");
        ASSERT_EQ(RunTool(StudyBuilder + " " + Quoted(source) + " " + Quoted(Study)).ExitCode, 0);
        ASSERT_EQ(RunTool(StudyExport + " " + Quoted(Study) + " --dataset 1 --convert " + Quoted(Dataset)).ExitCode, 0);
        ASSERT_EQ(::chmod(Study.c_str(), 0644), 0);
        ASSERT_EQ(::chmod(Dataset.c_str(), 0644), 0);
        // Mode 000 keeps every user but root out of what lies in it, its owner too.
        ASSERT_EQ(::chmod(Closed.c_str(), 0), 0);
    }
    void TearDown() override { ::chmod(Closed.c_str(), 0755); }

    Testing::TScratchFolder Reachable{Testing::ForAnotherUser};
    const std::string Closed = Reachable / "closed";
    const std::string Study = Closed + "/s.Palvoro";
    const std::string Dataset = Closed + "/s.jovs";
};

// What every tool that opens a study or a dataset says of Study and Dataset, which the system
// refuses with Reason ("Permission denied"), and of names at which nothing is.
std::vector<TReasonRun> Refusals(const std::string& Study, const std::string& Dataset, const std::string& Out,
                                 const std::string& Reason)
{
    const std::string study = Quoted(Study);
    const std::string dataset = Quoted(Dataset);
    const std::string unreadable = "check STUDY_ALREADY_OPEN failed: cannot be read: " + Reason + ".\n";
    return {
        {StudyDump + " " + study, 1, "check STUDY_NOT_FOUND ok\n" + unreadable + "open STUDY_ALREADY_OPEN\n"},
        {StudyDump + " --tree " + study, 1, unreadable},
        {StudyDump + " --locations " + study, 1, unreadable},
        {StudyDump + " --stats-html 1 " + study, 1, "error open: the study cannot be read: " + Reason + ".\n"},
        {StudyPages + " --out " + Quoted(Out + "/pages") + " " + study, 1, unreadable},
        {StudyExport + " " + study + " --ddi " + Quoted(Out + "/o.xml"), 1,
         "The study '" + Study + "' cannot be read: " + Reason + ".\n"},
        {StudyExport + " " + study + " --dataset 1 --format text " + Quoted(Out + "/o"), 2,
         "The study '" + Study + "' cannot be read: " + Reason + ".\n"},
        {JovstatDump + " " + dataset, 1,
         "error Jovstat::EDatasetError: The file \"" + Dataset + "\" cannot be read: " + Reason + ".\n"},
        {JovstatDump + " --select 'X = 1' " + dataset, 1,
         "error 0 The file \"" + Dataset + "\" cannot be read: " + Reason + ".\n"},
    };
}

TEST_F(ToolReasonsTest, AStudyInAFolderTheUserMayNotSearchIsUnreadableNotMissing)
{
    CheckRuns(Refusals(Study, Dataset, Reachable / "", std::strerror(EACCES)), true);
}

TEST_F(ToolReasonsTest, AStudyBehindTooManyLinksIsUnreadableNotMissing)
{
    // 41 links, one past the system's bound, to each file, readable now.
    ASSERT_EQ(::chmod(Closed.c_str(), 0755), 0);
    std::string study = Study;
    std::string dataset = Dataset;
    for (int i = 0; i < 41; ++i) {
        const std::string nextStudy = Reachable / ("s" + std::to_string(i) + ".Palvoro");
        const std::string nextDataset = Reachable / ("s" + std::to_string(i) + ".jovs");
        ASSERT_EQ(::symlink(study.c_str(), nextStudy.c_str()), 0);
        ASSERT_EQ(::symlink(dataset.c_str(), nextDataset.c_str()), 0);
        study = nextStudy;
        dataset = nextDataset;
    }
    CheckRuns(Refusals(study, dataset, Reachable / "", std::strerror(ELOOP)), false);
    // One link fewer reaches the files.
    EXPECT_EQ(RunTool(StudyDump + " " + Quoted(Reachable / "s39.Palvoro")).ExitCode, 0);
    EXPECT_EQ(RunTool(JovstatDump + " " + Quoted(Reachable / "s39.jovs")).ExitCode, 0);
}

TEST_F(ToolReasonsTest, AStudyThatIsNotThereIsStillMissing)
{
    const std::string study = Reachable / "none.Palvoro";
    const std::string dataset = Reachable / "none.jovs";
    CheckRuns({
                  {StudyDump + " " + Quoted(study), 1, "check STUDY_NOT_FOUND failed\nopen STUDY_NOT_FOUND\n"},
                  {StudyDump + " --tree " + Quoted(study), 1, "check STUDY_NOT_FOUND failed\n"},
                  {StudyExport + " " + Quoted(study) + " --ddi " + Quoted(Reachable / "o.xml"), 1,
                   "The study '" + study + "' does not exist.\n"},
                  {JovstatDump + " " + Quoted(dataset), 1,
                   "error Jovstat::EDatasetError: The file \"" + dataset + "\" does not exists.\n"},
              },
              false);
}

// A folder the user may write and search but not list: the writers open it for reading (they
// list it and sync it), and say so; a folder on the way the user may not search is said so too.
TEST_F(ToolReasonsTest, AFolderTheUserMayWriteButNotListIsNoFolderWithoutWriteAccess)
{
    const std::string listless = Reachable / "listless";
    ASSERT_EQ(::mkdir(listless.c_str(), 0333), 0);
    ASSERT_EQ(::chmod(listless.c_str(), 0333), 0);
    const std::string study = Reachable / "open.Palvoro";
    const std::string source = Reachable / "s.txt";
    ASSERT_EQ(RunTool(StudyBuilder + " " + Quoted(source) + " " + Quoted(study)).ExitCode, 0);
    ASSERT_EQ(::chmod(study.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(source.c_str(), 0644), 0);
    const std::string denied = std::strerror(EACCES);
    std::vector<TReasonRun> runs;
    for (const char* format : {"text", "sav", "por", "dbf", "dif", "stata7", "stata8", "jsf"})
        runs.push_back({StudyExport + " " + Quoted(study) + " --dataset 1 --format " + format + " " +
                            Quoted(listless + "/out"),
                        1,
                        "Error: Export\nExport failed. The export routine returned the following error:\n"
                        "The output folder cannot be opened: " + denied + ".\n"});
    const std::string folderDenied = "its folder cannot be opened: " + denied + ".\n";
    runs.push_back({StudyExport + " " + Quoted(study) + " --ddi " + Quoted(listless + "/o.xml"), 1,
                    "The file '" + listless + "/o.xml' could not be written: " + folderDenied});
    runs.push_back({StudyExport + " " + Quoted(study) + " --dc " + Quoted(listless + "/o.rdf"), 1,
                    "The file '" + listless + "/o.rdf' could not be written: " + folderDenied});
    runs.push_back({StudyExport + " " + Quoted(study) + " --dataset 1 --convert " + Quoted(listless + "/o.jovs"), 1,
                    "The file '" + listless + "/o.jovs' cannot be created, " + folderDenied});
    runs.push_back({StudyPages + " --out " + Quoted(listless) + " " + Quoted(study), 2,
                    "template none\nresdesc-template none\nerror \"" + listless +
                        "/otherstudymaterials.html: its folder cannot be opened (" + denied + ")\"\n"});
    Testing::WriteWholeFile(Reachable / "l.txt", "id x\nversion 1\nlowest 1\nlanguages EN\n[K]\nEN t\n");
    ASSERT_EQ(::chmod((Reachable / "l.txt").c_str(), 0644), 0);
    runs.push_back({std::string(PALVORO_TOOL_PLDB_BUILD) + " " + Quoted(Reachable / "l.txt") + " " +
                        Quoted(listless + "/l.pldb"),
                    1, "pldb-build: " + listless + "/l.pldb: its folder cannot be opened (" + denied + ")\n"});
    runs.push_back({StudyBuilder + " " + Quoted(source) + " " + Quoted(listless + "/b.Palvoro"), 1,
                    "study-builder: " + listless + "/b.Palvoro: its folder cannot be opened (" + denied + ")\n"});
    runs.push_back({StudyBuilder + " " + Quoted(source) + " " + Quoted(Closed + "/b.Palvoro"), 1,
                    "study-builder: " + Closed + "/b.Palvoro: its folder cannot be opened (" + denied + ")\n"});
    // A --temp folder or a --data folder the user may not reach is no missing one: the data
    // folder's file is not passed over for another of its name.
    runs.push_back({StudyExport + " " + Quoted(study) + " --dataset 1 --format text --temp " + Quoted(Closed + "/t") +
                        " " + Quoted(Reachable / "out"),
                    2, "study-export: --temp '" + Closed + "/t' cannot be reached: " + denied +
                           " (see study-export --help)\n"});
    const std::string folder = Reachable / "source";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    Testing::WriteWholeFile(folder + "/study.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<StudySource Version="1">
  <Sections/>
  <Datasets>
    <Dataset ID="1" Name="d" Cases="1" Data="d.csv">
      <Variable ID="1" Name="X" Kind="dynamic"/>
    </Dataset>
  </Datasets>
</StudySource>
)");
    Testing::WriteWholeFile(folder + "/d.csv", "X\nsource\n");
    for (const char* name : {"/study.xml", "/d.csv"})
        ASSERT_EQ(::chmod((folder + name).c_str(), 0644), 0);
    runs.push_back({StudyBuilder + " --folder " + Quoted(folder) + " --data " + Quoted(Closed) + " " +
                        Quoted(Reachable / "folder.Palvoro"),
                    1, "study-builder: " + Closed + "/d.csv: cannot be read (" + denied + ")\n"});
    CheckRuns(runs, true);
    EXPECT_EQ(Testing::Listing(Reachable / ""),
              (std::vector<std::string>{"closed", "l.txt", "listless", "open.Palvoro", "s.txt", "source"}));
}

// study-pages' --out that is no folder, or one the user may not make: the system's words, not
// the C++ library's.
TEST_F(ToolReasonsTest, StudyPagesSaysWhyItsFolderCannotBeMade)
{
    const std::string study = Reachable / "open.Palvoro";
    ASSERT_EQ(RunTool(StudyBuilder + " " + Quoted(Reachable / "s.txt") + " " + Quoted(study)).ExitCode, 0);
    ASSERT_EQ(::chmod(study.c_str(), 0644), 0);
    const std::string fifo = Reachable / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const auto pages = [&](const std::string& Out) {
        return StudyPages + " --out " + Quoted(Out) + " " + Quoted(study);
    };
    const auto refused = [](const std::string& Out, int Error) {
        // The study carries no templates, said before the pages.
        return "template none\nresdesc-template none\nerror the folder \"" + Out + "\" cannot be made: " +
               std::strerror(Error) + "\n";
    };
    CheckRuns({
                  {pages("/dev/null"), 2, refused("/dev/null", ENOTDIR)},
                  {pages(fifo), 2, refused(fifo, ENOTDIR)},
                  {pages(fifo + "/pages"), 2, refused(fifo + "/pages", ENOTDIR)},
              },
              false);
    // The scratch folder is root's where the tests run as root; made by another user, of mode
    // 0555 as anyone else.
    ASSERT_EQ(::chmod((Reachable / "").c_str(), 0555), 0);
    CheckRuns({{pages(Reachable / "pages/deeper"), 2, refused(Reachable / "pages/deeper", EACCES)}}, true);
    ASSERT_EQ(::chmod((Reachable / "").c_str(), 0755), 0);
}

// A NUL byte in what a source holds is shown as \x00, as every other control byte is: the
// message goes on past it to its reason. And a Cases far beyond a data file's rows is refused
// with their count, not by the memory its columns would take.
TEST_F(ToolReasonsTest, TheBuildersMessagesAreWholeAndNameWhatTheSourceHolds)
{
    const std::string folder = Reachable / "source";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const auto studyXml = [&](const std::string& Cases) {
        Testing::WriteWholeFile(folder + "/study.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<StudySource Version="1">
  <Sections/>
  <Datasets>
    <Dataset ID="1" Name="d" Cases=")" + Cases + R"(" Data="d.csv">
      <Variable ID="1" Name="N" Kind="numeric" DataType="UINT16"/>
      <Variable ID="2" Name="T" Kind="dynamic"/>
    </Dataset>
  </Datasets>
</StudySource>
)");
    };
    const std::string nul("\0", 1);
    const std::string fromFolder = StudyBuilder + " --folder " + Quoted(folder) + " " + Quoted(Reachable / "f.Palvoro");
    const struct {
        std::string Cases;
        std::string Csv;
        std::string Says;
    } folderRuns[] = {
        {"2", "N,T\n1x" + nul + "yz,a\n2,b\n",
         "study-builder: d.csv line 2 column 1 (N): \"1x\\x00yz\" is no whole number\n"},
        {"2", "N" + nul + ",T\n1,a\n2,b\n",
         "study-builder: d.csv line 1 column 1: \"N\\x00\" where the variable N stands\n"},
        {"2147483647", "N,T\n1,a\n2,b\n", "study-builder: d.csv: 2 rows where Cases is 2147483647\n"},
        {"2000000000", "N,T\n1,a\n2,b\n", "study-builder: d.csv: 2 rows where Cases is 2000000000\n"},
        {"1", "N,T\n1,a\n2,b\n", "study-builder: d.csv line 3: a row more than Cases, which is 1\n"},
    };
    for (const auto& run : folderRuns) {
        SCOPED_TRACE(run.Says);
        studyXml(run.Cases);
        Testing::WriteWholeFile(folder + "/d.csv", run.Csv);
        const TRun result = RunTool(fromFolder);
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Output, run.Says);
    }
    const struct {
        std::string Tool;
        std::string Source;
        std::string Says; // after "TOOL: "
    } sourceRuns[] = {
        {StudyBuilder, "dataset 1 cases 3x" + nul + "yz\nend\n", "Line 1: '3x\\x00yz' is not a number"},
        {PALVORO_TOOL_PLDB_BUILD, "id x\nversion 1\nlowest 1\nlanguages EN\n[K]\nE" + nul + "N t\n",
         Reachable / "source.txt:6: 'E\\x00N' is not one of the languages of the header"},
    };
    for (const auto& run : sourceRuns) {
        SCOPED_TRACE(run.Says);
        Testing::WriteWholeFile(Reachable / "source.txt", run.Source);
        const TRun result =
            RunTool(run.Tool + " " + Quoted(Reachable / "source.txt") + " " + Quoted(Reachable / "out"));
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_NE(result.Output.find(": " + run.Says + "\n"), std::string::npos) << result.Output;
    }
    EXPECT_FALSE(std::filesystem::exists(Reachable / "out"));
    EXPECT_FALSE(std::filesystem::exists(Reachable / "f.Palvoro"));
}

// A language database the user may not read is no database another program holds.
TEST_F(ToolReasonsTest, ALanguageDatabaseTheUserMayNotReadIsSaidUnreadable)
{
    ASSERT_EQ(::chmod(Closed.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(Study.c_str(), 0644), 0);
    const std::string databases = Reachable / "langdb";
    ASSERT_EQ(::mkdir(databases.c_str(), 0755), 0);
    for (const char* name : {"PalvoroOmbrix.pldb", "PalvoroCommon.pldb", "PalvoroItemDesc.pldb"}) {
        Testing::WriteWholeFile(databases + "/" + name,
                                Testing::ReadWholeFile(std::string(PALVORO_BINARY_DIR) + "/bin/" + name));
        ASSERT_EQ(::chmod((databases + "/" + name).c_str(), 0644), 0);
    }
    const std::string common = databases + "/PalvoroCommon.pldb";
    ASSERT_EQ(::chmod(common.c_str(), 0), 0);
    const std::string command =
        StudyPages + " --langdb " + Quoted(databases) + " --out " + Quoted(Reachable / "pages") + " " + Quoted(Study);
    // study-dump --tree reads the database beside the program: a copy of it beside that one.
    ASSERT_EQ(::mkdir((Reachable / "tools").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(databases.c_str(), (Reachable / "bin").c_str()), 0);
    const std::string dump = Reachable / "tools/study-dump";
    Testing::WriteWholeFile(dump, Testing::ReadWholeFile(StudyDump));
    ASSERT_EQ(::chmod(dump.c_str(), 0755), 0);
    const auto unreadable = [](const std::string& File) {
        return "error \"The language DB file '" + File + "' cannot be read: " + std::strerror(EACCES) + ".\"\n";
    };
    CheckRuns({{command, 2, unreadable(common)},
               {dump + " --tree " + Quoted(Study), 2, unreadable(Reachable / "bin/PalvoroCommon.pldb")}},
              true);
}

// The page dump's hidden file removed, or replaced, by another program before its batch is put in
// place: the line says so, the pages before it are in place and said, and another program's file
// at the hidden name stays.
TEST(FilesBesideTest, AHiddenFileAnotherProgramTookAwayIsSaidSo)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        Testing::TScratchFolder folder;
        DumpText::TFilesBeside files;
        std::vector<std::string> said;
        files.Write(folder / "a.html", "a", [&] { said.push_back("a"); });
        files.Write(folder / "b.html", "b", [&] { said.push_back("b"); });
        std::string hidden;
        for (const std::string& name : Testing::Listing(folder / ""))
            if (name.rfind(".b.html.", 0) == 0)
                hidden = name;
        ASSERT_FALSE(hidden.empty());
        ASSERT_EQ(::unlink((folder / hidden).c_str()), 0);
        if (replaced)
            Testing::WriteWholeFile(folder / hidden, "another program's");
        std::string message = "<none>";
        try {
            files.Finish();
        } catch (const DumpText::EWriteError& error) {
            message = error.what();
        }
        EXPECT_EQ(message, folder / "b.html" + ": another program removed or replaced its hidden file " +
                               folder / hidden + " before it was put in place; the name was left as it was");
        EXPECT_EQ(said, std::vector<std::string>{"a"});
        const std::vector<std::string> left =
            replaced ? std::vector<std::string>{hidden, "a.html"} : std::vector<std::string>{"a.html"};
        EXPECT_EQ(Testing::Listing(folder / ""), left);
    }
}

} // namespace
