#include "core/Unicode.h"

#include <algorithm>
#include <cstring>

#include "platform/CodePage.h"

namespace Unicode {

namespace {

constexpr char16_t Unknown = u'?';

char16_t Unit(unsigned Value) { return static_cast<char16_t>(Value & 0xFFFFu); }

// One step of the lenient decoding of UTF8ToWide at byte At: the unit it gives, and the place
// after it, or npos where the step ends the decoding (a sequence cut by the end of the text).
// With WholeFourByte a byte 0xF0 or above takes the continuation bytes after it (up to three)
// into its one "?": a character beyond U+FFFF is one character that a code page cannot hold, and
// its continuation bytes are no characters of their own.
inline std::size_t DecodeStep(const std::string& Text, std::size_t At, bool WholeFourByte, char16_t& Out)
{
    const std::size_t n = Text.size();
    auto byte = [&Text](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(Text[i])); };
    const unsigned lead = byte(At);
    if (lead < 0xC0) {
        Out = Unit(lead);
        return At + 1;
    }
    if (lead < 0xE0) {
        if (At + 1 >= n) {
            Out = Unknown;
            return std::string::npos;
        }
        // Unsigned wrap-around gives the same result as the signed formula modulo 65536.
        Out = Unit((lead - 0xC0) * 64 + byte(At + 1) - 0x80);
        return At + 2;
    }
    if (lead < 0xF0) {
        if (At + 2 >= n) {
            Out = Unknown;
            return std::string::npos;
        }
        Out = Unit((lead - 0xE0) * 4096 + (byte(At + 1) - 0x80) * 64 + byte(At + 2) - 0x80);
        return At + 3;
    }
    Out = Unknown;
    std::size_t i = At + 1;
    for (std::size_t k = 0; WholeFourByte && k < 3 && i < n && byte(i) >= 0x80 && byte(i) < 0xC0; ++k)
        i += 1;
    return i;
}

std::u16string Decode(const std::string& Text, bool WholeFourByte)
{
    std::u16string result;
    result.reserve(Text.size());
    char16_t unit = 0;
    for (std::size_t i = 0; i < Text.size();) {
        i = DecodeStep(Text, i, WholeFourByte, unit);
        result.push_back(unit);
    }
    return result;
}

bool IsHighSurrogate(char16_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

} // namespace

std::u16string UTF8ToWide(const std::string& Text) { return Decode(Text, false); }

std::string WideToUTF8(const std::u16string& Text)
{
    std::string result;
    result.reserve(Text.size());
    for (const char16_t unit : Text) {
        if (unit < 0x80) {
            result.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            result.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            result.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            result.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            result.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return result;
}

std::string WideToAnsi(const std::u16string& Text) { return platform::AnsiCodePage().FromUnicode(Text); }

std::u16string AnsiToWide(const std::string& Text)
{
    // Every byte of a single-byte page converts, so the conversion itself cannot fail here.
    std::u16string result = platform::AnsiCodePage().ToUnicode(Text);
    std::erase_if(result, [](char16_t unit) { return !IsValidXMLChar(unit); });
    return result;
}

// Every page maps the units below 0x80 to themselves: a plain ASCII text is its own ANSI form,
// and most values of a case loop are.
static bool IsAscii(const std::string& Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string UTF8ToAnsi(const std::string& Text) { return IsAscii(Text) ? Text : WideToAnsi(Decode(Text, true)); }

std::string UTF8ToAnsi(std::string&& Text)
{
    if (IsAscii(Text))
        return std::move(Text);
    return WideToAnsi(Decode(Text, true));
}

std::size_t AnsiLength(const std::string& Text)
{
    // The units UTF8ToAnsi decodes, less one for each surrogate pair the code page writes as one
    // default character. A run of ASCII is skipped eight bytes at a time.
    std::size_t length = 0;
    bool high = false;
    const std::size_t n = Text.size();
    const auto ascii = [&Text](std::size_t I) { return static_cast<unsigned char>(Text[I]) < 0x80; };
    char16_t unit = 0;
    for (std::size_t i = 0; i < n;) {
        const std::size_t start = i;
        for (std::uint64_t word = 0; i + 8 <= n; i += 8) {
            std::memcpy(&word, Text.data() + i, 8);
            if ((word & 0x8080808080808080ull) != 0)
                break;
        }
        while (i < n && ascii(i))
            ++i;
        if (i > start) {
            length += i - start;
            high = false;
            continue;
        }
        i = DecodeStep(Text, i, true, unit);
        if (high && IsLowSurrogate(unit)) {
            high = false;
            continue;
        }
        ++length;
        high = IsHighSurrogate(unit);
    }
    return length;
}

bool UTF8ToAnsiExactly(const std::string& Text, std::string& Ansi)
{
    const platform::TCodePage& page = platform::AnsiCodePage();
    std::string bytes;
    const std::size_t n = Text.size();
    auto byte = [&Text](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(Text[i])); };
    auto continuation = [&](std::size_t i) { return i < n && (byte(i) & 0xC0u) == 0x80u; };
    for (std::size_t i = 0; i < n;) {
        const unsigned lead = byte(i);
        unsigned code = 0;
        if (lead < 0x80) {
            code = lead;
            i += 1;
        } else if (lead >= 0xC2 && lead < 0xE0 && continuation(i + 1)) {
            code = (lead & 0x1Fu) << 6 | (byte(i + 1) & 0x3Fu);
            i += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && continuation(i + 1) && continuation(i + 2)) {
            code = (lead & 0x0Fu) << 12 | (byte(i + 1) & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu);
            // Overlong forms and surrogates are no characters.
            if (code < 0x800 || (code >= 0xD800 && code < 0xE000))
                return false;
            i += 3;
        } else {
            // Malformed, or beyond U+FFFF, which no single-byte page holds.
            return false;
        }
        unsigned char out = 0;
        if (!page.FromUnicode(static_cast<char16_t>(code), out))
            return false;
        bytes.push_back(static_cast<char>(out));
    }
    Ansi = std::move(bytes);
    return true;
}

std::string AnsiToUTF8(const std::string& Text) { return WideToUTF8(AnsiToWide(Text)); }

bool IsNonCharacter(char16_t Unit) { return (Unit >= 0xFDD0 && Unit <= 0xFDEF) || Unit == 0xFFFE || Unit == 0xFFFF; }

bool IsValidXMLChar(char16_t Unit)
{
    if (Unit == 0x09 || Unit == 0x0A || Unit == 0x0D)
        return true;
    if (Unit >= 0x20 && Unit <= 0xD7FF)
        return true;
    return Unit >= 0xE000 && !IsNonCharacter(Unit);
}

std::int32_t TUTF8Validator::Validate(const std::string&) { return -1; }

Exceptions::TExceptionInfo TUTF8Validator::GetErrorInfo(const std::string&)
{
    return PALVORO_EXCEPTION_INFO("The UTF-8 encoded string contains illegal characters",
                                  "TUTF8Validator::GetErrorInfo");
}

namespace {

// The number of UTF-16 units of the UTF-8 character that starts with Lead, and its length in
// bytes: a stray continuation byte is a character of its own, a four-byte sequence is a
// surrogate pair.
void MeasureCharacter(unsigned char Lead, std::size_t& Bytes, std::int32_t& Units)
{
    if (Lead < 0xC0) {
        Bytes = 1;
        Units = 1;
    } else if (Lead < 0xE0) {
        Bytes = 2;
        Units = 1;
    } else if (Lead < 0xF0) {
        Bytes = 3;
        Units = 1;
    } else {
        Bytes = 4;
        Units = 2;
    }
}

} // namespace

std::string CutToUTF16Units(const std::string& Text, std::int32_t MaxUnits)
{
    // Only the kept characters' own bytes are returned: a character beyond U+FFFF is neither
    // split nor turned into a replacement character, and a short text is not touched at all.
    std::size_t position = 0;
    std::int32_t units = 0;
    while (position < Text.size()) {
        std::size_t bytes = 0;
        std::int32_t characterUnits = 0;
        MeasureCharacter(static_cast<unsigned char>(Text[position]), bytes, characterUnits);
        if (units + characterUnits > MaxUnits)
            return Text.substr(0, position);
        units += characterUnits;
        position += bytes;
    }
    return Text;
}

} // namespace Unicode
