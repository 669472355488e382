// The reporter as a program: its exit codes, and the whole road from a failed assertion in a
// program beside it to the report page opened in the (logged) web browser.
#include <sys/resource.h>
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
    for (const std::string broken : {"<Vorlix Version=\"1.03\">", "<Vorlix Version=\"2\"><ErrInfo/></Vorlix>"}) {
        Testing::WriteWholeFile(ParamsFile(), broken);
        EXPECT_EQ(platform::StartProcess({Program}, true), 3) << broken;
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
