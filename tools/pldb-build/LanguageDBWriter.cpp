/*
 * Lays out the whole database in one string in memory, then hands it over to be written in one go.
 * Blocks are appended behind a zeroed header and table, whose fields are filled in as offsets and
 * sizes become known, the checksum last. The id and the counts must fit their fixed fields, limits
 * that ParseLanguageSource enforces.
 */
#include "pldb-build/LanguageDBWriter.h"

#include "dump-text/OutputFile.h"
#include "translation/LanguageDB.h"

namespace PLDB {

namespace {

// Stores the lowest byte first: 0x1234 with Size 2 becomes 34 12. Bytes must already reach At +
// Size.
void Put(std::string& Bytes, std::size_t At, std::uint64_t Value, int Size)
{
    for (int i = 0; i < Size; ++i)
        Bytes[At + static_cast<std::size_t>(i)] = static_cast<char>((Value >> (8 * i)) & 0xFF);
}

} // namespace

std::string BuildLanguageDB(const TLanguageSource& Source)
{
    using namespace Translation;
    const std::size_t count = Source.Languages.size();
    std::string bytes(LanguageDBHeaderSize + LanguageDBEntrySize * count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        std::string block;
        for (const auto& [key, texts] : Source.Texts) {
            block += key;
            block += '\0';
            block += texts[i];
            block += '\0';
        }
        const std::size_t entry = LanguageDBHeaderSize + LanguageDBEntrySize * i;
        bytes.replace(entry, Source.Languages[i].size(), Source.Languages[i]);
        // Taken before the block is appended, so the current size is the offset where the block
        // will start.
        Put(bytes, entry + 2, bytes.size(), 4);
        Put(bytes, entry + 6, block.size(), 4);
        bytes += block;
    }
    bytes.replace(0, 4, "PLDB");
    Put(bytes, 4, LanguageDBSignature, 4);
    Put(bytes, 8, CurrentLanguageDBFormatVersion(), 4);
    Put(bytes, 12, bytes.size(), 4);
    bytes.replace(24, Source.ID.size(), Source.ID);
    Put(bytes, 88, Source.Version, 4);
    Put(bytes, 92, Source.LowestVersion, 4);
    Put(bytes, 96, count, 1);
    Put(bytes, 97, Source.Texts.size(), 2);
    // Comes after the other fields, because a covered byte changed later would no longer match the
    // sum.
    Put(bytes, 16, CheckSumOfBytes(std::string_view(bytes).substr(LanguageDBChecksumOffset)), 8);
    // Beyond this the four-byte offsets and sizes have wrapped, so the result is dropped.
    if (bytes.size() > 0xFFFFFFFFu)
        throw ESourceError("the database would be 4 GiB or more");
    return bytes;
}

void WriteLanguageDB(const TLanguageSource& Source, const std::string& FileName)
{
    const std::string bytes = BuildLanguageDB(Source);
    try {
        DumpText::WriteFileBeside(FileName, bytes);
    } catch (const DumpText::EWriteError& error) {
        throw ESourceError(error.what());
    }
}

} // namespace PLDB
