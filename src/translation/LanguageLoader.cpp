/*
 * Finds, checks and opens three language databases and switches their active language together. A
 * load first settles a path for each slot, then opens the slots in order, taking each file through
 * the file checks, the ID and version check and the search for required strings, and stops at the
 * first failure with one error message. The slots are the shared state: the getters, the list of
 * common languages and the language switch all need a successful load first. The free functions at
 * the end forward to a single loader that is built on first use.
 */
#include "translation/LanguageLoader.h"

#include <cerrno>
#include <filesystem>
#include <iostream>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "errorreport/ProgramIdentity.h"
#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "translation/KeyTables.h"
#include "translation/LanguageCodes.h"

namespace Translation {

namespace {

// These index MSlots, and the array from ProgramLanguageDBs follows the same order. A spec moved
// there without a change here would be opened into the slot that a different getter returns.
enum { ProgramSlot = 0, CommonSlot = 1, ItemDescSlot = 2 };

// The handler is a function-local static, built at the first call, so a handler can be installed
// during static initialisation without depending on the order of source files. It starts empty,
// which ShowErrorMessage takes as "write to standard error".
TErrorMessageHandler& CurrentHandler()
{
    static TErrorMessageHandler handler;
    return handler;
}

std::string Quoted(const FileUtils::TFileName& Name) { return "'" + Name.GetFullName() + "'"; }

std::string CorruptText(const FileUtils::TFileName& Name)
{
    return "The language DB file " + Quoted(Name) + " has been corrupted and cannot be used.";
}

// The loader joins folder and file name by plain concatenation and adds no slash of its own, so
// the slash is put on here: "/opt/bin" becomes "/opt/bin/", and "/opt/bin/" stays. An empty path
// stays empty, since a slash alone would name the root folder.
FileUtils::TFileName Folder(const std::string& Path)
{
    std::string text = Path;
    if (!text.empty() && text.back() != '/')
        text += '/';
    return FileUtils::TFileName(text);
}

} // namespace

TErrorMessageHandler SetErrorMessageHandler(TErrorMessageHandler Handler)
{
    // A moved-from std::function has an unspecified value, so the assignment must follow at once.
    // Passing an empty handler brings back the output to standard error.
    TErrorMessageHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(Handler);
    return previous;
}

void ShowErrorMessage(const std::string& Text, const std::string& Caption)
{
    if (CurrentHandler())
        CurrentHandler()(Text, Caption);
    else
        std::cerr << Caption << ": " << Text << '\n';
}

TLanguageDBFolders DefaultLanguageDBFolders()
{
    TLanguageDBFolders folders;
    // Without a data folder there are no test copies to find; the shipped files serve.
    try {
        folders.LocalAppData = FileUtils::GetLocalAppDataFolder();
    } catch (const FileUtils::EFileUtilsError&) {
    }
    const std::filesystem::path program = FileUtils::GetProgramFolder().GetFullName();
    folders.Shipped.push_back(Folder(program.string()));
    // The path is normalised as text, without looking at the disk: a program in "/opt/app/bin"
    // gives "/opt/app/share/palvoro/". It comes second, so a file beside the program wins over one
    // here.
    folders.Shipped.push_back(Folder((program / ".." / "share" / "palvoro").lexically_normal().string()));
    return folders;
}

// The position of a spec is the slot it is opened into. Version is the one the program expects,
// not necessarily the file's own; LanguageDBMismatch accepts a range.
std::array<TLanguageDBSpec, 3> ProgramLanguageDBs()
{
    return {{
        {Shell::GetTestLangDBFileName(), Shell::GetLangDBFileName(), Shell::GetLangDBID(), Shell::GetLangDBVersion(),
         Keys::ProgramStringIDs()},
        {"Palvoro/Common/PalvoroCommonTest.pldb", "PalvoroCommon.pldb", "PALVORO_COMMON_LDB", 120,
         Keys::CommonStringIDs()},
        {"Palvoro/Common/PalvoroItemDescTest.pldb", "PalvoroItemDesc.pldb", "PALVORO_ITEM_DESCRIPTIONS_LDB", 37,
         Keys::ItemDescStringIDs()},
    }};
}

// Only stores the folders; no file is touched before LoadLanguageDBs. Shipped must hold at least
// one folder, because the load calls front() on it.
TLanguageLoader::TLanguageLoader(TLanguageDBFolders Folders) : MFolders(std::move(Folders)) {}

// The array would destroy its elements from last to first, so the databases are released
// explicitly to get the opposite order.
TLanguageLoader::~TLanguageLoader()
{
    // Program, common, item descriptions: the order in which they were opened.
    for (TSlot& slot : MSlots)
        slot.DB.reset();
}

bool TLanguageLoader::LoadLanguageDBs()
{
    // A failed load can leave earlier slots filled, for example the program database when the
    // common one is refused. Another call then stops at these checks instead of replacing
    // databases to which references may have been handed out.
    PALVORO_INVARIANT(MSlots[ProgramSlot].DB == nullptr, "LanguageDB is already loaded.", "LoadLanguageDBs");
    PALVORO_INVARIANT(MSlots[CommonSlot].DB == nullptr, "Common LanguageDB is already loaded.", "LoadLanguageDBs");
    PALVORO_INVARIANT(MSlots[ItemDescSlot].DB == nullptr, "Item descriptions LanguageDB is already loaded.",
                      "LoadLanguageDBs");

    const auto specs = ProgramLanguageDBs();
    std::array<FileUtils::TFileName, 3> files;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const FileUtils::TFileName test(MFolders.LocalAppData.GetFullName() + specs[i].TestFileName);
        // An empty folder would make the test name relative to the working folder.
        MSlots[i].IsTest = !MFolders.LocalAppData.GetFullName().empty() && FileUtils::FileExists(test);
        // Existence alone decides. A test copy that fails a later check ends the load; there is no
        // falling back to the shipped file. The choice is made per database, so test copies and
        // shipped files can be mixed.
        if (MSlots[i].IsTest) {
            files[i] = test;
            continue;
        }
        files[i] = FileUtils::TFileName(MFolders.Shipped.front().GetFullName() + specs[i].FileName);
        for (const FileUtils::TFileName& folder : MFolders.Shipped) {
            const FileUtils::TFileName candidate(folder.GetFullName() + specs[i].FileName);
            if (FileUtils::FileExists(candidate)) {
                files[i] = candidate;
                break;
            }
        }
    }

