#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/PerformanceTracker.h"

using PerformanceTracking::TPerformanceTracker;

TEST(PerformanceTracker, MeasuresMillisecondsSinceStartOrRestart)
{
    TPerformanceTracker tracker(false);
    const long double first = tracker.GetElapsedMilliseconds();
    EXPECT_GE(first, 0.0L);
    EXPECT_LT(first, 1000.0L);

    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const long double slept = tracker.GetElapsedMilliseconds();
    EXPECT_GE(slept, 3.0L);
    // The fraction is kept: not a whole number of milliseconds in general, never rounded down to 0.
    EXPECT_GT(slept, first);

    tracker.Restart();
    const long double restarted = tracker.GetElapsedMilliseconds();
    EXPECT_GE(restarted, 0.0L);
    EXPECT_LT(restarted, slept);
}
