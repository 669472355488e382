// The main window offscreen: opening through the six checks and their mends, the open loop, the
// command line, drops and the reopen list.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include <gtest/gtest.h>

#include "errorreport/ProgramIdentity.h"
#include "fileutils/File.h"
#include "ombrix/Forms.h"
#include "ombrix/MainForm.h"
#include "ombrix/ReopenList.h"
#include "fileutils/FileUtils.h"
#include "ombrix/Settings.h"
#include "palvoro/container/Study.h"
#include "platform/Registry.h"
#include "tests/ombrix/OmbrixTesting.h"
#include "tests/palvoro/StudyTesting.h"

using namespace PalvoroImpl::StudyFormat;

namespace {

// Opens studies through the main window by direct call, dialog, command line, drop and reopen
// list, and compares the window, the stored history and the recorded boxes afterwards. Recorder
// takes the place of the user: it notes boxes and dialogs and gives the dialogs their Answers in
// order. Faulty studies are made by overwriting bytes in a copy of the sample or by building small
// files from text. A successful open replaces the study, the caption and the tree and heads the
// history, while a refused one shows a single box and must leave all of that as it was.
const std::string Sample = PALVORO_DEMO_STUDY;

class MainFormTest : public ::testing::Test {
protected:
    // The arguments belong to the whole process, so those of an earlier test are cleared here. The
    // window already exists by now, but the arguments count only once Initialize runs.
    void SetUp() override { Ombrix::SetArguments({}); }

    std::string Copy(const std::string& Name)
    {
        // Tests that change or lock a study work on a copy, so the shared sample stays intact.
        // copy_file throws if the target exists, so a name serves once per test.
        const std::string target = Folder / Name;
        std::filesystem::copy_file(Sample, target);
        return target;
    }
    std::string Title() const { return MForm->windowTitle().toStdString(); }
    std::vector<std::string> TopCaptions() const
    {
        std::vector<std::string> captions;
        for (int i = 0; i < MForm->StudyView()->topLevelItemCount(); ++i)
            captions.push_back(MForm->StudyView()->topLevelItem(i)->text(0).toStdString());
        return captions;
    }
    std::string History(int Index) const
    {
        platform::Registry registry;
        registry.OpenKey("\\Software\\Palvoro\\Ombrix\\File History", true);
        return registry.ReadString("H" + std::to_string(Index)).value_or("<none>");
    }

    // The order of these members matters: the registry, the folder and the recorder are built
    // before the window and destroyed after it, so the window never runs without them.
    Testing::TFreshRegistry Registry;
    Testing::TScratchFolder Folder;
    Testing::TBoxRecorder Recorder;
    std::unique_ptr<Ombrix::TMainForm> MForm = std::make_unique<Ombrix::TMainForm>();
};

TEST_F(MainFormTest, OpensTheSampleWithCaptionTreeAndHistory)
{
    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(Sample)));
    EXPECT_EQ(Title(), Shell::GetProgramTitle() + " - [Demo]");
    EXPECT_EQ(TopCaptions(), (std::vector<std::string>{"Documentation", "The survey", "Other study materials", "Datasets",
                                                        "Variable groups", "Other materials", "External resources"}));
    EXPECT_EQ(History(0), Sample);
    EXPECT_EQ(MForm->ReopenMenu()->actions().size(), 1);
    EXPECT_EQ(MForm->ReopenMenu()->actions()[0]->shortcut(), QKeySequence("Ctrl+L"));
    // The streamed part is evaluated only when the check fails, that is, when there is a box;
    // front() on an empty list would be undefined.
    EXPECT_TRUE(Recorder.Boxes.empty()) << Recorder.Boxes.front();
    // The first node is selected and its page shown.
    EXPECT_EQ(MForm->TitleLabel()->text().toStdString(), "Documentation");
}

// Opening holds the main thread: the progress form paints as each stage of the open ends (the
// study read, its two templates, its tree built, the tree shown), not only when it is shown.
TEST_F(MainFormTest, TheProgressFormPaintsAsTheOpeningGoesThroughItsStages)
{
    Testing::TProgressFormWatch watch;
    int beforeTheTree = 0;
    // Counts the paints that come while the tree is still empty, which splits the total in two.
    // With five paints before the tree is shown and one after it, Paints is 6 and the difference
    // below is 1.
    watch.OnPaint = [&] { beforeTheTree += MForm->StudyView()->topLevelItemCount() == 0 ? 1 : 0; };
    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(Sample)));
    EXPECT_EQ(watch.Shows, 1);
    EXPECT_GE(beforeTheTree, 5) << "shown, then the four stages before the tree is shown";
    EXPECT_GE(watch.Paints - beforeTheTree, 1) << "once the tree is shown";
}

