// Every text of the three shipped databases reaches the screen as the database holds it, in
// Norwegian as in English, by every way a database text takes to a widget; Qt's file dialogs
// show the interface language.
#include <QAbstractButton>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "components/MessageBoxHandler.h"
#include "core/MessageBoxes.h"
#include "ombrix/Dialogs.h"
#include "pldb-build/LanguageSource.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/ombrix/OmbrixTesting.h"
#include "translation/Keys.h"
#include "translation/LanguageLoader.h"
#include "translation/ScreenTexts.h"
#include "translation/forms/FormUtils.h"
#include "translation/forms/QtTexts.h"

namespace {

using Translation::Keys::TKey;
using Translation::Keys::TKind;

// Decodes as UTF-8 with the length given, so the text need not end at a zero byte.
QString Q(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

bool IsAscii(const std::string& Text)
{
    // Where char is signed, a byte such as 0xC3 is negative and would pass as below 0x80 without
    // the cast.
    return std::all_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

// The text with each placeholder's value in place, worked out on the decoded text, apart from
// the function under test.
QString Filled(const std::string& Text, const std::vector<std::pair<std::string, std::string>>& Values)
{
    QString text = Q(Text);
    for (const auto& [name, value] : Values)
        text.replace(QRegularExpression(QRegularExpression::escape(Q(name)) + "(?![A-Za-z0-9])"), Q(value));
    return text;
}

// Pairs the name of a language source file with the way to reach the loaded database, so that the
// texts of one can be checked against the other.
struct TDatabase {
    const char* Source;
    std::function<Translation::LangDB::TLanguageDB&()> Get;
};

class ScreenTextsTest : public ::testing::Test {
protected:
    // The language is shared by the whole test program, so it goes back to English even after a
    // failed test.
    void TearDown() override { Translation::SetLanguage("EN"); }
};

// What the user sees of one key's text on each way it can take: as a plain text, in a message
// box's title or text, as a form's or component's caption (a label's and a menu action's) or
// hint, and with its placeholders filled by values beyond ASCII.
void CheckKey(Translation::LangDB::TLanguageDB& DB, const std::string& Key, const std::string& Stored,
              const std::string& Where)
{
    // Compared as UTF-8, so that a failure prints the texts.
    const std::string expected = Q(Stored).toStdString();
    const TKey plain{Key.c_str(), TKind::Plain, "", ""};
    EXPECT_EQ(Q(Translation::ScreenText(DB, plain)).toStdString(), expected) << Where << " as a plain text";

    // "!" and "$T" take three characters, so a longer key has at least one character of name.
    const bool title = Key.size() > 3 && Key.front() == '!' && Key.ends_with("$T");
    const bool text = Key.size() > 3 && Key.front() == '!' && Key.ends_with("$M");
    if (title || text) {
        // Cuts off the "!" and the two-character ending: "!Err$T" has 6 characters, and the 3 from
        // position 1 are "Err".
        const std::string id = Key.substr(1, Key.size() - 3);
        // The box is built but never shown; its title and text can be read all the same.
        const auto box = Components::CreateMessageBox(DB.GetMessageText(id), DB.GetMessageTitle(id), 0);
        EXPECT_EQ((title ? box->windowTitle() : box->text()).toStdString(), expected) << Where << " in a message box";
    }

    if (Key.front() == '#') {
        // A key without a colon names the form itself, one with a colon a component of it.
        const std::size_t colon = Key.find(':');
        QWidget form;
        // Both start with a text of their own, so one that LoadForm passes over shows "design" and
        // fails.
        auto* label = new QLabel("design", &form);
        auto* action = new QAction("design", &form);
        // For "#Main:Open$C" the colon is at 5, so the form's key is the 4 characters from
        // position 1, "Main".
        const std::string formKey = Key.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
        if (colon != std::string::npos) {
            // In the same key of 12 characters, 12 - 5 - 3 leaves the 4 characters from position
            // 6, "Open"; the 3 are the colon's own place and the "$C".
            const std::string component = Key.substr(colon + 1, Key.size() - colon - 3);
            // Label and action take the same name, so one LoadForm call has to fill both.
            label->setObjectName(Q(component));
            action->setObjectName(Q(component));
        }
        Translation::LoadForm(&form, formKey, DB);
        if (colon == std::string::npos) {
            EXPECT_EQ(form.windowTitle().toStdString(), expected) << Where << " as a form caption";
        } else if (Key.ends_with("$C")) {
            EXPECT_EQ(label->text().toStdString(), expected) << Where << " as a label's caption";
            EXPECT_EQ(action->text().toStdString(), expected) << Where << " as a menu action's caption";
        } else {
            EXPECT_EQ(label->toolTip().toStdString(), expected) << Where << " as a label's hint";
            EXPECT_EQ(action->toolTip().toStdString(), expected) << Where << " as a menu action's hint";
        }
    }

    const std::vector<std::string> names = PLDB::Placeholders(Stored);
    if (!names.empty()) {
        std::vector<std::pair<std::string, std::string>> values;
        for (const std::string& name : names)
            values.push_back({name, "«Ærø/" + name.substr(1) + "»"});
        const auto box = Components::CreateMessageBox(Translation::FillPlaceholders(Stored, values), "", 0);
        // The expected text comes from Filled, so FillPlaceholders is not measured against itself.
        EXPECT_EQ(box->text().toStdString(), Filled(Stored, values).toStdString()) << Where << " filled in";
    }
}

TEST_F(ScreenTextsTest, EveryKeyOfTheThreeDatabasesShowsItsCharactersInEachLanguage)
{
    // The lambdas return auto& because the function type promises a reference; a plain auto would
    // return a copy.
    const TDatabase databases[] = {
        {"PalvoroOmbrix", [] () -> auto& { return Translation::GetLangDB(); }},
        {"PalvoroCommon", [] () -> auto& { return Translation::GetCommonLangDB(); }},
        {"PalvoroItemDesc", [] () -> auto& { return Translation::GetItemDescLangDB(); }},
    };
    int beyondAscii = 0;
    for (const std::string language : {"NO", "EN"}) {
        // Set before any text is fetched, since the databases answer in the current language.
        Translation::SetLanguage(language);
        for (const TDatabase& database : databases) {
            // The expected texts are read from the source files, independently of the databases
            // the program loads.
            const PLDB::TLanguageSource source =
                PLDB::ReadLanguageSource(std::string(PALVORO_SOURCE_DIR) + "/data/lang/" + database.Source + ".txt");
            const auto at = std::find(source.Languages.begin(), source.Languages.end(), language);
            // Without this stop a lacking language would give a column past the end of each key's
            // texts.
            ASSERT_NE(at, source.Languages.end()) << database.Source << " lacks " << language;
            // A language's place in the list is also its column: with EN, NO the Norwegian texts
            // are at 1.
            const std::size_t column = static_cast<std::size_t>(at - source.Languages.begin());
            for (const auto& [key, texts] : source.Texts) {
                const std::string& stored = texts[column];
                beyondAscii += IsAscii(stored) ? 0 : 1;
                CheckKey(database.Get(), key, stored, language + " " + database.Source + " " + key);
            }
        }
    }
    // The check means something only where letters beyond ASCII are shown.
    EXPECT_GT(beyondAscii, 0);
}

// Each row gives a text, the values and the result. The table fixes that filling is one pass over
// the original text, in which the order of the values doesn't matter.
TEST(FillPlaceholders, EachPlaceTakesItsOwnValueOnce)
{
    const struct {
        std::string Text;
        Translation::TPlaceholderValues Values;
        std::string Filled;
    } cases[] = {
        // "%s" never takes the start of "%s1", whichever comes first.
        {"%s1 in %s", {{"%s", "F"}, {"%s1", "7"}}, "7 in F"},
        // A value holding a placeholder's name is not searched again.
        {"%s1: %s2", {{"%s1", "label %s2"}, {"%s2", "error"}}, "label %s2: error"},
        {"%width x %height", {{"%width", "1024"}, {"%height", "768"}}, "1024 x 768"},
        // Only the first place of a name; unknown names, a lone "%" and "%1" stay.
        {"%s and %s", {{"%s", "a"}}, "a and %s"},
        {"100% of %x, %1, %s", {{"%s", "v"}}, "100% of %x, %1, v"},
        {"være '%s' åpen", {{"%s", "/tmp/Ærø.sav"}}, "være '/tmp/Ærø.sav' åpen"},
        {"%", {{"%s", "v"}}, "%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translation::FillPlaceholders(c.Text, c.Values), c.Filled) << c.Text;
}

// What one of Qt's file dialogs shows: its labels, buttons, column headers, tool tips and the
// file type chosen.
struct TDialogTexts {
    QString LookIn, FileName, FileType, Accept, Reject;
    std::vector<QString> Columns;
    std::vector<QString> ToolTips;
    // Has a default, so the tables of expected texts can leave it out; only the folder dialog's
    // check looks at it.
    QString ChosenType = {};
};

QString LabelText(QWidget* Dialog, const char* Name)
{
    auto* label = Dialog->findChild<QLabel*>(Name);
    // A label that isn't found gives a text naming it, so the comparison fails with a useful
    // message and no null pointer is followed.
    return label != nullptr ? label->text() : QString("<no %1>").arg(Name);
}

// Finds the parts by the object names Qt gives them in its own file dialog; a platform's native
// dialog has no such widgets.
TDialogTexts Read(QFileDialog* Dialog)
{
    TDialogTexts texts;
    texts.LookIn = LabelText(Dialog, "lookInLabel");
    texts.FileName = LabelText(Dialog, "fileNameLabel");
    texts.FileType = LabelText(Dialog, "fileTypeLabel");
    auto* types = Dialog->findChild<QComboBox*>("fileTypeCombo");
    texts.ChosenType = types != nullptr ? types->currentText() : QString("<no fileTypeCombo>");
    if (auto* buttons = Dialog->findChild<QDialogButtonBox*>("buttonBox")) {
        // The button's role depends on the dialog's mode. When folders are chosen it is still the
        // Open button, only with another text. A button that isn't there leaves its text empty.
        if (QPushButton* accept = buttons->button(Dialog->acceptMode() == QFileDialog::AcceptSave
                                                          ? QDialogButtonBox::Save
                                                          : QDialogButtonBox::Open))
            texts.Accept = accept->text();
        if (QPushButton* reject = buttons->button(QDialogButtonBox::Cancel))
            texts.Reject = reject->text();
    }
    if (auto* view = Dialog->findChild<QTreeView*>("treeView"))
        for (int i = 0; i < 4; ++i)
            texts.Columns.push_back(view->model()->headerData(i, Qt::Horizontal).toString());
    // The expected tool tips are listed in this same order, so a change here must be made there
    // too.
    for (const char* name :
         {"backButton", "forwardButton", "toParentButton", "newFolderButton", "listModeButton", "detailModeButton"}) {
        auto* button = Dialog->findChild<QWidget*>(name);
        texts.ToolTips.push_back(button != nullptr ? button->toolTip() : QString("<no %1>").arg(name));
    }
    return texts;
}

// Runs Show while a timer reads the file dialog it opens and, when a name is given, accepts it
// typed in to catch the not-found box; then cancels the dialog.
struct TShownDialog {
    TDialogTexts Texts;
    QString NotFound;
    QString NotFoundButton;
};

// Show blocks in the dialog's own event loop, so everything that looks at the dialog has to be
// queued before Show is called. The lambda may hold references to locals, because Show returns
// only after the dialog is closed.
TShownDialog WhileShown(const std::function<void()>& Show, const QString& Missing = {})
{
    TShownDialog shown;
    // Fires once the dialog's event loop runs, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no file dialog shown";
            return;
        }
        shown.Texts = Read(dialog);
        if (!Missing.isEmpty()) {
            // Queued before accept, which opens the not-found box and does not return until that
            // is closed. This timer fires inside the box's loop.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    shown.NotFound = box->text();
                    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                        shown.NotFoundButton = ok->text();
                    // Closes the box, which lets the accept call below return.
                    box->done(QMessageBox::Ok);
                }
            });
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(Missing);
            // Called by name because accept is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
        }
        // A name that isn't found leaves the dialog open, so it is cancelled here; otherwise Show
        // would never return.
        dialog->reject();
    });
    Show();
    return shown;
}

