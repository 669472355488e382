/*
 * Lays out the parts of a table as byte strings: Header builds the whole block before the records,
 * and NumericField and CharacterField each give one cell of exactly Length bytes. RecordLength and
 * the descriptors in Header read the same field list, so the cells of a record have to follow that
 * list in order and width. Call FitsHeader first, because Header narrows both lengths to 16 bits
 * without a check.
 */
#include "jovstatexport/DBaseFormat.h"

#include <algorithm>
#include <cmath>
#include <charconv>

#include "core/StringUtils.h"

namespace JovstatExport::DBase {

namespace {

// Stores the low 16 bits with the low byte first, whatever the machine's byte order: 97 at place 8
// gives the bytes 97 and 0. The string must already reach At + 1.
void PutUInt16(std::string& Bytes, std::size_t At, std::uint32_t Value)
{
    Bytes[At] = static_cast<char>(Value & 0xFF);
    Bytes[At + 1] = static_cast<char>((Value >> 8) & 0xFF);
}

void PutUInt32(std::string& Bytes, std::size_t At, std::uint32_t Value)
{
    PutUInt16(Bytes, At, Value & 0xFFFF);
    PutUInt16(Bytes, At + 2, Value >> 16);
}

} // namespace

std::int64_t HeaderLength(std::size_t FieldCount)
{
    return static_cast<std::int64_t>(FieldCount) * 32 + 33;
}

std::int64_t RecordLength(const std::vector<TField>& Fields)
{
    std::int64_t length = 1;
    for (const TField& field : Fields)
        length += field.Length;
    return length;
}

bool FitsHeader(const std::vector<TField>& Fields)
{
    return HeaderLength(Fields.size()) <= MaxHeaderLength && RecordLength(Fields) <= MaxRecordLength;
}

std::string Header(std::int32_t Year, std::int32_t Month, std::int32_t Day, std::uint32_t RecordCount,
                   const std::vector<TField>& Fields)
{
    // Filling with zero bytes first lets the loop below write only the parts it knows: a name
    // shorter than its 11-byte slot stays ended by zeros.
    std::string bytes(static_cast<std::size_t>(HeaderLength(Fields.size())), '\0');
    bytes[0] = 3;
    // A date the byte cannot hold (an unknown file time gives year 0) goes out as 1900.
    bytes[1] = static_cast<char>(std::clamp(Year - 1900, 0, 255));
    bytes[2] = static_cast<char>(Month);
    bytes[3] = static_cast<char>(Day);
    PutUInt32(bytes, 4, RecordCount);
    PutUInt16(bytes, 8, static_cast<std::uint32_t>(HeaderLength(Fields.size())));
    PutUInt16(bytes, 10, static_cast<std::uint32_t>(RecordLength(Fields)));
    std::size_t at = 32;
    for (const TField& field : Fields) {
        const std::size_t nameLength = std::min<std::size_t>(field.Name.size(), MaxNameLength);
        std::copy_n(field.Name.begin(), nameLength, bytes.begin() + static_cast<std::ptrdiff_t>(at));
        bytes[at + 11] = field.Type;
        bytes[at + 16] = static_cast<char>(field.Length);
        bytes[at + 17] = static_cast<char>(field.Decimals);
        at += 32;
    }
    bytes[at] = 0x0D;
    return bytes;
}

std::string NumericField(double Value, bool SystemMissing, int Length, int Decimals)
{
    if (SystemMissing)
        return std::string(static_cast<std::size_t>(Length), ' ');
    if (!std::isfinite(Value))
        return std::string(static_cast<std::size_t>(Length), '*');
    // More decimals than the field holds never fit; the cap keeps the text small. The digits are
    // those of "%.*f", rounded exactly, without the formatting machinery of printf per value.
    const int decimals = std::clamp(Decimals, 0, MaxFieldLength);
    // A huge value can need more than these 510 characters: 1e300 with 255 decimals takes 557.
    // to_chars then reports an error instead of overrunning, and the cell becomes stars.
    char text[2 * MaxFieldLength];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, Value, std::chars_format::fixed, decimals);
    const std::ptrdiff_t n = written.ptr - text;
    if (written.ec != std::errc() || n > Length)
        return std::string(static_cast<std::size_t>(Length), '*');
    // 3.14159 with Length 8 and 2 decimals gives the four characters 3.14 behind four blanks.
    std::string field(static_cast<std::size_t>(Length - n), ' ');
    field.append(text, static_cast<std::size_t>(n));
    return field;
}

std::string CharacterField(std::string_view AnsiText, int Length, bool* LineBreaks)
{
    // Only the text goes through the code pages: the blanks that pad it stay blanks in any page.
    const std::size_t length = static_cast<std::size_t>(Length);
    std::string field(AnsiText.substr(0, length));
    bool blanked = false;
    for (char& c : field)
        if (c == '\r' || c == '\n') {
            c = ' ';
            blanked = true;
        }
    if (LineBreaks != nullptr)
        *LineBreaks = blanked;
    AnsiToOemInPlace(field);
    field.resize(length, ' ');
    return field;
}

} // namespace JovstatExport::DBase
