// The open study's file as the system has it, in the browser offscreen: a study another program
// rewrites in place while it is open, a study the user may not read, and lock calls that fail
// (or a file another program takes) between the open checks and the open.
#include <QApplication>
#include <QScrollBar>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "ombrix/tree/OpenChecks.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/Study.h"
#include "tests/core/AnotherUser.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/ombrix/DataGridTesting.h"
#include "translation/LanguageLoader.h"
#include "translation/ScreenTexts.h"

namespace {

// The flock seam of this program: while FailingFlock is set, flock calls are counted and the one
// of that number fails with FlockFailure, or, FlockFailure 0, meets the file taken just before by
// another open file that holds it alone, as another program would hold it.
int FailingFlock = 0;
int FlockCalls = 0;
int FlockFailure = 0;
int TakenBy = -1;
std::string TakenFile;

} // namespace

extern "C" int flock(int Fd, int Operation)
{
    if (FailingFlock != 0 && ++FlockCalls == FailingFlock) {
        if (FlockFailure != 0) {
            errno = FlockFailure;
            return -1;
        }
        TakenBy = ::open(TakenFile.c_str(), O_RDONLY | O_CLOEXEC);
        ::syscall(SYS_flock, TakenBy, LOCK_EX | LOCK_NB);
    }
    return static_cast<int>(::syscall(SYS_flock, Fd, Operation));
}

namespace {

// 40 numeric variables of 3 cases, their values First onwards: studies of one size and layout
// whatever First is.
std::string Source(int First)
{
    std::string source = "dataset 1 cases 3\n";
    for (int v = 1; v <= 40; ++v) {
        source += " var " + std::to_string(v) + " numeric V" + (v < 10 ? "0" : "") + std::to_string(v) + "\n  values";
        for (int c = 0; c < 3; ++c)
            source += " " + std::to_string(First + 100 * v + c);
        source += "\n";
    }
    return source + "end\n";
}

// Another program copies Bytes over the file: the same file, truncated and written again.
void RewriteInPlace(const std::string& File, const std::string& Bytes)
{
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;
}

// A study as it lies on a disk: written an hour ago.
void MakeOld(const std::string& File)
{
    const timespec old{std::time(nullptr) - 3600, 0};
    const timespec times[2] = {old, old};
    ASSERT_EQ(::utimensat(AT_FDCWD, File.c_str(), times, 0), 0);
}

std::string CommonBox(const char* Key, const Translation::TPlaceholderValues& Values)
{
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    return "!" + db.GetMessageTitle(Key) + "|" + Translation::FillPlaceholders(db.GetMessageText(Key), Values);
}

class StudyOnDiskTest : public Testing::TDataTab {
protected:
    void TearDown() override
    {
        FailingFlock = 0;
        FlockCalls = 0;
        FlockFailure = 0;
        if (TakenBy >= 0)
            ::close(TakenBy);
        TakenBy = -1;
    }
    // The study of values 10000000 on, shown in the grid with its first variable chosen; the
    // same study with other values beside it.
    void OpenShown()
    {
        Study = Build(Source(10000000), "study.Palvoro");
        Other = Testing::ReadWholeFile(Build(Source(20000000), "other.Palvoro"));
        ASSERT_EQ(Other.size(), std::filesystem::file_size(Study));
        MakeOld(Study);
        Open(Study);
        Form->resize(700, 600);
        Form->show();
        SelectVariable("V01");
        QApplication::processEvents();
        ASSERT_EQ(Model().Cell(0, 0).Text.toStdString(), "10000100");
        ASSERT_TRUE(Recorder.Boxes.empty()) << Recorder.Boxes.front();
    }
    // Nothing of the study is shown any more: the tree, the grid and the caption are empty of it.
    void ExpectClosed()
    {
        EXPECT_EQ(Form->Study(), nullptr);
        EXPECT_EQ(Model().Dataset(), nullptr);
        EXPECT_EQ(Form->StudyView()->topLevelItemCount(), 0);
        EXPECT_EQ(Form->windowTitle().toStdString().find("study"), std::string::npos);
    }

