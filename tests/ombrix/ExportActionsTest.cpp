// The main window's File menu exports offscreen over the sample: when each action is enabled,
// the Export Dataset dialog round (proposal, forced extension, overwrite question, remembered
// type and folder, column check), and the DDI and Dublin Core exports against study-export.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "core/MessageBoxes.h"
#include "core/Progress.h"
#include "core/StringUtils.h"
#include "fileutils/FileUtils.h"
#include "ombrix/Forms.h"
#include "ombrix/MainForm.h"
#include "ombrix/Settings.h"
#include "ombrix/export/ExportDatasetsGUI.h"
#include "ombrix/export/ExportFileTypes.h"
#include "palvoro/container/Study.h"
#include "platform/Registry.h"
#include "study-export/StudyExport.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/ombrix/ExportTesting.h"
#include "tests/ombrix/OmbrixTesting.h"
#include "tests/palvoro/StudyTesting.h"
#include "translation/LanguageLoader.h"

namespace {

const std::string Sample = PALVORO_DEMO_STUDY;

std::string ReadText(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Remembered(const std::string& Value)
{
    platform::Registry registry;
    registry.OpenKey("\\Software\\Palvoro\\Ombrix\\Last Dir", true);
    return registry.ReadString(Value).value_or("<none>");
}

std::string OverwriteQuestion(const std::string& Names)
{
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    return "?" + db.GetMessageTitle("OVERWRITE_DATASET") + "|" +
           ReplaceFirst(db.GetMessageText("OVERWRITE_DATASET"), "%s", Names) + " [No]";
}

// A scratch folder's name as the handlers remember it, without the trailing "/".
std::string Dir(const Testing::TScratchFolder& Folder)
{
    std::string name = Folder / "";
    name.pop_back();
    return name;
}

std::string NotAvailable(int Position)
{
    return Testing::CommonMessage("EXPORT_NOT_AVAILABLE", Ombrix::GetExportFileType(Position).Description);
}

class ExportActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ombrix::SetArguments({});
        setenv("TMPDIR", (Temp / "").c_str(), 1);
        ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(Sample)));
        Recorder.Log.clear();
    }
    void TearDown() override
    {
        Testing::ExpectIdle();
        EXPECT_TRUE(std::filesystem::is_empty(Temp / "")) << "the temporary folder is not empty";
        unsetenv("TMPDIR");
    }
    // The tree items in screen order.
    std::vector<QTreeWidgetItem*> Items() const { return Testing::TreeItems(*MForm->StudyView()); }
    void Select(QTreeWidgetItem* Item)
    {
        MForm->StudyView()->setCurrentItem(Item);
        Item->setSelected(true);
    }
    // The first node of that caption, or the last when Last.
    QTreeWidgetItem* ItemAt(const std::string& Caption, bool Last = false)
    {
        std::vector<QTreeWidgetItem*> items = Items();
        if (Last)
            std::reverse(items.begin(), items.end());
        for (QTreeWidgetItem* item : items)
            if (item->text(0).toStdString() == Caption)
                return item;
        ADD_FAILURE() << "no node " << Caption;
        return nullptr;
    }

    Testing::TFreshRegistry Registry;
    Testing::TScratchFolder Folder;
    Testing::TScratchFolder Temp;
    Testing::TExportRecorder Recorder;
    std::unique_ptr<Ombrix::TMainForm> MForm = std::make_unique<Ombrix::TMainForm>();
};

