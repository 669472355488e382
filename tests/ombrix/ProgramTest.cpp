// The real program under xvfb: start-up with its exit codes, the screen check, the language
// databases, and a non-study argument; the program's test mode logs its boxes and dialogs and
// leaves state.txt and window.png. Run by the CTest entry ombrix_program; each run has an X server
// of its own, which ends with it.
#include <sys/wait.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/ombrix/OmbrixTesting.h"
#include "tests/ombrix/XServer.h"

namespace {

// A file that does not exist reads as "", which the tests use to show that no log or state was
// written.
std::string ReadFile(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built program as a child process in a scratch folder and judges it by its exit code and
// the files it leaves there. That folder is at once the working directory, the test directory and
// the parent of the XDG folders.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test's body from running, so no program is started
        // outside that entry.
        if (std::getenv("PALVORO_XVFB_RUNS") == nullptr)
            GTEST_SKIP() << "runs under xvfb in the CTest entry ombrix_program";
        for (const char* name : {"config/Palvoro", "data", "runtime"})
            std::filesystem::create_directories(Folder.Path() + "/" + name);
        std::filesystem::permissions(Folder.Path() + "/runtime", std::filesystem::perms::owner_all);
    }

    // Exit code of the program on a screen of Width x Height, an X server of its own.
    int Run(const std::string& Arguments, int Width = 1280, int Height = 1024,
            const std::string& Program = PALVORO_OMBRIX_PROGRAM)
    {
        // Declared before the command, so the server is there until the program has ended and its
        // status is read.
        const Testing::TXServer server(Width, Height);
        if (server.Display().empty()) {
            ADD_FAILURE() << "Xvfb did not start";
            // No exit code is negative, so this can't be taken for a result of the program.
            return -1;
        }
        const std::string& f = Folder.Path();
        // QT_QPA_PLATFORM is removed so that an inherited "offscreen" can't keep the program off
        // the X server. Leak detection is off because a leak report would change the exit code.
        // Paths stand in single quotes and so must not contain one; Arguments go to the shell as
        // they are, so callers quote them. Each run overwrites output.txt.
        const std::string command = "cd '" + f + "' && env -u QT_QPA_PLATFORM -u XAUTHORITY DISPLAY=" +
                                    server.Display() + " PALVORO_OMBRIX_TEST_DIR='" + f +
                                    "' ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME='" + f + "/config' XDG_DATA_HOME='" + f +
                                    "/data' XDG_RUNTIME_DIR='" + f + "/runtime' '" + Program + "' " + Arguments + " > '" +
                                    f + "/output.txt' 2>&1";
        const int status = std::system(command.c_str());
        // After a crash this gives -1, or the shell's 128 plus the signal, such as 139 for
        // SIGSEGV. The tests expect neither.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Log() const { return ReadFile(Folder.Path() + "/log.txt"); }
    std::string State() const { return ReadFile(Folder.Path() + "/state.txt"); }
    std::string Ini() const { return ReadFile(Folder.Path() + "/config/Palvoro/Registry.ini"); }

    // The captions of the top-level items, and whether each item's row holds text pixels.
    void CheckRows(const std::vector<std::string>& Captions)
    {
        const QImage picture(QString::fromStdString(Folder.Path() + "/window.png"));
        // A failed ASSERT leaves only this function; the test that called it goes on.
        ASSERT_FALSE(picture.isNull());
        std::vector<std::string> shown;
        std::istringstream lines(State());
        // The whole line must match, so lines such as the title are passed over. "item 3 x=4 y=60
        // w=200 h=17 caption=Datasets" gives 4, 60, 200, 17 and "Datasets"; the caption runs to
        // the end of the line, spaces included.
        const std::regex item(R"(item \d+ x=(\d+) y=(\d+) w=(\d+) h=(\d+) caption=(.*))");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (!std::regex_match(line, m, item))
                continue;
            shown.push_back(m[5]);
            const int x = std::stoi(m[1]), y = std::stoi(m[2]), w = std::stoi(m[3]), h = std::stoi(m[4]);
            // Text pixels: far from the row's most common colour.
            std::map<QRgb, int> counts;
            for (int py = y; py < y + h; ++py)
                for (int px = x; px < x + w; ++px)
                    ++counts[picture.pixel(px, py)];
            QRgb background = 0;
            int most = 0;
            // With two equally common colours the one with the lower value is kept, since only a
            // greater count replaces it.
            for (auto [colour, n] : counts)
                if (n > most) {
                    most = n;
                    background = colour;
                }
            int text = 0;
            // The row's first 40 pixels help to find the background but are not searched for text.
            for (int py = y; py < y + h; ++py)
                for (int px = x + 40; px < x + w; ++px) {
                    const QRgb p = picture.pixel(px, py);
                    // The three channel differences are added up: black on white gives 765 and
                    // counts, while a light grey of 230 on white gives 75 and does not.
                    if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                            std::abs(qBlue(p) - qBlue(background)) >
                        200)
                        ++text;
                }
            EXPECT_GT(text, 15) << line;
        }
        // Compares order and number as well, so an extra or a lacking top-level item fails here.
        EXPECT_EQ(shown, Captions);
    }

    // Each test gets a new fixture and so a new folder. Runs within one test share it, so files of
    // the first run are still there in the second unless removed.
    Testing::TTempFolder Folder;
};

