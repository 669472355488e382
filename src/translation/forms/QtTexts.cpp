/*
 * Brings Qt's own texts into the interface language in three ways. TranslateFileDialog sets labels
 * on a dialog directly, TDatabaseQtTranslator answers Qt's lookups through the QtTexts table, and
 * InstallQtTranslation loads one of Qt's qtbase files. Qt asks the translator installed last first
 * and moves on when it returns a null string, so InstallDatabaseQtTranslator has to run before
 * InstallQtTranslation for Qt's file to take precedence. The databases are read at the time of
 * each lookup, while labels set on a dialog stay as they were when it was translated.
 */
#include "translation/forms/QtTexts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "translation/LanguageLoader.h"
#include "translation/ProgramKeys.h"
#include "translation/ScreenTexts.h"

namespace Translation {

namespace {

namespace PK = Keys::Program;

// The databases hold UTF-8. The size is passed along, so the length does not depend on a
// terminating zero.
QString Q(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

// Qt's source texts the databases answer: a program key, or a button of the common database.
struct TQtText {
    // Context and Source are compared byte for byte with what Qt passes, so ampersands, case and
    // line breaks count: in QFileDialog "&Delete" is the menu entry and "Delete" the title of the
    // question.
    const char* Context;
    const char* Source;
    // Each row sets exactly one of Key and CommonButton. translate() tests Key and, when it is
    // null, uses CommonButton without a further check, so a row with neither would pass a null
    // name on.
    const Keys::TKey* Key;
    const char* CommonButton;
};

// No pair of context and source occurs twice, so the order of the rows does not matter; with a
// duplicate, the first row would win. Where a source holds %1, Qt fills it in after the lookup, so
// the database text needs its own %1.
const TQtText QtTexts[] = {
    {"QFileSystemModel", "Name", &PK::FILE_DIALOG_NAME_COLUMN, nullptr},
    {"QFileSystemModel", "Size", &PK::FILE_DIALOG_SIZE_COLUMN, nullptr},
    {"QFileSystemModel", "Type", &PK::FILE_DIALOG_TYPE_COLUMN, nullptr},
    {"QFileSystemModel", "Date Modified", &PK::FILE_DIALOG_DATE_COLUMN, nullptr},
    {"QFileDialog", "Look in:", &PK::FILE_DIALOG_LOOK_IN, nullptr},
    {"QFileDialog", "File &name:", &PK::FILE_DIALOG_FILE_NAME, nullptr},
    {"QFileDialog", "Directory:", &PK::FILE_DIALOG_FOLDER_NAME, nullptr},
    {"QFileDialog", "Files of type:", &PK::FILE_DIALOG_FILE_TYPE, nullptr},
    {"QFileDialog", "&Open", &PK::FILE_DIALOG_OPEN, nullptr},
    {"QFileDialog", "&Save", &PK::FILE_DIALOG_SAVE, nullptr},
    {"QFileDialog", "&Choose", &PK::FILE_DIALOG_CHOOSE, nullptr},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     &PK::FILE_DIALOG_FILE_NOT_FOUND, nullptr},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     &PK::FILE_DIALOG_FOLDER_NOT_FOUND, nullptr},
    {"QFileDialog", "Back", &PK::FILE_DIALOG_BACK, nullptr},
    {"QFileDialog", "Forward", &PK::FILE_DIALOG_FORWARD, nullptr},
    {"QFileDialog", "Parent Directory", &PK::FILE_DIALOG_PARENT_FOLDER, nullptr},
    {"QFileDialog", "Create New Folder", &PK::FILE_DIALOG_CREATE_FOLDER, nullptr},
    {"QFileDialog", "List View", &PK::FILE_DIALOG_LIST_VIEW, nullptr},
    {"QFileDialog", "Detail View", &PK::FILE_DIALOG_DETAIL_VIEW, nullptr},
    {"QFileDialog", "&Rename", &PK::FILE_DIALOG_RENAME, nullptr},
    {"QFileDialog", "&Delete", &PK::FILE_DIALOG_DELETE, nullptr},
    {"QFileDialog", "Show &hidden files", &PK::FILE_DIALOG_SHOW_HIDDEN, nullptr},
    {"QFileDialog", "&New Folder", &PK::FILE_DIALOG_NEW_FOLDER, nullptr},
    {"QFileDialog", "New Folder", &PK::FILE_DIALOG_NEW_FOLDER_NAME, nullptr},
    {"QFileDialog", "Delete", &PK::FILE_DIALOG_DELETE_TITLE, nullptr},
    {"QFileDialog", "Are you sure you want to delete '%1'?", &PK::FILE_DIALOG_DELETE_QUESTION, nullptr},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?", &PK::FILE_DIALOG_DELETE_PROTECTED,
     nullptr},
    {"QFileDialog", "Could not delete directory.", &PK::FILE_DIALOG_DELETE_FAILED, nullptr},
    {"QFileDialog", "Directories", &PK::QT_FOLDERS_FILE_TYPE, nullptr},
    {"QFileSystemModel", "Computer", &PK::QT_COMPUTER, nullptr},
    {"QAbstractFileIconProvider", "Folder", &PK::QT_FOLDER_TYPE, nullptr},
    {"QAbstractFileIconProvider", "Drive", &PK::QT_DRIVE_TYPE, nullptr},
    {"QWidgetTextControl", "&Undo", &PK::QT_UNDO, nullptr},
    {"QWidgetTextControl", "&Redo", &PK::QT_REDO, nullptr},
    {"QWidgetTextControl", "Cu&t", &PK::QT_CUT, nullptr},
    {"QWidgetTextControl", "&Copy", &PK::QT_COPY, nullptr},
    {"QWidgetTextControl", "Copy &Link Location", &PK::QT_COPY_LINK, nullptr},
    {"QWidgetTextControl", "&Paste", &PK::QT_PASTE, nullptr},
    {"QWidgetTextControl", "Delete", &PK::QT_DELETE, nullptr},
    {"QWidgetTextControl", "Select All", &PK::QT_SELECT_ALL, nullptr},
    {"QLineEdit", "&Undo", &PK::QT_UNDO, nullptr},
    {"QLineEdit", "&Redo", &PK::QT_REDO, nullptr},
    {"QLineEdit", "Cu&t", &PK::QT_CUT, nullptr},
    {"QLineEdit", "&Copy", &PK::QT_COPY, nullptr},
    {"QLineEdit", "&Paste", &PK::QT_PASTE, nullptr},
    {"QLineEdit", "Delete", &PK::QT_DELETE, nullptr},
    {"QLineEdit", "Select All", &PK::QT_SELECT_ALL, nullptr},
    {"QPlatformTheme", "OK", nullptr, "OKBtn"},
    {"QPlatformTheme", "Cancel", nullptr, "CancelBtn"},
    {"QPlatformTheme", "&Yes", nullptr, "YesBtn"},
    {"QPlatformTheme", "&No", nullptr, "NoBtn"},
};