TEST_F(ExportActionsTest, EnablingFollowsTheStudyAndTheSelectedNodeKind)
{
    std::ifstream golden(std::string(PALVORO_SOURCE_DIR) + "/tests/ombrix/golden/tree-EN.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(golden, line);)
        lines.push_back(line);
    const std::vector<QTreeWidgetItem*> items = Items();
    ASSERT_EQ(items.size(), lines.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        Select(items[i]);
        MForm->UpdateExportActions();
        SCOPED_TRACE(lines[i]);
        // Two datasets: only nodes that carry a dataset export one.
        EXPECT_EQ(MForm->ExportDatasetAction()->isEnabled(), lines[i].find(" DATASET_ID=") != std::string::npos);
        EXPECT_EQ(MForm->ExportDCAction()->isEnabled(), lines[i].find(" EXTRES_DEF=") != std::string::npos);
        EXPECT_TRUE(MForm->ExportDDIAction()->isEnabled());
        EXPECT_TRUE(MForm->ExportAllDCAction()->isEnabled());
        EXPECT_TRUE(MForm->ExportAllDatasetsAction()->isEnabled());
    }
    MForm->StudyView()->clearSelection();
    MForm->UpdateExportActions();
    EXPECT_FALSE(MForm->ExportDatasetAction()->isEnabled());
    EXPECT_FALSE(MForm->ExportDCAction()->isEnabled());

    // Without a study nothing is enabled, and an execute does nothing.
    Ombrix::TMainForm empty;
    empty.UpdateExportActions();
    for (QAction* action : {empty.ExportDatasetAction(), empty.ExportDDIAction(), empty.ExportDCAction(),
                            empty.ExportAllDCAction(), empty.ExportAllDatasetsAction()})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    empty.ExportDatasetActionExecute();
    empty.ExportDDIActionExecute();
    empty.ExportAllDatasetsActionExecute();
    EXPECT_TRUE(Recorder.Log.empty());
}

TEST_F(ExportActionsTest, AGroupedVariableExportsItsOwnDatasetAndCancelLeavesTheRegistry)
{
    // The first variable of the group "Survey design" is persons' PID.
    Select(ItemAt("PID - Person key (pseudonymised)"));
    MForm->ExportDatasetActionExecute();
    ASSERT_EQ(Recorder.Log.size(), 1u);
    EXPECT_EQ(Recorder.Log[0], "save Export Dataset|1|persons|" + Ombrix::LoadInitialDir("Export"));
    EXPECT_EQ(Remembered("Last FileType Export"), "<none>");
}

TEST_F(ExportActionsTest, ColumnCheckRefusesPersonsYetTheTypeAndFolderAreRemembered)
{
    Select(ItemAt("persons"));
    for (int position : {3, 4, 11}) {
        SCOPED_TRACE(position);
        Recorder.Log.clear();
        Recorder.Saves.push_back({Folder / "persons", position});
        MForm->ExportDatasetActionExecute();
        ASSERT_EQ(Recorder.Log.size(), 2u);
        Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
        EXPECT_EQ(Recorder.Log[1], "!" + db.GetMessageTitle("UNDEFINED_VAR_WIDTH_SIMPLE") + "|" +
                                       ReplaceFirst(db.GetMessageText("UNDEFINED_VAR_WIDTH_SIMPLE"), "%s1", "1"));
        EXPECT_EQ(Remembered("Last FileType Export"), Ombrix::GetExportFileType(position).TypeKey);
        EXPECT_EQ(Remembered("Export"), Dir(Folder));
        EXPECT_TRUE(std::filesystem::is_empty(Folder / ""));
    }
    // The next run proposes the remembered type and folder.
    Recorder.Log.clear();
    MForm->ExportDatasetActionExecute();
    EXPECT_EQ(Recorder.Log.at(0), "save Export Dataset|11|persons|" + Dir(Folder));
}

TEST_F(ExportActionsTest, TheForcedExtensionIsAskedAboutWithNoAsDefault)
{
    Select(ItemAt("followup"));
    std::ofstream(Folder / "result.dta") << "old";
    // result.txt at STATA 7 is result.dta: asked; No brings the dialog back with the choice.
    Recorder.Saves.push_back({Folder / "result.txt", 6});
    Recorder.Replies.push_back(false);
    MForm->ExportDatasetActionExecute();
    ASSERT_EQ(Recorder.Log.size(), 3u);
    EXPECT_EQ(Recorder.Log[1], OverwriteQuestion(Folder / "result.dta"));
    EXPECT_EQ(Recorder.Log[2], "save Export Dataset|6|" + Folder / "result.txt" + "|" + Dir(Folder));
    EXPECT_EQ(Remembered("Last FileType Export"), "<none>");
    EXPECT_EQ(ReadText(Folder / "result.dta"), "old");

    // The fixed-format data file alone is asked about too, one line per existing file.
    Recorder.Log.clear();
    std::ofstream(Folder / "followup.dat") << "raw";
    Recorder.Saves.push_back({Folder / "followup", 3});
    MForm->ExportDatasetActionExecute();
    EXPECT_EQ(Recorder.Log.at(1), OverwriteQuestion(Folder / "followup.dat"));
    std::ofstream(Folder / "followup.sps") << "old";
    Recorder.Log.clear();
    Recorder.Saves.push_back({Folder / "followup", 3});
    MForm->ExportDatasetActionExecute();
    EXPECT_EQ(Recorder.Log.at(1), OverwriteQuestion(Folder / "followup.sps" + "\n" + Folder / "followup.dat"));
    EXPECT_EQ(ReadText(Folder / "followup.dat"), "raw");
}

TEST_F(ExportActionsTest, DDIForcesXmlAsksAndEqualsTheToolsCodebook)
{
    const std::string initial = Ombrix::LoadInitialDir("Export DDI");
    Recorder.Saves.push_back({Folder / "report.txt", 1});
    MForm->ExportDDIActionExecute();
    ASSERT_EQ(Recorder.Log.size(), 1u) << Recorder.Log.back();
    EXPECT_EQ(Recorder.Log[0], "save Export DDI Document|1|Demo|" + initial);
    EXPECT_FALSE(std::filesystem::exists(Folder / "report.txt"));
    ASSERT_TRUE(std::filesystem::exists(Folder / "report.xml"));
    EXPECT_EQ(Remembered("Export DDI"), Dir(Folder));

    StudyExport::TOptions options;
    options.Study = Sample;
    options.Kind = StudyExport::TOptions::DDI_CODEBOOK;
    options.Output = Folder / "tool.xml";
    std::ostringstream err;
    ASSERT_EQ(StudyExport::Run(options, err), 0) << err.str();
    // Ours lacks only the group definitions no group uses, which the export drops first.
    std::istringstream ours(ReadText(Folder / "report.xml"));
    std::istringstream tools(ReadText(Folder / "tool.xml"));
    std::vector<std::string> missing;
    std::string mine;
    std::getline(ours, mine);
    for (std::string line; std::getline(tools, line);) {
        if (line == mine) {
            if (!std::getline(ours, mine))
                mine = "<end>";
        } else {
            missing.push_back(line);
        }
    }
    EXPECT_EQ(mine, "<end>");
    for (const std::string& line : missing)
        EXPECT_NE(line.find("varGrp"), std::string::npos) << line;

    // Again into the same name: asked, No brings the dialog back; then cancelled, nothing changes.
    Recorder.Log.clear();
    Recorder.Saves.push_back({Folder / "report", 1});
    MForm->ExportDDIActionExecute();
    ASSERT_EQ(Recorder.Log.size(), 3u);
    EXPECT_EQ(Recorder.Log[1], OverwriteQuestion(Folder / "report.xml"));
    EXPECT_EQ(Recorder.Log[2], "save Export DDI Document|1|" + Folder / "report" + "|" + Dir(Folder));

    // The remembered folder, once removed, gives way to the program's.
    std::filesystem::remove_all(Folder / "");
    Recorder.Log.clear();
    MForm->ExportDDIActionExecute();
    EXPECT_EQ(Recorder.Log.at(0), "save Export DDI Document|1|Demo|" + FileUtils::GetProgramFolder().GetFullName());
    std::filesystem::create_directories(Folder / "");
}

TEST_F(ExportActionsTest, DDIFailuresAreMessagesNotInternalErrors)
{
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    // A folder in the target's place cannot be replaced: the message, then the dialog again.
    std::filesystem::create_directories(Folder / "report.xml/inside");
    Recorder.Saves.push_back({Folder / "report", 1});
    Recorder.Replies.push_back(true);
    MForm->ExportDDIActionExecute();
    ASSERT_EQ(Recorder.Log.size(), 4u);
    EXPECT_EQ(Recorder.Log[2], "!" + db.GetString("OPERATION_FAILED") + "|" +
                                   ReplaceFirst(db.GetString("FILE_OVERWRITE_FAILED_MESSAGE"), "%s",
                                                Folder / "report.xml"));
    EXPECT_EQ(Recorder.Log[3].rfind("save Export DDI Document|", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(Folder / "report.xml/inside"));

    // A folder that does not exist: the write failure, once, and nothing is left.
    Recorder.Log.clear();
    Recorder.Saves.push_back({Folder / "missing/report", 1});
    MForm->ExportDDIActionExecute();
    ASSERT_EQ(Recorder.Log.size(), 2u);
    const std::string expected = "!" + db.GetString("OPERATION_FAILED") + "|" +
                                 ReplaceFirst(db.GetString("FILE_WRITE_FAILED_MESSAGE"), "%s",
                                              Folder / "missing/report.xml");
    EXPECT_EQ(Recorder.Log[1].substr(0, expected.size()), expected);
    EXPECT_FALSE(std::filesystem::exists(Folder / "missing"));
}

// The replace-failed box under the Norwegian interface shows the database's letters, which the
// ANSI code page once garbled on their way to the box.
TEST_F(ExportActionsTest, TheReplaceFailedBoxReadsInNorwegian)
{
    Translation::SetLanguage("NO");
    std::filesystem::create_directories(Folder / "rapport.xml/inside");
    Recorder.Saves.push_back({Folder / "rapport", 1});
    Recorder.Replies.push_back(true);
    MForm->ExportDDIActionExecute();
    Translation::SetLanguage("EN");
    ASSERT_EQ(Recorder.Log.size(), 4u);
    EXPECT_EQ(Recorder.Log[2], "!Operasjonen mislyktes|Filen '" + Folder / "rapport.xml" +
                                   "' kan ikke erstattes. Den kan være åpen i et annet program eller skrivebeskyttet.");
}

TEST_F(ExportActionsTest, AFailedReplacingWriteKeepsTheOlderFile)
{
    // The user agrees to replace an older file, even a read-only one, and the disk takes no
    // more than 2048 bytes: the message, the older file as it was with its mode, nothing else
    // left. Without the limit the new file takes its place.
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    const std::string failed = "!" + db.GetString("OPERATION_FAILED") + "|";
    const struct {
        std::string Name;
        bool ReadOnly;
        void (Ombrix::TMainForm::*Action)();
    } cases[] = {
        {"report.xml", false, &Ombrix::TMainForm::ExportDDIActionExecute},
        {"report.xml", true, &Ombrix::TMainForm::ExportDDIActionExecute},
        {"report.rdf", false, &Ombrix::TMainForm::ExportAllDCActionExecute},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string target = Folder / c.Name;
        for (const auto& entry : std::filesystem::directory_iterator(Folder / ""))
            std::filesystem::remove(entry.path());
        std::ofstream(target) << "older";
        if (c.ReadOnly)
            std::filesystem::permissions(target, std::filesystem::perms::owner_read);
        const auto mode = std::filesystem::status(target).permissions();
        Testing::RunWithFileSizeLimit(2048, [&] {
            Recorder.Log.clear();
            Recorder.Saves.push_back({target, 1});
            Recorder.Replies.push_back(true);
            (MForm.get()->*c.Action)();
            if (Recorder.Log.size() != 3 || Recorder.Log[2].rfind(failed, 0) != 0)
                return "no write failure: " + Recorder.Log.back();
            if (ReadText(target) != "older" || std::filesystem::status(target).permissions() != mode)
                return std::string("the older file changed");
            return std::distance(std::filesystem::directory_iterator(Folder / ""), {}) == 1 ? std::string()
                                                                                           : std::string("a file was left");
        });
        Recorder.Log.clear();
        Recorder.Saves.push_back({target, 1});
        Recorder.Replies.push_back(true);
        (MForm.get()->*c.Action)();
        ASSERT_EQ(Recorder.Log.size(), 2u) << Recorder.Log.back();
        EXPECT_NE(ReadText(target).find("<?xml"), std::string::npos);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder / ""), {}), 1);
    }
}

