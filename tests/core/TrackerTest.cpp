/*
 * Checks the text that TTracker objects leave in the trace: an entry line when one is constructed,
 * an exit line when it is destroyed, indented by nesting depth. The trace outlives the trackers,
 * so scopes are closed before GetTraceText is compared. Further tests cover the marker for scopes
 * left by an exception and the limit on kept lines.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Tracker.h"

using Tracker::GetTraceText;
using Tracker::TTracker;

namespace {
// The trace is shared by all tests of the process, so each one starts by clearing it.
struct Fresh : ::testing::Test {
    void SetUp() override { Tracker::ClearTrace(); }
};
} // namespace

TEST_F(Fresh, OneScopeGivesEntryAndExit)
{
    { TTracker t("A", "f", 7); }
    EXPECT_EQ(GetTraceText(), "A(f@7)\nExit A\n");
}

TEST_F(Fresh, TextFormEndsWithBlankAndText)
{
    { TTracker t("A", "f", 7, "m"); }
    { TTracker t("B", "f", 8, ""); }
    EXPECT_EQ(GetTraceText(), "A(f@7) m\nExit A\nB(f@8) \nExit B\n");
}

TEST_F(Fresh, NestingIndentsAndUnwindingIsMarked)
{
    try {
        TTracker f("F", "f", 1);
        TTracker g("G", "g", 2);
        throw std::runtime_error("x");
    } catch (const std::exception&) {
    }
    // Unwinding destroys G before F, and each writes its marker one level deeper than its exit
    // line.
    EXPECT_EQ(GetTraceText(),
              "F(f@1)\n  G(g@2)\n    *** Uncaught exception ***\n  Exit G\n  *** Uncaught exception ***\nExit F\n");
}

TEST_F(Fresh, CaughtInsideScopeHasNoMarker)
{
    {
        TTracker f("F", "f", 1);
        try {
            TTracker g("G", "g", 2);
            throw std::runtime_error("x");
        } catch (const std::exception&) {
        }
    }
    // The exception is caught before F ends, so only G is marked.
    EXPECT_EQ(GetTraceText(), "F(f@1)\n  G(g@2)\n    *** Uncaught exception ***\n  Exit G\nExit F\n");
}

TEST_F(Fresh, ScopeOpenedDuringUnwindingIsNotMarked)
{
    struct Cleanup {
        // This tracker lives wholly within the unwinding and ends normally; merely asking whether
        // an exception is in flight would mark it wrongly.
        ~Cleanup() { TTracker t("D", "d", 3); }
    };
    try {
        Cleanup c;
        throw std::runtime_error("x");
    } catch (const std::exception&) {
    }
    EXPECT_EQ(GetTraceText(), "D(d@3)\nExit D\n");
}

TEST_F(Fresh, KeepsNewestThousandLines)
{
    // 600 scopes write 1200 lines; the oldest 200 are those of C1 to C100, so C101 comes first.
    for (int i = 1; i <= 600; ++i) {
        TTracker t("C" + std::to_string(i), "f", 1);
    }
    const std::string trace = GetTraceText();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1000);
    EXPECT_EQ(trace.rfind("C101(f@1)\n", 0), 0u);
    EXPECT_TRUE(trace.ends_with("Exit C600\n"));
}
