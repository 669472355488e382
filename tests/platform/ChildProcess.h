#pragma once
// Runs a check in a child process with a deadline, so that a call that blocks (an open that waits
// on a FIFO, a lock never granted) fails the test instead of hanging it.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace Testing {

constexpr int ChildTimedOut = -1;
constexpr int ChildKilled = -2;

// Starts Action in a child that ends at once with its result, past the test framework's exit
// handlers: 0 when Action returned true, 1 when false, 2 when it threw.
template <typename TAction>
pid_t StartChild(TAction Action)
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
    return pid;
}

// The child's exit code (as StartChild gives it); ChildTimedOut when it was still running after
// Seconds (it is killed then), ChildKilled when a signal ended it.
template <typename TAction>
int RunInChild(TAction Action, int Seconds = 10)
{
    const pid_t pid = StartChild(Action);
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

// What a started program wrote to the pipe it was given, and how it ended.
struct TChildOutput {
    int Status = -1;
    bool TimedOut = false;
    std::string Output;
};

// Whether Output holds Lines (one or more lines, without the last one's line feed) as whole
// lines: what a program said, wherever the lines its environment adds fall (Qt's warnings, such
// as the one about an unset XDG_RUNTIME_DIR, come before a program's first line).
inline bool SaidLines(const std::string& Output, const std::string& Lines)
{
    return ("\n" + Output + "\n").find("\n" + Lines + "\n") != std::string::npos;
}

// Reads Fd (the read end of the child's output pipe, whose write end the caller has closed)
// until it ends or Seconds pass (the child is killed then), closes it and reaps the child.
inline TChildOutput CollectChildOutput(pid_t Pid, int Fd, int Seconds)
{
    TChildOutput run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    for (;;) {
        pollfd wait{Fd, POLLIN, 0};
        if (poll(&wait, 1, 200) > 0) {
            char buffer[4096];
            const ssize_t n = read(Fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            run.Output.append(buffer, static_cast<std::size_t>(n));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            run.TimedOut = true;
            kill(Pid, SIGKILL);
            break;
        }
    }
    close(Fd);
    waitpid(Pid, &run.Status, 0);
    return run;
}

// A process number that no process bears: a child that has ended and was reaped.
inline pid_t EndedProcess()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace Testing
