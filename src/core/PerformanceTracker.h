#pragma once
// A stopwatch on the monotonic high-resolution clock, for timing the steps of long operations.
#include <memory>

namespace PerformanceTracking {

class TPerformanceTrackerImpl;

class TPerformanceTracker {
public:
    // The flag has no effect.
    explicit TPerformanceTracker(bool Unused = false);
    TPerformanceTracker(const TPerformanceTracker&) = delete;
    TPerformanceTracker& operator=(const TPerformanceTracker&) = delete;
    ~TPerformanceTracker();

    void Restart();
    // Milliseconds since construction or the last Restart, fraction kept.
    long double GetElapsedMilliseconds() const;

private:
    std::unique_ptr<TPerformanceTrackerImpl> MImpl;
};

} // namespace PerformanceTracking
