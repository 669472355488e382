/*
 * Starts programs with posix_spawn and folds the ways they can end into one number; also finds the
 * running executable's folder through /proc.
 */
#include "platform/Process.h"

#include <cerrno>
#include <climits>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

std::int32_t StartProcess(const std::vector<std::string>& Arguments, bool Wait)
{
    if (Arguments.empty() || Arguments[0].empty())
        return -1;
    std::vector<char*> argv;
    argv.reserve(Arguments.size() + 1);
    // The pointers borrow the strings in Arguments, which outlive the spawn call; the cast is
    // needed because argv takes char*, and the strings are not changed.
    for (const std::string& argument : Arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const bool searchPath = Arguments[0].find('/') == std::string::npos;
    const int rc = searchPath ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ)
                              : posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0)
        return -1;
    if (!Wait) {
        // Not waited for: the caller is about to end (the error report), which hands the child to init.
        return StillActive;
    }
    int status = 0;
    // A signal handled here can interrupt the wait, so EINTR tries again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    // A child killed by signal 9 gives 128 + 9 = 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

std::string ExecutableFolder()
{
    char buffer[PATH_MAX + 1];
    // readlink adds no terminating zero, so the returned length bounds the string.
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0)
        return ".";
    std::string path(buffer, static_cast<std::size_t>(length));
    const auto slash = path.find_last_of('/');
    // "/usr/bin/app" gives "/usr/bin"; "/app" has its slash at 0 and gives "/".
    return slash == std::string::npos || slash == 0 ? std::string(slash == 0 ? "/" : ".") : path.substr(0, slash);
}

} // namespace platform
