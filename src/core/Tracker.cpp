/*
 * Scope objects write an entry line when built and an exit line when destroyed, all into one
 * process-wide list. Each open scope indents the lines inside it by two blanks, so scopes must
 * close in reverse order of opening.
 */
#include "core/Tracker.h"

#include <deque>
#include <exception>

#include "core/ToString.h"

namespace Tracker {

namespace {

struct TTrace {
    std::deque<std::string> Lines;
    std::string Indentation;
};

TTrace& Trace()
{
    // Never destroyed: exit lines of scopes that close during shutdown still have a home.
    static TTrace* trace = new TTrace;
    return *trace;
}

} // namespace

class TTrackerImpl {
public:
    std::string Name;
    int UncaughtAtEntry = 0;
};

static void Enter(TTrackerImpl& Impl, const std::string& EntryText)
{
    Impl.UncaughtAtEntry = std::uncaught_exceptions();
    AddTraceLine(EntryText);
    // Comes after the entry line, which thus stands at the caller's level; if adding that line
    // throws, no destructor runs and the indentation is still unchanged.
    Trace().Indentation += "  ";
}

TTracker::TTracker(const std::string& Name, const std::string& File, std::int32_t Line)
    : MImpl(std::make_unique<TTrackerImpl>())
{
    MImpl->Name = Name;
    Enter(*MImpl, Name + "(" + File + "@" + TypeConversion::ToString(Line) + ")");
}

TTracker::TTracker(const std::string& Name, const std::string& File, std::int32_t Line, const std::string& Text)
    : MImpl(std::make_unique<TTrackerImpl>())
{
    MImpl->Name = Name;
    Enter(*MImpl, Name + "(" + File + "@" + TypeConversion::ToString(Line) + ") " + Text);
}

TTracker::~TTracker()
{
    try {
        // A scope opened during unwinding starts with a count of 1, and 1 > 1 marks nothing; only
        // an exception raised since entry does.
        if (std::uncaught_exceptions() > MImpl->UncaughtAtEntry)
            AddTraceLine("*** Uncaught exception ***");
        std::string& indentation = Trace().Indentation;
        // Precedes the exit line so that it aligns with its entry line.
        if (indentation.size() >= 2)
            indentation.resize(indentation.size() - 2);
        AddTraceLine("Exit " + MImpl->Name);
    } catch (...) {
        // Out of memory while tracing: the trace loses a line, the program goes on.
    }
}

void AddTraceLine(const std::string& Text)
{
    TTrace& trace = Trace();
    trace.Lines.push_back(trace.Indentation + Text);
    // One removal is enough: 1001 lines become 1000.
    if (trace.Lines.size() > MaxTraceLines)
        trace.Lines.pop_front();
}

std::string GetTraceText()
{
    std::string text;
    for (const std::string& line : Trace().Lines) {
        text += line;
        text += '\n';
    }
    return text;
}

void ClearTrace()
{
    Trace().Lines.clear();
}

} // namespace Tracker