    // Slots after the first failure stay null, so their getters still raise the invariant.
    for (std::size_t i = 0; i < specs.size(); ++i)
        if (!OpenLanguageDB(MSlots[i], files[i], specs[i]))
            return false;

    // A test copy shows its second language, so that a translator sees the translation; a copy
    // with one language keeps it.
    for (TSlot& slot : MSlots) {
        if (!slot.IsTest)
            continue;
        const std::vector<std::string> languages = slot.DB->GetLanguages();
        // The size test is also the bounds check: {"EN", "NO"} activates "NO", while {"EN"} has no
        // index 1.
        if (languages.size() > 1)
            slot.DB->SetActiveLanguage(languages[1]);
    }
    // Must come last: it calls the three getters, which need every slot filled, and reads the
    // IsTest flags.
    FindCommonLanguages();
    return true;
}

// The order of the checks decides which message the user sees, from the plainest cause to damage
// inside the file. Every refusal goes through fail, so a null result comes with a text, and
// Message is empty on success. OpenLanguageDB relies on that pairing.
std::unique_ptr<LangDB::TLanguageDB> OpenCheckedLanguageDB(const FileUtils::TFileName& FileName, std::string& Message)
{
    const std::string name = Quoted(FileName);
    auto fail = [&](const std::string& Text) {
        Message = Text;
        return nullptr;
    };
    // Another program is named only where its lock is met, and a file missing only where nothing
    // is at the name; any other refusal (a folder the user may not search, a file the user may
    // not read) is the system's, said as such.
    const auto unreadable = [&](int Error) {
        return fail("The language DB file " + name + " cannot be read: " + FileUtils::OpenErrorReason(Error, ""));
    };
    if (const int error = FileUtils::FileExistsError(FileName); error == ENOENT)
        return fail("Cannot find the language DB file " + name + ".");
    else if (error != 0)
        return unreadable(error);
    // As IsLanguageDBOpen asks, with the answer's reason: a folder, a pipe or a device is held by
    // no one.
    const int openError =
        FileUtils::IsRegularFile(FileName) ? FileUtils::OpenFileError(FileName, 0, FileUtils::TFile::SHARE_READ) : 0;
    // For anything but a regular file openError is 0, which leaves the verdict to the format
    // checks below.
    if (FileUtils::HeldByAnotherProgram(openError))
        return fail("The language DB file " + name + " cannot be opened because it is locked by another program.");
    if (openError != 0)
        return unreadable(openError);
    // Comes before the version check, since a format number read from some other kind of file
    // would mean nothing.
    if (!IsLanguageDB(FileName))
        return fail("The file " + name + " is not a valid language DB.");
    if (!CompatibleLanguageDBFormatVersion(FileName))
        return fail("The language DB file format " + name +
                    " is not compatible with this version of the program. Format " +
                    TypeConversion::ToString(CurrentLanguageDBFormatVersion()) + " expected, the file is in format " +
                    TypeConversion::ToString(GetLanguageDBFormatVersion(FileName)) + ".");
    const std::string corrupt = CorruptText(FileName);
    if (!CheckIntegrity(FileName))
        return fail(corrupt);
    // The database is owned inside the try block, so when CheckStringBlocks throws it is destroyed
    // before the message is returned. Only EInvalidFile becomes a message here; other exceptions
    // pass to the caller.
    try {
        auto db = std::make_unique<LangDB::TLanguageDB>(FileName);
        // Damage in any block shows now, as a message, not as an internal error at a lookup.
        db->CheckStringBlocks();
        Message.clear();
        return db;
    } catch (const EInvalidFile&) {
        return fail(corrupt);
    }
}