// The form key under which the common database keeps the captions of the standard buttons.
constexpr const char* CommonButtons = "COMMON_BUTTONS";

// The qtbase translation now installed, or null. It is returned by reference so that
// InstallQtTranslation can both read and replace the one static pointer.
QTranslator*& QtTranslation()
{
    static QTranslator* translation = nullptr;
    return translation;
}

} // namespace

// Reads the dialog's file mode and accept mode at the time of the call, so both must be set before
// it; a later change of mode does not choose the labels anew.
void TranslateFileDialog(QFileDialog& Dialog, LangDB::TLanguageDB& Program, LangDB::TLanguageDB& Common)
{
    const bool folder = Dialog.fileMode() == QFileDialog::Directory;
    Dialog.setLabelText(QFileDialog::LookIn, Q(ScreenText(Program, PK::FILE_DIALOG_LOOK_IN)));
    Dialog.setLabelText(QFileDialog::FileName,
                        Q(ScreenText(Program, folder ? PK::FILE_DIALOG_FOLDER_NAME : PK::FILE_DIALOG_FILE_NAME)));
    Dialog.setLabelText(QFileDialog::FileType, Q(ScreenText(Program, PK::FILE_DIALOG_FILE_TYPE)));
    // The folder mode is tested first: a dialog that chooses a folder gets the choose text even
    // when its accept mode is AcceptSave.
    const Keys::TKey& accept = folder ? PK::FILE_DIALOG_CHOOSE
                               : Dialog.acceptMode() == QFileDialog::AcceptSave ? PK::FILE_DIALOG_SAVE
                                                                                 : PK::FILE_DIALOG_OPEN;
    Dialog.setLabelText(QFileDialog::Accept, Q(ScreenText(Program, accept)));
    const std::string cancel = Common.GetComponentCaption(CommonButtons, "CancelBtn");
    // An empty caption means the common database has no such text; the dialog then keeps the
    // cancel label it had.
    if (!cancel.empty())
        Dialog.setLabelText(QFileDialog::Reject, Q(cancel));
}

