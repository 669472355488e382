// An X server of a test's own: Xvfb on a display it picks itself (-displayfd, so two tests never
// race for a number), ended by its process id when the object goes. Should the test process die
// first, however it ends, the system ends the server with it (PR_SET_PDEATHSIG): no server is
// left behind on a CI machine.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace Testing {

class TXServer {
public:
    TXServer(int Width, int Height)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        const pid_t parent = getpid();
        const std::string screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
        MPid = fork();
        if (MPid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(1);
            dup2(fds[1], 3);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (MPid > 0)
            MDisplay = ReadDisplay(fds[0]);
        close(fds[0]);
    }
    ~TXServer()
    {
        if (MPid <= 0)
            return;
        kill(MPid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(MPid, nullptr, WNOHANG) == MPid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(MPid, SIGKILL);
        waitpid(MPid, nullptr, 0);
    }
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& Display() const { return MDisplay; }
    pid_t Pid() const { return MPid; }

private:
    // The display number the server writes once it accepts connections, within 30 s.
    static std::string ReadDisplay(int Fd)
    {
        std::string number;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{Fd, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0)
                continue;
            char c;
            if (read(Fd, &c, 1) != 1)
                break;
            if (c == '\n')
                return number.empty() ? std::string() : ":" + number;
            number += c;
        }
        return {};
    }

    pid_t MPid = -1;
    std::string MDisplay;
};

} // namespace Testing
