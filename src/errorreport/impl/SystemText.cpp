/*
 * Ensures that texts entering a report are UTF-8: ToUTF8 keeps what IsWellFormedUTF8 accepts and
 * converts the rest from the ANSI code page.
 */
#include "errorreport/impl/SystemText.h"

#include <cstdint>

#include "core/Unicode.h"

namespace ErrorReportImpl {

bool IsWellFormedUTF8(const std::string& Text)
{
    const std::size_t size = Text.size();
    std::size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<std::uint8_t>(Text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t low = 0x80;
        std::uint32_t high = 0xBF; // the allowed range of the second byte
        // Leads 0x80 to 0xC1 fall through to the refusal: they are stray continuation bytes or
        // overlong two-byte forms.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // overlong below
            else if (lead == 0xED)
                high = 0x9F; // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        // Checked before the following bytes are read. A final 0xE9 announces three bytes with one
        // left, so it is refused.
        if (size - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto unit = static_cast<std::uint8_t>(Text[i + k]);
            // Only the second byte has a narrowed range: E0 80 80 fails because 0x80 is below
            // 0xA0, and ED A0 80 because 0xA0 is above 0x9F.
            const std::uint32_t from = k == 1 ? low : 0x80;
            const std::uint32_t to = k == 1 ? high : 0xBF;
            if (unit < from || unit > to)
                return false;
        }
        i += length;
    }
    return true;
}

std::string ToUTF8(const std::string& Text)
{
    return IsWellFormedUTF8(Text) ? Text : Unicode::AnsiToUTF8(Text);
}

} // namespace ErrorReportImpl
