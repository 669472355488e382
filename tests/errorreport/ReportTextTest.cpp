/*
 * Pins down the texts that ErrorReport builds from an exception record, a standard exception or a
 * plain message, with bare line feeds as line ends. MessageText depends on more than its argument:
 * it also looks at the exception being handled at that moment. Its tests therefore call it outside
 * any handler, inside a handler for one of our exceptions, and inside handlers for foreign ones.
 */
#include "errorreport/ErrorReport.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace ReportTest {
PALVORO_DECLARE_EXCEPTION(ETestError);
}

namespace {

using ReportTest::ETestError;

TEST(ReportText, ExceptionRecordGivesSixLines)
{
    // This record is given no exception class, so the name line stays empty but is still written.
    const Exceptions::TExceptionInfo info("Disk gone", "TFileImpl::InvalidOp", "File.cpp", 12, "Mar 19 2009",
                                          "14:57:14");
    EXPECT_EQ(ErrorReport::ExceptionText(info), "Error: Disk gone\n"
                                                "Exception name: \n"
                                                "Thrown from function: TFileImpl::InvalidOp\n"
                                                "Thrown from file: File.cpp\n"
                                                "Thrown from line: 12\n"
                                                "File complied at: Mar 19 2009 14:57:14\n");
}

TEST(ReportText, EmptyRecordStillGivesSixLines)
{
    // Date and time are joined by a blank even when both are empty, which is why the last line
    // ends with two blanks.
    EXPECT_EQ(ErrorReport::ExceptionText(Exceptions::TExceptionInfo()), "Error: \n"
                                                                       "Exception name: \n"
                                                                       "Thrown from function: \n"
                                                                       "Thrown from file: \n"
                                                                       "Thrown from line: 0\n"
                                                                       "File complied at:  \n");
}

TEST(ReportText, StandardExceptionGivesMessageAndClassName)
{
    EXPECT_EQ(ErrorReport::VCLExceptionText(std::out_of_range("index 7")),
              "Error: index 7\nException name: std::out_of_range\n");
}

TEST(ReportText, MessageWithoutExceptionInFlightIsTheTextAndOneLineFeed)
{
    EXPECT_EQ(ErrorReport::MessageText("Assertion failed: file a.cpp, line 1, x"),
              "Assertion failed: file a.cpp, line 1, x\n");
    // A text that already ends with a line feed thus ends with an empty line.
    EXPECT_EQ(ErrorReport::MessageText("A\n"), "A\n\n");
}

TEST(ReportText, MessageNamesThePlaceOfOurExceptionInFlight)
{
    // Declared outside the try block because MessageText has to run while the exception is being
    // handled, whereas the text is examined afterwards.
    std::string message;
    try {
        throw ETestError(PALVORO_EXCEPTION_INFO("broken", "TTest::Run"));
    } catch (const ETestError&) {
        message = ErrorReport::MessageText("A");
    }
    const std::string prefix = "A\nException name: ReportTest::ETestError\nThrown from file: ReportTextTest.cpp\n"
                               "Thrown from line: ";
    // Stops the test on a mismatch, since the substr below relies on the prefix being there.
    ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
    const std::string line = message.substr(prefix.size());
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    // The first character that is no digit must be the closing line feed: in "123\n" it is at 3,
    // and the size less one is 3.
    EXPECT_EQ(line.find_first_not_of("0123456789"), line.size() - 1) << line;
}

TEST(ReportText, ForeignExceptionOrStaleRecordAddsNoPlace)
{
    // The last record describes some earlier exception, not the one being handled.
    try {
        throw ETestError(PALVORO_EXCEPTION_INFO("old", "TTest::Run"));
    } catch (const ETestError&) {
    }
    try {
        throw std::runtime_error("foreign");
    } catch (const std::exception&) {
        EXPECT_EQ(ErrorReport::MessageText("A"), "A\n");
    }
    try {
        // An int is not derived from std::exception, so this covers a handled exception that has
        // no message to ask for.
        throw 42;
    } catch (int) {
        EXPECT_EQ(ErrorReport::MessageText("A"), "A\n");
    }
}

} // namespace
