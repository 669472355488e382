#pragma once
// Test helper: runs an action with an internal-error handler that throws instead of ending the
// process, and returns the message line of the report ("" when no internal error happened).
#include <functional>
#include <string>

#include "core/Assert.h"

namespace Testing {

struct TInternalError {
    std::string Text;
};

inline std::string InternalErrorReport(const std::function<void()>& Action)
{
    auto previous = Shell::SetInternalErrorHandler([](const std::string& Text) { throw TInternalError{Text}; });
    std::string report;
    try {
        Action();
    } catch (const TInternalError& error) {
        report = error.Text;
    }
    Shell::SetInternalErrorHandler(previous);
    return report;
}

// The message: the second line of an invariant report, the whole text of an assertion.
inline std::string InternalErrorText(const std::function<void()>& Action)
{
    const std::string report = InternalErrorReport(Action);
    const auto first = report.find('\n');
    if (report.rfind("Invariant test failed: ", 0) != 0 || first == std::string::npos)
        return report;
    const auto second = report.find('\n', first + 1);
    return report.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

} // namespace Testing
