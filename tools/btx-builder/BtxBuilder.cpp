/*
 * Turns a line-based UTF-8 source into the bytes of a binary text file in two steps. ParseSource
 * checks numbering and encoding and returns groups of ANSI texts. BuildFile lays them out without
 * checking again, so it relies on the count limits and the NUL check of ParseSource. Errors leave
 * as TSourceError, with a line number where a single line is at fault.
 */
#include "btx-builder/BtxBuilder.h"

#include <charconv>
#include <sstream>

#include "dump-text/DumpText.h"
#include "core/Unicode.h"

namespace BtxBuilder {
namespace {

[[noreturn]] void Fail(std::size_t Line, const std::string& What)
{
    throw TSourceError(DumpText::ShowNul("line " + std::to_string(Line) + ": " + What));
}

bool ReadNumber(const std::string& Text, std::size_t& Number)
{
    if (Text.empty())
        return false;
    const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Number);
    // Requiring the parse to stop at the end refuses trailing characters such as "1x"; a number
    // too large for size_t fails through ec.
    return ec == std::errc() && end == Text.data() + Text.size();
}

void PutWord(std::string& Out, std::uint32_t Value, int Bytes)
{
    // Low byte first: 50 in four bytes becomes 32 00 00 00 in hex.
    for (int i = 0; i < Bytes; ++i)
        Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
}

} // namespace

TGroups ParseSource(const std::string& Source)
{
    TGroups groups(1);
    std::istringstream lines(Source);
    std::size_t lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::size_t number = 0;
        if (line.rfind("[group ", 0) == 0 && line.back() == ']') {
            // The prefix takes 7 characters and the bracket one, so "[group 12]", 10 long, gives
            // substr(7, 2), "12".
            if (!ReadNumber(line.substr(7, line.size() - 8), number))
                Fail(lineNumber, "a group header needs a number");
            // The first header may name group 0 when nothing came before it.
            const bool restart = number == 0 && groups.size() == 1 && groups[0].empty();
            if (!restart) {
                if (number != groups.size())
                    Fail(lineNumber, "group " + std::to_string(number) + " out of order");
                groups.emplace_back();
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || !ReadNumber(line.substr(0, equals), number))
            Fail(lineNumber, "expected \"N=text\"");
        if (number != groups.back().size())
            Fail(lineNumber, "text " + std::to_string(number) + " out of order");
        const std::string text = line.substr(equals + 1);
        // The round trip exposes loss: a character changed by the conversion does not come back
        // equal to the source.
        const std::string ansi = Unicode::UTF8ToAnsi(text);
        if (Unicode::AnsiToUTF8(ansi) != text)
            Fail(lineNumber, "a character the ANSI code page cannot hold, or not UTF-8");
        // BuildFile ends each text with a NUL, so one inside would split the text in two.
        if (ansi.find('\0') != std::string::npos)
            Fail(lineNumber, "a NUL inside a text");
        groups.back().push_back(ansi);
    }
    if (groups.size() > 0x7FFF)
        throw TSourceError("too many groups");
    for (const auto& group : groups)
        if (group.size() > 0x7FFF)
            throw TSourceError("too many texts in a group");
    return groups;
}

std::string BuildFile(const TGroups& Groups, std::uint16_t Version)
{
    std::string out;
    PutWord(out, 0, 2);
    PutWord(out, Version, 2);
    out.append(40, '\0');
    PutWord(out, static_cast<std::uint32_t>(Groups.size()), 2);
    // The header takes 2 + 2 + 40 + 2 = 46 bytes, then 4 per group. With two groups, the first
    // holding only "ab", the offsets are 54 and 54 + 2 + 3 = 59.
    std::uint32_t offset = static_cast<std::uint32_t>(46 + 4 * Groups.size());
    for (const auto& group : Groups) {
        PutWord(out, offset, 4);
        offset += 2;
        for (const std::string& text : group)
            offset += static_cast<std::uint32_t>(text.size() + 1);
    }
    for (const auto& group : Groups) {
        PutWord(out, static_cast<std::uint32_t>(group.size()), 2);
        for (const std::string& text : group) {
            out += text;
            out += '\0';
        }
    }
    return out;
}

} // namespace BtxBuilder