// A wide study's tree is read and shown node by node: the form paints on through both, at a
// frame each percent of them, not only between the stages.
TEST_F(MainFormTest, TheProgressFormPaintsThroughTheTreeOfAWideStudy)
{
    // At 400 variables each percent covers four of them, so there are enough steps for a frame at
    // every percent of the reading and again of the showing.
    constexpr int Variables = 400;
    std::string source = "dataset 1 cases 1\n";
    // Gives each variable its own number and name, such as "var 7 numeric N7", and one value, to
    // match the single case of the dataset.
    for (int v = 1; v <= Variables; ++v)
        source += "var " + std::to_string(v) + " numeric N" + std::to_string(v) + "\n values 1\n";
    const std::string file = Folder / "wide.Palvoro";
    Testing::BuildStudyFile(file, source + "end\n");
    Testing::TProgressFormWatch watch;
    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(file)));
    EXPECT_EQ(watch.Shows, 1);
    // A hundred percent of the variables read, and a hundred of the items made.
    EXPECT_GE(watch.Paints, 200) << "the tree is read or shown unpainted";
    EXPECT_TRUE(Recorder.Boxes.empty()) << Recorder.Boxes.front();
}

TEST_F(MainFormTest, AboutShowsTheAboutBoxModallyUntilEscape)
{
    auto shown = std::make_shared<std::string>("<no modal box>");
    // trigger() below returns only after the modal box has closed, so the look at the box is
    // queued first and runs inside the box's own event loop. The text is shared with the lambda so
    // that it stays alive however late the timer fires.
    QTimer::singleShot(0, [shown] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        *shown = modal->objectName().toStdString();
        // Any other modal box is closed rather than left open; otherwise trigger() would never
        // return and the test would hang instead of failing.
        if (qobject_cast<Ombrix::TAboutForm*>(modal) == nullptr) {
            modal->close();
            return;
        }
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(modal, &escape);
    });
    MForm->AboutAction()->trigger();
    // If no box came up, the timer has not fired yet. It fires here, finds no modal widget and
    // leaves "<no modal box>" for the check to report.
    QCoreApplication::processEvents();
    EXPECT_EQ(*shown, "AboutForm");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Recorder.Boxes.empty());
}

struct TCheckCase {
    const char* Key;
    std::function<std::string(MainFormTest&, Testing::TScratchFolder&)> Make;
};

TEST_F(MainFormTest, EachFailedCheckShowsItsOneBoxAndLeavesTheOpenStudy)
{
    // A good study is opened first, so each refusal can be measured against a study, a caption and
    // a history that must not change.
    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(Sample)));
    Palvoro::TStudy* open = MForm->Study();
    // Makes a fresh copy and overwrites bytes at one offset, so each faulty study differs from a
    // good one in a single field.
    auto poked = [this](const char* Name, std::int64_t Offset, const std::string& Bytes) {
        const std::string file = Copy(Name);
        Testing::Poke(file, Offset, Bytes);
        return file;
    };
    // The copies are as long as the sample, so recording size + 1 claims one byte more than is
    // there: a file of 1000 bytes that records 1001 counts as truncated.
    const std::int64_t size = static_cast<std::int64_t>(std::filesystem::file_size(Sample));
    // Make runs inside the loop, not while the table is built, so each file is created just before
    // it is opened.
    const struct {
        const char* Key;
        std::function<std::string()> Make;
    } cases[] = {
        {"STUDY_NOT_FOUND", [&] { return Folder / "missing.Palvoro"; }},
        {"NOT_A_PALVORO_STUDY",
         [&] {
             Testing::WriteWholeFile(Folder / "text.Palvoro", "just text");
             return Folder / "text.Palvoro";
         }},
        {"STUDY_TRUNCATED", [&] { return poked("short.Palvoro", RecordedSizeOffset, Testing::LE(size + 1, 6)); }},
        {"STUDY_CORRUPTED", [&] { return poked("bad.Palvoro", Testing::SecondHeaderField(StatusOffset), "\x02"); }},
        {"INCOMPATIBLE_STUDY_VERSION",
         [&] { return poked("old.Palvoro", Testing::SecondHeaderField(FormatVersionOffset), Testing::LE(200400, 4)); }},
    };
    for (const auto& c : cases) {
        Recorder.Boxes.clear();
        const std::string file = c.Make();
        EXPECT_FALSE(MForm->OpenStudy(FileUtils::TFileName(file))) << c.Key;
        // The whole list is compared, so a second box for the same fault fails as well as a wrong
        // one.
        EXPECT_EQ(Recorder.Boxes, std::vector<std::string>{Testing::CommonMessage(c.Key, file)}) << c.Key;
        EXPECT_EQ(MForm->Study(), open) << c.Key;
        EXPECT_EQ(Title(), Shell::GetProgramTitle() + " - [Demo]") << c.Key;
        EXPECT_EQ(History(0), Sample) << c.Key;
        // A refused file must not enter the history, not even behind the sample.
        EXPECT_EQ(History(1), "<none>") << c.Key;
    }
    // Held by another program that shares nothing.
    const std::string held = Copy("held.Palvoro");
    // The writer stays open to the end of the test and shares nothing, which is what makes the
    // open fail. The file itself is a good copy, so the caption could not tell whether it had been
    // opened; the study pointer can.
    FileUtils::TFile writer(held, FileUtils::TFile::READWRITE, FileUtils::TFile::SHARE_NONE);
    Recorder.Boxes.clear();
    EXPECT_FALSE(MForm->OpenStudy(FileUtils::TFileName(held)));
    EXPECT_EQ(Recorder.Boxes, std::vector<std::string>{Testing::CommonMessage("STUDY_ALREADY_OPEN", held)});
    EXPECT_EQ(MForm->Study(), open);
}

