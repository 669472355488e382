/*
 * Opens a language database for reading, checks it, and answers lookups from the strings of one
 * language at a time. The constructor validates the file and reads the header and language table;
 * a language's String Block is read and parsed into MStrings only when that language is set, or at
 * the first lookup, which loads the default one. The getters build a key and search MStrings
 * through Find. The file stays open for the object's life because blocks are read from it later.
 * The two checks over all languages parse into a map of their own and leave the active language
 * alone.
 */
#include "translation/impl/LanguageDBImpl.h"

#include <cerrno>
#include <set>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "core/Tracker.h"
#include "core/Unicode.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "translation/LanguageDB.h"

namespace TranslationImpl::LangDBImpl {

namespace {

constexpr const char* ConstructorName = "TLanguageDBImpl::TLanguageDBImpl";

std::string Quoted(const FileUtils::TFileName& Name) { return "\"" + Name.GetFullName() + "\""; }

} // namespace

// The checks run from the general to the particular, so that each failure gets its own message:
// the file exists, is not held elsewhere, is a Language DB, has a format version this code reads,
// and is intact. Only then does MFile take the file.
TLanguageDBImpl::TLanguageDBImpl(const FileUtils::TFileName& FileName)
{
    Tracker::TTracker trace(ConstructorName, PALVORO_FILE, __LINE__, FileName.GetFullName());
    // A missing file and another program's hold break the call; any other refusal of the system
    // (a folder the user may not search, a file the user may not read) is the open's error below,
    // in the system's words.
    PALVORO_INVARIANT(FileUtils::FileExistsError(FileName) != ENOENT,
                      "The file " + Quoted(FileName) + " does not exists.", ConstructorName);
    // The trial open runs only when IsLanguageDBOpen reports the file as open; otherwise the first
    // half already satisfies the condition.
    PALVORO_INVARIANT(!Translation::IsLanguageDBOpen(FileName) ||
                          !FileUtils::HeldByAnotherProgram(
                              FileUtils::OpenFileError(FileName, 0, FileUtils::TFile::SHARE_READ)),
                      "The file " + Quoted(FileName) + " is open in another program.", ConstructorName);
    auto File = std::make_unique<FileUtils::TFile>(FileName, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    PALVORO_INVARIANT(Translation::IsLanguageDB(*File), "The file " + Quoted(FileName) + " is not a Language DB.",
                      ConstructorName);
    PALVORO_INVARIANT(Translation::CompatibleLanguageDBFormatVersion(*File),
                      "Incompatible format version of Language DB " + Quoted(FileName) + ". Version=" +
                          TypeConversion::ToString(Translation::GetLanguageDBFormatVersion(*File)) + ", " +
                          TypeConversion::ToString(Translation::CurrentLanguageDBFormatVersion()) + " was expected.",
                      ConstructorName);
    PALVORO_INVARIANT(Translation::CheckIntegrity(*File), "The Language DB file " + Quoted(FileName) + " is corrupt.",
                      ConstructorName);
    // ReadHeader reads through MFile, so the move has to come before it.
    MFile = std::move(File);
    ReadHeader();
}

TLanguageDBImpl::~TLanguageDBImpl()
{
    Tracker::TTracker trace("TLanguageDBImpl::~TLanguageDBImpl", PALVORO_FILE, __LINE__);
    MFile.reset();
}

// Fills the members from the fixed header and the language table behind it. The offsets belong to
// the file format: the ID takes 64 bytes from 24, the versions stand at 88 and 92, the language
// count is one byte at 96 and the string count two bytes at 97.
void TLanguageDBImpl::ReadHeader()
{
    using Translation::InvalidFile;
    FileUtils::TDataBuffer header(*MFile, 0, Translation::LanguageDBHeaderSize);
    MID = header.ReadCStr(24, 64);
    MVersion = header.Read_uint32(88);
    MLowestVersion = header.Read_uint32(92);
    const std::int32_t languageCount = header.Read_uint8(96);
    const std::int32_t stringCount = header.Read_uint16(97);
    // GetDefaultLanguage takes the first entry unchecked and relies on this test.
    if (languageCount < 1)
        InvalidFile("The Language DB file is corrupt, LanguageCount<1.");
    if (stringCount < 1)
        InvalidFile("The Language DB file is corrupt, StringCount<1.");
    const std::int64_t fileLength = MFile->GetSize();
    const std::int32_t tableSize = Translation::LanguageDBEntrySize * languageCount;
    // Equality fails too: at least one byte must follow the table, or there could be no String
    // Block.
    if (fileLength <= Translation::LanguageDBHeaderSize + tableSize)
        InvalidFile("The Language DB file is corrupt, file is too small.");

    FileUtils::TDataBuffer table(*MFile, Translation::LanguageDBHeaderSize, tableSize);
    std::set<std::string> seen;
    for (std::int32_t i = 0; i < languageCount; ++i) {
        const std::int32_t at = i * Translation::LanguageDBEntrySize;
        TLanguageIndex entry;
        // An entry is a two-letter code, then the offset and the size of its block, four bytes
        // each; the offset counts from the start of the file.
        entry.Code = table.ReadCStr(at, 2);
        entry.Offset = table.Read_uint32(at + 2);
        entry.Size = table.Read_uint32(at + 6);
        if (!seen.insert(entry.Code).second)
            InvalidFile("The Language DB file is corrupt, duplicating language code (" + entry.Code + ").");
        // Checked here so that a damaged table never asks for an empty or impossible read later.
        if (entry.Size < 1 || std::int64_t(entry.Offset) + std::int64_t(entry.Size) > fileLength)
            InvalidFile("The Language DB file is corrupt, a String Block lies outside the file.");
        MLanguages.push_back(entry);
    }
}

// The codes come in table order, so the first is the default language.
std::vector<std::string> TLanguageDBImpl::GetLanguages() const
{
    std::vector<std::string> codes;
    codes.reserve(MLanguages.size());
    for (const auto& entry : MLanguages)
        codes.push_back(entry.Code);
    return codes;
}

// Ignores case: "en" finds an entry "EN".
bool TLanguageDBImpl::ContainsLanguage(const std::string& Code) const
{
    const std::string wanted = ToUpper(Code);
    for (const auto& entry : MLanguages)
        if (ToUpper(entry.Code) == wanted)
            return true;
    return false;
}

void TLanguageDBImpl::SetActiveLanguage(const std::string& Code)
{
    Tracker::TTracker trace("TLanguageDBImpl::SetActiveLanguage", PALVORO_FILE, __LINE__);
    // The strings of this language are already in MStrings, so the block is not read and parsed
    // again.
    if (Code == MActiveLanguage)
        return;
    MActiveLanguage = Code;
    LoadStringBlock(Code);
}

std::string TLanguageDBImpl::GetDefaultLanguage() const { return MLanguages.front().Code; }

void TLanguageDBImpl::LoadDefaultLanguage()
{
    MActiveLanguage = GetDefaultLanguage();
    LoadStringBlock(MActiveLanguage);
}

// An empty MActiveLanguage means that no language was chosen yet. Loading here lets a caller look
// up texts without calling SetActiveLanguage first.
void TLanguageDBImpl::EnsureLanguage()
{
    if (MActiveLanguage.empty())
        LoadDefaultLanguage();
}

// The match is exact. An unknown code breaks the invariant, so callers need not test the index.
std::size_t TLanguageDBImpl::IndexOfLang(const std::string& Code) const
{
    for (std::size_t i = 0; i < MLanguages.size(); ++i)
        if (MLanguages[i].Code == Code)
            return i;
    Shell::InvariantTest("false", "There is no language with ID='" + Code + "' in the Language DB.",
                         "TLanguageDBImpl::IndexOfLang", __FILE__, __LINE__);
}

// Index must be below the number of languages. Offset and size need no test here, as ReadHeader
// has checked them against the file length.
std::string TLanguageDBImpl::ReadBlock(std::size_t Index) const
{
    const TLanguageIndex& entry = MLanguages[Index];
    std::string block(entry.Size, '\0');
    MFile->Read(entry.Offset, block.data(), entry.Size);
    return block;
}

// A block is a run of zero-terminated strings, in turn an ID and its text: A, zero, Hello, zero,
// B, zero, Bye, zero gives A=Hello and B=Bye.
void TLanguageDBImpl::ParseStringBlock(const std::string& Block, TStrings& Strings)
{
    Strings.clear();
    std::string pendingID;
    std::string current;
    current.reserve(200);
    for (const char byte : Block) {
        if (byte != '\0') {
            // Tested before the byte is added, so a string of exactly the maximum length passes
            // and the next byte fails. This bounds the memory a damaged block can take.
            if (current.size() == Translation::LanguageDBMaxStringBytes)
                Translation::InvalidFile("The Language DB file is corrupt, the String Block contains a string longer "
                                         "than 1 MiB.");
            current += byte;
            continue;
        }
        if (current.empty())
            Translation::InvalidFile("The Language DB file is corrupt, the String Block contains an empty string.");
        // An empty pendingID means that this string is an ID, otherwise it is the text for the
        // pending one. This works only because empty strings were refused just above.
        if (pendingID.empty()) {
            pendingID = std::move(current);
        } else {
            if (Strings.count(pendingID) != 0)
                Translation::InvalidFile("The Language DB file is corrupt, there is alread a string with ID='" +
                                         pendingID + "' in the String Block.");
            Strings.emplace(std::move(pendingID), std::move(current));
            // A moved-from string has no specified content, and the next round depends on this one
            // being empty.
            pendingID.clear();
        }
        // Also needed after the moves above; the reserve follows because the move may have given
        // the buffer away.
        current.clear();
        current.reserve(200);
    }
}

// The code is looked up and the block read before parsing clears MStrings, so an unknown code
// leaves the strings as they were.
void TLanguageDBImpl::LoadStringBlock(const std::string& Code)
{
    const std::size_t index = IndexOfLang(Code);
    ParseStringBlock(ReadBlock(index), MStrings);
}

// Parses each language's block for the sake of its faults, which end in InvalidFile; the strings
// themselves are dropped. One map serves for all, since ParseStringBlock clears it first.
void TLanguageDBImpl::CheckStringBlocks() const
{
    TStrings scratch;
    for (std::size_t i = 0; i < MLanguages.size(); ++i)
        ParseStringBlock(ReadBlock(i), scratch);
}

// Goes through the languages in table order and stops at the first gap, so one call reports one
// missing string even if there are more. No value means that every language has all the IDs.
std::optional<std::pair<std::string, std::string>>
TLanguageDBImpl::FindMissingString(const std::vector<std::string>& IDs) const
{
    TStrings scratch;
    for (std::size_t i = 0; i < MLanguages.size(); ++i) {
        ParseStringBlock(ReadBlock(i), scratch);
        for (const std::string& id : IDs)
            if (scratch.count(id) == 0)
                return std::make_pair(MLanguages[i].Code, id);
    }
    return std::nullopt;
}

// The pointer leads into MStrings and holds only until another language is loaded; the public
// getters therefore return copies.
const std::string* TLanguageDBImpl::Find(const std::string& Key)
{
    EnsureLanguage();
    const auto it = MStrings.find(Key);
    return it == MStrings.end() ? nullptr : &it->second;
}

// For texts that must exist: a missing key breaks an invariant that names the ID and the calling
// Function, where Find would give null.
const std::string& TLanguageDBImpl::Required(const std::string& Key, const char* Function)
{
    const std::string* text = Find(Key);
    if (!text)
        Shell::InvariantTest("it!=MStrings.end()", "There is no string with ID='" + Key + "' in the Langauge DB.",
                             Function, __FILE__, __LINE__);
    return *text;
}

// Form and component texts are optional, and a missing one comes back empty. The key is "#" and
// the form name: "#Main" for a form Main.
std::string TLanguageDBImpl::GetFormCaption(const std::string& FormName)
{
    const std::string* text = Find("#" + FormName);
    return text ? *text : std::string();
}

// The suffix tells a component's texts apart: for OKBtn on Main the caption is "#Main:OKBtn$C" and
// the hint "#Main:OKBtn$H".
std::string TLanguageDBImpl::GetComponentCaption(const std::string& FormName, const std::string& ComponentName)
{
    const std::string* text = Find("#" + FormName + ":" + ComponentName + "$C");
    return text ? *text : std::string();
}

std::string TLanguageDBImpl::GetComponentHint(const std::string& FormName, const std::string& ComponentName)
{
    const std::string* text = Find("#" + FormName + ":" + ComponentName + "$H");
    return text ? *text : std::string();
}

// Message keys start with "!" and end in "$T" for the title or "$M" for the text. Unlike form
// texts, both are required.
std::string TLanguageDBImpl::GetMessageTitle(const std::string& MessageID)
{
    return Required("!" + MessageID + "$T", "TLanguageDBImpl::GetString");
}

std::string TLanguageDBImpl::GetMessageText(const std::string& MessageID)
{
    return Required("!" + MessageID + "$M", "TLanguageDBImpl::GetString");
}

// Converts the stored UTF-8 to the ANSI encoding; GetUnicodeString and the form and message
// getters return the stored bytes unchanged.
std::string TLanguageDBImpl::GetString(const std::string& ID)
{
    return Unicode::UTF8ToAnsi(Required(ID, "TLanguageDBImpl::GetString"));
}

std::string TLanguageDBImpl::GetUnicodeString(const std::string& ID)
{
    return Required(ID, "TLanguageDBImpl::GetUnicodeString");
}

// Answers for the active language only, and loads the default one if none is active yet.
bool TLanguageDBImpl::ContainsString(const std::string& ID) { return Find(ID) != nullptr; }

} // namespace TranslationImpl::LangDBImpl
