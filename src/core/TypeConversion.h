#pragma once
// Numbers to text and text to numbers for the whole program: XML attributes, figures on pages
// and in exports, numbers typed by the user. Always the classic "C" form (point as decimal
// separator, no grouping), whatever locale the process runs in.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "core/Assert.h"
#include "core/Exceptions.h"
#include "core/ToString.h"

namespace TypeConversion {

PALVORO_DECLARE_EXCEPTION(ETypeConversionError);

// True when Text holds one number of type T and nothing after it, not even white space;
// leading white space and a sign are accepted. Value is meaningful only on success.
template <typename T>
bool TryFromString(const std::string& Text, T& Value)
{
    static_assert((std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) > 1) ||
                      std::is_floating_point_v<T>,
                  "TryFromString reads integers of at least 16 bits and floating-point numbers");
    std::istringstream stream(Text);
    stream.imbue(std::locale::classic());
    if (!(stream >> Value))
        return false;
    char next;
    return !stream.get(next);
}

template <typename T>
bool IsConvertible(std::string Text)
{
    T scratch{};
    return TryFromString<T>(Text, scratch);
}

template <typename T>
T FromString(const std::string& Text)
{
    T value{};
    if (!TryFromString<T>(Text, value))
        throw ETypeConversionError(PALVORO_EXCEPTION_INFO(
            "The string \"" + Text + "\" couldn't be converted to a variable of type " +
                Exceptions::DemangledName(typeid(T).name()) + ".",
            "TypeConversion::FromString<T>"));
    return value;
}

// Up to 15 significant digits; a value that is a 32-bit integer is written without point.
std::string DoubleToString(double Value);

// A number as the export files and the codebook write it: DoubleToString, except that an
// integral value of magnitude up to 2^53 keeps all its digits (an identifier of 16 digits stays
// that identifier) and a finite value never becomes a text that reads back as infinity (the
// largest doubles round up beyond the largest one at 15 digits; they get the shortest text
// that reads back as themselves).
std::string DoubleToExportString(double Value);

// The shortest text that reads back as the same double (std::to_chars: "1000000000000001",
// "0.1", "1e+300"), never in the user's locale.
std::string DoubleToShortestString(double Value);

// A number as the reports beside an export name it: DoubleToExportString where that text reads
// back as the value itself, else the shortest text that does (0.30000000000000004, which 15
// digits would give as 0.3, the text of another value).
std::string DoubleToExactString(double Value);

// Value rounded to Decimals places (0 to 15); values of magnitude 1 or less keep Decimals
// significant digits instead. Pad appends zeros up to Decimals places.
std::string FormatDouble(double Value, std::int32_t Decimals, bool Pad);

// True when the whole text is one floating-point number (leading white space skipped) that
// did not overflow; Value receives the converted number in every case.
bool TryStringToDouble(const char* Text, double& Value);
bool TryStringToDouble(const std::string& Text, double& Value);

double StringToDouble(const std::string& Text);

// Value rounded to Decimals places (at most 15); halves go upward, also for negative values.
template <typename TValue, typename TDecimals>
TValue Round(TValue Value, TDecimals Decimals)
{
    static_assert(std::is_floating_point_v<TValue>, "Round rounds floating-point values");
    static_assert(std::is_integral_v<TDecimals>, "Round takes an integer count of decimals");
    if constexpr (std::is_signed_v<TDecimals>)
        PALVORO_ASSERT(Decimals>=0);
    const int used = static_cast<int>(std::min<TDecimals>(Decimals, 15));
    const TValue factor = static_cast<TValue>(std::pow(TValue(10), used));
    const TValue scaled = Value * factor;
    // A value too large to scale, or so large scaled that it keeps no fraction, has no places
    // left to round.
    if (!std::isfinite(scaled) || !(std::fabs(scaled) < std::ldexp(TValue(1), std::numeric_limits<TValue>::digits)))
        return Value;
    // The product is itself rounded (577350269189.04846 * 1000 becomes ...048.5): the half is
    // decided on the exact product, the rounded one plus what fma finds it lost.
    const TValue lost = std::fma(Value, factor, -scaled);
    TValue low = std::floor(scaled);
    TValue fraction = scaled - low;
    if (fraction == 0 && lost < 0) {
        low -= 1;
        fraction = 1;
    }
    return (fraction - TValue(0.5) >= -lost ? low + 1 : low) / factor;
}

} // namespace TypeConversion