TEST_F(ExportActionsTest, AFailedDatasetExportPutsTheOlderFilesBackAndASuccessLeavesNoneOfThem)
{
    Select(ItemAt("followup"));
    const struct {
        int Position;
        std::vector<std::string> Names; // sorted
        bool ReadOnly;
    } cases[] = {
        {1, {"result.sav"}, true},
        {3, {"result.dat", "result.sps"}, false},
        {5, {"result.dta", "result.missRecode"}, true},
        {12, {"result.txt"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Position);
        for (const auto& entry : std::filesystem::directory_iterator(Folder / ""))
            std::filesystem::remove(entry.path());
        std::vector<std::filesystem::perms> modes;
        for (const std::string& name : c.Names) {
            std::ofstream(Folder / name) << "older " << name;
            if (c.ReadOnly)
                std::filesystem::permissions(Folder / name, std::filesystem::perms::owner_read);
            modes.push_back(std::filesystem::status(Folder / name).permissions());
        }
        Testing::RunWithFileSizeLimit(2048, [&] {
            Recorder.Saves.push_back({Folder / "result", c.Position});
            Recorder.Replies.push_back(true);
            MForm->ExportDatasetActionExecute();
            if (Testing::Listing(Folder / "") != c.Names)
                return std::string("the folder holds other files than the older ones");
            for (std::size_t i = 0; i < c.Names.size(); ++i)
                if (ReadText(Folder / c.Names[i]) != "older " + c.Names[i] ||
                    std::filesystem::status(Folder / c.Names[i]).permissions() != modes[i])
                    return "the older " + c.Names[i] + " changed";
            return std::string();
        });
        Recorder.Log.clear();
        Recorder.Saves.push_back({Folder / "result", c.Position});
        Recorder.Replies.push_back(true);
        MForm->ExportDatasetActionExecute();
        ASSERT_EQ(Recorder.Log.size(), 2u) << Recorder.Log.back();
        for (const std::string& name : Testing::Listing(Folder / "")) {
            EXPECT_EQ(name.rfind("result.", 0), 0u) << name << " was left";
            EXPECT_EQ(ReadText(Folder / name).rfind("older ", 0), std::string::npos) << name;
        }
        EXPECT_TRUE(std::filesystem::exists(Folder / c.Names.front()));
    }
}

// Beside a file of every name any type writes, each type asks about exactly the files it then
// replaces, and leaves the others (another type's report or command file) as they were.
TEST_F(ExportActionsTest, TheOverwriteQuestionListsEveryFileTheExportReplaces)
{
    Select(ItemAt("followup"));
    const char* const extensions[] = {"sav", "por", "sps", "sas", "dta", "missRecode", "sta",
                                      "jsf", "ind", "dkm", "dbf", "dif", "dat", "txt"};
    for (int position = 1; position <= Ombrix::ExportFileTypeCount; ++position) {
        // Without its library the Statistica export writes nothing.
        if (position == 7)
            continue;
        SCOPED_TRACE(position);
        for (const char* extension : extensions)
            std::ofstream(Folder / (std::string("result.") + extension)) << "older";
        Recorder.Log.clear();
        Recorder.Saves.push_back({Folder / "result", position});
        Recorder.Replies.push_back(true);
        MForm->ExportDatasetActionExecute();
        ASSERT_EQ(Recorder.Log.size(), 2u) << Recorder.Log.back();
        EXPECT_EQ(Testing::Listing(Folder / "").size(), std::size(extensions));
        std::string replaced;
        for (const FileUtils::TFileName& file : Ombrix::GetExportTargetFiles(position, FileUtils::TFileName(Folder / "result")))
            if (ReadText(file.GetFullName()) != "older")
                replaced += (replaced.empty() ? "" : "\n") + file.GetFullName();
        for (const char* extension : extensions) {
            const std::string name = Folder / (std::string("result.") + extension);
            if (ReadText(name) != "older" && replaced.find(name) == std::string::npos)
                replaced += "\n" + name + " (not asked about)";
        }
        EXPECT_EQ(Recorder.Log[1], OverwriteQuestion(replaced));
    }
}

TEST_F(ExportActionsTest, DublinCoreOfOneResourceAndOfAllEqualTheTools)
{
    // The first resource definition, as study-export numbers them.
    Select(ItemAt("Questionnaire", true));
    const std::string initial = Ombrix::LoadInitialDir("Export DC");
    Recorder.Saves.push_back({Folder / "one", 1});
    MForm->ExportDCActionExecute();
    EXPECT_EQ(Recorder.Log.at(0), "save Export Dublin Core|1|Questionnaire|" + initial);
    Recorder.Saves.push_back({Folder / "all.xml", 1});
    MForm->ExportAllDCActionExecute();
    EXPECT_EQ(Recorder.Log.at(1), "save Export Dublin Core|1||" + Dir(Folder));
    ASSERT_EQ(Recorder.Log.size(), 2u) << Recorder.Log.back();

    StudyExport::TOptions options;
    options.Study = Sample;
    options.Kind = StudyExport::TOptions::DUBLIN_CORE;
    options.Output = Folder / "tool-all.rdf";
    std::ostringstream err;
    ASSERT_EQ(StudyExport::Run(options, err), 0) << err.str();
    EXPECT_EQ(ReadText(Folder / "all.rdf"), ReadText(Folder / "tool-all.rdf"));
    options.Resource = 0;
    options.Output = Folder / "tool-one.rdf";
    ASSERT_EQ(StudyExport::Run(options, err), 0) << err.str();
    EXPECT_EQ(ReadText(Folder / "one.rdf"), ReadText(Folder / "tool-one.rdf"));
}

TEST_F(ExportActionsTest, ATypeWithoutItsEntryPointSaysSo)
{
    Select(ItemAt("followup"));
    for (int position = 1; position <= Ombrix::ExportFileTypeCount; ++position) {
        if (Ombrix::GetExportEntry(position) != nullptr)
            continue;
        SCOPED_TRACE(position);
        Recorder.Log.clear();
        Recorder.Saves.push_back({Folder / "followup", position});
        MForm->ExportDatasetActionExecute();
        ASSERT_EQ(Recorder.Log.size(), 2u);
        // followup's locations pass the check, so the fixed-column types get this far too.
        EXPECT_EQ(Recorder.Log[1], NotAvailable(position));
        EXPECT_EQ(Remembered("Last FileType Export"), Ombrix::GetExportFileType(position).TypeKey);
    }
}

// A dataset without variables, in any type, and a target that is a folder, the data file or a
// file written beside it, are one message each before any file is made or any question asked.
TEST_F(ExportActionsTest, ADatasetWithoutVariablesAndAFolderTargetAreRefusedBeforeAnyFile)
{
    Testing::TScratchFolder studies;
    const std::string empty = studies / "empty.Palvoro";
    Testing::BuildStudyFile(empty, "dataset 1 cases 2\n file-name e.dat\nend\n");
    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(empty)));
    for (int position : {1, 3, 5, 11, 12}) {
        SCOPED_TRACE(position);
        Recorder.Log.clear();
        Recorder.Saves.push_back({Folder / "e", position});
        MForm->ExportDatasetActionExecute();
        ASSERT_EQ(Recorder.Log.size(), 2u);
        EXPECT_EQ(Recorder.Log[1], "!Export|Export failed. The dataset has no variables to export.");
        EXPECT_TRUE(std::filesystem::is_empty(Folder / ""));
    }

    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(Sample)));
    Select(ItemAt("followup"));
    const struct {
        int Position;
        const char* Folder;
    } cases[] = {{1, "f.sav"}, {3, "f.dat"}, {5, "f.missRecode"}, {12, "f.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder);
        Testing::TScratchFolder out;
        std::filesystem::create_directory(out / c.Folder);
        Recorder.Log.clear();
        Recorder.Saves.push_back({out / "f", c.Position});
        MForm->ExportDatasetActionExecute();
        ASSERT_EQ(Recorder.Log.size(), 2u) << Recorder.Log.back();
        EXPECT_EQ(Recorder.Log[1], "!Export|Export failed. " + (out / c.Folder) + " is a folder, not a file.");
        EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(out / ""), {}),
                  std::vector<std::filesystem::path>{out / c.Folder});
    }
}

