// The Export Datasets dialog offscreen: its first use, the OK rule, colours and timer, the
// sub-folder proposal, its settings, the greyed fixed-column formats; and the checks an OK press
// makes before anything is written.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "core/Progress.h"
#include "core/StringUtils.h"
#include "ombrix/Dialogs.h"
#include "ombrix/export/ExportDatasetsGUI.h"
#include "ombrix/export/ExportFileTypes.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "platform/Registry.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/jovstatexport/StatisticaSetting.h"
#include "tests/ombrix/ExportTesting.h"
#include "tests/ombrix/OmbrixTesting.h"
#include "tests/palvoro/StudyTesting.h"
#include "translation/LanguageLoader.h"

namespace {

using Ombrix::TExportDatasetsForm;
using Testing::LocationVar;

// Drives the Export Datasets dialog offscreen: each test opens a study, sets the form's edits,
// boxes and list from code, and presses OK through its slot or real key events. It then compares
// the form's result, the messages caught by the recorder, the stored settings and the files left
// in a scratch folder. Expected messages are built from the language database, so they follow its
// wording. Answers to questions must be queued in the recorder before OK is pressed. Setting a
// check box from code emits no click, so NewSubFolderCBClick is called by hand after each change
// of that box.
const std::string Sample = PALVORO_DEMO_STUDY;

bool IsRed(QLineEdit* Edit) { return Edit->palette().color(QPalette::Text) == QColor(Qt::red); }

// Goes through the item itself, so the list reports the change as it does for a user's click. No
// slot of the form is called here; the form has to notice by itself.
void Check(QListWidget* List, int Line, bool Checked)
{
    List->item(Line)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

std::string Setting(const std::string& Name)
{
    platform::Registry registry;
    registry.OpenKey("\\Software\\Palvoro\\Common\\Export Datasets", true);
    return registry.ReadString(Name).value_or("<none>");
}

// Gives every test a fresh registry, recorder and folders: Folder takes the study files built
// here, Out the exports, Temp whatever goes to the temporary directory. GoogleTest builds a new
// object per test, so nothing in these members carries over to the next one.
class ExportDatasetsTest : public ::testing::Test {
protected:
    // Temporary files that follow TMPDIR land in a folder of the test's own, where TearDown can
    // look for leftovers.
    void SetUp() override { setenv("TMPDIR", (Temp / "").c_str(), 1); }
    // Runs after the test body even when an ASSERT ended it early, so refused, cancelled and
    // failed exports are held to the same rule: no temporary file may stay behind. The variable
    // belongs to the whole process and is removed before Temp is destroyed.
    void TearDown() override
    {
        Testing::ExpectIdle();
        EXPECT_TRUE(std::filesystem::is_empty(Temp / ""));
        unsetenv("TMPDIR");
    }
    // The form is built on a reference to the study, so tests declare the study before the form;
    // it is then destroyed after it.
    std::unique_ptr<Palvoro::TStudy> Open(const std::string& Name)
    {
        return std::make_unique<Palvoro::TStudy>(FileUtils::TFileName(Name), true);
    }
    // A study of consistent datasets with the given stored file names.
    std::string Fixture(const std::vector<std::string>& Names)
    {
        // Datasets are numbered from 1 in the order of the names. {"a", ""} gives dataset 1 with a
        // file-name line and variable v1, then dataset 2 with variable v2 and no file-name line.
        std::string source;
        int id = 0;
        for (const std::string& name : Names) {
            ++id;
            source += "dataset " + std::to_string(id) + " cases 0\n";
            // An empty name leaves the line out, which makes a dataset without a stored file name
            // rather than a malformed source.
            if (!name.empty())
                source += "  file-name " + name + "\n";
            // Every dataset gets one variable with a location, so the fixed-column formats are not
            // refused for these studies and "no variables" cannot be the cause of a failure.
            source += LocationVar(id, "numeric", "v" + std::to_string(id), 1, 2) + "end\n";
        }
        // The counter gives fixture1.Palvoro, fixture2.Palvoro and so on, so a test that opens
        // several studies never writes over the file of an earlier one.
        const std::string file = Folder / ("fixture" + std::to_string(++MFixtures) + ".Palvoro");
        Testing::BuildStudyFile(file, source);
        return file;
    }

    Testing::TFreshRegistry Registry;
    Testing::TScratchFolder Folder;
    Testing::TScratchFolder Out;
    Testing::TScratchFolder Temp;
    Testing::TExportRecorder Recorder;
    int MFixtures = 0;
};

TEST_F(ExportDatasetsTest, FirstUseOnTheSample)
{
    auto study = Open(Sample);
    TExportDatasetsForm form(*study, true);
    EXPECT_TRUE(form.ExportFolderEdit()->text().isEmpty());
    EXPECT_EQ(form.ExportFormatCB()->currentIndex(), 0);
    // Tests in this file pick formats by their position in the box, so a format added, removed or
    // moved means going through those numbers as well.
    EXPECT_EQ(form.ExportFormatCB()->count(), 12);
    // An ASSERT, because item() returns null past the end and the next lines would dereference it.
    ASSERT_EQ(form.DatasetLB()->count(), 2);
    EXPECT_EQ(form.DatasetLB()->item(0)->text().toStdString(), "persons");
    EXPECT_EQ(form.DatasetLB()->item(1)->checkState(), Qt::Checked);
    EXPECT_FALSE(form.NewSubFolderCB()->isChecked());
    EXPECT_FALSE(form.SubFolderNameEdit()->isEnabled());
    EXPECT_FALSE(form.OKBtn()->isEnabled());
    // Both flags matter: in a QDialog an autoDefault button can take over the Enter key even when
    // it was not made the default one. With both off, Enter in an edit cannot start an export.
    EXPECT_FALSE(form.OKBtn()->isDefault());
    EXPECT_FALSE(form.OKBtn()->autoDefault());
    EXPECT_TRUE(IsRed(form.ExportFolderEdit()));
    // persons has no widths: the fixed-column formats are grey, yet selectable.
    EXPECT_TRUE(form.LocationsInvalid());
    for (int index = 0; index < 12; ++index) {
        // An item without a colour of its own returns an invalid variant, so validity alone tells
        // a greyed entry from a plain one.
        const bool grey = form.ExportFormatCB()->itemData(index, Qt::ForegroundRole).isValid();
        EXPECT_EQ(grey, index == 2 || index == 3 || index == 10) << index;
    }
    EXPECT_EQ(form.ExportFormatCB()->itemText(2).toStdString(),
              Translation::GetCommonLangDB().GetString("SPSS_SYNTAX") + " (*.sps)");
}

TEST_F(ExportDatasetsTest, BrowseStartsAtTheTypedFolderAndTakesTheChosenOne)
{
    auto study = Open(Sample);
    TExportDatasetsForm form(*study, true);
    // Typed is the edit's text before the click, Answer what the folder dialog returns (nothing
    // when cancelled), Start the folder it must be opened at, After the edit's text afterwards,
    // and OK the button's state.
    struct TCase {
        std::string Typed;
        std::optional<std::string> Answer;
        std::string Start;
        std::string After;
        bool OK;
    };
    const std::string good = Out / "";
    const TCase cases[] = {
        {"", good, "", good, true},                            // chosen: the edit takes it, OK follows
        {good, std::nullopt, good, good, true},                // cancelled: the edit keeps its text
        {Out / "missing", std::nullopt, "", Out / "missing", false}, // a folder that is not there starts nowhere
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        form.ExportFolderEdit()->setText(QString::fromStdString(c.Typed));
        std::string caption;
        // Stays in place if the handler is never called, and then matches no expected start. A
        // plain empty string would pass in the cases that expect an empty start.
        std::string start = "<not asked>";
        // The handler captures this iteration's locals by reference, so the previous one is put
        // back straight after the click, before those locals go out of scope.
        const Ombrix::TFolderDialogHandler previous = Ombrix::SetFolderDialogHandler(
            [&](QWidget* Parent, const std::string& Caption, const std::string& Start) {
                EXPECT_EQ(Parent, &form);
                caption = Caption;
                start = Start;
                return c.Answer;
            });
        QTest::mouseClick(form.findChild<QToolButton*>("BrowseBtn"), Qt::LeftButton);
        Ombrix::SetFolderDialogHandler(previous);
        EXPECT_EQ(caption, Translation::GetCommonLangDB().GetString("SPECIFY_EXPORT_FOLDER"));
        // Compares folders without regard to trailing slashes: "/x/y/" becomes "/x/y". The size
        // test keeps the root "/" whole and leaves an empty name empty.
        const auto folder = [](std::string Name) {
            while (Name.size() > 1 && Name.back() == '/')
                Name.pop_back();
            return Name;
        };
        EXPECT_EQ(folder(start), folder(c.Start));
        EXPECT_EQ(form.ExportFolderEdit()->text().toStdString(), c.After);
        EXPECT_EQ(form.OKBtn()->isEnabled(), c.OK);
    }
}

TEST_F(ExportDatasetsTest, TheOKRuleAndTheColours)
{
    auto study = Open(Sample);
    TExportDatasetsForm form(*study, true);
    struct TCase {
        std::string Folder;
        bool SubFolder;
        std::string SubName;
        bool AnyChecked;
        bool OK;
    };
    const std::string good = Out / "";
    // A sub-folder name is refused when blank or when it holds a colon, slash or backslash. ".."
    // and "a*b?" pass this rule; ".." is turned down later, at the OK press, because that folder
    // exists.
    const TCase cases[] = {
        {good, false, "", true, true},          {good, false, "", false, false},
        {Out / "missing", false, "", true, false}, {"", false, "", true, false},
        {good, true, "new", true, true},        {good, true, "  ", true, false},
        {good, true, "a:b", true, false},       {good, true, "a/b", true, false},
        {good, true, "a\\b", true, false},      {good, true, "..", true, true},
        {good, true, "a*b?", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Folder + " | " + c.SubName);
        form.NewSubFolderCB()->setChecked(c.SubFolder);
        form.NewSubFolderCBClick();
        // QLineEdit emits textChanged only when the text differs, and several cases in a row use
        // the same folder. The detour over "?" makes every case go through the form's change
        // handling.
        form.ExportFolderEdit()->setText("?");
        form.ExportFolderEdit()->setText(QString::fromStdString(c.Folder));
        if (c.SubFolder)
            form.SubFolderNameEdit()->setText(QString::fromStdString(c.SubName));
        if (c.AnyChecked)
            form.SelectAllBtnClick();
        else
            form.DeselectAllBtnClick();
        EXPECT_EQ(form.OKBtn()->isEnabled(), c.OK);
        // Typing resets the colour; the next tick makes an unusable text red again.
        EXPECT_FALSE(IsRed(form.ExportFolderEdit()));
        // Calls the timer's slot directly, so the test need not wait for a real tick.
        form.FolderEditTimerTimer();
        EXPECT_EQ(IsRed(form.ExportFolderEdit()), c.Folder != good);
        if (c.SubFolder) {
            // The colour is compared with the rule function itself, which proves that the two
            // agree; the OK column above is written by hand and pins what the rule says.
            EXPECT_EQ(IsRed(form.SubFolderNameEdit()), !Ombrix::IsValidSubFolderName(c.SubName));
        }
    }
    // One check enables OK again.
    form.ExportFolderEdit()->setText(QString::fromStdString(good));
    form.NewSubFolderCB()->setChecked(false);
    form.NewSubFolderCBClick();
    form.DeselectAllBtnClick();
    EXPECT_FALSE(form.OKBtn()->isEnabled());
    // A single item is changed with no slot called, unlike the Select All and Deselect All presses
    // above, so this also proves that the form listens to the list.
    Check(form.DatasetLB(), 1, true);
    EXPECT_TRUE(form.OKBtn()->isEnabled());
}

TEST_F(ExportDatasetsTest, SubFolderProposalMemoryAndSettings)
{
    auto study = Open(Sample);
    {
        TExportDatasetsForm form(*study, true);
        // Three rounds with the box: the first proposes the study's name "Demo"; unchecking
        // empties the edit but "mine" returns on the next check; an edit emptied before unchecking
        // leaves nothing to remember, so "Demo" is proposed again.
        form.NewSubFolderCB()->setChecked(true);
        form.NewSubFolderCBClick();
        EXPECT_EQ(form.SubFolderNameEdit()->text().toStdString(), "Demo");
        form.SubFolderNameEdit()->setText("mine");
        form.NewSubFolderCB()->setChecked(false);
        form.NewSubFolderCBClick();
        EXPECT_TRUE(form.SubFolderNameEdit()->text().isEmpty());
        form.NewSubFolderCB()->setChecked(true);
        form.NewSubFolderCBClick();
        EXPECT_EQ(form.SubFolderNameEdit()->text().toStdString(), "mine");
        form.SubFolderNameEdit()->clear();
        form.NewSubFolderCB()->setChecked(false);
        form.NewSubFolderCBClick();
        form.NewSubFolderCB()->setChecked(true);
        form.NewSubFolderCBClick();
        EXPECT_EQ(form.SubFolderNameEdit()->text().toStdString(), "Demo");
        form.ExportFolderEdit()->setText("not a folder");
        form.ExportFormatCB()->setCurrentIndex(5);
        form.reject();
    }
    // Cancel kept the folder text as typed and the format; the box is no setting.
    EXPECT_EQ(Setting("Export Folder"), "not a folder");
    // The format is kept as a short name, not as its position: index 5 is stored as "dta7", and
    // the second form below finds position 5 from it.
    EXPECT_EQ(Setting("Export Format"), "dta7");
    EXPECT_EQ(Registry.IniText().find("NewSubFolderCB"), std::string::npos) << Registry.IniText();
    TExportDatasetsForm again(*study, true);
    EXPECT_EQ(again.ExportFolderEdit()->text().toStdString(), "not a folder");
    EXPECT_EQ(again.ExportFormatCB()->currentIndex(), 5);
    EXPECT_FALSE(again.NewSubFolderCB()->isChecked());
}

// Builds the log entry expected for a message box: "!", the title, "|", the text. The numbered
// places go first, since replacing a bare "%s" could hit the start of "%s1" and leave a stray "1"
// behind the file name. With {"1", "2"}, "%s1" and "%s2" are filled, then the remaining "%s" takes
// the file.
std::string Box(const char* Key, const std::string& File, const std::vector<std::string>& Numbers = {})
{
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    std::string text = db.GetMessageText(Key);
    for (std::size_t i = 0; i < Numbers.size(); ++i)
        text = ReplaceFirst(text, "%s" + std::to_string(i + 1), Numbers[i]);
    text = ReplaceFirst(text, "%s", File);
    return "!" + db.GetMessageTitle(Key) + "|" + text;
}

TEST_F(ExportDatasetsTest, OKRefusesBeforeAnythingIsMade)
{
    auto sample = Open(Sample);
    {
        // The fixed-column formats on the sample: refused with the format's name.
        TExportDatasetsForm form(*sample, true);
        form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
        form.ExportFormatCB()->setCurrentIndex(2);
        form.OKBtnClick();
        Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
        ASSERT_EQ(Recorder.Log.size(), 1u);
        EXPECT_EQ(Recorder.Log[0], "!" + db.GetMessageTitle("UNSUPPORT_EXPORT_FORMAT") + "|" +
                                       ReplaceFirst(db.GetMessageText("UNSUPPORT_STUDY_EXPORT_FORMAT"), "%s",
                                                    db.GetString("SPSS_SYNTAX")));
        // A sub-folder in the way, a file in its place, or "..": refused.
        form.ExportFormatCB()->setCurrentIndex(0);
        std::filesystem::create_directories(Out / "taken");
        std::ofstream(Out / "file") << "x";
        // The three names stand for an existing folder, an existing plain file and the parent
        // folder. The message is the same for each and shows the path with a slash at its end,
        // even for the file.
        for (const std::string name : {"taken", "file", ".."}) {
            // The form is reused for three presses, so the log is emptied to let the size check
            // count this press alone.
            Recorder.Log.clear();
            form.NewSubFolderCB()->setChecked(true);
            form.NewSubFolderCBClick();
            form.SubFolderNameEdit()->setText(QString::fromStdString(name));
            form.OKBtnClick();
            ASSERT_EQ(Recorder.Log.size(), 1u) << name;
            EXPECT_EQ(Recorder.Log[0], Box("FOLDER_ALREADY_EXISTS", Out / (name + "/"))) << name;
            EXPECT_NE(form.result(), QDialog::Accepted);
        }
    }
    struct TCase {
        const char* Name;
        std::vector<std::string> Stored;
        std::string Expected;
    };
    // The duplicate message names the file both datasets would write and their positions counted
    // from 1. In the other two cases the first dataset is fine, so the bad name must be found in
    // the second one.
    const std::vector<TCase> cases = {
        {"two of one name", {"same", "same"}, Box("DUPLICATE_EXPORT_FILE", Out / "new/same.sav", {"1", "2"})},
        {"a name with a slash", {"fine", "a/b"}, Box("INVALID_DATASET_FILE_NAME", "a/b")},
        {"no name", {"fine", ""}, Box("INVALID_DATASET_FILE_NAME", "")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Recorder.Log.clear();
        auto study = Open(Fixture(c.Stored));
        TExportDatasetsForm form(*study, true);
        form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
        form.NewSubFolderCB()->setChecked(true);
        form.NewSubFolderCBClick();
        form.SubFolderNameEdit()->setText("new");
        form.OKBtnClick();
        ASSERT_EQ(Recorder.Log.size(), 1u);
        EXPECT_EQ(Recorder.Log[0], c.Expected);
        // Every place of the message is filled.
        EXPECT_EQ(Recorder.Log[0].find("%s"), std::string::npos);
        // The names are checked before the sub-folder is created. This also lets every case use
        // the same name "new", which would otherwise be refused as already existing.
        EXPECT_FALSE(std::filesystem::exists(Out / "new"));
        EXPECT_NE(form.result(), QDialog::Accepted);
    }
}

TEST_F(ExportDatasetsTest, ExistingTargetsAreAskedAboutOnceAndNoStops)
{
    // SPSS Syntax writes two files per dataset; the second's data file and the third's command
    // file are in the way.
    ASSERT_NE(Ombrix::GetExportEntry(3), nullptr);
    const std::string question = "?Export Datasets|" +
                                 Translation::GetCommonLangDB().GetString("OVERWRITE_DATASETS_QUESTION") + " [No]";
    // Reads up to the first white space, which is enough for the one-word contents written here. A
    // file that is missing reads as empty and so equals neither "raw" nor "old".
    const auto read = [&](const std::string& Name) {
        std::ifstream in(Out / Name);
        std::string text;
        in >> text;
        return text;
    };
    auto study = Open(Fixture({"first", "second", "third"}));
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // The "No" pass has already written the first dataset. Its files must go, or the "Yes"
        // pass would find them in the way and ask before the first dataset instead of the second.
        for (const char* name : {"first.sps", "first.dat", "third.dat"})
            std::filesystem::remove(Out / name);
        std::ofstream(Out / "second.dat") << "raw";
        std::ofstream(Out / "third.sps") << "old";
        Recorder.Log.clear();
        // One answer is queued for the whole run, and the single log entry checked below shows
        // that no second question came.
        Recorder.Replies = {yes};
        TExportDatasetsForm form(*study, true);
        form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
        form.ExportFormatCB()->setCurrentIndex(2);
        form.OKBtnClick();
        // The first dataset is written before the second is asked about; one answer covers the
        // third as well.
        ASSERT_EQ(Recorder.Log.size(), 1u);
        EXPECT_EQ(Recorder.Log[0], question);
        EXPECT_TRUE(std::filesystem::exists(Out / "first.sps"));
        EXPECT_TRUE(std::filesystem::exists(Out / "first.dat"));
        // Reads as "the old content is still there exactly when the answer was No".
        EXPECT_EQ(read("second.dat") == "raw", !yes);
        EXPECT_EQ(read("third.sps") == "old", !yes);
        EXPECT_EQ(std::filesystem::exists(Out / "third.dat"), yes);
        EXPECT_EQ(form.result() == QDialog::Accepted, yes);
    }
}

} // namespace

namespace {

// Cuts the result to the bytes really read, so a short file gives a shorter string and a missing
// one an empty string; either fails the comparison with an EXPECT message.
std::string Head(const std::string& Name, std::size_t Size)
{
    std::ifstream in(Name, std::ios::binary);
    std::string bytes(Size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(Size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

using Testing::Listing;

TEST_F(ExportDatasetsTest, TheSampleGoesToSavInANewSubFolderNamedAfterTheStudy)
{
    auto study = Open(Sample);
    TExportDatasetsForm form(*study, true);
    form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
    form.NewSubFolderCB()->setChecked(true);
    form.NewSubFolderCBClick();
    ASSERT_EQ(form.SubFolderNameEdit()->text().toStdString(), "Demo");
    ASSERT_TRUE(form.OKBtn()->isEnabled());
    form.OKBtnClick();
    // The part after << is evaluated only when the check fails, that is when the log has an entry,
    // so front() is not called on an empty log.
    EXPECT_TRUE(Recorder.Log.empty()) << Recorder.Log.front();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(Listing(Out / "Demo"), (std::vector<std::string>{"followup.sav", "persons.sav"}));
    for (const char* name : {"followup.sav", "persons.sav"})
        EXPECT_EQ(Head(Out / ("Demo/" + std::string(name)), 4), "$FL2") << name;
    // The settings were kept on the way out; the box was not.
    EXPECT_EQ(Setting("Export Folder"), Out / "");
    EXPECT_EQ(Setting("Export Format"), "sav");

    // The same name again meets the folder the first run made.
    TExportDatasetsForm again(*study, true);
    // Folder and format are not set on this form: it takes them from the settings the first one
    // stored, while the box starts unchecked and has to be set again.
    again.NewSubFolderCB()->setChecked(true);
    again.NewSubFolderCBClick();
    again.OKBtnClick();
    EXPECT_EQ(Recorder.Log, std::vector<std::string>{Box("FOLDER_ALREADY_EXISTS", Out / "Demo/")});
    EXPECT_NE(again.result(), QDialog::Accepted);
}

// Each dataset's writer steps the study's progress through its cases, and the progress form
// paints as it does.
TEST_F(ExportDatasetsTest, TheProgressFormPaintsWhileEachDatasetIsWritten)
{
    auto study = Open(Sample);
    TExportDatasetsForm form(*study, true);
    form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
    ASSERT_TRUE(form.OKBtn()->isEnabled());
    const Progress::TProgress& progress = *study->GetProgress();
    Testing::TProgressFormWatch watch;
    // The paints inside the writer's run, by the step count of the stage then open: the writing
    // counts the cases of its dataset.
    std::map<std::uint32_t, int> paints;
    watch.OnPaint = [&] {
        // The level is tested first, so level 2 is asked for only while it is open. The map starts
        // a new count at zero, so the first paint of a stage makes it 1.
        if (progress.GetLevel() >= 2)
            ++paints[progress.GetLevelInfo(2).MCount];
    };
    form.OKBtnClick();
    EXPECT_TRUE(Recorder.Log.empty()) << Recorder.Log.front();
    // The progress form is shown once for the run, not once per dataset.
    EXPECT_EQ(watch.Shows, 1);
    ASSERT_EQ(study->DatasetCount(), 2);
    for (int i = 0; i < study->DatasetCount(); ++i) {
        const auto cases = static_cast<std::uint32_t>(study->GetDatasetAtIndex(i).CaseCount());
        // Looks up the paints by the dataset's case count. Two datasets with equal counts would
        // share one entry, so the separate check per dataset relies on the sample's counts
        // differing.
        EXPECT_GE(paints[cases], 50) << cases << " cases";
    }
    EXPECT_FALSE(progress.IsInProgress());
}

TEST_F(ExportDatasetsTest, AReadOnlyTargetIsAskedAboutAndReplacedOnYes)
{
    auto study = Open(Fixture({"one", "two"}));
    std::ofstream(Out / "two.sav") << "old";
    std::filesystem::permissions(Out / "two.sav", std::filesystem::perms::owner_read);
    Recorder.Replies = {true};
    TExportDatasetsForm form(*study, true);
    form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
    form.OKBtnClick();
    EXPECT_EQ(Recorder.Log, std::vector<std::string>{"?Export Datasets|" +
                                                     Translation::GetCommonLangDB().GetString("OVERWRITE_DATASETS_QUESTION") +
                                                     " [No]"});
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Head(Out / "two.sav", 4), "$FL2");
    EXPECT_EQ(Head(Out / "one.sav", 4), "$FL2");
}

TEST_F(ExportDatasetsTest, TwoDatasetsOfOneNameExportWhenOnlyOneIsChecked)
{
    auto study = Open(Fixture({"same", "same"}));
    TExportDatasetsForm form(*study, true);
    form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
    form.ExportFormatCB()->setCurrentIndex(7);
    // The duplicate check looks at the checked datasets only: with the first one off, the
    // remaining "same" has no rival, although the study still holds both.
    Check(form.DatasetLB(), 0, false);
    form.OKBtnClick();
    EXPECT_TRUE(Recorder.Log.empty()) << Recorder.Log.front();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // This format writes three files for the one dataset, and the exact listing shows that nothing
    // else was left beside them.
    EXPECT_EQ(Listing(Out / ""), (std::vector<std::string>{"same.dkm", "same.ind", "same.jsf"}));
}

TEST_F(ExportDatasetsTest, AFailedExportStopsTheRunWithTheDriversMessage)
{
    // No Statistica library is set: the first dataset fails, saying why, the second is not tried.
    auto study = Open(Fixture({"one", "two"}));
    TExportDatasetsForm form(*study, true);
    form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
    form.ExportFormatCB()->setCurrentIndex(6);
    form.OKBtnClick();
    EXPECT_EQ(Recorder.Log, std::vector<std::string>{"!Export|" + Testing::NoStatisticaLibraryMessage()});
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.OKBtn()->isEnabled());
    EXPECT_TRUE(Listing(Out / "").empty());

    // Older files the user agreed to replace come back as they were, read-only ones included.
    std::ofstream(Out / "one.sta") << "older data";
    std::ofstream(Out / "one.missRecode") << "older report";
    std::filesystem::permissions(Out / "one.sta", std::filesystem::perms::owner_read);
    Recorder.Log.clear();
    Recorder.Replies.push_back(true);
    form.OKBtnClick();
    // The question and then the driver's message: the answer was taken, and the export failed
    // after it.
    ASSERT_EQ(Recorder.Log.size(), 2u);
    // An exact listing, so neither a half-written export nor a set-aside copy of the older files
    // may remain.
    EXPECT_EQ(Listing(Out / ""), (std::vector<std::string>{"one.missRecode", "one.sta"}));
    EXPECT_EQ(Testing::ReadWholeFile(Out / "one.sta"), "older data");
    EXPECT_EQ(Testing::ReadWholeFile(Out / "one.missRecode"), "older report");
    EXPECT_EQ(std::filesystem::status(Out / "one.sta").permissions(), std::filesystem::perms::owner_read);
    // A format that succeeds replaces them, leaving nothing of the older export.
    form.ExportFormatCB()->setCurrentIndex(11);
    std::ofstream(Out / "two.txt") << "older text";
    Recorder.Log.clear();
    Recorder.Replies.push_back(true);
    form.OKBtnClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Files of the other format are not touched by the text export; just the .txt names belong to
    // it.
    EXPECT_EQ(Listing(Out / ""), (std::vector<std::string>{"one.missRecode", "one.sta", "one.txt", "two.txt"}));
    EXPECT_NE(Testing::ReadWholeFile(Out / "two.txt"), "older text");
}

// A folder at a later dataset's name is said to be one before the first dataset is written; a
// dataset without variables stops the run with the driver's message.
TEST_F(ExportDatasetsTest, AFolderTargetOrADatasetWithoutVariablesStopsTheRun)
{
    auto study = Open(Fixture({"one", "two"}));
    TExportDatasetsForm form(*study, true);
    form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
    form.ExportFormatCB()->setCurrentIndex(11);
    std::filesystem::create_directory(Out / "two.txt");
    form.OKBtnClick();
    EXPECT_EQ(Recorder.Log, std::vector<std::string>{"!Export|Export failed. " + (Out / "two.txt") +
                                                     " is a folder, not a file."});
    EXPECT_NE(form.result(), QDialog::Accepted);
    // The folder stands at the second dataset's name, yet one.txt is absent, so the targets were
    // looked at before the first dataset was written.
    EXPECT_EQ(Listing(Out / ""), std::vector<std::string>{"two.txt"});

    const std::string file = Folder / "empty.Palvoro";
    // Written out by hand because Fixture gives every dataset a variable.
    Testing::BuildStudyFile(file, "dataset 1 cases 0\n  file-name e\nend\n");
    auto empty = Open(file);
    TExportDatasetsForm emptyForm(*empty, true);
    emptyForm.ExportFolderEdit()->setText(QString::fromStdString(Folder / ""));
    emptyForm.ExportFormatCB()->setCurrentIndex(10);
    Recorder.Log.clear();
    emptyForm.OKBtnClick();
    EXPECT_EQ(Recorder.Log, std::vector<std::string>{"!Export|Export failed. The dataset has no variables to export."});
    EXPECT_FALSE(std::filesystem::exists(Folder / "e.dat"));
}

#ifdef FAKE_STADEV_PATH
TEST_F(ExportDatasetsTest, ALibraryThatFailsStopsTheRunAtTheFirstDataset)
{
    // The stand-in library fails every file's close: one export is tried, the second never.
    setenv("FAKE_STADEV_FAIL", "12", 1);
    setenv("FAKE_STADEV_LOG", (Folder / "calls.log").c_str(), 1);
    Testing::SetStatisticaLibrary(FAKE_STADEV_PATH);
    auto study = Open(Fixture({"one", "two"}));
    {
        TExportDatasetsForm form(*study, true);
        form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
        form.ExportFormatCB()->setCurrentIndex(6);
        form.OKBtnClick();
        EXPECT_EQ(Recorder.Log, std::vector<std::string>{"!Export|Export failed. The export routine returned the "
                                                         "following error:\nGeneral error."});
        EXPECT_NE(form.result(), QDialog::Accepted);
    }
    std::ifstream log(Folder / "calls.log");
    int exports = 0;
    for (std::string line; std::getline(log, line);)
        exports += line.starts_with("11 ");
    EXPECT_EQ(exports, 1);
    EXPECT_TRUE(Listing(Out / "").empty());
    unsetenv("FAKE_STADEV_FAIL");
    unsetenv("FAKE_STADEV_LOG");
    Testing::SetStatisticaLibrary("");
}
#endif

TEST_F(ExportDatasetsTest, AStudyWithoutDatasetsLeavesOKOff)
{
    auto study = Open(Fixture({}));
    TExportDatasetsForm form(*study, true);
    form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
    // Selecting everything in an empty list still leaves nothing checked, so OK stays off although
    // the folder is usable.
    form.SelectAllBtnClick();
    EXPECT_EQ(form.DatasetLB()->count(), 0);
    EXPECT_FALSE(form.OKBtn()->isEnabled());
    EXPECT_FALSE(form.LocationsInvalid());
}

TEST_F(ExportDatasetsTest, EnterDoesNotExportAndEscapeCancelsKeepingTheSettings)
{
    auto study = Open(Fixture({"one"}));
    {
        TExportDatasetsForm form(*study, true);
        // The form has to be shown, since the test tells "still open" from "closed" by its
        // visibility.
        form.show();
        form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
        form.ExportFormatCB()->setCurrentIndex(9);
        ASSERT_TRUE(form.OKBtn()->isEnabled());
        form.ExportFolderEdit()->setFocus();
        QTest::keyClick(form.ExportFolderEdit(), Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(Listing(Out / "").empty());
        // The key goes to the edit, not the form, as it would for a user who is typing; QDialog
        // turns an Escape that reaches it into a reject.
        QTest::keyClick(form.ExportFolderEdit(), Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(Listing(Out / "").empty());
    EXPECT_EQ(Setting("Export Folder"), Out / "");
    EXPECT_EQ(Setting("Export Format"), "dif");
}

} // namespace

namespace {

TEST_F(ExportDatasetsTest, ASubFolderThatCannotBeMadeIsAMessage)
{
    // Nobody, root included, makes folders in /proc.
    auto study = Open(Fixture({"one"}));
    TExportDatasetsForm form(*study, true);
    form.ExportFolderEdit()->setText("/proc");
    form.NewSubFolderCB()->setChecked(true);
    form.NewSubFolderCBClick();
    form.SubFolderNameEdit()->setText("palvoro-new");
    ASSERT_TRUE(form.OKBtn()->isEnabled());
    form.OKBtnClick();
    ASSERT_EQ(Recorder.Log.size(), 1u);
    const std::string expected = Box("FOLDER_CREATE_FAILED", "/proc/palvoro-new/");
    // Only the start is compared, so the message may go on with further detail; the full entry is
    // printed when the check fails.
    EXPECT_EQ(Recorder.Log[0].substr(0, expected.size()), expected) << Recorder.Log[0];
    EXPECT_NE(form.result(), QDialog::Accepted);
}

TEST_F(ExportDatasetsTest, TheLocationCheckComesBeforeAnOldFileIsRemoved)
{
    // Without the refusal of the whole study, persons' missing widths stop the run at the
    // dataset itself, after the question and before its older command file goes.
    auto study = Open(Sample);
    std::ofstream(Out / "persons.sps") << "old";
    Recorder.Replies = {true};
    // Passing false switches off the refusal that met this format on the same sample in
    // OKRefusesBeforeAnythingIsMade, so the run gets as far as the first dataset.
    TExportDatasetsForm form(*study, false);
    form.ExportFolderEdit()->setText(QString::fromStdString(Out / ""));
    form.ExportFormatCB()->setCurrentIndex(2);
    form.OKBtnClick();
    ASSERT_EQ(Recorder.Log.size(), 2u);
    EXPECT_EQ(Recorder.Log[0].substr(0, 1), "?");
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    // The two places take the dataset's number, counted from 1, and its name.
    EXPECT_EQ(Recorder.Log[1], "!" + db.GetMessageTitle("UNDEFINED_VAR_WIDTH") + "|" +
                                   ReplaceFirst(ReplaceFirst(db.GetMessageText("UNDEFINED_VAR_WIDTH"), "%s1", "1"),
                                                "%s2", "persons"));
    EXPECT_NE(form.result(), QDialog::Accepted);
    // No persons.dat and nothing of the second dataset: the run ended before any writing, and the
    // old command file survives even though its replacement was agreed to.
    EXPECT_EQ(Listing(Out / ""), std::vector<std::string>{"persons.sps"});
    std::ifstream in(Out / "persons.sps");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
}

} // namespace

namespace {

TEST_F(ExportDatasetsTest, AGreyFormatIsGreyInTheClosedBoxTooYetSelectable)
{
    auto study = Open(Sample);
    TExportDatasetsForm form(*study, true);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    // The plain formats come after the grey ones on purpose: the closed box must also lose its
    // grey again, which 0 and 11 check after 10.
    for (const int index : {2, 3, 10, 0, 11}) {
        SCOPED_TRACE(index);
        form.ExportFormatCB()->setCurrentIndex(index);
        EXPECT_EQ(form.ExportFormatCB()->currentIndex(), index);
        const bool fixed = index == 2 || index == 3 || index == 10;
        EXPECT_EQ(form.ExportFormatCB()->palette().color(QPalette::ButtonText) == grey, fixed);
    }
    // A consistent study greys nothing.
    auto consistent = Open(Fixture({"one"}));
    TExportDatasetsForm other(*consistent, true);
    other.ExportFormatCB()->setCurrentIndex(2);
    EXPECT_NE(other.ExportFormatCB()->palette().color(QPalette::ButtonText), grey);
    EXPECT_FALSE(other.ExportFormatCB()->itemData(2, Qt::ForegroundRole).isValid());
}

} // namespace
