#pragma once
// Integer attributes of the extended information, read as TypeConversion::TryFromString reads an
// int (leading white space and a sign allowed, nothing after the number, no overflow) but
// without a string stream per attribute: a setup lists thousands of IDs.
#include <charconv>
#include <string>

namespace PalvoroImpl {

inline bool TryReadInt(const std::string& Text, int& Value)
{
    const char* begin = Text.data();
    const char* const end = begin + Text.size();
    while (begin != end && (*begin == ' ' || (*begin >= '\t' && *begin <= '\r')))
        ++begin;
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] >= '0' && begin[1] <= '9')
        ++begin;
    const auto [last, error] = std::from_chars(begin, end, Value);
    return error == std::errc() && last == end;
}

} // namespace PalvoroImpl
