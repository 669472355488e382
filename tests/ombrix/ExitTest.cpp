// What escapes the program or one of its handlers ends it with exit code 3 after the report.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "ombrix/Application.h"
#include "tests/ombrix/OmbrixTesting.h"

namespace {

PALVORO_DECLARE_EXCEPTION(ETestError);

std::string ReportFile() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Palvoro/Vorlix/Vorlix.msg"; }

// In the child: what the program's last-resort handlers and its application object's guard do
// with whatever reaches them.
template <typename TThrow>
void ThrowAndReport(TThrow Throw)
{
    std::filesystem::remove(ReportFile());
    try {
        Throw();
    } catch (...) {
        Ombrix::ReportCurrentExceptionAndExit();
    }
}

TEST(ExitCode, AnEExceptionAStdExceptionAndAnIntEndWithThreeAfterTheReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ThrowAndReport([] { throw ETestError(PALVORO_EXCEPTION_INFO("broken", "Test")); }),
                ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(ThrowAndReport([] { throw std::runtime_error("standard"); }), ::testing::ExitedWithCode(3), "");
    EXPECT_EXIT(ThrowAndReport([] { throw 42; }), ::testing::ExitedWithCode(3), "");
    // The report of the last one is on disk.
    EXPECT_TRUE(std::filesystem::exists(ReportFile()));
}

} // namespace
