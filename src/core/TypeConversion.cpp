#include "core/TypeConversion.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <locale.h>

namespace TypeConversion {

namespace {

// The "C" locale for strtod_l, so that a locale set by the user interface never turns the
// decimal point into a comma.
locale_t ClassicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The value truncated toward zero as a 32-bit integer, the lowest one when out of range;
// true when that integer is the value itself.
bool IsInt32(double Value, std::int32_t& Integer)
{
    if (Value > -2147483649.0 && Value < 2147483648.0)
        Integer = static_cast<std::int32_t>(Value);
    else
        Integer = INT32_MIN;
    return !std::isnan(Value) && Value == static_cast<double>(Integer);
}

// The general notation of printf's %g: trailing zeros dropped, exponent below -4 or from
// the precision upward.
std::string General(double Value, int Precision)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::general,
                                      Precision < 1 ? 1 : Precision);
    return std::string(buffer, result.ptr);
}

// The count of decimals that writes a finite Value exactly: a double is an integer times a
// power of two, and 2^-n has n decimals.
int ExactDecimals(double Value)
{
    if (Value == 0)
        return 0;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(Value), &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++exponent;
    }
    return exponent < 0 ? -exponent : 0;
}

// As General, but rounded once, from the exact value, at the last digit shown: the Precision-th
// significant one, or the Decimals-th decimal where that comes first (Decimals < 0: no such
// limit). A half goes upward, toward the larger value, for negative values too. Exponent
// notation where General uses it, after the rounding (999999999999999.6 at 15 digits is 1e+15).
std::string RoundedGeneral(double Value, int Precision, int Decimals)
{
    if (!std::isfinite(Value) || Value == 0)
        return General(Value, Precision);
    Precision = std::max(Precision, 1);
    const bool negative = Value < 0;
    // At most 309 integer digits and 1074 decimals; a leading zero takes a carry.
    char buffer[1400];
    buffer[0] = '0';
    const auto [end, error] = std::to_chars(buffer + 1, buffer + sizeof buffer, std::fabs(Value),
                                            std::chars_format::fixed, ExactDecimals(Value));
    if (error != std::errc())
        return General(Value, Precision);
    // The digits without the point; digit i stands for the place 10^(integers - 1 - i).
    std::size_t size = static_cast<std::size_t>(end - buffer);
    const std::string_view written(buffer, size);
    const std::size_t point = written.find('.');
    const int integers = static_cast<int>(point == std::string_view::npos ? size : point);
    if (point != std::string_view::npos) {
        std::memmove(buffer + point, buffer + point + 1, size - point - 1);
        --size;
    }
    std::string_view digits(buffer, size);
    const auto placeOf = [&](std::size_t Index) { return integers - 1 - static_cast<int>(Index); };
    int lowest = placeOf(digits.find_first_not_of('0')) - Precision + 1;
    if (Decimals >= 0)
        lowest = std::max(lowest, -Decimals);
    // At least the leading zero and the first digit.
    const auto kept = static_cast<std::size_t>(integers - lowest);
    if (kept < size) {
        const char next = buffer[kept];
        const bool beyondHalf = digits.find_first_not_of('0', kept + 1) != std::string_view::npos;
        const bool up = next > '5' || (next == '5' && (!negative || beyondHalf));
        digits = digits.substr(0, kept);
        if (up) {
            std::size_t i = kept;
            while (buffer[i - 1] == '9')
                buffer[--i] = '0';
            ++buffer[i - 1];
        }
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return "0";
    const int exponent = placeOf(first);
    std::string_view significant = digits.substr(first);
    significant = significant.substr(0, significant.find_last_not_of('0') + 1);
    std::string text = negative ? "-" : "";
    if (exponent < -4 || exponent >= Precision) {
        text += significant[0];
        if (significant.size() > 1)
            text.append(".").append(significant.substr(1));
        const int magnitude = exponent < 0 ? -exponent : exponent;
        text += exponent < 0 ? "e-" : "e+";
        if (magnitude < 10)
            text += '0';
        text += std::to_string(magnitude);
    } else if (exponent < 0) {
        text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(significant);
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (significant.size() <= whole)
            text.append(significant).append(whole - significant.size(), '0');
        else
            text.append(significant.substr(0, whole)).append(".").append(significant.substr(whole));
    }
    return text;
}

} // namespace

