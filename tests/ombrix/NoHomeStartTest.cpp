// The browser started where its local data folder cannot be had: a home that is a file, a data
// folder inside a file, and (run as nobody, whose passwd home does not exist) no HOME at all.
// It opens a study as anywhere else and says once what it goes without.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/ChildProcess.h"

#include "tests/fileutils/TestSupport.h"

namespace {

using TStartRun = Testing::TChildOutput;

// The program with exactly Environment (nothing inherited), as the user Uid when it is not
// negative; stdout and stderr collected.
TStartRun Start(const std::vector<std::string>& Arguments, const std::vector<std::string>& Environment, int Uid)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        if (Uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(Uid) != 0 || setuid(Uid) != 0))
            _exit(126);
        std::vector<char*> argv;
        for (const std::string& argument : Arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& variable : Environment)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(pipeFds[1]);
    return Testing::CollectChildOutput(pid, pipeFds[0], 120);
}

std::string ReadText(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t Count(const std::string& Text, const std::string& Part)
{
    std::size_t n = 0;
    for (std::size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1))
        ++n;
    return n;
}

TEST(NoHomeStart, TheBrowserWorksWithoutItsLocalDataFolderAndSaysSoOnce)
{
    Testing::TScratchFolder folder;
    // Open to everyone: one case runs as another user.
    std::filesystem::permissions(folder / "", std::filesystem::perms::all);
    const std::string file = folder / "a-file";
    std::ofstream(file) << "x";
    const char* asan = std::getenv("ASAN_OPTIONS");
    struct TCase {
        const char* What;
        std::vector<std::string> Environment;
        int Uid;
    };
    const std::vector<TCase> cases = {
        {"home is a file", {"HOME=" + file}, -1},
        {"data folder inside a file", {"HOME=" + (folder / ""), "XDG_DATA_HOME=" + file + "/data"}, -1},
        {"no HOME, the passwd home missing", {}, 65534},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Uid >= 0 && geteuid() != 0) {
            std::cout << "skipped (needs root to run as nobody): " << c.What << "\n";
            continue;
        }
        const std::string test = folder / ("test" + std::to_string(n++));
        std::filesystem::create_directory(test);
        std::filesystem::permissions(test, std::filesystem::perms::all);
        std::vector<std::string> environment = c.Environment;
        for (const std::string& variable : std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "PALVORO_OMBRIX_TEST_DIR=" + test, "TMPDIR=" + test,
              "XDG_RUNTIME_DIR=" + test, "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"})
            environment.push_back(variable);
        const TStartRun run = Start({PALVORO_OMBRIX_PROGRAM, "/NS", PALVORO_DEMO_STUDY}, environment, c.Uid);
        EXPECT_FALSE(run.TimedOut) << run.Output;
        EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << run.Output;
        EXPECT_EQ(Count(run.Output, "no local data folder"), 1u) << run.Output;
        EXPECT_EQ(Count(run.Output, "Internal error"), 0u) << run.Output;
        EXPECT_NE(ReadText(test + "/state.txt").find("title Palvoro Ombrix v3.62 - [Demo]"), std::string::npos)
            << run.Output;
    }
    EXPECT_FALSE(std::filesystem::exists("/nonexistent"));
}

} // namespace
