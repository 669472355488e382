#pragma once
// The byte layout of a variable index record and of the data columns of the four kinds. The
// variables read files through these offsets, and the study builder in tools/ writes them
// through the same ones.
#include <cstdint>

namespace PalvoroImpl::VariableFormat {

// Variable index record; every field lies in its first RecordLength bytes.
constexpr std::int32_t RecordLength = 160;
constexpr std::int32_t IDOffset = 0;              // u32
constexpr std::int32_t KindOffset = 4;            // u8: 0 numeric, 1 fixed, 2 dynamic, 3 date
constexpr std::int32_t DataTypeOffset = 5;        // u8, numeric
constexpr std::int32_t BaseValueOffset = 6;       // i64, numeric
constexpr std::int32_t StringLengthOffset = 14;   // u8, fixed string
constexpr std::int32_t DataBlockIDOffset = 15;    // u32
constexpr std::int32_t MeasureLevelOffset = 19;   // u8, numeric
constexpr std::int32_t MinOffset = 20;            // f64 (numeric) or date record (date)
constexpr std::int32_t MaxOffset = 28;            // as MinOffset
constexpr std::int32_t MissingValueOffset = 36;   // three 8-byte fields: f64 or text
constexpr std::int32_t MissingValueSize = 8;
constexpr std::int32_t MissingTypeOffset = 60;    // three u8
constexpr std::int32_t NameOffset = 63;           // 32 UTF-16LE units
constexpr std::int32_t NameLength = 32;
constexpr std::int32_t LabelIDOffset = 127;       // u32
constexpr std::int32_t CategoriesIDOffset = 131;  // u32, numeric and fixed string
constexpr std::int32_t DocumentationIDOffset = 135; // u32
constexpr std::int32_t DecimalsOffset = 139;      // u8, numeric; 255 = not set
constexpr std::int32_t ImplicitDecimalsOffset = 140; // u8, numeric
constexpr std::int32_t RecSegNoOffset = 141;      // u32
constexpr std::int32_t StartPosOffset = 145;      // u32
constexpr std::int32_t WidthOffset = 149;         // u32
constexpr std::int32_t AggregationMethodOffset = 153; // u8, numeric
constexpr std::int32_t AdditivityOffset = 154;    // u8, numeric
constexpr std::int32_t ExtendedVarInfoIDOffset = 155; // u32
constexpr std::int32_t DisplayFormatOffset = 159; // u8

constexpr std::uint8_t DecimalsNotSet = 255;

// Numeric missing-value type codes as the record stores them.
constexpr std::uint8_t MissingCodeNone = 0;
constexpr std::uint8_t MissingCodeDiscrete = 1;
constexpr std::uint8_t MissingCodeLessEqual = 2;
constexpr std::uint8_t MissingCodeGreaterEqual = 3;
constexpr std::uint8_t MissingCodeInterval = 4;

// Date record: day, month, year (u16); 255 / 255 / 65535 mark an unset part.
constexpr std::int32_t DateRecordSize = 4;
constexpr std::uint8_t DateNoDay = 255;
constexpr std::uint8_t DateNoMonth = 255;
constexpr std::uint16_t DateNoYear = 65535;

// Column entries of the string and date kinds.
constexpr std::int32_t DynamicEntrySize = 4;

// Cases a variable holds in memory at once.
constexpr std::int32_t WindowCases = 6144;

} // namespace PalvoroImpl::VariableFormat
