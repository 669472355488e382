#pragma once
// Language database files ("PLDB"): the checks that recognise and verify a file, and the handle
// through which the program reads its user-interface texts by string ID in one active language.
//
// File layout (little-endian): a 99-byte header (magic, signature, format version, file length,
// checksum of the bytes from offset 24 on, identifier, version range, language count, string
// count), a table of 10-byte language entries (code, block offset, block size) and one string
// block per language of NUL-terminated ID and text pairs. data/lang/FORMAT.md describes it whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Exceptions.h"
#include "core/Unicode.h"
#include "fileutils/FileName.h"

namespace FileUtils {
class TFile;
}

namespace TranslationImpl::LangDBImpl {
class TLanguageDBImpl;
}

namespace Translation {

namespace Keys {
struct TKey;
}

// A database file whose header, language table or string block breaks the format.
PALVORO_DECLARE_EXCEPTION(EInvalidFile);

inline constexpr std::int32_t LanguageDBHeaderSize = 99;
inline constexpr std::int32_t LanguageDBEntrySize = 10;
inline constexpr std::uint32_t LanguageDBSignature = 0x012D8C87;
inline constexpr std::int32_t LanguageDBChecksumOffset = 24;
// The longest string ID or text a database may hold. The longest real text is a few kilobytes;
// a text of megabytes is damage, and shown in a label or a message box it would take the
// program down through the display server's request limit, so a database holding one is
// refused as damaged when it is loaded.
inline constexpr std::size_t LanguageDBMaxStringBytes = 1 << 20;

// At least 99 bytes, magic "PLDB" and the signature.
bool IsLanguageDB(const FileUtils::TFileName& FileName);
bool IsLanguageDB(FileUtils::TFile& File);
// The stored length equals the file's and the stored checksum the computed one.
bool CheckIntegrity(const FileUtils::TFileName& FileName);
bool CheckIntegrity(FileUtils::TFile& File);
bool CompatibleLanguageDBFormatVersion(const FileUtils::TFileName& FileName);
bool CompatibleLanguageDBFormatVersion(FileUtils::TFile& File);
std::int32_t GetLanguageDBFormatVersion(const FileUtils::TFileName& FileName);
std::int32_t GetLanguageDBFormatVersion(FileUtils::TFile& File);
std::int32_t CurrentLanguageDBFormatVersion();
// True when the file cannot be opened for reading with reading shared (also when it is missing).
bool IsLanguageDBOpen(const FileUtils::TFileName& FileName);
// An internal error unless the file is a language database.
void CheckLanguageDB(FileUtils::TFile& File);
// The sum of the little-endian 32-bit words from Offset to the end, the last 0 to 3 bytes added
// one by one; modulo 2^64. 0 when Offset is at or beyond the end.
std::uint64_t CalculateCheckSum(FileUtils::TFile& File, std::int32_t Offset);
// The same sum over bytes in memory (for writers of the format).
std::uint64_t CheckSumOfBytes(std::string_view Bytes);
[[noreturn]] void InvalidFile(const std::string& Message);

namespace LangDB {

class TLanguageDB : public TCopyProtected {
public:
    // Broken preconditions (missing, locked, not a database, other format, failed integrity) are
    // internal errors: callers check first. A bad header or table raises EInvalidFile.
    explicit TLanguageDB(const FileUtils::TFileName& FileName);
    ~TLanguageDB() override;

    std::string GetID() const;
    std::int32_t GetVersion() const;
    std::int32_t GetLowestVersion() const;
    // The codes in file order; the first is the language used until another is chosen.
    std::vector<std::string> GetLanguages() const;
    // Ignores ASCII letter case; reads no string block.
    bool ContainsLanguage(const std::string& Code) const;
    // Code must be listed exactly as GetLanguages spells it (an internal error otherwise).
    void SetActiveLanguage(const std::string& Code);

    // Empty when absent. Texts as stored (UTF-8): they only reach widgets.
    std::string GetFormCaption(const std::string& FormName);
    std::string GetComponentCaption(const std::string& FormName, const std::string& ComponentName);
    std::string GetComponentHint(const std::string& FormName, const std::string& ComponentName);
    // An absent key is an internal error. Texts as stored (UTF-8).
    std::string GetMessageTitle(const std::string& MessageID);
    std::string GetMessageText(const std::string& MessageID);
    // In the ANSI code page, for bytes that leave the program; texts for the screen go through
    // ScreenText (translation/ScreenTexts.h). An absent key is an internal error.
    std::string GetString(const std::string& ID);
    Unicode::TUnicode GetUnicodeString(const std::string& ID);
    bool ContainsString(const std::string& ID);

    // The same through an entry of the key tables (Translation/Keys.h); a plain key given to the
    // message getters, or a message key to the others, is an internal error.
    std::string GetMessageTitle(const Keys::TKey& Key);
    std::string GetMessageText(const Keys::TKey& Key);
    std::string GetString(const Keys::TKey& Key);
    Unicode::TUnicode GetUnicodeString(const Keys::TKey& Key);

    // Parses every language's block once, leaving the active language and its strings alone:
    // raises EInvalidFile for the first corrupt block, so that damage shows when a database is
    // opened rather than at some later lookup.
    void CheckStringBlocks() const;

    // The first of IDs that some language's block lacks, with that language (languages in file
    // order, IDs in the given order); nothing when every language holds them all. Raises
    // EInvalidFile for a corrupt block, as CheckStringBlocks does.
    struct TMissingString {
        std::string Language;
        std::string ID;
    };
    std::optional<TMissingString> FindMissingString(const std::vector<std::string>& IDs) const;

private:
    std::unique_ptr<TranslationImpl::LangDBImpl::TLanguageDBImpl> MImpl;
};

} // namespace LangDB
} // namespace Translation
