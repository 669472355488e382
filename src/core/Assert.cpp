/*
 * Builds the text of a failed check, passes it to one replaceable handler and ends the process.
 * The assertion macros lead through _assert or InvariantTest to Report, which only an exception
 * thrown by the handler can leave.
 */
#include "core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/ToString.h"
#include "core/Tracker.h"

namespace Shell {
namespace {

void DefaultHandler(const std::string& Text)
{
    std::fputs("Internal error:\n", stderr);
    std::fputs(Text.c_str(), stderr);
    std::fputs("\n", stderr);
    // _Exit runs no destructors or exit handlers and need not flush streams, so the text is
    // flushed explicitly first.
    std::fflush(stderr);
    std::_Exit(3);
}

TInternalErrorHandler& Handler()
{
    // Built on first use, so a check that fails during static initialization already finds a
    // handler.
    static TInternalErrorHandler handler = DefaultHandler;
    return handler;
}

std::string AfterLastSeparator(const std::string& File)
{
    auto pos = File.find_last_of("\\/");
    return pos == std::string::npos ? File : File.substr(pos + 1);
}

[[noreturn]] void Report(const std::string& Text)
{
    // A copy is called, so a handler that installs another one does not destroy itself while
    // running.
    TInternalErrorHandler handler = Handler();
    if (handler)
        handler(Text);
    std::_Exit(3);
}

} // namespace

TInternalErrorHandler SetInternalErrorHandler(TInternalErrorHandler NewHandler)
{
    // An empty handler restores the default; the previous one is returned so that a caller can put
    // it back.
    return std::exchange(Handler(), NewHandler ? std::move(NewHandler) : TInternalErrorHandler(DefaultHandler));
}

std::string AssertText(const std::string& Expression, const std::string& File, std::int32_t Line)
{
    return "Assertion failed: file " + AfterLastSeparator(File) + ", line " + TypeConversion::ToString(Line) +
           ", " + Expression;
}

std::string InvariantText(const std::string& Test, const std::string& Message, const std::string& Function,
                          const std::string& File, std::int32_t Line)
{
    return "Invariant test failed: " + Test + "\n" + Message + "\nFunction=" + Function + " in file " +
           AfterLastSeparator(File) + " at line " + TypeConversion::ToString(Line);
}

void _assert(const std::string& Expression, const std::string& File, std::int32_t Line)
{
    Tracker::TTracker tracker("_assert", PALVORO_FILE, __LINE__);
    Report(AssertText(Expression, File, Line));
}

void InvariantTest(const std::string& Test, const std::string& Message, const std::string& Function,
                   const std::string& File, std::int32_t Line)
{
    Report(InvariantText(Test, Message, Function, File, Line));
}

} // namespace Shell
