// The open study's file as the system has it, in the browser offscreen: a study another program
// rewrites in place while it is open, and a study the user may not read.
#include <QApplication>
#include <QScrollBar>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/core/AnotherUser.h"
#include "tests/ombrix/DataGridTesting.h"
#include "translation/LanguageLoader.h"
#include "translation/ScreenTexts.h"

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
// what it holds now.
TEST_F(StudyOnDiskTest, AStudyRewrittenInPlaceIsSaidChangedOnceAtTheNextStepAndClosed)
{
    OpenShown();
    RewriteInPlace(Study, Other);
    Form->StudyView()->setCurrentItem(FindVariable("V40"));
    QApplication::processEvents();
    EXPECT_EQ(Recorder.Boxes, std::vector<std::string>{Testing::CommonMessage("STUDY_CHANGED", Study)});
    ExpectClosed();

    Recorder.Boxes.clear();
    Open(Study);
    SelectVariable("V40");
    QApplication::processEvents();
    EXPECT_EQ(Model().Cell(0, 39).Text.toStdString(), "20004000");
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
    ASSERT_EQ(::chmod((Folder / "").c_str(), 0755), 0);
    const std::string refused = Build(Source(1), "refused.Palvoro");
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

} // namespace