// A target that is the open study itself, by its own name, through a link or as a second hard
// link, is refused before any question or file: a dataset's data file or a file written beside
// it, the codebook, and both Dublin Core exports. The study stays as it was.
TEST_F(ExportActionsTest, TheStudyItselfIsRefusedAsATargetOfEveryExport)
{
    const std::string original = ReadText(Sample);
    enum TName { SAME, SYMLINK, HARD_LINK };
    const struct {
        const char* Name;
        // The name the study is met as; the save dialog's answer; the node selected.
        const char* Target;
        Testing::TExportRecorder::TSave Save;
        const char* Node;
        void (Ombrix::TMainForm::*Action)();
    } cases[] = {
        {"sav", "f.sav", {"f", 1}, "followup", &Ombrix::TMainForm::ExportDatasetActionExecute},
        {"beside", "f.missRecode", {"f", 5}, "followup", &Ombrix::TMainForm::ExportDatasetActionExecute},
        {"codebook", "f.xml", {"f", 1}, nullptr, &Ombrix::TMainForm::ExportDDIActionExecute},
        {"Dublin Core", "f.rdf", {"f", 1}, nullptr, &Ombrix::TMainForm::ExportAllDCActionExecute},
        {"one resource", "f.rdf", {"f", 1}, "Questionnaire", &Ombrix::TMainForm::ExportDCActionExecute},
    };
    for (const auto& c : cases) {
        for (const TName name : {SAME, SYMLINK, HARD_LINK}) {
            SCOPED_TRACE(std::string(c.Name) + (name == SAME ? ", same name" : name == SYMLINK ? ", link" : ", hard link"));
            Testing::TScratchFolder out;
            const std::string target = out / c.Target;
            const std::string study = name == SAME ? target : out / "study.Palvoro";
            std::filesystem::copy_file(Sample, study);
            if (name == SYMLINK)
                std::filesystem::create_symlink(study, target);
            else if (name == HARD_LINK)
                std::filesystem::create_hard_link(study, target);
            ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(study)));
            if (c.Node != nullptr)
                Select(ItemAt(c.Node, true));
            Recorder.Log.clear();
            Recorder.Saves.push_back({out / c.Save.FileName, c.Save.FilterIndex});
            (MForm.get()->*c.Action)();
            const std::string refusal =
                "The file \"" + target + "\" is the study being exported; an export cannot replace the study it reads.";
            ASSERT_GE(Recorder.Log.size(), 2u);
            EXPECT_EQ(Recorder.Log[1].substr(0, 1), "!");
            EXPECT_NE(Recorder.Log[1].find(refusal), std::string::npos) << Recorder.Log[1];
            // A dataset export ends there; a metadata export's dialog comes back (and is cancelled).
            EXPECT_EQ(Recorder.Log.size(), c.Node != nullptr && c.Action != &Ombrix::TMainForm::ExportDCActionExecute ? 2u : 3u);
            EXPECT_TRUE(ReadText(study) == original);
            EXPECT_EQ(std::filesystem::is_symlink(target), name == SYMLINK);
            EXPECT_EQ(std::filesystem::hard_link_count(study), name == HARD_LINK ? 2u : 1u);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out / ""), {}), name == SAME ? 1 : 2);
        }
    }
    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(Sample)));
}