std::string LanguageDBMismatch(const LangDB::TLanguageDB& DB, const FileUtils::TFileName& FileName,
                               const std::string& ExpectedID, std::int32_t ExpectedVersion)
{
    const std::string name = Quoted(FileName);
    if (DB.GetID() != ExpectedID)
        return "The ID of the language DB file " + name + " does not match. Expected ID=" + ExpectedID +
               ", the ID in the file=" + DB.GetID() + ".";
    // Both ends of the range count. An expected version of 120 is accepted for [110,125] and
    // [120,120], but refused for [121,130] and [100,119].
    if (!(DB.GetLowestVersion() <= ExpectedVersion && ExpectedVersion <= DB.GetVersion()))
        return "The version of the language DB file " + name + " does not match. Expected version=" +
               TypeConversion::ToString(ExpectedVersion) + ", the version in the file=[" +
               TypeConversion::ToString(DB.GetLowestVersion()) + "," + TypeConversion::ToString(DB.GetVersion()) +
               "].";
    return {};
}

std::string LanguageDBMissingString(const LangDB::TLanguageDB& DB, const FileUtils::TFileName& FileName,
                                    const std::vector<std::string>& Required)
{
    // This may meet a damaged block and throw EInvalidFile, which OpenLanguageDB turns into the
    // plain "corrupted" text.
    const auto missing = DB.FindMissingString(Required);
    if (!missing)
        return {};
    return CorruptText(FileName) + " There is no string with ID='" + missing->ID + "' in its language " +
           missing->Language + ".";
}

// An empty message means success throughout. When the file could not be opened, the slot is null,
// both later steps are skipped and the first message survives to be shown.
bool TLanguageLoader::OpenLanguageDB(TSlot& Slot, const FileUtils::TFileName& FileName, const TLanguageDBSpec& Spec)
{
    std::string message;
    Slot.DB = OpenCheckedLanguageDB(FileName, message);
    // A database of the wrong ID or version stays in its slot until the program ends.
    if (Slot.DB != nullptr)
        message = LanguageDBMismatch(*Slot.DB, FileName, Spec.ID, Spec.Version);
    // Another program's database would lack keys too: its ID says more, so it goes first. A
    // missing key is found now rather than as an internal error at the first lookup.
    if (Slot.DB != nullptr && message.empty()) {
        try {
            message = LanguageDBMissingString(*Slot.DB, FileName, Spec.RequiredStrings);
        } catch (const EInvalidFile&) {
            message = CorruptText(FileName);
        }
    }
    if (message.empty())
        return true;
    ShowErrorMessage(message, Shell::GetProgramName());
    return false;
}

