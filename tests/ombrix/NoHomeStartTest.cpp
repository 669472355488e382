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
#include <utility>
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

// The program's folder (the programs and the language files beside them) and the sample study,
// copied into Folder and open to every user: the build may sit where another user cannot reach
// it (a checkout in root's 0700 home). Returns the copied program and study.
std::pair<std::string, std::string> CopyForEveryone(const std::string& Folder)
{
    namespace fs = std::filesystem;
    const fs::path program(PALVORO_OMBRIX_PROGRAM);
    const fs::path bin = fs::path(Folder) / "bin";
    fs::create_directory(bin);
    for (const fs::directory_entry& entry : fs::directory_iterator(program.parent_path()))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), bin / entry.path().filename());
    const fs::path study = fs::path(Folder) / fs::path(PALVORO_DEMO_STUDY).filename();
    fs::copy_file(PALVORO_DEMO_STUDY, study);
    for (const fs::path& path : {bin, study})
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    for (const fs::directory_entry& entry : fs::directory_iterator(bin))
        fs::permissions(entry.path(), fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    return {(bin / program.filename()).string(), study.string()};
}

// Whether every folder above Path lets other users pass.
bool ReachableByEveryone(const std::string& Path)
{
    namespace fs = std::filesystem;
    for (fs::path at = fs::path(Path).parent_path(); !at.empty(); at = at.parent_path()) {
        if ((fs::status(at).permissions() & fs::perms::others_exec) == fs::perms::none)
            return false;
        if (at == at.root_path())
            break;
    }
    return true;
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
        if (c.Uid >= 0 && !ReachableByEveryone(folder / "")) {
            std::cout << "skipped (the scratch folder " << (folder / "") << " lies in a folder other users cannot enter; "
                      << "set TMPDIR to one they can): " << c.What << "\n";
            continue;
        }
        const std::string test = folder / ("test" + std::to_string(n++));
        std::filesystem::create_directory(test);
        std::filesystem::permissions(test, std::filesystem::perms::all);
        std::vector<std::string> environment = c.Environment;
        for (const std::string& variable : std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", "PALVORO_OMBRIX_TEST_DIR=" + test, "TMPDIR=" + test,
              "XDG_RUNTIME_DIR=" + test, "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"})
            environment.push_back(variable);
        // Another user runs a copy in the scratch folder, which that user can reach.
        const auto [program, study] = c.Uid >= 0 ? CopyForEveryone(test)
                                                 : std::pair<std::string, std::string>(PALVORO_OMBRIX_PROGRAM,
                                                                                       PALVORO_DEMO_STUDY);
        const TStartRun run = Start({program, "/NS", study}, environment, c.Uid);
        EXPECT_NE(WIFEXITED(run.Status) ? WEXITSTATUS(run.Status) : 0, 127)
            << "the program could not be started as uid " << c.Uid << ": " << program;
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