// The sample with its persons' variable index lost opens, the persons without variables. Its
// exports, alone or among the datasets, and the codebook say why they are refused and make no
// file; followup exports as from the intact sample.
TEST_F(ExportActionsTest, ADatasetThatLostItsVariableIndexOpensAndOnlyWhatWritesItIsRefused)
{
    Testing::TScratchFolder studies;
    const std::string damaged = studies / "damaged.Palvoro";
    const int count = Testing::CopyWithoutVariableIndex(Sample, damaged);
    const std::string reason = "The dataset with ID=1 counts " + std::to_string(count) +
                               " variables, but has no variable index block (block ID 0).";
    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(damaged)));
    EXPECT_TRUE(Recorder.Log.empty()) << Recorder.Log.front();
    Palvoro::TStudy& study = *MForm->Study();
    EXPECT_EQ(study.GetDatasetAtIndex(0).VarCount(), 0);
    EXPECT_GT(study.GetDatasetAtIndex(1).VarCount(), 0);
    // Every node shows, the groups that name the persons' variables too.
    MForm->resize(900, 700);
    MForm->show();
    for (QTreeWidgetItem* item : Items()) {
        Select(item);
        QApplication::processEvents();
    }
    EXPECT_TRUE(Recorder.Log.empty()) << Recorder.Log.front();

    Select(ItemAt("persons"));
    for (int position : {1, 3, 5, 11, 12}) {
        SCOPED_TRACE(position);
        Recorder.Log.clear();
        Recorder.Saves.push_back({Folder / "p", position});
        MForm->ExportDatasetActionExecute();
        ASSERT_EQ(Recorder.Log.size(), 2u) << Recorder.Log.back();
        EXPECT_EQ(Recorder.Log[1], "!Export|Export failed. " + reason);
        EXPECT_TRUE(std::filesystem::is_empty(Folder / ""));
    }

    // The codebook gives the reason alone: the folder is not at fault. An older read-only
    // codebook the user agreed to replace stays as it was, its mode too.
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "over an older read-only codebook" : "into an empty folder");
        if (older) {
            std::ofstream(Folder / "codebook.xml") << "older";
            std::filesystem::permissions(Folder / "codebook.xml", std::filesystem::perms::owner_read);
            Recorder.Replies.push_back(true);
        }
        Recorder.Log.clear();
        Recorder.Saves.push_back({Folder / "codebook", 1});
        MForm->ExportDDIActionExecute();
        ASSERT_EQ(Recorder.Log.size(), older ? 3u : 2u) << Recorder.Log.back();
        EXPECT_EQ(Recorder.Log.back(), "!" + db.GetString("OPERATION_FAILED") + "|" + reason);
        if (older) {
            EXPECT_EQ(ReadText(Folder / "codebook.xml"), "older");
            EXPECT_EQ(std::filesystem::status(Folder / "codebook.xml").permissions(), std::filesystem::perms::owner_read);
            EXPECT_EQ(Testing::Listing(Folder / ""), std::vector<std::string>{"codebook.xml"});
            std::filesystem::remove(Folder / "codebook.xml");
        }
        EXPECT_TRUE(std::filesystem::is_empty(Folder / ""));
    }

    // Export Datasets stops at the persons, its first line, before any file; without them it
    // writes followup and closes.
    for (const bool persons : {true, false}) {
        SCOPED_TRACE(persons ? "both" : "followup alone");
        Recorder.Log.clear();
        Ombrix::TExportDatasetsForm form(study, true);
        form.ExportFolderEdit()->setText(QString::fromStdString(Folder / ""));
        form.ExportFormatCB()->setCurrentIndex(0);
        form.DatasetLB()->item(0)->setCheckState(persons ? Qt::Checked : Qt::Unchecked);
        form.DatasetLB()->item(1)->setCheckState(Qt::Checked);
        form.OKBtnClick();
        EXPECT_EQ(Recorder.Log, persons ? std::vector<std::string>{"!Export|Export failed. " + reason}
                                        : std::vector<std::string>{});
        EXPECT_EQ(form.result() == QDialog::Accepted, !persons);
        EXPECT_EQ(Testing::Listing(Folder / ""),
                  persons ? std::vector<std::string>{} : std::vector<std::string>{"followup.sav"});
    }

    // followup alone, as the intact sample exports it.
    Select(ItemAt("followup"));
    Recorder.Saves.push_back({Folder / "damaged", 12});
    MForm->ExportDatasetActionExecute();
    ASSERT_TRUE(MForm->OpenStudy(FileUtils::TFileName(Sample)));
    Select(ItemAt("followup"));
    Recorder.Saves.push_back({Folder / "intact", 12});
    MForm->ExportDatasetActionExecute();
    ASSERT_TRUE(std::filesystem::exists(Folder / "damaged.txt"));
    EXPECT_EQ(ReadText(Folder / "damaged.txt"), ReadText(Folder / "intact.txt"));
}

} // namespace

