#pragma once
// How one numeric case value is stored in a data column (a date's record is core/DateRecord.h).
// The variables' changes and the study builder in tools/ both store values through these, so
// that a column written either way has the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/LittleEndian.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/NumericVar.h"

namespace PalvoroImpl::CaseEncoding {

// Bytes per case of each numeric data type; half a byte (UINT4) counts as 1.
inline constexpr std::int32_t NumericBytesPerCase[] = {0, 0, 1, 1, 2, 3, 4, 5, 6, 8, 8};

// The bytes of a numeric column of Cases cases; two UINT4 cases share a byte.
constexpr std::int64_t NumericColumnBytes(std::int32_t DataType, std::int64_t Cases)
{
    if (DataType < 0 || DataType > Palvoro::TNumericVar::DOUBLE)
        return 0;
    if (DataType == Palvoro::TNumericVar::UINT4)
        return (Cases + 1) / 2;
    return Cases * NumericBytesPerCase[DataType];
}

// The largest code of each unsigned type, which stands for the system-missing value.
constexpr std::uint64_t ReservedCode(std::int32_t DataType)
{
    switch (DataType) {
    case Palvoro::TNumericVar::UINT4:
        return 0x0F;
    case Palvoro::TNumericVar::UINT8:
        return 0xFF;
    case Palvoro::TNumericVar::UINT16:
        return 0xFFFF;
    case Palvoro::TNumericVar::UINT24:
        return 0xFFFFFF;
    case Palvoro::TNumericVar::UINT32:
        return 0xFFFFFFFFull;
    case Palvoro::TNumericVar::UINT40:
        return 0xFFFFFFFFFFull;
    default:
        return 0xFFFFFFFFFFFFull;
    }
}

// Whether Value is an integer that a signed 64-bit number holds exactly.
inline bool IsInt64(double Value)
{
    return std::isfinite(Value) && Value == std::trunc(Value) && Value >= -9223372036854775808.0 &&
           Value < 9223372036854775808.0;
}

// Whether a column of data type DataType with base value Base stores Value: the system-missing
// value always (but for COMPRESSED); an integer whose code above the base value lies below the
// reserved code for the unsigned types; an integer other than the largest for INT64; any number
// for DOUBLE.
inline bool CanStore(std::int32_t DataType, std::int64_t Base, double Value)
{
    if (DataType == Palvoro::TNumericVar::COMPRESSED || DataType < 0 || DataType > Palvoro::TNumericVar::DOUBLE)
        return false;
    if (Palvoro::IsSysMissing(Value) && !std::isnan(Value))
        return true;
    switch (DataType) {
    case Palvoro::TNumericVar::NODATA:
        return false;
    case Palvoro::TNumericVar::DOUBLE:
        return !std::isnan(Value);
    case Palvoro::TNumericVar::INT64:
        return IsInt64(Value) && static_cast<std::int64_t>(Value) != std::numeric_limits<std::int64_t>::max();
    default: {
        if (!IsInt64(Value))
            return false;
        const auto value = static_cast<std::int64_t>(Value);
        if (value < Base)
            return false;
        // Both signed, value not below the base: the difference fits the unsigned range.
        const std::uint64_t code = static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(Base);
        return code < ReservedCode(DataType);
    }
    }
}

// Stores Value as case At of the column Bytes of data type DataType (UINT4 to DOUBLE), whose
// unsigned codes count from Base, when CanStore says it may; a UINT4 case keeps the other half
// of the byte it shares.
inline void EncodeNumeric(std::uint8_t* Bytes, std::size_t At, std::int32_t DataType, std::int64_t Base, double Value)
{
    const bool missing = Palvoro::IsSysMissing(Value);
    if (DataType == Palvoro::TNumericVar::DOUBLE) {
        std::uint64_t bits;
        std::memcpy(&bits, &Value, sizeof bits);
        Utils::StoreLE(Bytes + 8 * At, bits, 8);
        return;
    }
    if (DataType == Palvoro::TNumericVar::INT64) {
        const std::int64_t stored = missing ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(Value);
        Utils::StoreLE(Bytes + 8 * At, static_cast<std::uint64_t>(stored), 8);
        return;
    }
    const std::uint64_t code = missing ? ReservedCode(DataType)
                                       : static_cast<std::uint64_t>(static_cast<std::int64_t>(Value)) -
                                             static_cast<std::uint64_t>(Base);
    if (DataType == Palvoro::TNumericVar::UINT4) {
        std::uint8_t& pair = Bytes[At / 2];
        pair = At % 2 == 0 ? static_cast<std::uint8_t>((pair & 0x0F) | (code << 4))
                           : static_cast<std::uint8_t>((pair & 0xF0) | code);
        return;
    }
    const std::int32_t width = NumericBytesPerCase[DataType];
    Utils::StoreLE(Bytes + static_cast<std::size_t>(width) * At, code, width);
}

} // namespace PalvoroImpl::CaseEncoding
