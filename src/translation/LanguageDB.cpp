/*
 * Recognises and verifies language database files from their fixed header, and forwards the
 * lookups of TLanguageDB to its implementation object. The free functions build on one another: a
 * file is first recognised by size, magic and signature, then its version and its integrity can be
 * read from known header offsets. Most come in pairs, where the overload taking a name opens the
 * file for shared reading and calls the one taking an open file. The getters that take a TKey
 * check its kind before they pass its name on.
 */
#include "translation/LanguageDB.h"

#include "core/Assert.h"
#include "core/Tracker.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "fileutils/FileUtils.h"
#include "translation/Keys.h"
#include "translation/impl/LanguageDBImpl.h"

namespace Translation {

namespace {

// The one version accepted: the comparison is for equality, so a newer format is refused just as
// an older one is.
constexpr std::int32_t FormatVersion = 200601;


} // namespace

bool IsLanguageDB(FileUtils::TFile& File)
{
    // Must precede the header read, which needs all 99 bytes to be there.
    if (File.GetSize() < LanguageDBHeaderSize)
        return false;
    FileUtils::TDataBuffer header(File, 0, LanguageDBHeaderSize);
    return header.ReadCStr(0, 4) == "PLDB" && header.Read_uint32(4) == LanguageDBSignature;
}

bool IsLanguageDB(const FileUtils::TFileName& FileName)
{
    if (!FileUtils::IsRegularFile(FileName))
        return false;
    FileUtils::TFile file(FileName, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    return IsLanguageDB(file);
}

bool CheckIntegrity(FileUtils::TFile& File)
{
    // Expects a file with a full header, which IsLanguageDB establishes.
    FileUtils::TDataBuffer header(File, 0, LanguageDBHeaderSize);
    // Bytes 12 to 15 hold the file length. Comparing it first spares a shortened or extended file
    // the checksum pass over its contents.
    if (std::int64_t(header.Read_uint32(12)) != File.GetSize())
        return false;
    // The stored sum fills bytes 16 to 23 and the summing starts at 24, so the sum does not cover
    // itself, nor the magic, signature, version and length before it.
    return header.Read_uint64(16) == CalculateCheckSum(File, LanguageDBChecksumOffset);
}

bool CheckIntegrity(const FileUtils::TFileName& FileName)
{
    FileUtils::TFile file(FileName, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    return CheckIntegrity(file);
}

std::int32_t GetLanguageDBFormatVersion(FileUtils::TFile& File)
{
    FileUtils::TDataBuffer header(File, 0, LanguageDBHeaderSize);
    return static_cast<std::int32_t>(header.Read_uint32(8));
}

std::int32_t GetLanguageDBFormatVersion(const FileUtils::TFileName& FileName)
{
    FileUtils::TFile file(FileName, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    // Without this check, bytes 8 to 11 of an unrelated file would be returned as a version. The
    // overload for an open file leaves the check to its caller.
    CheckLanguageDB(file);
    return GetLanguageDBFormatVersion(file);
}

bool CompatibleLanguageDBFormatVersion(FileUtils::TFile& File)
{
    return GetLanguageDBFormatVersion(File) == FormatVersion;
}

bool CompatibleLanguageDBFormatVersion(const FileUtils::TFileName& FileName)
{
    FileUtils::TFile file(FileName, FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    CheckLanguageDB(file);
    return CompatibleLanguageDBFormatVersion(file);
}

std::int32_t CurrentLanguageDBFormatVersion() { return FormatVersion; }

bool IsLanguageDBOpen(const FileUtils::TFileName& FileName)
{
    // A folder, a pipe or a device is not held by anyone: it is no database.
    if (FileUtils::FileExists(FileName) && !FileUtils::IsRegularFile(FileName))
        return false;
    // A missing path gets past the test above, which asks for existence first, and then counts as
    // open because it cannot be opened.
    return !FileUtils::CanOpenFile(FileName, 0, FileUtils::TFile::SHARE_READ);
}

void CheckLanguageDB(FileUtils::TFile& File)
{
    PALVORO_INVARIANT(IsLanguageDB(File),
                      "The file \"" + File.GetFileName().GetFullName() + "\" is not a Language DB file.",
                      "CheckLanguageDB");
}

void InvalidFile(const std::string& Message)
{
    Tracker::TTracker trace("InvalidFile", PALVORO_FILE, __LINE__);
    throw EInvalidFile(PALVORO_EXCEPTION_INFO(Message, "InvalidFile"));
}

namespace LangDB {

using TranslationImpl::LangDBImpl::TLanguageDBImpl;

TLanguageDB::TLanguageDB(const FileUtils::TFileName& FileName) : MImpl(std::make_unique<TLanguageDBImpl>(FileName)) {}

// Defined here because the header only declares TLanguageDBImpl, and the unique_ptr needs the
// complete type to delete it.
TLanguageDB::~TLanguageDB()
{
    PALVORO_INVARIANT(MImpl != nullptr, "Object already deallocated.", "TLanguageDB::~TLanguageDB");
    MImpl.reset();
}

std::string TLanguageDB::GetID() const { return MImpl->GetID(); }
std::int32_t TLanguageDB::GetVersion() const { return static_cast<std::int32_t>(MImpl->GetVersion()); }
std::int32_t TLanguageDB::GetLowestVersion() const { return static_cast<std::int32_t>(MImpl->GetLowestVersion()); }
std::vector<std::string> TLanguageDB::GetLanguages() const { return MImpl->GetLanguages(); }
bool TLanguageDB::ContainsLanguage(const std::string& Code) const { return MImpl->ContainsLanguage(Code); }
void TLanguageDB::SetActiveLanguage(const std::string& Code) { MImpl->SetActiveLanguage(Code); }

std::string TLanguageDB::GetFormCaption(const std::string& FormName) { return MImpl->GetFormCaption(FormName); }

std::string TLanguageDB::GetComponentCaption(const std::string& FormName, const std::string& ComponentName)
{
    return MImpl->GetComponentCaption(FormName, ComponentName);
}

std::string TLanguageDB::GetComponentHint(const std::string& FormName, const std::string& ComponentName)
{
    return MImpl->GetComponentHint(FormName, ComponentName);
}

std::string TLanguageDB::GetMessageTitle(const std::string& MessageID) { return MImpl->GetMessageTitle(MessageID); }
std::string TLanguageDB::GetMessageText(const std::string& MessageID) { return MImpl->GetMessageText(MessageID); }
std::string TLanguageDB::GetString(const std::string& ID) { return MImpl->GetString(ID); }
Unicode::TUnicode TLanguageDB::GetUnicodeString(const std::string& ID)
{
    return Unicode::TUnicode(MImpl->GetUnicodeString(ID));
}
bool TLanguageDB::ContainsString(const std::string& ID) { return MImpl->ContainsString(ID); }

std::string TLanguageDB::GetMessageTitle(const Keys::TKey& Key)
{
    // Passes the bare ID on, without the "!" and "$T" that TitleKey would add.
    PALVORO_INVARIANT(Key.Kind == Keys::TKind::Message, "The key '" + std::string(Key.Name) + "' is no message.",
                      "TLanguageDB::GetMessageTitle");
    return GetMessageTitle(std::string(Key.Name));
}

std::string TLanguageDB::GetMessageText(const Keys::TKey& Key)
{
    PALVORO_INVARIANT(Key.Kind == Keys::TKind::Message, "The key '" + std::string(Key.Name) + "' is no message.",
                      "TLanguageDB::GetMessageText");
    return GetMessageText(std::string(Key.Name));
}

std::string TLanguageDB::GetString(const Keys::TKey& Key)
{
    // A message has no string under its bare name: STUDY_CORRUPTED exists only as its "$T" and
    // "$M" entries, so the wrong getter is caught here by kind rather than as an absent key.
    PALVORO_INVARIANT(Key.Kind == Keys::TKind::Plain, "The key '" + std::string(Key.Name) + "' is a message.",
                      "TLanguageDB::GetString");
    return GetString(std::string(Key.Name));
}

Unicode::TUnicode TLanguageDB::GetUnicodeString(const Keys::TKey& Key)
{
    PALVORO_INVARIANT(Key.Kind == Keys::TKind::Plain, "The key '" + std::string(Key.Name) + "' is a message.",
                      "TLanguageDB::GetUnicodeString");
    return GetUnicodeString(std::string(Key.Name));
}

void TLanguageDB::CheckStringBlocks() const { MImpl->CheckStringBlocks(); }

std::optional<TLanguageDB::TMissingString> TLanguageDB::FindMissingString(const std::vector<std::string>& IDs) const
{
    std::optional<TMissingString> missing;
    // The implementation's pair holds the language first and the ID second. Both are strings, so
    // swapping them would still compile. Moving is fine, as found is a local about to go.
    if (auto found = MImpl->FindMissingString(IDs))
        missing = TMissingString{std::move(found->first), std::move(found->second)};
    return missing;
}

} // namespace LangDB
} // namespace Translation