TEST_F(ScreenTextsTest, QtsFileDialogsShowTheInterfaceLanguage)
{
    Translation::InstallDatabaseQtTranslator();
    Testing::TScratchFolder folder;
    // The folder is new and empty, so a file of this name can't exist in it.
    const QString missing = "mangler.Palvoro";
    // Texts that the three kinds of dialog share stand in Open; the fields after it hold those
    // that differ for saving and for choosing a folder.
    const struct {
        std::string Language;
        TDialogTexts Open;
        QString Save, Choose, Folder, Folders, NotFound;
    } cases[] = {
        {"EN",
         {"Look in:", "File &name:", "Files of type:", "&Open", "Cancel", {"Name", "Size", "Type", "Date Modified"},
          {"Back", "Forward", "Parent Directory", "Create New Folder", "List View", "Detail View"}},
         "&Save", "&Choose", "Directory:", "Directories", "mangler.Palvoro\nFile not found.\nPlease verify the correct file name was given."},
        {"NO",
         {"Søk i:", "Fil&navn:", "Filtype:", "&Åpne", "Avbryt", {"Navn", "Størrelse", "Type", "Endret"},
          {"Tilbake", "Fram", "Overordnet mappe", "Opprett ny mappe", "Listevisning", "Detaljvisning"}},
         "&Lagre", "&Velg", "Mappe:", "Mapper", "mangler.Palvoro\nFinner ikke filen.\nKontroller at riktig filnavn er oppgitt."},
    };
    for (const auto& c : cases) {
        // The database language comes first, then Qt's own texts for it. Both are set before a
        // dialog is built, because the dialog takes its texts then.
        Translation::SetLanguage(c.Language);
        Translation::InstallQtTranslation(c.Language);
        // With an empty handler in place the real dialog opens, which WhileShown needs. The
        // previous handler goes back right after, before anything is compared.
        const Ombrix::TOpenDialogHandler previousOpen = Ombrix::SetOpenDialogHandler({});
        // Only this dialog is given a missing name, so it alone also tests the not-found box and
        // its button.
        const TShownDialog open = WhileShown(
            [&] { Ombrix::ShowOpenDialog(nullptr, {"title", "Palvoro Study (*.Palvoro)", folder / ""}); }, missing);
        Ombrix::SetOpenDialogHandler(previousOpen);
        EXPECT_EQ(open.Texts.LookIn, c.Open.LookIn) << c.Language;
        EXPECT_EQ(open.Texts.FileName, c.Open.FileName) << c.Language;
        EXPECT_EQ(open.Texts.FileType, c.Open.FileType) << c.Language;
        EXPECT_EQ(open.Texts.Accept, c.Open.Accept) << c.Language;
        EXPECT_EQ(open.Texts.Reject, c.Open.Reject) << c.Language;
        EXPECT_EQ(open.Texts.Columns, c.Open.Columns) << c.Language;
        EXPECT_EQ(open.Texts.ToolTips, c.Open.ToolTips) << c.Language;
        EXPECT_EQ(open.NotFound, c.NotFound) << c.Language;
        EXPECT_EQ(open.NotFoundButton, "OK") << c.Language;

        const Ombrix::TSaveDialogHandler previousSave = Ombrix::SetSaveDialogHandler({});
        // No missing name here: the dialog is read and cancelled, so no file is written.
        const TShownDialog save = WhileShown([&] {
            Ombrix::ShowSaveDialog(nullptr, {"title", {"SPSS (*.sav)"}, 1, "x", folder / ""});
        });
        Ombrix::SetSaveDialogHandler(previousSave);
        EXPECT_EQ(save.Texts.LookIn, c.Open.LookIn) << c.Language;
        EXPECT_EQ(save.Texts.FileName, c.Open.FileName) << c.Language;
        EXPECT_EQ(save.Texts.Accept, c.Save) << c.Language;
        EXPECT_EQ(save.Texts.Reject, c.Open.Reject) << c.Language;

        const Ombrix::TFolderDialogHandler previousFolder = Ombrix::SetFolderDialogHandler({});
        const TShownDialog chosen = WhileShown([&] { Ombrix::ShowFolderDialog(nullptr, "title", folder / ""); });
        Ombrix::SetFolderDialogHandler(previousFolder);
        EXPECT_EQ(chosen.Texts.LookIn, c.Open.LookIn) << c.Language;
        EXPECT_EQ(chosen.Texts.FileName, c.Folder) << c.Language;
        // In a folder dialog the file type box holds a single entry for directories, and its text
        // must be translated too.
        EXPECT_EQ(chosen.Texts.ChosenType, c.Folders) << c.Language;
        EXPECT_EQ(chosen.Texts.Accept, c.Choose) << c.Language;
        EXPECT_EQ(chosen.Texts.Reject, c.Open.Reject) << c.Language;
    }
    // Qt's translation is state of the shared application that TearDown doesn't touch, so it is
    // dealt with here.
    Translation::InstallQtTranslation("");
}

} // namespace
