#pragma once
// Test helper: runs a command line of our own programs (and quoted scratch paths) through the
// shell, standard error joined into the output; RunReader runs an outside reader's command line
// in a locale of its own.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Testing {

struct TRun {
    int ExitCode = -1;
    std::string Output;
};

// A scratch path for a command line; scratch paths hold no single quote.
inline std::string Quoted(const std::string& Path) { return "'" + Path + "'"; }

inline TRun RunTool(const std::string& CommandLine)
{
    TRun run;
    FILE* pipe = ::popen((CommandLine + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.Output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The locale outside readers (pspp, readstat, Python, xmllint, rapper) run in, whatever the
// desktop's: pspp reads and prints numbers with the decimal mark of its locale, and every test
// compares what a reader printed with texts of the C locale. Our own programs keep the desktop's
// locale, so that a run of the suite under another locale tries them there.
inline constexpr const char* ReaderLocale = "C.UTF-8";

// A reader's argument vector that runs it in Locale (LC_ALL; LANGUAGE, which would choose the
// messages' language, unset), for any way of starting a program without a shell.
inline std::vector<std::string> ReaderArguments(std::vector<std::string> Arguments, const char* Locale = ReaderLocale)
{
    Arguments.insert(Arguments.begin(), {"env", "-u", "LANGUAGE", std::string("LC_ALL=") + Locale});
    return Arguments;
}

// The shell command line of readers: every command of it runs in Locale.
inline std::string ReaderCommandLine(const std::string& CommandLine, const char* Locale = ReaderLocale)
{
    return std::string("export LC_ALL=") + Locale + "; unset LANGUAGE; " + CommandLine;
}

// Runs a command line of outside readers in Locale (see ReaderLocale).
inline TRun RunReader(const std::string& CommandLine, const char* Locale = ReaderLocale)
{
    return RunTool(ReaderCommandLine(CommandLine, Locale));
}

} // namespace Testing
