#pragma once
// The call trace: the newest 1000 entry and exit lines of traced scopes, for error reports.
#include <cstdint>
#include <memory>
#include <string>

#include "core/CopyProtected.h"

namespace Tracker {

class TTrackerImpl;

class TTracker : public TCopyProtected {
public:
    TTracker(const std::string& Name, const std::string& File, std::int32_t Line);
    TTracker(const std::string& Name, const std::string& File, std::int32_t Line, const std::string& Text);
    ~TTracker() override;

private:
    std::unique_ptr<TTrackerImpl> MImpl;
};

void AddTraceLine(const std::string& Text);
std::string GetTraceText();

// For tests: forget every line (the indentation is left to the open scopes).
void ClearTrace();

constexpr std::size_t MaxTraceLines = 1000;

} // namespace Tracker

#define PALVORO_TRACE(name) ::Tracker::TTracker palvoroTracker_((name), PALVORO_FILE, __LINE__)
