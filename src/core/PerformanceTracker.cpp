#include "core/PerformanceTracker.h"

#include <chrono>
#include <cstdint>

namespace PerformanceTracking {

namespace {

using TClock = std::chrono::steady_clock;

std::int64_t ReadCounter()
{
    return static_cast<std::int64_t>(TClock::now().time_since_epoch().count());
}

// Counter ticks per second.
long double CounterFrequency()
{
    return static_cast<long double>(TClock::period::den) / TClock::period::num;
}

} // namespace

class TPerformanceTrackerImpl {
public:
    std::int64_t MStart = ReadCounter();
};

TPerformanceTracker::TPerformanceTracker(bool) : MImpl(std::make_unique<TPerformanceTrackerImpl>()) {}

TPerformanceTracker::~TPerformanceTracker() = default;

void TPerformanceTracker::Restart()
{
    MImpl->MStart = ReadCounter();
}

long double TPerformanceTracker::GetElapsedMilliseconds() const
{
    const std::int64_t ticks = ReadCounter() - MImpl->MStart;
    return static_cast<long double>(ticks) / CounterFrequency() * 1000;
}

} // namespace PerformanceTracking