TEST_F(ProgramTest, OpensTheSampleInEnglishAndNorwegian)
{
    // The macro is joined to the literals around it, and the inner quotes keep a path with spaces
    // one argument for the shell.
    EXPECT_EQ(Run("/NS '" PALVORO_DEMO_STUDY "'"), 0) << ReadFile(Folder.Path() + "/output.txt");
    // The line break in the searched text pins the end of the title, so nothing may follow
    // "[Demo]".
    EXPECT_NE(State().find("title Palvoro Ombrix v3.62 - [Demo]\n"), std::string::npos) << State();
    CheckRows({"Documentation", "The survey", "Other study materials", "Datasets", "Variable groups", "Other materials",
               "External resources"});
    EXPECT_NE(Ini().find("H0=sz:" PALVORO_DEMO_STUDY), std::string::npos) << Ini();
    EXPECT_EQ(Log(), "");

    // Removed so that the checks below can't pass on the state left by the first run.
    std::filesystem::remove(Folder.Path() + "/state.txt");
    // Appended, so what the first run stored stays. The stream is a temporary, closed at the end
    // of the statement and so before the next run starts.
    std::ofstream(Folder.Path() + "/config/Palvoro/Registry.ini", std::ios::app)
        << "[Software\\Palvoro\\Ombrix]\nLanguage=sz:NO\n";
    // The switch is in lower case here, so both spellings are tried.
    EXPECT_EQ(Run("/ns '" PALVORO_DEMO_STUDY "'"), 0) << ReadFile(Folder.Path() + "/output.txt");
    EXPECT_NE(State().find("title Palvoro Ombrix v3.62 - [Demo]\n"), std::string::npos) << State();
    // The template's own labels stay; the folders take the language's texts.
    CheckRows({"Documentation", "The survey", "Annet studiemateriale", "Datasett", "Variabelgrupper", "Annet materiale",
               "Eksterne ressurser"});
}

TEST_F(ProgramTest, AWorkAreaBelow550By333EndsWithOne)
{
    // One pixel too narrow, with the height just enough; the run below has the exact limit and
    // must start.
    EXPECT_EQ(Run("/NS", 549, 333), 1);
    EXPECT_NE(Log().find("550 by 333"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("dialog"), std::string::npos) << Log();
    // Cleared so that the last check, which wants the message absent, doesn't find the first run's
    // text.
    std::filesystem::remove(Folder.Path() + "/log.txt");
    EXPECT_EQ(Run("/NS", 550, 333), 0) << Log();
    EXPECT_EQ(Log().find("550 by 333"), std::string::npos) << Log();
}

TEST_F(ProgramTest, MissingLanguageDatabasesEndWithThree)
{
    const std::string lonely = Folder.Path() + "/lonely/palvoro-ombrix";
    std::filesystem::create_directories(Folder.Path() + "/lonely");
    // Only the executable is copied, so the new folder has no language databases beside it.
    std::filesystem::copy_file(PALVORO_OMBRIX_PROGRAM, lonely);
    EXPECT_EQ(Run("/NS", 1280, 1024, lonely), 3);
    EXPECT_NE(Log().find("box "), std::string::npos) << Log();
    EXPECT_EQ(State(), "");
}

TEST_F(ProgramTest, ANonStudyArgumentShowsItsBoxThenTheDialog)
{
    // Run changes into Folder, so the bare name finds this file, while the box is expected to show
    // its full path.
    std::ofstream(Folder.Path() + "/notes.txt") << "not a study";
    EXPECT_EQ(Run("/NS notes.txt"), 0);
    const std::string log = Log();
    const auto box = log.find("box caption=\"Not a study\" text=\"The file '" + Folder.Path() + "/notes.txt' is not a study.\"");
    const auto dialog = log.find("dialog open");
    EXPECT_NE(box, std::string::npos) << log;
    EXPECT_NE(dialog, std::string::npos) << log;
    // A lacking dialog gives npos, the greatest value, and would pass this comparison; the two
    // checks above rule that out.
    EXPECT_LT(box, dialog) << log;
    // With no study open the title ends after the version, without a bracketed name.
    EXPECT_NE(State().find("title Palvoro Ombrix v3.62\n"), std::string::npos) << State();
}

} // namespace