namespace {

TEST_F(ExportActionsTest, DelimitedTextIsWrittenWithoutAMessageAndTheTemporaryFileGoes)
{
    Select(ItemAt("followup"));
    Recorder.Saves.push_back({Folder / "result.dta", 12});
    MForm->ExportDatasetActionExecute();
    ASSERT_EQ(Recorder.Log.size(), 1u) << Recorder.Log.back();
    ASSERT_TRUE(std::filesystem::exists(Folder / "result.txt"));
    EXPECT_FALSE(std::filesystem::exists(Folder / "result.dta"));
    std::ifstream in(Folder / "result.txt");
    // One line per case of followup, at least.
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    EXPECT_GE(lines, 412);
    EXPECT_EQ(Remembered("Last FileType Export"), "txt");
}

// The work holds the main thread: a form that is not painted before it starts stays blank.
TEST_F(ExportActionsTest, TheProgressFormIsPaintedAndFollowsTheStudysProgressWhileADatasetExports)
{
    Select(ItemAt("followup"));
    Recorder.Saves.push_back({Folder / "result.txt", 12});
    const Progress::TProgress& progress = *MForm->Study()->GetProgress();
    {
        Testing::TProgressFormWatch watch;
        int followed = 0;
        watch.OnShow = [&] { followed += progress.OnProgressChanged.EventCount() > 0 ? 1 : 0; };
        // The writer's run opens its stages inside a level of its own; the conversion opens one
        // level alone.
        int whileTheWriterRuns = 0;
        watch.OnPaint = [&] { whileTheWriterRuns += progress.GetLevel() >= 2 ? 1 : 0; };
        MForm->ExportDatasetActionExecute();
        EXPECT_EQ(watch.Shows, 1);
        EXPECT_EQ(followed, 1);
        EXPECT_GT(watch.Paints, whileTheWriterRuns) << "painted before the writer too";
        EXPECT_GE(whileTheWriterRuns, 50) << "the writer steps the progress through the cases";
    }
    ASSERT_TRUE(std::filesystem::exists(Folder / "result.txt"));
    EXPECT_EQ(progress.OnProgressChanged.EventCount(), 0u) << "the form is gone";
    EXPECT_FALSE(progress.IsInProgress());
}

// The codebook holds the main thread from its first description to its write: the form is on the
// screen, painted, when the work starts, within a fraction of a second of its show, and paints
// on through the variables of every dataset.
TEST_F(ExportActionsTest, TheProgressFormIsOnTheScreenBeforeTheCodebookStartsAndPaintsThroughItsVariables)
{
    Progress::TProgress& progress = *MForm->Study()->GetProgress();
    MForm->show();
    QApplication::processEvents();
    {
        // At the form's own pace: what it painted at its show is all the screen has when the work
        // starts.
        using TClock = std::chrono::steady_clock;
        std::optional<TClock::time_point> shown, firstPaint;
        Testing::TProgressFormWatch watch(false);
        watch.OnShow = [&] { shown = TClock::now(); };
        watch.OnPaint = [&] {
            if (!firstPaint)
                firstPaint = TClock::now();
        };
        bool onScreen = false;
        const Testing::TAtLevelBegin start(progress, [&](std::uint32_t Level) {
            if (Level == 1)
                onScreen = Testing::ScreenShowsProgressClip();
        });
        Recorder.Saves.push_back({Folder / "codebook.xml", 1});
        MForm->ExportDDIActionExecute();
        ASSERT_TRUE(std::filesystem::exists(Folder / "codebook.xml"));
        EXPECT_TRUE(onScreen) << "the form was not on the screen when the work started";
        ASSERT_TRUE(shown && firstPaint);
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(*firstPaint - *shown).count(), 250);
    }
    // A frame at every step: the codebook's own level opens inside the write's, its steps are
    // the variables of every dataset.
    int inVariables = 0;
    {
        Testing::TProgressFormWatch watch;
        watch.OnPaint = [&] { inVariables += progress.GetLevel() >= 2 ? 1 : 0; };
        Recorder.Saves.push_back({Folder / "again.xml", 1});
        MForm->ExportDDIActionExecute();
        EXPECT_EQ(watch.Shows, 1);
    }
    int variables = 0;
    for (int i = 0; i < MForm->Study()->DatasetCount(); ++i)
        variables += MForm->Study()->GetDatasetAtIndex(i).VarCount();
    EXPECT_GE(inVariables, std::min(variables, 50)) << variables << " variables";
    EXPECT_FALSE(progress.IsInProgress());
}

