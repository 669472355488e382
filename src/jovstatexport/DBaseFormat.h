#pragma once
// The bytes of a dBase III table: the 32-byte header, one 32-byte descriptor per field, the
// terminator 0x0D, then fixed-width records that start with the deletion flag.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace JovstatExport::DBase {

// A field is at most 255 bytes wide: its length is one byte in the descriptor.
constexpr int MaxFieldLength = 255;
constexpr int MaxNameLength = 10;
// The header length and the record length are 16-bit numbers.
constexpr std::int64_t MaxHeaderLength = 0xFFFF;
constexpr std::int64_t MaxRecordLength = 0xFFFF;

struct TField {
    std::string Name; // at most 10 bytes are written
    char Type = 'C'; // 'N' or 'C'
    int Length = 0; // 1 to 255
    int Decimals = 0;
};

// n × 32 + 33.
std::int64_t HeaderLength(std::size_t FieldCount);
// 1 + the sum of the field lengths.
std::int64_t RecordLength(const std::vector<TField>& Fields);
// Whether both lengths fit their 16-bit fields.
bool FitsHeader(const std::vector<TField>& Fields);

// Header, descriptors and terminator. The date is of the last update (year from 1900).
std::string Header(std::int32_t Year, std::int32_t Month, std::int32_t Day, std::uint32_t RecordCount,
                   const std::vector<TField>& Fields);

// A number right-aligned with Decimals digits after the point; Length blanks for the
// system-missing value; Length '*' when the number does not fit or is not finite.
std::string NumericField(double Value, bool SystemMissing, int Length, int Decimals);

// The ANSI text cut to Length bytes, padded with blanks and turned into the OEM code page;
// a CR or LF becomes a blank, and LineBreaks, when given, is set when one did.
std::string CharacterField(std::string_view AnsiText, int Length, bool* LineBreaks = nullptr);

} // namespace JovstatExport::DBase
