#include "jovstatexport/FixedFormatFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace JovstatExport {

namespace {

std::string Overflow(std::int32_t Width)
{
    return std::string(static_cast<std::size_t>(std::max<std::int32_t>(Width, 0)), '#');
}

// The number's text with its decimals, the point left out when they are implied; false when
// it has none (not finite).
bool NumberText(double Value, std::int32_t Decimals, bool ImplicitDecimals, std::string& Text)
{
    if (!std::isfinite(Value))
        return false;
    // The largest double has 309 integer digits.
    std::vector<char> buffer(static_cast<std::size_t>(Decimals) + 320);
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), Value, std::chars_format::fixed, Decimals);
    if (error != std::errc())
        return false;
    Text.assign(buffer.data(), end);
    if (ImplicitDecimals)
        if (const auto point = Text.rfind('.'); point != std::string::npos)
            Text.erase(point, 1);
    return true;
}

// The shortest text that reads back as the value, in exponent notation with a point in it
// ("1.0E+39"), since a reader applies implied decimals to a number written without one.
std::string ExponentText(double Value)
{
    char buffer[40];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::scientific);
    if (error != std::errc())
        return std::string();
    std::string text(buffer, end);
    const std::size_t e = text.find('e');
    text[e] = 'E';
    if (text.find('.') == std::string::npos)
        text.insert(e, ".0");
    return text;
}

} // namespace

std::string FixedNumericField(double Value, std::int32_t Width, std::int32_t Decimals, bool ImplicitDecimals)
{
    if (Width <= 0)
        return std::string();
    Decimals = FieldDecimals(Decimals);
    ImplicitDecimals = ImplicitDecimals && Decimals > 0;
    // Even 0 needs "0." and the decimals (or "0" and the decimals when they are implied), so a
    // field no wider than its decimals never holds a value with them.
    std::string text;
    if (!NumberText(Value, Decimals, ImplicitDecimals, text))
        return Overflow(Width);
    if (Decimals >= Width || text.size() > static_cast<std::size_t>(Width))
        text = ExponentText(Value);
    if (text.size() > static_cast<std::size_t>(Width))
        return Overflow(Width);
    return std::string(static_cast<std::size_t>(Width) - text.size(), ' ') + text;
}

std::int32_t FixedNumericLength(double Value, std::int32_t Decimals, bool ImplicitDecimals)
{
    Decimals = FieldDecimals(Decimals);
    std::string text;
    if (!NumberText(Value, Decimals, ImplicitDecimals && Decimals > 0, text))
        return 0;
    return static_cast<std::int32_t>(text.size());
}

std::int32_t FieldDecimals(std::int32_t Decimals) { return std::clamp<std::int32_t>(Decimals, 0, 16); }

std::string FixedTextField(const std::string& Text, std::int32_t Width)
{
    if (Width <= 0)
        return std::string();
    if (Text.size() > static_cast<std::size_t>(Width))
        return Overflow(Width);
    return BlankControlCharacters(Text) + std::string(static_cast<std::size_t>(Width) - Text.size(), ' ');
}

std::string BlankControlCharacters(std::string Text)
{
    for (char& c : Text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    return Text;
}

std::string BlankLineBreaks(std::string Text)
{
    std::replace(Text.begin(), Text.end(), '\r', ' ');
    std::replace(Text.begin(), Text.end(), '\n', ' ');
    return Text;
}

} // namespace JovstatExport