std::string DoubleToString(double Value)
{
    std::int32_t integer;
    if (IsInt32(Value, integer))
        return ToString(integer);
    return General(Value, 15);
}

std::string DoubleToExportString(double Value)
{
    // Every integer of this magnitude is a double of its own; beyond it the digits past the
    // 16th are no longer the value's.
    constexpr double wholeLimit = 9007199254740992.0;
    if (std::fabs(Value) <= wholeLimit && std::trunc(Value) == Value)
        return ToString(static_cast<std::int64_t>(Value));
    const std::string text = DoubleToString(Value);
    // Only the doubles next to the largest can round up beyond it; the rest need no reading back.
    if (!std::isfinite(Value) || std::fabs(Value) < 1.7976931348623e308)
        return text;
    double back = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
    if (read.ec != std::errc::result_out_of_range && std::isfinite(back))
        return text;
    return DoubleToShortestString(Value);
}

std::string DoubleToShortestString(double Value)
{
    char buffer[64];
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, Value);
    return std::string(buffer, shortest.ptr);
}

std::string DoubleToExactString(double Value)
{
    const std::string text = DoubleToExportString(Value);
    if (!std::isfinite(Value))
        return text;
    double back = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
    if (read.ec == std::errc() && read.ptr == text.data() + text.size() && back == Value)
        return text;
    return DoubleToShortestString(Value);
}

std::string FormatDouble(double Value, std::int32_t Decimals, bool Pad)
{
    Decimals = std::clamp<std::int32_t>(Decimals, 0, 15);
    std::int32_t integer;
    std::string text;
    const double magnitude = std::fabs(Value);
    if (IsInt32(Value, integer)) {
        text = ToString(integer);
    } else if (magnitude > 1 && magnitude < 1e15) {
        // Rounded once at what is shown: Decimals places, fewer where 15 digits end first
        // (from 10^12 on); rounded to the places first, then to the digits, a figure could
        // take a half the first rounding made.
        text = RoundedGeneral(Value, 15, Decimals);
    } else if (magnitude <= 1) {
        text = RoundedGeneral(Value, Decimals, -1);
    } else {
        text = RoundedGeneral(Value, 6, -1);
        Pad = false;
    }
    // Zeros after an exponent or after "inf" would make the text no number at all.
    if (!Pad || text.find_first_of("eEn") != std::string::npos)
        return text;
    const auto point = text.find('.');
    if (point == std::string::npos) {
        text += '.';
        text.append(static_cast<std::size_t>(Decimals), '0');
    } else {
        const auto places = text.size() - point - 1;
        if (static_cast<std::size_t>(Decimals) > places)
            text.append(static_cast<std::size_t>(Decimals) - places, '0');
    }
    return text;
}

bool TryStringToDouble(const char* Text, double& Value)
{
    if (!Text) {
        Value = 0;
        return false;
    }
    char* end = nullptr;
    Value = strtod_l(Text, &end, ClassicLocale());
    // An overflow gives an infinity; a text that reads as one is no usable number either.
    return *end == '\0' && !std::isinf(Value);
}

bool TryStringToDouble(const std::string& Text, double& Value)
{
    char* end = nullptr;
    Value = strtod_l(Text.c_str(), &end, ClassicLocale());
    // Stopping at an embedded zero byte is not the end of the text.
    return end == Text.c_str() + Text.size() && !std::isinf(Value);
}

double StringToDouble(const std::string& Text)
{
    double value = 0;
    if (!TryStringToDouble(Text, value))
        throw ETypeConversionError(PALVORO_EXCEPTION_INFO(
            "The string \"" + Text + "\" couldn't be converted to a variable of type double.",
            "TypeConversion::StringToDouble"));
    return value;
}

} // namespace TypeConversion