void TranslateFileDialog(QFileDialog& Dialog) { TranslateFileDialog(Dialog, GetLangDB(), GetCommonLangDB()); }

TFileDialogTexts FileDialogTexts(LangDB::TLanguageDB& Program)
{
    // Asks for the key before reading it, so a text the database lacks becomes an empty QString
    // and the caller can fall back to its own.
    const auto text = [&Program](const Keys::TKey& Key) {
        return Program.ContainsString(Key.Name) ? Q(ScreenText(Program, Key)) : QString();
    };
    TFileDialogTexts texts;
    texts.Folder = text(PK::QT_FOLDER_TYPE);
    texts.Drive = text(PK::QT_DRIVE_TYPE);
    texts.File = text(PK::QT_FILE_TYPE);
    texts.SuffixFile = text(PK::QT_SUFFIX_FILE_TYPE);
    texts.DateLocale = QLocale::system();
    // A name QLocale does not know gives the C locale: then the system's stays.
    if (const QString name = text(PK::QT_DATE_LOCALE); !name.isEmpty()) {
        const QLocale locale(name);
        // The C locale is the sign of an unknown name, so a database cannot choose the C locale
        // itself through this key.
        if (locale.language() != QLocale::C)
            texts.DateLocale = locale;
    }
    return texts;
}

TFileDialogTexts FileDialogTexts() { return FileDialogTexts(GetLangDB()); }

// Only references to the databases are kept, so both must outlive the translator.
TDatabaseQtTranslator::TDatabaseQtTranslator(LangDB::TLanguageDB& Program, LangDB::TLanguageDB& Common,
                                             QObject* Parent)
    : QTranslator(Parent), MProgram(Program), MCommon(Common)
{
}

// A null QString means "no answer here" and lets Qt go on to the next translator or to its source
// text. An empty but non-null string would count as a translation and show a blank label. The
// disambiguation and the count are ignored, so a text has one form for all numbers.
QString TDatabaseQtTranslator::translate(const char* Context, const char* SourceText, const char*, int) const
{
    // The databases are not for other threads (a file dialog's helper thread asks for texts too).
    if (Context == nullptr || SourceText == nullptr || QThread::currentThread() != thread())
        return {};
    for (const TQtText& text : QtTexts) {
        if (std::strcmp(text.Context, Context) != 0 || std::strcmp(text.Source, SourceText) != 0)
            continue;
        // The Qt texts a database may lack leave Qt's own.
        if (text.Key != nullptr)
            return MProgram.ContainsString(text.Key->Name) ? Q(ScreenText(MProgram, *text.Key)) : QString();
        // Reached only by rows with a null Key, whose CommonButton is set.
        const std::string caption = MCommon.GetComponentCaption(CommonButtons, text.CommonButton);
        return caption.empty() ? QString() : Q(caption);
    }
    return {};
}

// The static pointer makes every later call return at once, so the translator is not installed
// twice. The application object is its parent and deletes it.
void InstallDatabaseQtTranslator()
{
    // Without an application object there would be neither a parent for the translator nor a place
    // to install it.
    PALVORO_INVARIANT(QCoreApplication::instance() != nullptr, "No application object.", "InstallDatabaseQtTranslator");
    static TDatabaseQtTranslator* translator = nullptr;
    if (translator != nullptr)
        return;
    translator = new TDatabaseQtTranslator(GetLangDB(), GetCommonLangDB(), QCoreApplication::instance());
    QCoreApplication::installTranslator(translator);
}

// The previous translation goes first on every path, so a false result leaves the lookups to the
// database translator and Qt's source texts, never to a file of the former language.
bool InstallQtTranslation(const std::string& Code)
{
    if (QTranslator* previous = QtTranslation()) {
        QCoreApplication::removeTranslator(previous);
        delete previous;
        QtTranslation() = nullptr;
    }
    // A database's code becomes part of a file name: letters only.
    if (Code.empty() || !std::all_of(Code.begin(), Code.end(), [](char C) {
            return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
        }))
        return false;
    // The exact file: QTranslator's own search would fall back to the language-less qtbase.qm.
    const QString file = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_" +
                         Q(ToLower(Code)) + ".qm";
    if (!QFileInfo(file).isFile())
        return false;
    // The unique_ptr deletes the translator if the load fails. Once it is installed, release()
    // hands it over to its parent, the application, and to QtTranslation(), which the next call
    // uses to remove it.
    auto translation = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translation->load(file))
        return false;
    QCoreApplication::installTranslator(translation.get());
    QtTranslation() = translation.release();
    return true;
}

} // namespace Translation
