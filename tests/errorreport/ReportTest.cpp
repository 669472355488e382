/*
 * Judges ErrorReport by what it leaves behind: the parameter file below XDG_DATA_HOME, the exit
 * code and error output of a dying process, and a mark written by a fake reporter script. Each
 * test points XDG_DATA_HOME into a scratch folder of its own and reads the report back with
 * ReadReport. The death tests set the variable and install their handler inside the child process
 * that EXPECT_EXIT runs, so the test process keeps its own environment and handlers and merely
 * reads the file afterwards.
 */
#include "errorreport/ErrorReport.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>

#include "core/Assert.h"
#include "core/Tracker.h"
#include "errorreport/ProgramIdentity.h"
#include "fileutils/FileUtils.h"
#include "ReportTesting.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/fileutils/ByteFiles.h"

namespace ReportTest {
PALVORO_DECLARE_EXCEPTION(ETestError);
}

namespace {

using namespace std::chrono_literals;
using Testing::Attribute;

// A stand-in for the reporter: it records how many arguments it got.
std::string FakeReporter(const Testing::TScratchFolder& Folder)
{
    const std::string name = Folder / "vorlix";
    // The script finds its output folder through the inherited XDG_DATA_HOME and does not create
    // it. The tests do not create it either, so it exists because ReportError has put its file
    // below it.
    std::ofstream(name) << "#!/bin/sh\necho \"$#\" > \"$XDG_DATA_HOME/started\"\n";
    ::chmod(name.c_str(), 0755);
    return name;
}

std::string ReadText(const std::string& Name)
{
    const std::vector<unsigned char> bytes = Testing::ReadBytes(Name);
    return std::string(bytes.begin(), bytes.end());
}

struct TReport {
    std::string Trace;
    std::string Message;
    std::string ProgramName;
};

// A file that cannot be parsed gives three empty texts, after ParseParamsFile has recorded the
// failure. In a parsed file ErrInfo, Trace, Message and ProgramName are taken as present.
TReport ReadReport(const std::string& DataHome)
{
    TReport report;
    const auto document = Testing::ParseParamsFile(Testing::ParamsFileUnder(DataHome));
    if (!document)
        return report;
    const XML::TElement& errInfo = *document->GetRootElement()->GetElement(XML::TName("ErrInfo"));
    report.Trace = errInfo.GetElement(XML::TName("Trace"))->GetText();
    report.Message = errInfo.GetElement(XML::TName("Message"))->GetText();
    report.ProgramName = Attribute(errInfo, "ProgramName");
    return report;
}

// The last line of a text whose lines end with CR LF.
std::string LastLine(const std::string& Text)
{
    std::string text = Text;
    // Without dropping the closing CR LF first, the search below would find that one and return an
    // empty text. "a\r\nb\r\n" is cut to "a\r\nb", which gives "b".
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    const auto pos = text.rfind("\r\n");
    return pos == std::string::npos ? text : text.substr(pos + 2);
}

TEST(ReportError, WritesTheFileAndStartsTheReporterWithoutArguments)
{
    Testing::TScratchFolder folder;
    const std::string dataHome = folder / "data";
    Testing::TEnvironmentVariable xdg("XDG_DATA_HOME", dataHome);
    {
        PALVORO_TRACE("TReportTest::Run");
        ErrorReport::ReportError("Something broke.", Shell::GetProgramInfo(), FakeReporter(folder));
    }
    const TReport report = ReadReport(dataHome);
    // One line end is added to the reported text, and it comes back from the file as CR LF.
    EXPECT_EQ(report.Message, "Something broke.\r\n");
    EXPECT_EQ(report.ProgramName, Shell::GetProgramTitle());
    EXPECT_NE(report.Trace.find("TReportTest::Run(ReportTest.cpp@"), std::string::npos) << report.Trace;

    // The reporter runs beside the test, so its mark has to be awaited. The shell creates the file
    // when it opens the redirection, before echo writes to it; existence alone does not mean that
    // the text is there.
    ASSERT_TRUE(Testing::WaitForFile(dataHome + "/started", 5s));
    std::this_thread::sleep_for(50ms); // the script may still be writing
    EXPECT_EQ(ReadText(dataHome + "/started"), "0\n");
}

TEST(ReportError, MissingReporterIsNoError)
{
    Testing::TScratchFolder folder;
    const std::string dataHome = folder / "data";
    Testing::TEnvironmentVariable xdg("XDG_DATA_HOME", dataHome);
    // The file is written although the program named here cannot be started, so a missing reporter
    // costs no information.
    EXPECT_NO_THROW(ErrorReport::ReportError("A", Shell::GetProgramInfo(), folder / "no-such-program"));
    EXPECT_EQ(ReadReport(dataHome).Message, "A\r\n");
}

TEST(ReportError, IncompleteFileStartsNoReporter)
{
    Testing::TScratchFolder folder;
    const std::string dataHome = folder / "data";
    const std::string reporter = FakeReporter(folder);
    // The test depends on a complete report being longer than 300 bytes, so that writing breaks
    // off part-way. The returned text is the complaint; empty means that the expected exception
    // came.
    Testing::RunWithFileSizeLimit(300, [&]() -> std::string {
        Testing::TEnvironmentVariable xdg("XDG_DATA_HOME", dataHome);
        try {
            ErrorReport::ReportError("A", Shell::GetProgramInfo(), reporter);
        } catch (const FileUtils::EFileUtilsError&) {
            return "";
        }
        return "the report did not fail";
    });
    // Something that must not happen cannot be awaited, so a wrongly started reporter gets 200 ms
    // to leave its mark.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(std::filesystem::exists(dataHome + "/started"));
    // The part written before the failure has to be gone too, or a reader would find a truncated
    // report.
    EXPECT_FALSE(std::filesystem::exists(Testing::ParamsFileUnder(dataHome)));
}

TEST(InternalErrorDeathTest, FailedAssertionWritesTheReportAndEndsWithCode3)
{
    Testing::TScratchFolder folder;
    const std::string dataHome = folder / "data";
    EXPECT_EXIT(
        {
            ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            ErrorReport::InstallInternalErrorHandler();
            PALVORO_ASSERT(1 == 2);
        },
        ::testing::ExitedWithCode(3), "Assertion failed: file ReportTest.cpp");
    const TReport report = ReadReport(dataHome);
    // The line number is left open because it moves with every edit above the assertion.
    EXPECT_TRUE(std::regex_match(report.Message,
                                 std::regex("Assertion failed: file ReportTest\\.cpp, line [0-9]+, 1 == 2\r\n")))
        << report.Message;
    // The trace ends in the failing routine.
    EXPECT_EQ(LastLine(report.Trace).rfind("_assert(", 0), 0u) << report.Trace;
    EXPECT_EQ(report.ProgramName, Shell::GetProgramTitle());
}

TEST(InternalErrorDeathTest, FailedInvariantWritesItsThreeLines)
{
    Testing::TScratchFolder folder;
    const std::string dataHome = folder / "data";
    EXPECT_EXIT(
        {
            ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            ErrorReport::InstallInternalErrorHandler();
            PALVORO_INVARIANT(false, "Broken on purpose.", "TReportTest::Run");
        },
        ::testing::ExitedWithCode(3), "Invariant test failed");
    EXPECT_TRUE(std::regex_match(ReadReport(dataHome).Message,
                                 std::regex("Invariant test failed: false\r\nBroken on purpose\\.\r\n"
                                            "Function=TReportTest::Run in file ReportTest\\.cpp at line [0-9]+\r\n")))
        << ReadReport(dataHome).Message;
}

TEST(InternalErrorDeathTest, ReportThatCannotBeWrittenStillEndsWithCode3)
{
    Testing::TScratchFolder folder;
    // The local application data lies below a plain file, so no folder can be made there.
    const std::string blocker = folder / "file";
    // Creating a folder below a plain file fails for every user, even one whom missing permissions
    // would not stop.
    Testing::WriteBytes(blocker, {'x'});
    EXPECT_EXIT(
        {
            ::setenv("XDG_DATA_HOME", (blocker + "/data").c_str(), 1);
            ErrorReport::InstallInternalErrorHandler();
            PALVORO_ASSERT(1 == 2);
        },
        ::testing::ExitedWithCode(3), "Assertion failed");
}

void Raise(const std::exception_ptr& Error) { std::rethrow_exception(Error); }

// An exception that leaves a function that may not throw finds no handler.
void Escape(const std::exception_ptr& Error) noexcept
{
    // The volatile pointer is read at run time, so the compiler cannot tell that Raise is the
    // function called and that it never returns normally.
    void (*volatile raise)(const std::exception_ptr&) = Raise;
    raise(Error);
}

TEST(TerminateDeathTest, EscapingExceptionOfOursIsReportedWithItsErrorInformation)
{
    Testing::TScratchFolder folder;
    const std::string dataHome = folder / "data";
    EXPECT_EXIT(
        {
            ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            ErrorReport::InstallTerminateHandler();
            Escape(std::make_exception_ptr(ReportTest::ETestError(PALVORO_EXCEPTION_INFO("escaped", "TTest::Run"))));
        },
        ::testing::ExitedWithCode(3), "");
    const TReport report = ReadReport(dataHome);
    // The comparison ends just before the line number, so that edits of this file do not break it.
    EXPECT_EQ(report.Message.rfind("Error: escaped\r\n"
                                   "Exception name: ReportTest::ETestError\r\n"
                                   "Thrown from function: TTest::Run\r\n"
                                   "Thrown from file: ReportTest.cpp\r\n"
                                   "Thrown from line: ",
                                   0),
              0u)
        << report.Message;
    EXPECT_NE(report.Trace.find("ExceptionViolation("), std::string::npos);
}

TEST(TerminateDeathTest, EscapingForeignExceptionIsDescribedItself)
{
    Testing::TScratchFolder folder;
    const std::string dataHome = folder / "data";
    EXPECT_EXIT(
        {
            ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            ErrorReport::InstallTerminateHandler();
            // An earlier exception of ours must not be taken for the escaping one.
            try {
                // Leaves a record of an exception behind that is already handled when Escape
                // raises the foreign one.
                throw ReportTest::ETestError(PALVORO_EXCEPTION_INFO("old", "TTest::Run"));
            } catch (const ReportTest::ETestError&) {
            }
            Escape(std::make_exception_ptr(std::runtime_error("foreign")));
        },
        ::testing::ExitedWithCode(3), "");
    // The description of a standard exception already ends with a line end and one more is added,
    // hence the empty line.
    EXPECT_EQ(ReadReport(dataHome).Message, "Error: foreign\r\nException name: std::runtime_error\r\n\r\n");
}

TEST(ReportCurrentException, EachKindByItsTable)
{
    Testing::TScratchFolder folder;
    const std::string dataHome = folder / "data";
    Testing::TEnvironmentVariable xdg("XDG_DATA_HOME", dataHome);
    const Vorlix::TProgramInfo info = Shell::GetProgramInfo();
    // Here a standard exception gives its bare message, without the name that the terminate
    // handler adds. A value of another type gives a fixed text, and one of our own exceptions its
    // full record. Each report replaces the one before, since all three are read from the same
    // path.
    try {
        throw std::logic_error("standard");
    } catch (...) {
        ErrorReport::ReportCurrentException(info);
    }
    EXPECT_EQ(ReadReport(dataHome).Message, "standard\r\n");
    try {
        throw 7;
    } catch (...) {
        ErrorReport::ReportCurrentException(info);
    }
    EXPECT_EQ(ReadReport(dataHome).Message, "Unknown error.\r\n");
    try {
        throw ReportTest::ETestError(PALVORO_EXCEPTION_INFO("ours", "TTest::Run"));
    } catch (...) {
        ErrorReport::ReportCurrentException(info);
    }
    EXPECT_EQ(ReadReport(dataHome).Message.rfind("Error: ours\r\nException name: ReportTest::ETestError\r\n", 0), 0u);
}

} // namespace