TEST_F(MainFormTest, AnotherPathToTheOpenStudyChangesNothing)
{
    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(Sample)));
    Palvoro::TStudy* open = MForm->Study();
    std::filesystem::create_symlink(Sample, Folder / "link.Palvoro");
    // Leaves the sample's folder and comes back into it, which works only because that folder is
    // called "samples". The result is another spelling of the same path, without a link.
    const std::string roundabout =
        std::filesystem::path(Sample).parent_path().string() + "/../samples/" + std::filesystem::path(Sample).filename().string();
    int changes = 0;
    MForm->ReopenList().OnChange = [&] { ++changes; };
    for (const std::string& other : {Folder / "link.Palvoro", roundabout}) {
        // Opening the study that is already open counts as success, yet the study object is kept,
        // the list reports no change and the history keeps the first spelling.
        EXPECT_TRUE(MForm->OpenStudy(FileUtils::TFileName(other))) << other;
        EXPECT_EQ(MForm->Study(), open);
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(History(0), Sample);
}

TEST_F(MainFormTest, TemplateFaultsAreMendedNotFatal)
{
    // Builds a study with one dataset and puts the given template text in front of it, so the
    // three files differ only in their template.
    const auto study = [this](const std::string& Name, const std::string& Psd) {
        const std::string file = Folder / Name;
        Testing::BuildStudyFile(file, Psd + "dataset 1 cases 2\n  file-name d.dat\n  var 1 numeric x\nend\n");
        return file;
    };
    // The element oops is never closed, so the template is not well-formed XML.
    const std::string unreadable =
        study("unreadable.Palvoro", "psd PALVORO_TAVRANE_EMBEDDED_TEMPLATE\n<Templates><oops>\nend\n");
    const std::string unnamed = study("unnamed.Palvoro",
                                      "psd PALVORO_TAVRANE_EMBEDDED_RESDESC_TEMPLATE\n"
                                      "<ResDescTemplates Version=\"1.0\"><Template Name=\"\"/></ResDescTemplates>\nend\n");
    // The text starts with a zero byte and so counts as empty. An empty template is treated as
    // absent, without a box.
    const std::string emptyText = study("empty-text.Palvoro", "psd-hex PALVORO_TAVRANE_EMBEDDED_TEMPLATE 00 41\n");

    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(unreadable)));
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    // rfind with position 0 matches only at the start of the box. What follows the blank line is
    // the detail of the fault, which is not pinned down here.
    EXPECT_EQ(Recorder.Boxes[0].rfind(Testing::CommonMessage("INVALID_STUDY_TEMPLATE", unreadable) + "\n\n", 0), 0u)
        << Recorder.Boxes[0];
    // The faulty template is dropped and the study opens without it; its tree then has the
    // datasets alone.
    EXPECT_EQ(MForm->StudyTemplates(), nullptr);
    EXPECT_EQ(TopCaptions(), std::vector<std::string>{"Datasets"});

    Recorder.Boxes.clear();
    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(unnamed)));
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    EXPECT_EQ(Recorder.Boxes[0].rfind(Testing::CommonMessage("INVALID_RESDESC_TEMPLATE", unnamed) + "\n\n", 0), 0u)
        << Recorder.Boxes[0];
    EXPECT_EQ(MForm->ResDescStudyTemplates(), nullptr);

    Recorder.Boxes.clear();
    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(emptyText)));
    EXPECT_TRUE(Recorder.Boxes.empty());
    EXPECT_EQ(MForm->StudyTemplates(), nullptr);

}

