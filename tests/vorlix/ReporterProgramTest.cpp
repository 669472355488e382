// The reporter as a program: its exit codes, and the whole road from a failed assertion in a
// program beside it to the report page opened in the (logged) web browser.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "errorreport/ParamsIO.h"
#include "platform/Process.h"
#include "tests/errorreport/ReportTesting.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/platform/ChildProcess.h"

namespace {

using namespace std::chrono_literals;

const std::string Program = PALVORO_BINARY_DIR "/bin/vorlix";
const std::string Failer = PALVORO_VORLIX_TEST_FAILER;

class ReporterProgram : public ::testing::Test {
protected:
    ReporterProgram()
        : MDataHome("XDG_DATA_HOME", MFolder / "data"), MLog("PALVORO_OPEN_URL_LOG", MFolder / "opened.log"),
          MAction("VORLIX_TEST_ACTION", "report")
    {
    }
    std::string ParamsFile() const { return MFolder / "data/Palvoro/Vorlix/Vorlix.msg"; }
    std::string Page() const { return MFolder / "data/Palvoro/Vorlix/Vorlix.html"; }
    std::string Log() const { return MFolder / "opened.log"; }

    Testing::TScratchFolder MFolder;
    Testing::TEnvironmentVariable MDataHome;
    Testing::TEnvironmentVariable MLog;
    Testing::TEnvironmentVariable MAction;
};

TEST_F(ReporterProgram, ExitCodes)
{
    EXPECT_EQ(platform::StartProcess({Program}, true), 1) << "no parameter file";
    EXPECT_FALSE(std::filesystem::exists(Log()));

    Vorlix::TParams params;
    params.SetProgramName("Ombrix");
    params.SetMessage("the error");
    ParamsIO::SaveParams(params);
    EXPECT_EQ(platform::StartProcess({Program}, true), 0) << "after Report";
    EXPECT_EQ(Testing::ReadWholeFile(Log()), "file://" + Page() + "\n");
    {
        Testing::TEnvironmentVariable close("VORLIX_TEST_ACTION", "close");
        EXPECT_EQ(platform::StartProcess({Program}, true), 0) << "after Close";
    }
}

// What Program wrote to standard output and error (its boxes in the test mode) and how it ended.
Testing::TChildOutput RunReporter(const std::string& Program)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {-1, false, "no pipe"};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    return Testing::CollectChildOutput(pid, fds[0], 60);
}

int ExitCode(const Testing::TChildOutput& Run) { return WIFEXITED(Run.Status) ? WEXITSTATUS(Run.Status) : -1; }

// A report file that cannot be read is said to be so, with why and what its whole start holds,
// and the run ends as one without a file: never the reporter's own internal-error box.
TEST_F(ReporterProgram, ADamagedParameterFileIsSaidToBeUnreadableAndEndsAsWithoutOne)
{
    Vorlix::TParams params;
    params.SetProgramName("Ombrix");
    params.SetBuildDate("2026-12-01");
    params.SetMessage("Assertion failed: line 7\nsecond line");
    params.SetOS("Linux");
    ParamsIO::GetParamsFileName(); // makes its folder
    const std::string whole = ParamsIO::ParamsFileText(params);
    const std::size_t inMessage = whole.find("second");
    const std::size_t inSysInfo = whole.find("OSVer");
    ASSERT_NE(inMessage, std::string::npos);
    ASSERT_NE(inSysInfo, std::string::npos);
    const std::string shownWhole = "What could be read of it:\nProgram: Ombrix\nBuilt: 2026-12-01\nError:\n";
    struct TCase {
        const char* What;
        std::string Bytes;
        std::string Why;   // after "could not be read: "
        std::string Shown; // "" when nothing of it is shown
    } cases[] = {
        {"empty", "", "Parsing failed at line 1 column 0 : no element found", ""},
        {"cut in the message", whole.substr(0, inMessage + 3), "Parsing failed at line",
         shownWhole + "Assertion failed: line 7\nsec"},
        {"cut in the system information", whole.substr(0, inSysInfo), "Parsing failed at line",
         shownWhole + "Assertion failed: line 7\nsecond line"},
        {"cut in the root's start tag", whole.substr(0, 12), "Parsing failed at line 1", ""},
        {"a NUL", whole.substr(0, inMessage) + '\0' + whole.substr(inMessage), "Parsing failed at line",
         shownWhole + "Assertion failed: line 7\n"},
        {"invalid UTF-8", "<Vorlix Version=\"1.03\"><ErrInfo ProgramName=\"\xFF\"/></Vorlix>",
         "Parsing failed at line 1 column", ""},
        {"another root", "<Report Version=\"1.03\"><ErrInfo ProgramName=\"Ombrix\"/></Report>",
         "Root element!=\"Vorlix\".", ""},
        {"no version", "<Vorlix><ErrInfo/></Vorlix>", "Root element is missing attribute \"Version\".", ""},
        {"unknown version", "<Vorlix Version=\"2\"><ErrInfo ProgramName=\"Ombrix\"/></Vorlix>",
         "Wrong version (2), \"1.03\" expected.", ""},
        {"no error information", "<Vorlix Version=\"1.03\"><SysInfo OS=\"Linux\"/></Vorlix>",
         "Vorlix element is missing element \"ErrInfo\".", ""},
        {"a megabyte on one line", whole.substr(0, inMessage) + std::string(1 << 20, 'x'), "Parsing failed at line",
         shownWhole + "Assertion failed: line 7\n" + std::string(2000 - 25, 'x') + "\xE2\x80\xA6"},
    };
    for (const TCase& c : cases) {
        Testing::WriteWholeFile(ParamsFile(), c.Bytes);
        const Testing::TChildOutput run = RunReporter(Program);
        EXPECT_FALSE(run.TimedOut) << c.What;
        EXPECT_EQ(ExitCode(run), 1) << c.What << "\n" << run.Output;
        // The box from the start of its line; the lines Qt adds to the output are no part of it.
        const std::string start = "\nThe error report could not be read: " + c.Why;
        const std::size_t at = ("\n" + run.Output).find(start);
        ASSERT_NE(at, std::string::npos) << c.What << "\n" << run.Output;
        const std::string said = run.Output.substr(at);
        const std::size_t end = said.find('\n');
        ASSERT_NE(end, std::string::npos) << c.What << "\n" << said;
        if (c.Shown.empty()) {
            EXPECT_NE(said.compare(end, 2, "\n\n"), 0) << c.What << ": why on one line, and nothing shown\n" << said;
            EXPECT_EQ(said.find("What could be read"), std::string::npos) << c.What << "\n" << said;
        } else {
            EXPECT_EQ(said.compare(end, c.Shown.size() + 3, "\n\n" + c.Shown + "\n"), 0)
                << c.What << ": why on one line, then what was read\n" << said;
        }
        EXPECT_EQ(run.Output.find("internal error"), std::string::npos) << c.What << "\n" << run.Output;
        EXPECT_FALSE(std::filesystem::exists(Page())) << c.What;
        EXPECT_FALSE(std::filesystem::exists(Log())) << c.What;
    }
}

