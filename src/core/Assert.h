#pragma once
// Broken preconditions are internal errors: reported, then the program ends with exit code 3.
// They are never exceptions a caller could catch (a test handler may throw to observe them).
#include <cstdint>
#include <functional>
#include <string>

#include "core/SourceInfo.h"

namespace Shell {

// Receives the finished report text. The default prints it to standard error and ends the
// process with exit code 3; the program installs the one that writes the error report.
// A handler that returns is followed by the same exit.
using TInternalErrorHandler = std::function<void(const std::string& Text)>;

TInternalErrorHandler SetInternalErrorHandler(TInternalErrorHandler Handler);

[[noreturn]] void _assert(const std::string& Expression, const std::string& File, std::int32_t Line);

[[noreturn]] void InvariantTest(const std::string& Test, const std::string& Message,
                                const std::string& Function, const std::string& File, std::int32_t Line);

// Text builders, shared with tests.
std::string AssertText(const std::string& Expression, const std::string& File, std::int32_t Line);
std::string InvariantText(const std::string& Test, const std::string& Message,
                          const std::string& Function, const std::string& File, std::int32_t Line);

} // namespace Shell

#define PALVORO_ASSERT(expr) \
    ((expr) ? (void)0 : ::Shell::_assert(#expr, __FILE__, __LINE__))

// PALVORO_INVARIANT(Index>=0, "message", "TClass::Function")
#define PALVORO_INVARIANT(test, message, function) \
    ((test) ? (void)0 : ::Shell::InvariantTest(#test, (message), (function), __FILE__, __LINE__))
