#pragma once
// The program's three language databases: found at start-up (a test copy in the local
// application-data folder first, then the shipped file beside the program, then in
// ../share/palvoro/ from there), checked with a message box that says what is wrong, opened,
// and switched among the user-interface languages that all three share.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "fileutils/FileName.h"
#include "translation/LanguageDB.h"

namespace Translation {

// Shows an error box with its text and caption. The default writes both to standard error; the
// program installs one that shows a message box. Returns the previous handler.
using TErrorMessageHandler = std::function<void(const std::string& Text, const std::string& Caption)>;
TErrorMessageHandler SetErrorMessageHandler(TErrorMessageHandler Handler);
void ShowErrorMessage(const std::string& Text, const std::string& Caption);

// The folders a loader searches: test copies under LocalAppData (none when it is empty), shipped
// files in the first of Shipped that holds them (a missing file is reported under the first).
struct TLanguageDBFolders {
    FileUtils::TFileName LocalAppData;
    std::vector<FileUtils::TFileName> Shipped;
};

// The program's folders: the local application-data folder; beside the executable, then
// ../share/palvoro/.
TLanguageDBFolders DefaultLanguageDBFolders();

// One database the loader opens.
struct TLanguageDBSpec {
    std::string TestFileName; // relative to the local application-data folder
    std::string FileName;     // the shipped file
    std::string ID;
    std::int32_t Version;
    // What the program looks up in it (KeyTables.h): a database that lacks one is refused.
    std::vector<std::string> RequiredStrings;
};

// The program, common and item-descriptions databases, in that order.
std::array<TLanguageDBSpec, 3> ProgramLanguageDBs();

// Opens a database file after the checks that say what is wrong with it (missing, locked, not a
// database, another format version, damaged), or gives null and the error box's text.
std::unique_ptr<LangDB::TLanguageDB> OpenCheckedLanguageDB(const FileUtils::TFileName& FileName, std::string& Message);
// The error box's text when the database is not the expected one (ID, then version); else empty.
std::string LanguageDBMismatch(const LangDB::TLanguageDB& DB, const FileUtils::TFileName& FileName,
                               const std::string& ExpectedID, std::int32_t ExpectedVersion);
// The damaged database's text, naming the first of Required that a language lacks; else empty.
std::string LanguageDBMissingString(const LangDB::TLanguageDB& DB, const FileUtils::TFileName& FileName,
                                    const std::vector<std::string>& Required);

// The loader's state for one program; tests make their own over temporary folders.
class TLanguageLoader : public TCopyProtected {
public:
    explicit TLanguageLoader(TLanguageDBFolders Folders);
    ~TLanguageLoader() override;

    // Once: true when all three are open and usable; otherwise one error box has said why.
    bool LoadLanguageDBs();
    // Borrowed; an internal error before a successful load.
    LangDB::TLanguageDB& GetLangDB();
    LangDB::TLanguageDB& GetCommonLangDB();
    LangDB::TLanguageDB& GetItemDescLangDB();
    // The upper-case codes all three hold, by English name; empty while a test copy is in use.
    std::vector<std::string> GetLanguages() const;
    // Every database not opened from its test copy gets the code, spelt as that database spells
    // it (codes compare without ASCII case).
    void SetLanguage(const std::string& Code);
    bool CanSelectLanguage() const;

private:
    struct TSlot {
        std::unique_ptr<LangDB::TLanguageDB> DB;
        bool IsTest = false;
    };
    bool OpenLanguageDB(TSlot& Slot, const FileUtils::TFileName& FileName, const TLanguageDBSpec& Spec);
    void FindCommonLanguages();
    bool AnyTest() const;

    TLanguageDBFolders MFolders;
    std::array<TSlot, 3> MSlots;
    std::vector<std::string> MCommonLanguages;
};

// The program's one loader, over DefaultLanguageDBFolders.
bool LoadLanguageDBs();
LangDB::TLanguageDB& GetLangDB();
LangDB::TLanguageDB& GetCommonLangDB();
LangDB::TLanguageDB& GetItemDescLangDB();
std::vector<std::string> GetLanguages();
void SetLanguage(const std::string& Code);
bool CanSelectLanguage();

} // namespace Translation
