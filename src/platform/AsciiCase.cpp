/*
 * Compares and converts text byte by byte through AsciiUpper and AsciiLower. The prefix and suffix
 * tests cut a piece of equal length and leave the comparison to EqualsIgnoringAsciiCase.
 */
#include "platform/AsciiCase.h"

#include <algorithm>

namespace platform {

std::string AsciiUppered(std::string_view Text)
{
    std::string result(Text);
    for (char& c : result)
        c = AsciiUpper(c);
    return result;
}

std::string AsciiLowered(std::string_view Text)
{
    std::string result(Text);
    for (char& c : result)
        c = AsciiLower(c);
    return result;
}

bool EqualsIgnoringAsciiCase(std::string_view A, std::string_view B)
{
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return AsciiUpper(X) == AsciiUpper(Y); });
}

bool StartsWithIgnoringAsciiCase(std::string_view Text, std::string_view Prefix)
{
    return Text.size() >= Prefix.size() && EqualsIgnoringAsciiCase(Text.substr(0, Prefix.size()), Prefix);
}

bool EndsWithIgnoringAsciiCase(std::string_view Text, std::string_view Suffix)
{
    // The size test comes first because the unsigned subtraction would wrap for a longer suffix.
    return Text.size() >= Suffix.size() && EqualsIgnoringAsciiCase(Text.substr(Text.size() - Suffix.size()), Suffix);
}

bool TAsciiCaseLess::operator()(std::string_view A, std::string_view B) const
{
    return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
        // Compared as unsigned, byte 0xE9 (233) sorts after 'Z' (90); as a signed char it would be
        // negative and sort first.
        return static_cast<unsigned char>(AsciiUpper(X)) < static_cast<unsigned char>(AsciiUpper(Y));
    });
}

} // namespace platform
