#pragma once
// Shared by the tests of interrupted exports: an export run in a child that ends itself by a
// signal at its Nth step (platform::Step), what a folder holds, and the hidden files left in it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/BesideFile.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/platform/ChildProcess.h"

namespace Testing {

// A study of one dataset of 300 cases, a numeric and a text variable with columns of their own,
// so that the fixed-column formats may export them too.
inline std::string StudySource()
{
    std::string source = "dataset 1 cases 300\nvar 1 numeric N\n field 145 i32 1\n field 149 i32 5\n values";
    for (int i = 0; i < 300; ++i)
        source += " " + std::to_string(i % 17) + (i % 5 == 0 ? ".5" : "");
    source += "\nvar 2 dynamic T\n field 145 i32 6\n field 149 i32 6\n values";
    for (int i = 0; i < 300; ++i)
        source += " t" + std::to_string(i * 7);
    return source + "\nend\n";
}

// The run folders inside a user's folder of export temporaries that a process of that number
// made ("<pid>-<six random>"), full names; none when the folder is missing.
inline std::vector<std::string> RunFoldersOf(const std::string& User, pid_t Pid = ::getpid())
{
    std::vector<std::string> found;
    std::error_code error;
    const std::string prefix = std::to_string(Pid) + "-";
    for (auto entry = std::filesystem::directory_iterator(User, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0)
            found.push_back(entry->path().string());
    }
    return found;
}

namespace Interrupted {

inline int StopAt = 0;
inline int Signal = SIGKILL;
inline int Steps = 0;

inline void CountOrStop()
{
    if (++Steps == StopAt)
        ::raise(Signal);
}

// The number of steps Export takes, run here.
inline int CountSteps(const std::function<void()>& Export)
{
    Steps = 0;
    StopAt = 0;
    platform::SetStepHook(&CountOrStop);
    Export();
    platform::SetStepHook(nullptr);
    return Steps;
}

// Runs Export in a child that ends itself with Signal at step N; true when the signal ended it.
inline bool KilledAt(int N, int Sig, const std::function<void()>& Export)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        Steps = 0;
        StopAt = N;
        Signal = Sig;
        platform::SetStepHook(&CountOrStop);
        Export();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == Sig;
}

} // namespace Interrupted

// Name -> content of every file of Folder, hidden ones too; folders as "<folder>", links as
// "<link to TARGET>".
inline std::map<std::string, std::string> Content(const std::string& Folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
        std::string& content = files[entry.path().filename().string()];
        if (entry.is_symlink())
            content = "<link to " + std::filesystem::read_symlink(entry.path()).string() + ">";
        else if (entry.is_directory())
            content = "<folder>";
        else
            content = ReadWholeFile(entry.path().string());
    }
    return files;
}

inline std::vector<std::string> Hidden(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        if (entry.path().filename().string()[0] == '.')
            names.push_back(entry.path().filename().string());
    return names;
}

} // namespace Testing
