#pragma once
// Test helper: runs a scenario in a child process whose files cannot grow beyond a limit, as on
// a full disk. The scenario returns its complaints; the test fails with them unless it is empty.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

namespace Testing {

[[noreturn]] inline void RunLimited(std::int64_t Limit, const std::function<std::string()>& Scenario)
{
    // Growing past the limit then fails with an error instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(Limit), static_cast<rlim_t>(Limit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string complaint;
    try {
        complaint = Scenario();
    } catch (const std::exception& error) {
        complaint = std::string("raised: ") + error.what();
    }
    std::fputs(complaint.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(complaint.empty() ? 0 : 1);
}

inline void RunWithFileSizeLimit(std::int64_t Limit, const std::function<std::string()>& Scenario)
{
    EXPECT_EXIT(RunLimited(Limit, Scenario), ::testing::ExitedWithCode(0), "^$");
}

} // namespace Testing
