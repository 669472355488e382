// The reporter's internal-error boxes and its own assertion and invariant failures.
#include "vorlix/ErrorBoxes.h"

#include <stdexcept>

#include <QTimer>

#include <gtest/gtest.h>

#include "core/Assert.h"
#include "vorlix/Application.h"

namespace VorlixTest {
PALVORO_DECLARE_EXCEPTION(ETestError);
}

namespace {

// Both texts from a box function and texts written out in full are compared against this start, so
// a change of wording in the boxes has to be made here as well.
const std::string Preamble = "There was an internal error in the program and the program has to be shut down.\n"
                             "Please report this error to the software vendor.\n\n";

TEST(ErrorBoxes, TextsNameTheErrorAndWhereItWasThrown)
{
    try {
        throw VorlixTest::ETestError(PALVORO_EXCEPTION_INFO("broken", "TTest::Run"));
    } catch (const VorlixTest::ETestError&) {
        // This call passes only a message and no exception, so the name and file it prints have to
        // come from what the throw above recorded. It is therefore made inside the handler.
        const std::string text = Vorlix::ErrorTextBoxText("the message");
        // With a start of 0, rfind can match only at the very beginning, so a result of 0 means
        // "starts with". The line number is left off, or each edit above the throw would break the
        // test.
        EXPECT_EQ(text.rfind(Preamble + "Error: the message\nException name: VorlixTest::ETestError\n"
                                        "Thrown from file: ErrorBoxesTest.cpp\nThrown from line: ", 0), 0u)
            << text;
        const std::string info = Vorlix::ExceptionInfoBoxText(Exceptions::GetLastExceptionInfo());
        EXPECT_EQ(info.rfind(Preamble + "Error: broken\nException name: VorlixTest::ETestError\n"
                                        "Thrown from function: TTest::Run\nThrown from file: ErrorBoxesTest.cpp\n"
                                        "Thrown from line: ", 0), 0u)
            << info;
        EXPECT_NE(info.find("\nFile complied at: " + std::string(__DATE__) + " "), std::string::npos) << info;
    }
    try {
        throw std::out_of_range("index 7");
    } catch (const std::exception& error) {
        // Caught as std::exception but named std::out_of_range: the name comes from the object's
        // real type. A standard exception carries no place, hence the two unknowns.
        EXPECT_EQ(Vorlix::VCLExceptionBoxText(error),
                  Preamble + "Error: index 7\nException name: std::out_of_range\n"
                             "Thrown from file: unknown\nThrown from line: unknown");
    }
    // Both handlers have ended, so no exception is being handled and the name is unknown too; the
    // ETestError thrown earlier must not show up here.
    EXPECT_EQ(Vorlix::ErrorTextBoxText("Unknown error."),
              Preamble + "Error: Unknown error.\nException name: unknown\nThrown from file: unknown\n"
                         "Thrown from line: unknown");
}

TEST(ErrorBoxesDeathTest, AssertionsAndInvariantsShowTheBoxAndExitWithThree)
{
    // The block runs in a child process, so neither the installed handler nor the exit touches the
    // test program. The pattern is matched against the child's stderr.
    EXPECT_EXIT(
        {
            Vorlix::InstallInternalErrorHandler();
            PALVORO_ASSERT(1 + 1 == 3);
        },
        ::testing::ExitedWithCode(3),
        "Internal program error in vorlix!\n(.|\n)*Error: Assertion failed: file ErrorBoxesTest.cpp, line [0-9]+, "
        "1 \\+ 1 == 3\n");
    EXPECT_EXIT(
        {
            Vorlix::InstallInternalErrorHandler();
            PALVORO_INVARIANT(false, "the reason", "TTest::Check");
        },
        ::testing::ExitedWithCode(3),
        "Error: Invariant test failed: false\nthe reason\nFunction=TTest::Check in file ErrorBoxesTest.cpp at line");
}

// An exception leaving an event handler, by kind: each gives its box and exit code 3.
void ThrowFromEventLoop(int Kind)
{
    static int argc = 1;
    static char name[] = "test_vorlix";
    static char* argv[] = {name, nullptr};
    Vorlix::TApplication application(argc, argv);
    // The timer fires once exec() runs, so the throw leaves a handler inside the event loop and
    // not the test's own code.
    QTimer::singleShot(0, [Kind] {
        if (Kind == 0)
            throw VorlixTest::ETestError(PALVORO_EXCEPTION_INFO("from a handler", "TTest::OnTimer"));
        if (Kind == 1)
            throw std::runtime_error("standard");
        // An int has no what() to show: the box says "Unknown error." and gives the type as the
        // name.
        throw 42;
    });
    application.exec();
    // Reached only when the loop ends without a fatal error; exit code 0 then fails the caller's
    // check for 3.
    std::_Exit(0);
}

TEST(ErrorBoxesDeathTest, ExceptionsFromEventHandlersAreFatal)
{
    // The threadsafe style starts the test program afresh for each child instead of going on in a
    // bare fork. The variable is set before the checks because the children inherit it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("VORLIX_TEST_ACTION", "none", 1);
    EXPECT_EXIT(ThrowFromEventLoop(0), ::testing::ExitedWithCode(3),
                "Error: from a handler\nException name: VorlixTest::ETestError\nThrown from function: TTest::OnTimer");
    EXPECT_EXIT(ThrowFromEventLoop(1), ::testing::ExitedWithCode(3),
                "Error: standard\nException name: std::runtime_error\n");
    EXPECT_EXIT(ThrowFromEventLoop(2), ::testing::ExitedWithCode(3), "Error: Unknown error\\.\nException name: int\n");
    ::unsetenv("VORLIX_TEST_ACTION");
}

} // namespace