TEST_F(MainFormTest, OpenLoopShowsTheDialogUntilAStudyOpensAndRemembersItsFolder)
{
    Testing::WriteWholeFile(Folder / "text.Palvoro", "not a study");
    // The first answer is refused, so the dialog must come again and take the second.
    Recorder.Answers = {Folder / "text.Palvoro", Sample};
    MForm->OpenActionExecute();
    const std::string program = FileUtils::GetProgramFolder().GetFullName();
    const std::string sampleFolder = std::filesystem::path(Sample).parent_path().string();
    // The second dialog starts in the folder of the refused file, so a folder is remembered even
    // when its file does not open. parent_path() of Folder / "x" gives that folder without a
    // trailing slash.
    EXPECT_EQ(Recorder.Dialogs, (std::vector<std::string>{"dialog " + program, "dialog " + std::filesystem::path(Folder / "x").parent_path().string()}));
    EXPECT_EQ(Recorder.Boxes, std::vector<std::string>{Testing::CommonMessage("NOT_A_PALVORO_STUDY", Folder / "text.Palvoro")});
    ASSERT_NE(MForm->Study(), nullptr);
    platform::Registry registry;
    registry.OpenKey("\\Software\\Palvoro\\Ombrix\\Last Dir", false);
    EXPECT_EQ(registry.ReadString("Palvoro"), sampleFolder);
}

TEST_F(MainFormTest, StartWithoutAStudyOffersTheDialogAndStaysEmptyOnCancel)
{
    // No answers are set, so the one dialog is cancelled and must not be shown again.
    MForm->Initialize();
    EXPECT_FALSE(Ombrix::IsMainFormInitializing());
    EXPECT_EQ(Recorder.Dialogs.size(), 1u);
    EXPECT_EQ(MForm->Study(), nullptr);
    EXPECT_EQ(Title(), Shell::GetProgramTitle());
    EXPECT_TRUE(MForm->TitleLabel()->text().isEmpty());
    // An empty reopen list disables its menu.
    EXPECT_FALSE(MForm->ReopenMenu()->isEnabled());
}

TEST_F(MainFormTest, CommandLineOpensTheFirstByNameElseTheDialog)
{
    Testing::WriteWholeFile(Folder / "A.txt", "not a study");
    // The files are taken from a sorted set, not in the order given here, so which one comes first
    // depends on where the scratch folder lies.
    Ombrix::SetArguments({Sample, Folder / "A.txt"});
    // The sample's folder sorts after the scratch folder only by accident; take the order as set.
    const Ombrix::TFileNameSet files = Ombrix::GetFileParameters();
    const bool textFirst = files.begin()->GetFullName() == Folder / "A.txt";
    MForm->Initialize();
    // With the text file first, its refusal gives one box and then the dialog, and the sample
    // behind it is not tried. With the sample first, no dialog appears.
    if (textFirst) {
        EXPECT_EQ(Recorder.Boxes.size(), 1u);
        EXPECT_EQ(Recorder.Dialogs.size(), 1u);
    } else {
        EXPECT_TRUE(Recorder.Dialogs.empty());
        ASSERT_NE(MForm->Study(), nullptr);
    }
    Ombrix::SetArguments({});
}

TEST_F(MainFormTest, OfThreeDroppedFilesOnlyTheFirstIsOpened)
{
    Testing::WriteWholeFile(Folder / "one.txt", "1");
    Testing::WriteWholeFile(Folder / "two.txt", "2");
    QMimeData data;
    // The only real study comes last, so a window that went on past the first file would end up
    // with a study open.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Folder / "one.txt")),
                  QUrl::fromLocalFile(QString::fromStdString(Folder / "two.txt")),
                  QUrl::fromLocalFile(QString::fromStdString(Sample))});
    // The event only points to the data, so data must live until the drop is handled. The call
    // goes through QObject because QWidget makes event() protected; being virtual, it still
    // reaches the window's own handler.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: a drop outside a drag would be dropped by the application object.
    static_cast<QObject*>(MForm.get())->event(&drop);
    EXPECT_EQ(Recorder.Boxes, std::vector<std::string>{Testing::CommonMessage("NOT_A_PALVORO_STUDY", Folder / "one.txt")});
    EXPECT_EQ(MForm->Study(), nullptr);
}

