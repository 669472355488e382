#pragma once
// Test helper: runs a command line of our own programs (and quoted scratch paths) through the
// shell, standard error joined into the output.
#include <sys/wait.h>

#include <cstdio>
#include <string>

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

} // namespace Testing
