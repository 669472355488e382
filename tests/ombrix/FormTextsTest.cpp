// Every text a form shows comes from the shipped databases in each of their languages; the
// loader's messages reach an error box; databases without EN still start.
#include <QAbstractButton>
#include <QCheckBox>
#include <QToolButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <filesystem>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "components/DropDownPanel.h"
#include "components/MessageBoxHandler.h"
#include "core/MessageBoxes.h"
#include "errorreport/ProgramIdentity.h"
#include "fileutils/FileUtils.h"
#include "ombrix/Application.h"
#include "ombrix/Forms.h"
#include "ombrix/MainForm.h"
#include "ombrix/Settings.h"
#include "ombrix/export/ExportDatasetsGUI.h"
#include "palvoro/container/Study.h"
#include "pldb-build/LanguageDBWriter.h"
#include "pldb-build/LanguageSource.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/ombrix/OmbrixTesting.h"
#include "translation/LanguageLoader.h"
#include "translation/forms/FormUtils.h"

namespace {

// The length is passed along, so a text with a NUL inside is converted whole instead of being cut
// there.
QString Q(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

// Where is the object's name, a space and the kind of text, as in "CompiledLabel text". It names
// the place in a failure, and the database test also compares it to find the label that carries a
// date.
struct TShown {
    std::string Where;
    QString Text;
};

// Texts of the study or the system, not of the form: the language names of the Language menu,
// the studies of the Reopen menu, the program's title and build date, the author's name.
bool IsData(const QObject* Object)
{
    // Climbs from the object itself to the first of the two menus. What lies below such a menu is
    // data, but the menu itself is not, so its own title is still checked.
    for (const QObject* o = Object; o != nullptr; o = o->parent())
        if (o->objectName() == "LanguageMItem" || o->objectName() == "ReopenMItem")
            return Object != o;
    const QString name = Object->objectName();
    return name == "ProductName" || name == "AuthorLabel";
}

// Every text Form shows of its own: its title, labels, buttons, check boxes, menus, actions and
// their hints, tab texts of shown tab rows, tool tips, file-dialog titles, the drop-down panel's
// caption and hints.
std::vector<TShown> ShownTexts(QWidget* Form)
{
    std::vector<TShown> shown;
    auto add = [&](const QObject* Object, const char* What, const QString& Text) {
        // Unset texts are dropped here, so the callers below need no test of their own.
        if (!Text.isEmpty())
            shown.push_back({Object->objectName().toStdString() + " " + What, Text});
    };
    add(Form, "title", Form->windowTitle());
    // findChildren searches the whole tree but leaves out Form itself, which is therefore put in
    // front to have its own tool tip checked.
    QList<QObject*> objects = Form->findChildren<QObject*>();
    objects.prepend(Form);
    for (QObject* object : objects) {
        // A tool button of an action shows the action's texts, which are checked there.
        if (auto* button = qobject_cast<QToolButton*>(object); IsData(object) || (button && button->defaultAction()))
            continue;
        // The casts are separate ifs, not a chain, because one object can match several: a button
        // gives its tool tip here and its text further down.
        if (auto* widget = qobject_cast<QWidget*>(object))
            add(object, "tool tip", widget->toolTip());
        if (auto* label = qobject_cast<QLabel*>(object); label != nullptr && label->pixmap().isNull())
            add(object, "text", label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            add(object, "text", button->text());
        if (auto* group = qobject_cast<QGroupBox*>(object))
            add(object, "title", group->title());
        if (auto* menu = qobject_cast<QMenu*>(object))
            add(object, "title", menu->title());
        if (auto* action = qobject_cast<QAction*>(object); action != nullptr && !action->isSeparator()) {
            // A tool bar's own action only serves the bars' menu, which the window does not offer.
            if (auto* bar = qobject_cast<QToolBar*>(action->parent()); bar != nullptr && bar->toggleViewAction() == action)
                continue;
            add(object, "text", action->text());
            // Without a hint of its own an action shows its text, stripped.
            QString stripped = action->text();
            // Repeats what Qt does to derive a default tool tip: "Save &As..." becomes "Save As".
            // A tool tip equal to that is no text of its own and would be missing from the
            // database in this stripped form.
            stripped.remove("...").remove('&');
            if (action->toolTip() != stripped.trimmed())
                add(object, "hint", action->toolTip());
        }
        // isHidden is true for a tab row hidden explicitly. isVisible would not do, since it is
        // false for every child of a form that has not been shown.
        if (auto* tabs = qobject_cast<QTabWidget*>(object); tabs != nullptr && !tabs->tabBar()->isHidden())
            for (int i = 0; i < tabs->count(); ++i) {
                // Tab texts are reported under the name of the page, as a tab is not an object
                // with a name.
                add(tabs->widget(i), "tab", tabs->tabText(i));
                add(tabs->widget(i), "tab hint", tabs->tabToolTip(i));
            }
        if (auto* dialog = qobject_cast<Translation::TOpenDialog*>(object))
            add(object, "dialog title", Q(dialog->Title));
        if (auto* panel = qobject_cast<Components::TDropDownPanel*>(object)) {
            add(object, "caption", panel->Caption());
            add(object, "show hint", Q(panel->ShowHintText));
            add(object, "hide hint", Q(panel->HideHintText));
        }
    }
    return shown;
}

// Texts of digits, signs or blanks, such as "..." or "0 %", have nothing to translate, and the
// caller skips them.
bool HasLetter(const QString& Text)
{
    for (const QChar c : Text)
        if (c.isLetter())
            return true;
    return false;
}

class FormTextsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The box translator and the language are global to the process, so both are put back for
        // the tests that run later.
        Components::SetMessageBoxTranslator({});
        Translation::SetLanguage("EN");
    }

    // The texts of Language in the program's and the common database's sources.
    static std::set<QString> Texts(const std::string& Language)
    {
        // One set for both databases: a form may take a text from either. The keys are lost here,
        // so a hit proves that the text exists, not that the right key was used.
        std::set<QString> texts;
        for (const char* name : {"PalvoroOmbrix", "PalvoroCommon"}) {
            const PLDB::TLanguageSource source =
                PLDB::ReadLanguageSource(std::string(PALVORO_SOURCE_DIR) + "/data/lang/" + name + ".txt");
            // The values of a key stand in the order of source.Languages, so the position found
            // here is the index into them: with EN, NO as the languages, NO is at 1 and values[1]
            // is taken. A missing language is reported and skipped, as its position would lie past
            // the end.
            const auto at = std::find(source.Languages.begin(), source.Languages.end(), Language);
            EXPECT_NE(at, source.Languages.end()) << name << " lacks " << Language;
            if (at == source.Languages.end())
                continue;
            for (const auto& [key, values] : source.Texts)
                texts.insert(Q(values[static_cast<std::size_t>(at - source.Languages.begin())]));
        }
        return texts;
    }

    // As a member it is in place before the test body creates a form, and it is still there when
    // TearDown sets the language.
    Testing::TFreshRegistry MRegistry;
};

TEST_F(FormTextsTest, EveryShownTextOfEveryFormIsADatabaseTextInEachLanguage)
{
    Palvoro::TStudy study(FileUtils::TFileName(PALVORO_DEMO_STUDY), true);
    Ombrix::InstallTranslatedMessageBoxes();
    // Functions rather than finished widgets: each form is built anew after the language is set,
    // so its texts are those of that language from the start.
    const struct {
        const char* Form;
        std::function<std::unique_ptr<QWidget>()> Make;
    } forms[] = {
        {"main window", [] { return std::make_unique<Ombrix::TMainForm>(); }},
        {"export datasets", [&] { return std::make_unique<Ombrix::TExportDatasetsForm>(study, true); }},
        {"about box", [] { return std::make_unique<Ombrix::TAboutForm>(); }},
        {"progress form", [] { return std::make_unique<Ombrix::TProgressForm>(nullptr); }},
        {"question box",
         [] { return Components::CreateMessageBox("text", "caption", MessageBoxes::YesNo | MessageBoxes::IconQuestion); }},
        {"error box", [] { return Components::CreateMessageBox("text", "caption", MessageBoxes::IconError); }},
    };
    for (const std::string language : {"EN", "NO"}) {
        Translation::SetLanguage(language);
        const std::set<QString> texts = Texts(language);
        for (const auto& form : forms) {
            const std::unique_ptr<QWidget> widget = form.Make();
            // Counts the texts really compared. Without it a form whose texts were all filtered
            // out would pass unnoticed.
            int checked = 0;
            for (const TShown& shown : ShownTexts(widget.get())) {
                // The box's own message and caption are the caller's.
                if (shown.Text == "text" || shown.Text == "caption" || !HasLetter(shown.Text))
                    continue;
                ++checked;
                // The compiled label adds the build date to its text.
                QString text = shown.Text;
                // Cuts from the last space on, so "Built: X" is looked up as "Built:". This holds
                // as long as the date itself has no space.
                if (shown.Where == "CompiledLabel text")
                    text = text.left(text.lastIndexOf(' '));
                // A failed lookup does not stop the loop, so one run lists every missing text.
                EXPECT_TRUE(texts.count(text)) << language << " " << form.Form << ": " << shown.Where << " shows \""
                                               << shown.Text.toStdString() << "\", which no key of " << language
                                               << " holds";
            }
            EXPECT_GT(checked, 0) << form.Form << " shows nothing to check";
        }
    }
}

// Pins chosen texts to their controls. The test above would accept a Norwegian text on the wrong
// control, as it looks just for membership in the set.
TEST_F(FormTextsTest, TheNorwegianFormsShowNorwegian)
{
    Translation::SetLanguage("NO");
    Ombrix::TMainForm main;
    EXPECT_EQ(main.VarInfoDDP()->Caption().toStdString(), "Variabelinformasjon");
    EXPECT_EQ(main.VarInfoDDP()->ShowHintText, "Vis");
    EXPECT_EQ(main.ViewLabelsBtn()->toolTip().toStdString(), "Vis etiketter");
    EXPECT_EQ(Translation::DialogTitle(&main, "OpenDialog"), "Velg filen som skal åpnes");
    Palvoro::TStudy study(FileUtils::TFileName(PALVORO_DEMO_STUDY), true);
    Ombrix::TExportDatasetsForm dialog(study, true);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Eksporter datasett");
    EXPECT_EQ(dialog.NewSubFolderCB()->text().toStdString(), "Opprett ny undermappe");
    // Must come before the box is created for its buttons to be Norwegian. TearDown removes the
    // translator again.
    Ombrix::InstallTranslatedMessageBoxes();
    const auto box = Components::CreateMessageBox("?", "?", MessageBoxes::YesNo);
    EXPECT_EQ(box->button(QMessageBox::Yes)->text().toStdString(), "&Ja");
    EXPECT_EQ(box->button(QMessageBox::No)->text().toStdString(), "&Nei");
}

// The loader's messages go to the error box the program installs, whatever was shown before.
TEST(LanguageErrorBox, ADamagedDatabaseShowsTheLoadersMessageInAnErrorBox)
{
    Testing::TScratchFolder folder;
    std::filesystem::create_directories(folder / "app");
    std::filesystem::create_directories(folder / "bin");
    // The shipped files are copied, so the damage below touches the scratch folder alone. At least
    // two databases are needed, as the second is the one damaged.
    const auto specs = Translation::ProgramLanguageDBs();
    for (const auto& spec : specs)
        std::filesystem::copy_file(FileUtils::GetProgramFolder().GetFullName() + spec.FileName,
                                   folder / ("bin/" + spec.FileName));
    std::string damaged = Testing::ReadWholeFile(folder / ("bin/" + specs[1].FileName));
    // Flipping one bit in the middle changes the content for certain but keeps the file's size.
    damaged[damaged.size() / 2] ^= 0x10;
    Testing::WriteWholeFile(folder / ("bin/" + specs[1].FileName), damaged);

    // Clears the handler and keeps the old one, so that a box below can come just from the handler
    // installed next.
    const Translation::TErrorMessageHandler previous = Translation::SetErrorMessageHandler({});
    std::vector<std::string> boxes;
    const MessageBoxes::TMessageBoxHandler previousBox = MessageBoxes::SetMessageBoxHandler(
        [&](const std::string& Text, const std::string& Caption, std::uint32_t Style) {
            // The icon is a value within several bits, not a flag, so it is masked out before the
            // comparison. The suffix makes the icon part of the expected string.
            boxes.push_back(Caption + "|" + Text + ((Style & MessageBoxes::IconMask) == MessageBoxes::IconError ? "|error" : ""));
            return MessageBoxes::IdOk;
        });
    Ombrix::InstallLanguageErrorBoxes();
    Translation::TLanguageLoader loader(
        {FileUtils::TFileName(folder / "app/"), {FileUtils::TFileName(folder / "bin/")}});
    EXPECT_FALSE(loader.LoadLanguageDBs());
    // The handler refers to the local boxes, so it is taken out before the test ends. The
    // comparison of the whole vector then also fails on a second box.
    MessageBoxes::SetMessageBoxHandler(previousBox);
    Translation::SetErrorMessageHandler(previous);
    EXPECT_EQ(boxes, (std::vector<std::string>{Shell::GetProgramName() + "|The language DB file '" + (folder / "bin/") +
                                               specs[1].FileName + "' has been corrupted and cannot be used.|error"}));
}

// Databases that share only NO and DE: with nothing saved, the first start takes the first of them.
TEST(FirstStart, DatabasesWithoutEnglishStartInTheFirstLanguageTheyShare)
{
    // Gives the test a registry with no saved language, which a first start requires.
    Testing::TFreshRegistry registry;
    Testing::TScratchFolder folder;
    std::filesystem::create_directories(folder / "app");
    std::filesystem::create_directories(folder / "bin");
    for (const auto& spec : Translation::ProgramLanguageDBs()) {
        PLDB::TLanguageSource source;
        source.ID = spec.ID;
        // Both version fields get the version the program's spec names.
        source.Version = source.LowestVersion = static_cast<std::uint32_t>(spec.Version);
        source.Languages = {"NO", "DE"};
        // Every key the spec requires gets its own name as its text, with one value for each entry
        // of Languages and in the same order.
        for (const std::string& key : spec.RequiredStrings)
            source.Texts[key] = {key, key};
        // Differs between the languages, so reading K at the end tells which one is active. Being
        // set after the loop, it also wins if a spec requires that key.
        source.Texts["K"] = {"norsk", "deutsch"};
        Testing::WriteWholeFile(folder / ("bin/" + spec.FileName), PLDB::BuildLanguageDB(source));
    }
    Translation::TLanguageLoader loader(
        {FileUtils::TFileName(folder / "app/"), {FileUtils::TFileName(folder / "bin/")}});
    // The language list is used next, so a failed load ends the test here.
    ASSERT_TRUE(loader.LoadLanguageDBs());
    ASSERT_TRUE(loader.CanSelectLanguage());
    // The sources list NO before DE, yet DE is expected: the choice does not follow the order in
    // which a source names its languages.
    const std::string chosen = Ombrix::LoadActiveLang(loader.GetLanguages());
    // "EN" here was an internal error: no database lists it.
    EXPECT_EQ(chosen, "DE");
    loader.SetLanguage(chosen);
    EXPECT_EQ(loader.GetCommonLangDB().GetString("K"), "deutsch");
}

} // namespace