// A box that stops a long task, or asks during it, stands alone: the form is hidden before it.
TEST_F(ExportActionsTest, NoProgressFormStandsBehindABoxShownDuringTheWork)
{
    MForm->show();
    QApplication::processEvents();
    std::vector<std::string> behind;
    const MessageBoxes::TMessageBoxHandler recorded = MessageBoxes::SetMessageBoxHandler(
        [&](const std::string& Text, const std::string& Caption, std::uint32_t Style) {
            if (Testing::VisibleProgressForm() != nullptr)
                behind.push_back(Text);
            return recorded(Text, Caption, Style);
        });
    struct TFailing {
        const char* What;
        std::function<void()> Run;
    };
    const TFailing failing[] = {
        {"a dataset export the column check refuses",
         [&] {
             Select(ItemAt("persons"));
             Recorder.Saves.push_back({Folder / "persons", 3});
             MForm->ExportDatasetActionExecute();
         }},
        {"a dataset export without its library",
         [&] {
             Select(ItemAt("followup"));
             Recorder.Saves.push_back({Folder / "followup", 7});
             MForm->ExportDatasetActionExecute();
         }},
        {"Export All without the library",
         [&] {
             Ombrix::TExportDatasetsForm form(*MForm->Study(), true);
             form.ExportFolderEdit()->setText(QString::fromStdString(Folder / ""));
             form.ExportFormatCB()->setCurrentIndex(6);
             form.OKBtnClick();
         }},
    };
    for (const TFailing& c : failing) {
        Recorder.Log.clear();
        behind.clear();
        c.Run();
        EXPECT_TRUE(std::any_of(Recorder.Log.begin(), Recorder.Log.end(),
                                [](const std::string& Entry) { return Entry.starts_with("!"); }))
            << c.What << ": no box";
        EXPECT_TRUE(behind.empty()) << c.What << ": a progress form behind " << behind.front();
        Testing::ExpectIdle();
    }
    MessageBoxes::SetMessageBoxHandler(recorded);
}

// The paints of the form let posted events through: what the window puts off until the event
// loop (a variable found unreadable as the grid paints) waits until the task is done, and so
// does the close of a study found changed on disk.
TEST_F(ExportActionsTest, WhatTheWindowPutsOffDuringTheWorkWaitsUntilItIsDone)
{
    // A variable's grid shown, whose first column the grid finds unreadable.
    for (QTreeWidgetItem* item : Items())
        if (item->text(0).startsWith("V") && item->text(0).contains(" - ")) {
            Select(item);
            break;
        }
    ASSERT_NE(MForm->DataViewDatasetID(), 0);
    Progress::TProgress& progress = *MForm->Study()->GetProgress();
    std::vector<bool> whileWorking;
    const MessageBoxes::TMessageBoxHandler recorded = MessageBoxes::SetMessageBoxHandler(
        [&](const std::string& Text, const std::string& Caption, std::uint32_t Style) {
            whileWorking.push_back(Ombrix::TProgressForm::WorkRunning());
            return recorded(Text, Caption, Style);
        });
    {
        Testing::TProgressFormWatch watch;
        const Testing::TAtLevelBegin start(progress, [&](std::uint32_t Level) {
            if (Level == 2)
                MForm->DataView()->Model()->OnUnreadable(0, "unreadable as the grid painted");
        });
        Recorder.Saves.push_back({Folder / "codebook.xml", 1});
        MForm->ExportDDIActionExecute();
        EXPECT_GT(watch.Paints, 10);
    }
    EXPECT_TRUE(whileWorking.empty()) << "a box came during the work";
    ASSERT_TRUE(std::filesystem::exists(Folder / "codebook.xml"));
    QTest::qWait(300);
    ASSERT_EQ(whileWorking.size(), 1u) << "the box never came";
    EXPECT_FALSE(whileWorking.front());
    MessageBoxes::SetMessageBoxHandler(recorded);
}