    std::string Study;
    std::string Other;
};

// Copied over in place between two steps in the tree, by a study of the same size: the next step
// says so once, closes the study and shows nothing of either file; opened again, the study shows
// what it holds now. So too where the new version was renamed over it.
TEST_F(StudyOnDiskTest, AStudyRewrittenInPlaceIsSaidChangedOnceAtTheNextStepAndClosed)
{
    OpenShown();
    const std::function<void()> newVersions[] = {
        [&] { RewriteInPlace(Study, Other); },
        [&] { std::filesystem::rename(Build(Source(30000000), "third.Palvoro"), Study); },
    };
    for (const auto& arrive : newVersions) {
        if (Form->Study() == nullptr) {
            Open(Study);
            SelectVariable("V01");
            QApplication::processEvents();
        }
        Recorder.Boxes.clear();
        arrive();
        Form->StudyView()->setCurrentItem(FindVariable("V40"));
        QApplication::processEvents();
        EXPECT_EQ(Recorder.Boxes, std::vector<std::string>{Testing::CommonMessage("STUDY_CHANGED", Study)});
        ExpectClosed();
    }
    Recorder.Boxes.clear();
    Open(Study);
    SelectVariable("V40");
    QApplication::processEvents();
    EXPECT_EQ(Model().Cell(0, 39).Text.toStdString(), "30004000");
    EXPECT_TRUE(Recorder.Boxes.empty()) << Recorder.Boxes.front();
}

// Copied over in place while the grid shows it: the columns scrolled into view for the first time
// read the file, show none of the new values, and the study is said changed once and closed, not
// one box a variable.
TEST_F(StudyOnDiskTest, AStudyRewrittenUnderTheGridShowsNoValueOfTheNewFileAndOneBox)
{
    OpenShown();
    RewriteInPlace(Study, Other);
    QScrollBar* bar = Grid().horizontalScrollBar();
    bar->setValue(bar->maximum());
    Grid().viewport()->repaint();
    for (int column = 30; column < 40; ++column)
        EXPECT_TRUE(Model().Cell(0, column).Text.isEmpty()) << column << ": " << Model().Cell(0, column).Text.toStdString();
    QApplication::processEvents();
    EXPECT_EQ(Recorder.Boxes, std::vector<std::string>{Testing::CommonMessage("STUDY_CHANGED", Study)});
    ExpectClosed();
}

// Cut short (a copy that has only begun): the page of the next step is not built from it.
TEST_F(StudyOnDiskTest, AStudyCutShortIsSaidChangedOnceNotUnreadableVariableByVariable)
{
    OpenShown();
    RewriteInPlace(Study, Other.substr(0, 100));
    Form->StudyView()->setCurrentItem(Form->StudyView()->topLevelItem(0));
    QApplication::processEvents();
    EXPECT_EQ(Recorder.Boxes, std::vector<std::string>{Testing::CommonMessage("STUDY_CHANGED", Study)});
    ExpectClosed();
}

// Removed, renamed or given another mode while open, the study still is the file that was opened:
// it goes on showing what it holds, without a word.
TEST_F(StudyOnDiskTest, AStudyRemovedRenamedOrOfAnotherModeGoesOnShowingItsValues)
{
    OpenShown();
    ASSERT_EQ(::chmod(Study.c_str(), 0400), 0);
    std::filesystem::rename(Study, Folder / "renamed.Palvoro");
    Form->StudyView()->setCurrentItem(FindVariable("V20"));
    QApplication::processEvents();
    std::filesystem::remove(Folder / "renamed.Palvoro");
    Form->StudyView()->setCurrentItem(FindVariable("V40"));
    QApplication::processEvents();
    ASSERT_NE(Form->Study(), nullptr);
    EXPECT_EQ(Model().Cell(2, 39).Text.toStdString(), "10004002");
    EXPECT_TRUE(Recorder.Boxes.empty()) << Recorder.Boxes.front();
}

// A study of mode 000 (another user's, or a shared folder's of mode 600), opened by a user the
// system does not let read it: the system's reason, never "open in another program". A study
// another program holds still is.
TEST_F(StudyOnDiskTest, AStudyTheUserMayNotReadIsSaidUnreadableWithTheSystemsReason)
{
    const Testing::TScratchFolder reachable(Testing::ForAnotherUser);
    ASSERT_EQ(::chmod((reachable / "").c_str(), 0755), 0);
    const std::string refused = reachable / "refused.Palvoro";
    StudyBuilder::BuildStudy(Source(1), refused);
    ASSERT_EQ(::chmod(refused.c_str(), 0), 0);
    {
        const Testing::TFilesAsAnotherUser other;
        EXPECT_FALSE(Form->OpenStudy(FileUtils::TFileName(refused)));
    }
    EXPECT_EQ(Recorder.Boxes, std::vector<std::string>{CommonBox(
                                  "STUDY_NOT_READABLE", {{"%s1", refused}, {"%s2", std::strerror(EACCES) + std::string(".")}})});

    Recorder.Boxes.clear();
    const std::string held = Build(Source(1), "held.Palvoro");
    FileUtils::TFile writer(held, FileUtils::TFile::READWRITE, FileUtils::TFile::SHARE_NONE);
    EXPECT_FALSE(Form->OpenStudy(FileUtils::TFileName(held)));
    EXPECT_EQ(Recorder.Boxes, std::vector<std::string>{Testing::CommonMessage("STUDY_ALREADY_OPEN", held)});
}

// Each lock call of opening a study failing with an error of the disk in turn, the study's own
// second open check among them, and the study taken by another program at each: a message of the
// system, never the error report, and the study opens the next time.
TEST_F(StudyOnDiskTest, ALockCallFailingOrTheStudyTakenAtAnyOpenCheckIsAMessage)
{
    const std::string file = Build(Source(1));
    // The lock calls of the open checks and of the study's own open.
    FailingFlock = -1;
    EXPECT_EQ(Ombrix::FailedOpenCheck(FileUtils::TFileName(file)), nullptr);
    { Palvoro::TStudy study(file, true); }
    const int locks = FlockCalls;
    ASSERT_GE(locks, 7) << "the six checks, five of them opening the file, and the study's open";
    for (const int failure : {EIO, 0})
        for (int failing = 1; failing <= locks; ++failing) {
            SCOPED_TRACE("lock " + std::to_string(failing) + " of " + std::to_string(locks) +
                         (failure != 0 ? " failing" : " meeting the study taken"));
            Form = std::make_unique<Ombrix::TMainForm>();
            Recorder.Boxes.clear();
            FlockCalls = 0;
            FailingFlock = failing;
            FlockFailure = failure;
            TakenFile = file;
            bool opened = true;
            const std::string internal = Testing::InternalErrorText(
                [&] { opened = Form->OpenStudy(FileUtils::TFileName(file)); });
            FailingFlock = 0;
            if (TakenBy >= 0)
                ::close(TakenBy);
            TakenBy = -1;
            EXPECT_EQ(internal, "");
            EXPECT_FALSE(opened);
            ASSERT_EQ(Recorder.Boxes.size(), 1u);
            if (failure != 0)
                EXPECT_NE(Recorder.Boxes[0].find(std::strerror(EIO)), std::string::npos) << Recorder.Boxes[0];
            else
                EXPECT_EQ(Recorder.Boxes[0], Testing::CommonMessage("STUDY_ALREADY_OPEN", file));
            Recorder.Boxes.clear();
            EXPECT_TRUE(Form->OpenStudy(FileUtils::TFileName(file)));
            EXPECT_TRUE(Recorder.Boxes.empty());
        }
}

// The study model itself: a lock call failing at the open is the system's error, named so.
TEST(StudyOnDisk, TheStudysOwnOpenCheckFailingIsAnErrorOfTheSystemNotAnInternalOne)
{
    Testing::TScratchFolder folder;
    const std::string file = folder / "study.Palvoro";
    StudyBuilder::BuildStudy(Source(1), file);
    FlockCalls = 0;
    FailingFlock = 1;
    FlockFailure = EIO;
    int error = 0;
    std::string message;
    const std::string internal = Testing::InternalErrorText([&] {
        try {
            Palvoro::TStudy study(file, true);
        } catch (const Palvoro::EStudyNotOpened& e) {
            error = e.GetSystemError();
            message = e.what();
        }
    });
    FailingFlock = 0;
    FlockFailure = 0;
    EXPECT_EQ(internal, "");
    EXPECT_EQ(error, EIO);
    EXPECT_EQ(message, "The study \"" + file + "\" cannot be read: " + std::strerror(EIO) + ".");
}

} // namespace