// The flags are set while paths are chosen, so before a load this is false. One test copy is
// enough to make it true.
bool TLanguageLoader::AnyTest() const
{
    for (const TSlot& slot : MSlots)
        if (slot.IsTest)
            return true;
    return false;
}

void TLanguageLoader::FindCommonLanguages()
{
    // Cleared before the test for test copies, so that in their presence the list is left empty.
    MCommonLanguages.clear();
    if (AnyTest())
        return;
    for (const Unicode::TUnicode& name : Language::GetLanguageNames()) {
        const std::string code = Language::LanguageNameToCode(name);
        // A language counts only if all three databases hold it: with {EN, NO, FR}, {EN, NO} and
        // {EN, FR} only EN is listed.
        if (GetLangDB().ContainsLanguage(code) && GetCommonLangDB().ContainsLanguage(code) &&
            GetItemDescLangDB().ContainsLanguage(code))
            MCommonLanguages.push_back(code);
    }
}

LangDB::TLanguageDB& TLanguageLoader::GetLangDB()
{
    PALVORO_INVARIANT(MSlots[ProgramSlot].DB != nullptr, "LanguageDB has not been loaded yet.", "GetLangDB");
    return *MSlots[ProgramSlot].DB;
}

LangDB::TLanguageDB& TLanguageLoader::GetCommonLangDB()
{
    PALVORO_INVARIANT(MSlots[CommonSlot].DB != nullptr, "Common LanguageDB has not been loaded yet.",
                      "GetCommonLangDB");
    return *MSlots[CommonSlot].DB;
}

LangDB::TLanguageDB& TLanguageLoader::GetItemDescLangDB()
{
    PALVORO_INVARIANT(MSlots[ItemDescSlot].DB != nullptr, "Item desciptions LanguageDB has not been loaded yet.",
                      "GetItemDescLangDB");
    return *MSlots[ItemDescSlot].DB;
}

std::vector<std::string> TLanguageLoader::GetLanguages() const { return MCommonLanguages; }

void TLanguageLoader::SetLanguage(const std::string& Code)
{
    // Fetching all three first means that an unloaded slot is reported before any language has
    // changed. The order must match MSlots, as one index serves both.
    LangDB::TLanguageDB* databases[] = {&GetLangDB(), &GetCommonLangDB(), &GetItemDescLangDB()};
    for (std::size_t i = 0; i < MSlots.size(); ++i) {
        if (MSlots[i].IsTest)
            continue;
        // If "NO" is asked for and a database lists "no", that database gets "no". Without a match
        // the code is passed on as given.
        std::string own = Code;
        for (const std::string& listed : databases[i]->GetLanguages())
            if (ToUpper(listed) == ToUpper(Code)) {
                own = listed;
                break;
            }
        databases[i]->SetActiveLanguage(own);
    }
}

// Also false before a load, when the list is still empty.
bool TLanguageLoader::CanSelectLanguage() const { return !AnyTest() && !MCommonLanguages.empty(); }

namespace {

TLanguageLoader& ProgramLoader()
{
    // The folders are determined once, at the first call to any of the functions below. The loader
    // lives until the program exits, and so do the databases behind the references it hands out.
    static TLanguageLoader loader(DefaultLanguageDBFolders());
    return loader;
}

} // namespace

// None of the functions below loads on demand: this one must have returned true before the getters
// or SetLanguage are called.
bool LoadLanguageDBs() { return ProgramLoader().LoadLanguageDBs(); }
LangDB::TLanguageDB& GetLangDB() { return ProgramLoader().GetLangDB(); }
LangDB::TLanguageDB& GetCommonLangDB() { return ProgramLoader().GetCommonLangDB(); }
LangDB::TLanguageDB& GetItemDescLangDB() { return ProgramLoader().GetItemDescLangDB(); }
std::vector<std::string> GetLanguages() { return ProgramLoader().GetLanguages(); }
void SetLanguage(const std::string& Code) { ProgramLoader().SetLanguage(Code); }
bool CanSelectLanguage() { return ProgramLoader().CanSelectLanguage(); }

} // namespace Translation
