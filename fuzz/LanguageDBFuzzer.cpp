// A language database of any bytes: the loader's checks, then the database object and every
// language's strings. The stored length and checksum are made right first, so that the fuzzer
// reaches the table and the blocks instead of stopping at the checksum. Anything wrong must be
// a refusal by the checks or Translation::EInvalidFile, never an internal error.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fileutils/FileName.h"
#include "translation/LanguageDB.h"

namespace {

void Put(std::string& Bytes, std::size_t At, std::uint64_t Value, int Size)
{
    for (int i = 0; i < Size; ++i)
        Bytes[At + static_cast<std::size_t>(i)] = static_cast<char>((Value >> (8 * i)) & 0xFF);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static const bool installed = (Fuzzing::AbortOnInternalError(), true);
    (void)installed;
    std::string bytes(reinterpret_cast<const char*>(Data), Size);
    if (bytes.size() >= std::size_t(Translation::LanguageDBHeaderSize)) {
        Put(bytes, 12, bytes.size(), 4);
        Put(bytes, 16, Translation::CheckSumOfBytes(std::string_view(bytes).substr(24)), 8);
    }
    Fuzzing::WriteScratchFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const FileUtils::TFileName name(Fuzzing::ScratchFile());
    if (!Translation::IsLanguageDB(name) || !Translation::CompatibleLanguageDBFormatVersion(name) ||
        !Translation::CheckIntegrity(name))
        return 0;
    try {
        Translation::LangDB::TLanguageDB db(name);
        db.GetID();
        db.GetVersion();
        db.CheckStringBlocks();
        for (const std::string& code : db.GetLanguages()) {
            db.ContainsLanguage(code);
            db.SetActiveLanguage(code);
            if (db.ContainsString("A"))
                db.GetString("A");
            db.GetFormCaption("F");
            db.GetComponentHint("F", "C");
        }
    } catch (const Translation::EInvalidFile&) {
    }
    return 0;
}