TEST_F(MainFormTest, ReopenEntriesOpenAreDroppedWhenGoneAndStayWhenNoStudy)
{
    Testing::WriteWholeFile(Folder / "text.Palvoro", "not a study");
    // A new entry goes to the front, so after the two calls the text file is item 0 and the
    // missing file item 1.
    MForm->ReopenList().Add(Folder / "gone.Palvoro");
    MForm->ReopenList().Add(Folder / "text.Palvoro");
    ASSERT_EQ(MForm->ReopenMenu()->actions().size(), 2);
    MForm->HistoryItemClick(MForm->ReopenMenu()->actions()[0]);
    EXPECT_EQ(Recorder.Boxes,
              std::vector<std::string>{Testing::CommonMessage("NOT_A_PALVORO_STUDY", Folder / "text.Palvoro")});
    // The file exists, so its entry stays although it is no study.
    EXPECT_EQ(MForm->ReopenList().Count(), 2);
    Recorder.Boxes.clear();
    MForm->HistoryItemClick(MForm->ReopenMenu()->actions()[1]);
    // A missing file gets the reopen list's own message here, not the STUDY_NOT_FOUND of a direct
    // open.
    EXPECT_EQ(Recorder.Boxes,
              std::vector<std::string>{Testing::CommonMessage("REOPEN_LIST_STUDY_NOT_FOUND", Folder / "gone.Palvoro")});
    EXPECT_EQ(MForm->ReopenList().Count(), 1);
    EXPECT_EQ(MForm->ReopenMenu()->actions().size(), 1);
    // The entry is gone from the stored history too, not only from the menu.
    EXPECT_EQ(History(1), "<none>");
    // An entry whose file exists opens.
    MForm->ReopenList().Add(Sample);
    MForm->HistoryItemClick(MForm->ReopenMenu()->actions()[0]);
    EXPECT_NE(MForm->Study(), nullptr);
}

// A study the system does not reach now (here behind 41 links, one past its bound; a folder the
// user may not search alike) is no study that is gone: the open says why, and the entry stays.
TEST_F(MainFormTest, AReopenEntryTheSystemDoesNotReachStaysWithTheSystemsReason)
{
    std::string link = Sample;
    // Each link points to the one before it: link0 to the sample, link1 to link0, up to link40.
    // Opening link40 therefore has to follow 41 links.
    for (int i = 0; i < 41; ++i) {
        const std::string next = Folder / ("link" + std::to_string(i) + ".Palvoro");
        ASSERT_EQ(::symlink(link.c_str(), next.c_str()), 0);
        link = next;
    }
    MForm->ReopenList().Add(link);
    MForm->HistoryItemClick(MForm->ReopenMenu()->actions()[0]);
    ASSERT_EQ(Recorder.Boxes.size(), 1u);
    // The system's own text for the error must appear in the box. Only that part is looked for, so
    // the wording around it is free.
    EXPECT_NE(Recorder.Boxes[0].find(std::strerror(ELOOP)), std::string::npos) << Recorder.Boxes[0];
    EXPECT_EQ(MForm->ReopenList().Count(), 1);
    EXPECT_EQ(MForm->Study(), nullptr);
}

TEST_F(MainFormTest, AForeignProcessReloadsTheListItsOwnOnlyRebuilds)
{
    {
        platform::Registry registry;
        registry.OpenKey("\\Software\\Palvoro\\Ombrix\\File History", true);
        // Writing straight to the registry leaves the window's list in memory unaware of the
        // entry, just as a write by another process would.
        registry.WriteString("H0", "/elsewhere/other.Palvoro");
    }
    // With the window's own process number the menu is rebuilt from the list in memory, which is
    // still empty.
    MForm->ReopenListMessage(Ombrix::TMainForm::ProcessID());
    EXPECT_TRUE(MForm->ReopenMenu()->actions().isEmpty());
    // Any number but its own counts as foreign, so the list is read again from the registry and
    // the entry appears.
    MForm->ReopenListMessage(Ombrix::TMainForm::ProcessID() + 1);
    ASSERT_EQ(MForm->ReopenMenu()->actions().size(), 1);
    // The item's index serves as its access key in front of the path. The file need not exist for
    // its entry to be listed.
    EXPECT_EQ(MForm->ReopenMenu()->actions()[0]->text().toStdString(), "&0 /elsewhere/other.Palvoro");
    EXPECT_TRUE(MForm->ReopenMenu()->isEnabled());
}

} // namespace
