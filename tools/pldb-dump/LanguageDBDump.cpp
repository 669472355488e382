/*
 * Decodes the bytes of a language database into a TDumpFile and turns that into printed text, a
 * rebuilt source or a list of faults. ReadDumpFile must come first: it refuses a file too short
 * for its header or language table and keeps wrong field values as they stand, so that they can be
 * shown. String blocks stay undecoded in Bytes until Strings parses one for a language, so header
 * and table can be printed even when a block is damaged. Faults leave as ESourceError, except in
 * FormatProblems, which collects them.
 */
#include "pldb-dump/LanguageDBDump.h"

#include <map>
#include <set>
#include <sstream>

#include "translation/LanguageDB.h"
#include "translation/impl/LanguageDBImpl.h"

namespace PLDB {

namespace {

// Reads a little-endian number by starting at its last byte: the bytes 02 01 give 1 << 8 | 2 =
// 258. At + Size must lie within Bytes; ReadDumpFile compares the file's length before it calls
// this. The cast to unsigned char keeps a byte above 127 from filling the higher bits with its
// sign.
std::uint64_t Get(const std::string& Bytes, std::size_t At, int Size)
{
    std::uint64_t value = 0;
    for (int i = Size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(Bytes[At + static_cast<std::size_t>(i)]);
    return value;
}

// The field ends at its first NUL. Without one, find returns npos and the whole field counts,
// which is how a language code that fills both its bytes is read.
std::string CStr(const std::string& Bytes, std::size_t At, std::size_t Size)
{
    const std::string field = Bytes.substr(At, Size);
    return field.substr(0, field.find('\0'));
}

std::map<std::string, std::string> Strings(const TDumpFile& File, const TDumpEntry& Entry)
{
    // The sum is made in 64 bits: in 32 bits, offset 4294967295 with size 2 would wrap to 1 and
    // pass as inside the file.
    if (Entry.Size < 1 || std::uint64_t(Entry.Offset) + Entry.Size > File.Bytes.size())
        throw ESourceError("the block of " + Entry.Code + " lies outside the file");
    std::map<std::string, std::string> strings;
    try {
        // The block goes through the library's own parser. Its EInvalidFile is rethrown as
        // ESourceError with the language code added, because that is the type FormatProblems and
        // the tool's Run catch.
        TranslationImpl::LangDBImpl::TLanguageDBImpl::ParseStringBlock(File.Bytes.substr(Entry.Offset, Entry.Size),
                                                                       strings);
    } catch (const Translation::EInvalidFile& error) {
        throw ESourceError("the block of " + Entry.Code + ": " + error.what());
    }
    return strings;
}

} // namespace

TDumpFile ReadDumpFile(const std::string& Bytes)
{
    using namespace Translation;
    TDumpFile file;
    file.Bytes = Bytes;
    // The fixed offsets below end at 97 + 2 = 99, so this one check covers every header read.
    if (Bytes.size() < std::size_t(LanguageDBHeaderSize))
        throw ESourceError("the file is " + std::to_string(Bytes.size()) + " bytes long, shorter than a header (99)");
    file.Magic = Bytes.substr(0, 4);
    file.Signature = static_cast<std::uint32_t>(Get(Bytes, 4, 4));
    file.FormatVersion = static_cast<std::uint32_t>(Get(Bytes, 8, 4));
    file.FileLength = static_cast<std::uint32_t>(Get(Bytes, 12, 4));
    file.StoredCheckSum = Get(Bytes, 16, 8);
    file.CalculatedCheckSum = CheckSumOfBytes(std::string_view(Bytes).substr(LanguageDBChecksumOffset));
    file.ID = CStr(Bytes, 24, 64);
    file.Version = static_cast<std::uint32_t>(Get(Bytes, 88, 4));
    file.LowestVersion = static_cast<std::uint32_t>(Get(Bytes, 92, 4));
    file.LanguageCount = static_cast<std::uint32_t>(Get(Bytes, 96, 1));
    file.StringCount = static_cast<std::uint32_t>(Get(Bytes, 97, 2));
    // The table's length depends on a count taken from the file itself, so it is checked before
    // any entry is read. The count is one byte, hence at most 255 entries.
    const std::size_t tableEnd = LanguageDBHeaderSize + LanguageDBEntrySize * std::size_t(file.LanguageCount);
    if (Bytes.size() < tableEnd)
        throw ESourceError("the file ends inside its language table");
    for (std::uint32_t i = 0; i < file.LanguageCount; ++i) {
        const std::size_t at = LanguageDBHeaderSize + LanguageDBEntrySize * std::size_t(i);
        file.Entries.push_back({CStr(Bytes, at, 2), static_cast<std::uint32_t>(Get(Bytes, at + 2, 4)),
                                static_cast<std::uint32_t>(Get(Bytes, at + 6, 4))});
    }
    return file;
}

std::string DumpHeader(const TDumpFile& File)
{
    std::ostringstream out;
    out << "magic " << (File.Magic == "PLDB" ? "PLDB" : "(not PLDB)") << '\n';
    // The stream keeps its number base, so std::dec must follow the signature or the later fields
    // would come out in hexadecimal.
    out << "signature 0x" << std::hex << File.Signature << std::dec
        << (File.Signature == Translation::LanguageDBSignature ? "" : " (expected 0x12d8c87)") << '\n';
    out << "format " << File.FormatVersion << '\n';
    out << "length " << File.FileLength << " (file " << File.Bytes.size() << ")\n";
    out << "checksum " << File.StoredCheckSum << " (calculated " << File.CalculatedCheckSum << ")\n";
    out << "id " << File.ID << '\n';
    out << "version " << File.Version << '\n';
    out << "lowest " << File.LowestVersion << '\n';
    out << "languages " << File.LanguageCount << '\n';
    out << "strings " << File.StringCount << '\n';
    return out.str();
}

// Prints the entries in file order and does not look into their blocks, so an offset outside the
// file is still shown.
std::string DumpTable(const TDumpFile& File)
{
    std::ostringstream out;
    for (const TDumpEntry& entry : File.Entries)
        out << entry.Code << " offset " << entry.Offset << " size " << entry.Size << '\n';
    return out.str();
}

// Takes the first entry with this code; a second one with the same code is not reached. The text
// is returned only when the block has been parsed whole, so a damaged block yields an exception
// and no partial list.
std::string DumpStrings(const TDumpFile& File, const std::string& Code)
{
    for (const TDumpEntry& entry : File.Entries) {
        if (entry.Code != Code)
            continue;
        std::string out;
        for (const auto& [key, text] : Strings(File, entry))
            out += EscapeText(key) + "\t" + EscapeText(text) + "\n";
        return out;
    }
    throw ESourceError("the file has no language '" + Code + "'");
}

std::string DumpSource(const TDumpFile& File)
{
    TLanguageSource source;
    source.ID = File.ID;
    source.Version = File.Version;
    source.LowestVersion = File.LowestVersion;
    for (std::size_t i = 0; i < File.Entries.size(); ++i) {
        source.Languages.push_back(File.Entries[i].Code);
        for (const auto& [key, text] : Strings(File, File.Entries[i])) {
            auto& texts = source.Texts[key];
            // Makes room for every language before storing at i, so texts stay in the order of
            // Languages. With two languages, a key found only in the second becomes an empty text
            // followed by its own.
            texts.resize(File.Entries.size());
            texts[i] = text;
        }
    }
    for (auto& [key, texts] : source.Texts)
        texts.resize(File.Entries.size());
    return FormatLanguageSource(source);
}

// Goes on after each fault, so one run reports them all. It relies on ReadDumpFile having accepted
// the file, as it reads only decoded fields and the blocks.
std::vector<std::string> FormatProblems(const TDumpFile& File)
{
    using namespace Translation;
    std::vector<std::string> problems;
    if (File.Magic != "PLDB")
        problems.push_back("the magic is not PLDB");
    if (File.Signature != LanguageDBSignature)
        problems.push_back("the signature is not 0x12d8c87");
    if (File.FormatVersion != std::uint32_t(CurrentLanguageDBFormatVersion()))
        problems.push_back("the format is " + std::to_string(File.FormatVersion) + ", not " +
                           std::to_string(CurrentLanguageDBFormatVersion()));
    // The checksum is compared only when the length is right; a cut file would otherwise bring a
    // second message for the same damage.
    if (File.FileLength != File.Bytes.size())
        problems.push_back("the stored length " + std::to_string(File.FileLength) + " is not the file's " +
                           std::to_string(File.Bytes.size()));
    else if (File.StoredCheckSum != File.CalculatedCheckSum)
        problems.push_back("the stored checksum is not the calculated one");
    if (File.LanguageCount == 0)
        problems.push_back("the file has no language");
    if (File.StringCount == 0)
        problems.push_back("the string count is 0");
    const std::size_t tableEnd = LanguageDBHeaderSize + LanguageDBEntrySize * std::size_t(File.LanguageCount);
    // ReadDumpFile already refused a shorter file, so in practice this finds one that ends exactly
    // at its table and has no string block.
    if (File.Bytes.size() <= tableEnd)
        problems.push_back("the file ends with its language table");
    std::set<std::string> codes;
    for (const TDumpEntry& entry : File.Entries) {
        // insert reports false for a code already seen. The repeated entry gets this one message
        // and its block is not parsed.
        if (!codes.insert(entry.Code).second) {
            problems.push_back("the language code " + entry.Code + " stands twice");
            continue;
        }
        try {
            // Called only for the exception it may throw; the parsed strings are dropped.
            Strings(File, entry);
        } catch (const ESourceError& error) {
            problems.push_back(error.what());
        }
    }
    return problems;
}

} // namespace PLDB
