/*
 * Decodes percent escapes in one pass, copying what is not a complete escape.
 */
#include "platform/impl/PercentDecoding.h"

namespace platform::impl {

namespace {

int HexDigit(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    return -1;
}

} // namespace

std::string PercentDecoded(const std::string& Text)
{
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // Two characters must follow the sign: "%41" gives 4 * 16 + 1 = 65, an 'A', while "%4" and
        // "%G1" stay as they are.
        if (Text[i] == '%' && i + 2 < Text.size() && HexDigit(Text[i + 1]) >= 0 && HexDigit(Text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(Text[i + 1]) * 16 + HexDigit(Text[i + 2]));
            i += 2;
        } else {
            out += Text[i];
        }
    }
    return out;
}

} // namespace platform::impl