// A cut-off language file is passed over for the default language's; when that one is cut off
// too the message says which file, not an internal error.
TEST_F(ReporterProgram, ACutOffLanguageFileIsSaidToBeDamaged)
{
    Vorlix::TParams params;
    params.SetProgramName("Ombrix");
    params.SetMessage("the error");
    params.SetLanguage("nor");
    ParamsIO::SaveParams(params);
    const std::string folder = MFolder / "program";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(Program, folder + "/vorlix");
    const std::string english = Testing::ReadWholeFile(PALVORO_BINARY_DIR "/bin/Vorlixeng.btx");
    const std::string norwegian = Testing::ReadWholeFile(PALVORO_BINARY_DIR "/bin/Vorlixnor.btx");
    for (const std::size_t cut : {std::size_t(20), english.size() - 40}) {
        Testing::WriteWholeFile(folder + "/Vorlixnor.btx", norwegian.substr(0, cut));
        Testing::WriteWholeFile(folder + "/Vorlixeng.btx", english);
        Testing::TChildOutput run = RunReporter(folder + "/vorlix");
        EXPECT_EQ(ExitCode(run), 0) << cut << ": the English texts serve\n" << run.Output;
        EXPECT_EQ(run.Output.find("could not be read"), std::string::npos) << cut << "\n" << run.Output;

        Testing::WriteWholeFile(folder + "/Vorlixeng.btx", english.substr(0, cut));
        run = RunReporter(folder + "/vorlix");
        EXPECT_EQ(ExitCode(run), 3) << cut << "\n" << run.Output;
        EXPECT_TRUE(Testing::SaidLines(run.Output, "The language file \"" + folder +
                                                       "/Vorlixeng.btx\" could not be read: it is cut off or damaged. "
                                                       "Please install the program again."))
            << cut << "\n" << run.Output;
        EXPECT_EQ(run.Output.find("internal error"), std::string::npos) << cut << "\n" << run.Output;
    }
}

// Without a usable data folder there can be no parameter file: the end of a run without one,
// not an internal error.
TEST_F(ReporterProgram, WithoutALocalDataFolderItEndsAsWithoutAParameterFile)
{
    const std::string file = MFolder / "a-file";
    Testing::WriteWholeFile(file, "x");
    {
        Testing::TEnvironmentVariable data("XDG_DATA_HOME", file + "/data");
        EXPECT_EQ(platform::StartProcess({Program}, true), 1) << "data folder inside a file";
    }
    {
        Testing::TEnvironmentVariable data("XDG_DATA_HOME", "");
        Testing::TEnvironmentVariable home("HOME", file);
        EXPECT_EQ(platform::StartProcess({Program}, true), 1) << "home is a file";
    }
    EXPECT_FALSE(std::filesystem::exists(Log()));
}

TEST_F(ReporterProgram, AReportPageBeyondAFileSizeLimitFailsWithoutEndingBySignal)
{
    Vorlix::TParams params;
    params.SetProgramName("Ombrix");
    params.SetMessage("the error");
    ParamsIO::SaveParams(params);
    const int result = Testing::RunInChild([] {
        const rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
        return false;
    }, 60);
    // Its error box, then the exit of a fatal error; the page is never opened half-written.
    EXPECT_EQ(result, 3) << (result == Testing::ChildKilled ? "ended by a signal" : "");
    EXPECT_FALSE(std::filesystem::exists(Log()));
    EXPECT_FALSE(std::filesystem::exists(Page()));
}

TEST_F(ReporterProgram, AFailedAssertionEndsInTheOpenedReportPage)
{
    EXPECT_EQ(platform::StartProcess({Failer}, true), 3);
    // The reporter runs on after the failing program has ended.
    ASSERT_TRUE(Testing::WaitForFile(Log(), 60s));
    std::string url;
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
        url = Testing::ReadWholeFile(Log());
        if (!url.empty() && url.back() == '\n')
            break;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(url, "file://" + Page() + "\n");
    const std::string page = Testing::ReadWholeFile(Page());
    EXPECT_NE(page.find("name=\"Message\" value=\"Assertion failed: file main.cc, line "), std::string::npos) << page;
    EXPECT_NE(page.find(", argc &lt; 0"), std::string::npos) << page;
    EXPECT_NE(page.find("<form action=\"https://"), std::string::npos) << page;
}

} // namespace
