#pragma once
// Qt's own texts in the interface language. Qt ships translations of them for some languages
// (qtbase_<code>.qm); for the others, and for what the program sets itself, the texts come from
// the language databases: the file dialogs' labels and buttons, their column headers, side bar,
// type texts and not-found messages, the context menus of text fields and text views, the
// standard buttons of Qt's own message boxes.
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <string>

class QFileDialog;

namespace Translation {

namespace LangDB {
class TLanguageDB;
}

// A non-native file dialog's labels from the databases' active language: look in, file name (the
// folder label for a dialog that chooses a folder), files of type, the accept button (open, save
// or choose, by the dialog's modes) and cancel.
void TranslateFileDialog(QFileDialog& Dialog, LangDB::TLanguageDB& Program, LangDB::TLanguageDB& Common);
// The same from the loader's program and common databases.
void TranslateFileDialog(QFileDialog& Dialog);

// What a file dialog shows of the file system in the interface language: the type texts of a
// folder, a drive, a file without and with a suffix ("%1" the suffix), empty where the database
// lacks one; the locale of its dates (the system's where the database names none it knows).
struct TFileDialogTexts {
    QString Folder;
    QString Drive;
    QString File;
    QString SuffixFile;
    QLocale DateLocale;
};
TFileDialogTexts FileDialogTexts(LangDB::TLanguageDB& Program);
TFileDialogTexts FileDialogTexts();

// Answers Qt's lookups of the texts above that no API sets (the column headers, the side bar's
// computer, the folder and drive types, the not-found messages, the context menus of line edits
// and text views, the standard buttons) from the databases, in whatever language is active in
// them at the time of the lookup; a text the database lacks, and every other, is left to Qt.
class TDatabaseQtTranslator : public QTranslator {
public:
    TDatabaseQtTranslator(LangDB::TLanguageDB& Program, LangDB::TLanguageDB& Common, QObject* Parent = nullptr);
    QString translate(const char* Context, const char* SourceText, const char* Disambiguation = nullptr,
                      int N = -1) const override;
    bool isEmpty() const override { return false; }

private:
    LangDB::TLanguageDB& MProgram;
    LangDB::TLanguageDB& MCommon;
};

// Installs one TDatabaseQtTranslator over the loader's databases; once, after they are loaded.
void InstallDatabaseQtTranslator();

// Qt's translation for the interface language Code (two letters, any case) in place of the one
// for the previous language; false, and none installed, where Qt ships none (Norwegian Bokmål,
// for one). Installed after the database translator, it is asked first.
bool InstallQtTranslation(const std::string& Code);

} // namespace Translation