// Each progress form shown while it lives, with what it stands over: its parent, and the window
// its window is transient for, which every window manager keeps beneath it, a modal dialog too.
// On an X screen also what the server holds as its WM_TRANSIENT_FOR (what the window manager
// reads), against the window of the modal dialog then running.
class TProgressStands {
public:
    struct TStand {
        QWidget* Parent;
        QWindow* Transient;
        QWidget* Modal;
        QWindow* ModalWindow;
        QString Expected;
        QString OnX;
        QWidget* Form;
    };
    std::vector<TStand> Seen;

    TProgressStands()
    {
        MWatch.OnShow = [this] {
            QWidget* modal = QApplication::activeModalWidget();
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->objectName() == "ProgressForm" && window->isVisible())
                    Seen.push_back({window->parentWidget(), window->windowHandle()->transientParent(), modal,
                                    modal != nullptr ? modal->windowHandle() : nullptr,
                                    modal != nullptr ? XWindow(*modal) : QString(), {}, window});
        };
        // Mapped by its first paint: the server holds what the window manager reads.
        MWatch.OnPaint = [this] {
            if (Seen.empty() || !Seen.back().OnX.isEmpty() || QGuiApplication::platformName() != "xcb")
                return;
            QProcess xprop;
            xprop.start("xprop", {"-id", XWindow(*Seen.back().Form), "WM_TRANSIENT_FOR"});
            xprop.waitForFinished(10000);
            Seen.back().OnX = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
        };
    }

private:
    // "0x..." as xprop names a window.
    static QString XWindow(const QWidget& Window) { return "0x" + QString::number(Window.winId(), 16); }

    Testing::TProgressFormWatch MWatch;
};

// The Export All Datasets dialog runs modally; the progress form of its export stands over it,
// as the one of a one-dataset export stands over the main window.
TEST_F(ExportActionsTest, TheProgressFormStandsOverTheWindowThatStartedTheExport)
{
    MForm->show();
    TProgressStands stands;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<Ombrix::TExportDatasetsForm*>(QApplication::activeModalWidget());
        if (form == nullptr)
            return;
        ran = true;
        form->ExportFolderEdit()->setText(QString::fromStdString(Folder / ""));
        form->OKBtnClick();
        if (form->isVisible())
            form->reject();
    });
    MForm->ExportAllDatasetsActionExecute();
    ASSERT_TRUE(ran) << "the dialog did not run modally";
    EXPECT_TRUE(Recorder.Log.empty()) << Recorder.Log.front();
    EXPECT_TRUE(std::filesystem::exists(Folder / "persons.sav"));
    ASSERT_EQ(stands.Seen.size(), 1u);
    const TProgressStands::TStand& all = stands.Seen[0];
    ASSERT_NE(all.Modal, nullptr);
    EXPECT_EQ(all.Parent, all.Modal);
    EXPECT_EQ(all.Transient, all.ModalWindow);
    if (QGuiApplication::platformName() == "xcb") {
        EXPECT_TRUE(all.OnX.endsWith("window id # " + all.Expected)) << all.OnX.toStdString();
    }

    Select(ItemAt("followup"));
    Recorder.Saves.push_back({Folder / "result.txt", 12});
    MForm->ExportDatasetActionExecute();
    ASSERT_EQ(stands.Seen.size(), 2u);
    EXPECT_EQ(stands.Seen[1].Parent, MForm.get());
    EXPECT_EQ(stands.Seen[1].Transient, MForm->windowHandle());
}

} // namespace

namespace {

TEST_F(ExportActionsTest, YesReplacesTheExistingFileEvenAReadOnlyOne)
{
    Select(ItemAt("followup"));
    std::ofstream(Folder / "result.dta") << "old";
    std::filesystem::permissions(Folder / "result.dta", std::filesystem::perms::owner_read);
    Recorder.Saves.push_back({Folder / "result.txt", 6});
    Recorder.Replies.push_back(true);
    MForm->ExportDatasetActionExecute();
    ASSERT_EQ(Recorder.Log.size(), 2u) << Recorder.Log.back();
    EXPECT_EQ(Recorder.Log[1], OverwriteQuestion(Folder / "result.dta"));
    // Release 110: STATA 7.
    EXPECT_EQ(ReadText(Folder / "result.dta").substr(0, 1), std::string(1, '\x6e'));
    EXPECT_EQ(Remembered("Last FileType Export"), "dta7");

    // STATA 8 writes its missing-value report beside the data: that file alone is asked about.
    std::filesystem::remove(Folder / "result.dta");
    std::ofstream(Folder / "result.missRecode") << "old report";
    Recorder.Log.clear();
    Recorder.Saves.push_back({Folder / "result", 5});
    MForm->ExportDatasetActionExecute();
    ASSERT_EQ(Recorder.Log.size(), 3u) << Recorder.Log.back();
    EXPECT_EQ(Recorder.Log[1], OverwriteQuestion(Folder / "result.missRecode"));
    EXPECT_EQ(ReadText(Folder / "result.missRecode"), "old report");
    EXPECT_FALSE(std::filesystem::exists(Folder / "result.dta"));

    // SPSS Syntax: the raw data file alone is asked about; Yes replaces it with the export's.
    std::ofstream(Folder / "followup.dat") << "raw";
    Recorder.Log.clear();
    Recorder.Saves.push_back({Folder / "followup", 3});
    Recorder.Replies.push_back(true);
    MForm->ExportDatasetActionExecute();
    ASSERT_EQ(Recorder.Log.size(), 2u) << Recorder.Log.back();
    EXPECT_EQ(Recorder.Log[1], OverwriteQuestion(Folder / "followup.dat"));
    EXPECT_NE(ReadText(Folder / "followup.dat"), "raw");
    EXPECT_NE(ReadText(Folder / "followup.sps").find("followup.dat"), std::string::npos);
}

} // namespace
