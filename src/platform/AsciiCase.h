#pragma once
// Letter case and character classes by ASCII rules, whatever locale the process runs under.
// Names, reserved words, keywords, file extensions and link schemes are ASCII by their formats'
// rules; the C library's case functions follow LC_CTYPE instead, which the desktop sets (under a
// Turkish locale "I" and "i" are no pair, and single-byte locales count bytes beyond 0x7F as
// letters). Bytes beyond 0x7F are never letters here and never change.
#include <string>
#include <string_view>

namespace platform {

constexpr bool IsAsciiUpper(char C) { return C >= 'A' && C <= 'Z'; }
constexpr bool IsAsciiLower(char C) { return C >= 'a' && C <= 'z'; }
constexpr bool IsAsciiLetter(char C) { return IsAsciiUpper(C) || IsAsciiLower(C); }
constexpr bool IsAsciiDigit(char C) { return C >= '0' && C <= '9'; }
constexpr bool IsAsciiAlnum(char C) { return IsAsciiLetter(C) || IsAsciiDigit(C); }

constexpr char AsciiUpper(char C) { return IsAsciiLower(C) ? static_cast<char>(C - 'a' + 'A') : C; }
constexpr char AsciiLower(char C) { return IsAsciiUpper(C) ? static_cast<char>(C - 'A' + 'a') : C; }

std::string AsciiUppered(std::string_view Text);
std::string AsciiLowered(std::string_view Text);

// Whether the texts are alike but for the letter case of ASCII letters.
bool EqualsIgnoringAsciiCase(std::string_view A, std::string_view B);
bool StartsWithIgnoringAsciiCase(std::string_view Text, std::string_view Prefix);
bool EndsWithIgnoringAsciiCase(std::string_view Text, std::string_view Suffix);

// An order for maps and sets keyed by such names: byte order of the upper-cased texts.
struct TAsciiCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const;
};

} // namespace platform
