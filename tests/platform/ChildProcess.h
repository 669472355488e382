#pragma once
// Runs a check in a child process with a deadline, so that a call that blocks (an open that waits
// on a FIFO, a lock never granted) fails the test instead of hanging it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace Testing {

constexpr int ChildTimedOut = -1;
constexpr int ChildKilled = -2;

// The child's exit code: 0 when Action returned true, 1 when false, 2 when it threw;
// ChildTimedOut when it was still running after Seconds (it is killed then), ChildKilled when a
// signal ended it.
template <typename TAction>
int RunInChild(TAction Action, int Seconds = 10)
{
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        try {
            code = Action() ? 0 : 1;
        } catch (...) {
            code = 2;
        }
        _exit(code);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return ChildTimedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : ChildKilled;
}

} // namespace Testing
