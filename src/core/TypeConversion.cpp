#include "core/TypeConversion.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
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
        text = General(Round(Value, Decimals), 15);
    } else if (magnitude <= 1) {
        text = General(Value, Decimals);
    } else {
        text = General(Value, 6);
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
