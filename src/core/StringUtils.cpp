#include "core/StringUtils.h"

#include <array>

#include "core/Unicode.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Process.h"

namespace {

// The quote set of Trim and RemoveQuotes.
bool IsQuote(char C) { return C == '"' || C == '\''; }

// The classic locale's space class; never the user's locale, and never the byte 0xA0.
bool IsClassicSpace(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\v' || C == '\f' || C == '\r'; }

// One character of UTF-8 text, cut the way Unicode::UTF8ToWide cuts it.
struct TUTF8Char {
    std::size_t Length;
    bool IsWhite;
};

TUTF8Char UTF8CharAt(const std::string& Text, std::size_t Pos)
{
    const std::size_t rest = Text.size() - Pos;
    const auto lead = static_cast<unsigned char>(Text[Pos]);
    std::size_t length = 1;
    if (lead >= 0xC0 && lead < 0xE0)
        length = rest >= 2 ? 2 : rest;
    else if (lead >= 0xE0 && lead < 0xF0)
        length = rest >= 3 ? 3 : rest;
    bool isWhite = false;
    // A cut sequence decodes to "?", which is no white space.
    if (length == 1 && (lead < 0xC0 || lead >= 0xF0)) {
        isWhite = IsWhiteSpace(static_cast<char>(lead));
    } else if ((length == 2 && lead < 0xE0) || length == 3) {
        // The decoder's formulas, continuation bytes untested.
        auto at = [&Text, Pos](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(Text[Pos + k])); };
        const unsigned value = length == 2 ? (lead - 0xC0u) * 64 + at(1) - 0x80
                                           : (lead - 0xE0u) * 4096 + (at(1) - 0x80) * 64 + at(2) - 0x80;
        const unsigned unit = value & 0xFFFFu;
        isWhite = unit == 0x09 || unit == 0x0A || unit == 0x0D || unit == 0x20 || unit == 0xA0;
    }
    return {length, isWhite};
}

// [Begin, End) of the text without white characters at the front (when TrimFront) and back.
std::string TrimUTF8(const std::string& Text, bool TrimFront)
{
    std::size_t begin = 0;
    std::size_t end = 0;
    bool seenContent = false;
    for (std::size_t pos = 0; pos < Text.size();) {
        const TUTF8Char c = UTF8CharAt(Text, pos);
        if (!c.IsWhite) {
            if (!seenContent && TrimFront)
                begin = pos;
            seenContent = true;
            end = pos + c.Length;
        }
        pos += c.Length;
    }
    return seenContent ? Text.substr(begin, end - begin) : std::string();
}

// Every doubled Quote reduced to one, searching from the second byte on.
void ReduceDoubled(std::string& Token, char Quote)
{
    const char doubled[] = {Quote, Quote, '\0'};
    for (std::size_t pos = Token.find(doubled, 1); pos != std::string::npos; pos = Token.find(doubled, pos + 1))
        Token.erase(pos, 1);
}

} // namespace

bool IsWhiteSpace(char C) { return IsBlank(C) || static_cast<unsigned char>(C) == 0xA0; }

bool IsBlank(char C) { return C == '\t' || C == '\n' || C == '\r' || C == ' '; }

std::string ToUpper(const std::string& Text) { return platform::AsciiUppered(Text); }

std::string ToLower(const std::string& Text) { return platform::AsciiLowered(Text); }

std::string ToSentenceCase(const std::string& Text)
{
    std::string result(Text);
    bool sentenceStart = true;
    for (char& c : result) {
        if (sentenceStart) {
            if (!IsWhiteSpace(c)) {
                c = platform::AsciiUpper(c);
                sentenceStart = false;
            }
        } else if (c == '.') {
            sentenceStart = true;
        } else {
            c = platform::AsciiLower(c);
        }
    }
    return result;
}

std::string TrimRight(const std::string& Text)
{
    std::size_t end = Text.size();
    while (end > 0 && IsWhiteSpace(Text[end - 1]))
        --end;
    return Text.substr(0, end);
}

std::string TrimWhiteSpace(const std::string& Text)
{
    // A zero byte is an ordinary byte of the text here, not its end.
    std::size_t begin = 0;
    while (begin < Text.size() && IsWhiteSpace(Text[begin]))
        ++begin;
    if (begin == Text.size())
        return std::string();
    std::size_t end = Text.size();
    while (IsWhiteSpace(Text[end - 1]))
        --end;
    return Text.substr(begin, end - begin);
}

std::string TrimLeft(const std::string& Text)
{
    std::size_t begin = 0;
    while (begin < Text.size() && IsClassicSpace(Text[begin]))
        ++begin;
    return Text.substr(begin);
}

std::string TrimRightUTF8(const std::string& Text) { return TrimUTF8(Text, false); }

std::string TrimWhiteSpaceUTF8(const std::string& Text) { return TrimUTF8(Text, true); }

std::string Trim(const std::string& Text)
{
    std::size_t end = Text.size();
    while (end > 0 && IsClassicSpace(Text[end - 1]))
        --end;
    std::size_t begin = 0;
    while (begin < end && IsClassicSpace(Text[begin]))
        ++begin;
    // Only a matching pair of quotes encloses the text: "a'a" keeps its letters.
    if (end - begin >= 2 && IsQuote(Text[begin]) && Text[begin] == Text[end - 1]) {
        ++begin;
        --end;
    }
    return Text.substr(begin, end - begin);
}

std::string CollapseWhiteSpace(const std::string& Text)
{
    std::size_t begin = 0;
    while (begin < Text.size() && IsBlank(Text[begin]))
        ++begin;
    std::string result;
    result.reserve(Text.size() - begin);
    for (std::size_t i = begin; i < Text.size(); ++i) {
        if (!IsBlank(Text[i]))
            result.push_back(Text[i]);
        else if (!IsBlank(Text[i - 1]))
            result.push_back(' ');
    }
    if (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

std::string ReplaceFirst(const std::string& Text, const std::string& Pattern, const std::string& Replacement)
{
    const std::size_t pos = Text.find(Pattern);
    if (pos == std::string::npos)
        return Text;
    std::string result;
    result.reserve(Text.size() - Pattern.size() + Replacement.size());
    result.append(Text, 0, pos).append(Replacement).append(Text, pos + Pattern.size());
    return result;
}

std::string RemoveLineBreaks(const std::string& Text)
{
    std::string result;
    result.reserve(Text.size());
    for (const char c : Text) {
        if (c == '\n')
            result.push_back(' ');
        else if (c != '\r')
            result.push_back(c);
    }
    return result;
}

namespace {

// Each ANSI byte stands for one character, so the trip through Unicode is a map of bytes, made
// once for the pair of pages in use. A page that gave a surrogate would pair bytes up: no map.
struct TAnsiToOemMap {
    const platform::TCodePage* Ansi = nullptr;
    const platform::TCodePage* Oem = nullptr;
    bool ByteByByte = false;
    std::array<char, 256> Bytes{};
};

const TAnsiToOemMap& AnsiToOemMap()
{
    thread_local TAnsiToOemMap map;
    const platform::TCodePage& ansi = platform::AnsiCodePage();
    const platform::TCodePage& oem = platform::OemCodePage();
    if (map.Ansi != &ansi || map.Oem != &oem) {
        map.Ansi = &ansi;
        map.Oem = &oem;
        map.ByteByByte = true;
        for (unsigned byte = 0; byte < 256; ++byte) {
            const char16_t unit = ansi.ToUnicode(static_cast<unsigned char>(byte));
            if (unit >= 0xD800 && unit <= 0xDFFF)
                map.ByteByByte = false;
            unsigned char out = 0;
            map.Bytes[byte] = static_cast<char>(oem.FromUnicode(unit, out) ? out : oem.GetDefaultChar());
        }
    }
    return map;
}

} // namespace

std::string AnsiToOem(const std::string& Text)
{
    std::string result = Text;
    AnsiToOemInPlace(result);
    return result;
}

void AnsiToOemInPlace(std::string& Text)
{
    if (Text.empty())
        return;
    const TAnsiToOemMap& map = AnsiToOemMap();
    if (!map.ByteByByte) {
        Text = platform::OemCodePage().FromUnicode(platform::AnsiCodePage().ToUnicode(Text));
        return;
    }
    for (char& c : Text)
        c = map.Bytes[static_cast<unsigned char>(c)];
}

namespace {

// Byte by byte: the characters escaped are ASCII, so the bytes of a UTF-8 character pass unchanged.
std::string EscapeHTML(const std::string& Text)
{
    std::string result;
    result.reserve(Text.size());
    char previous = '\0';
    for (const char c : Text) {
        switch (c) {
        case ' ':
            result += previous == ' ' ? "&nbsp;" : " ";
            break;
        case '\n':
            result += "<br/>";
            break;
        case '"':
            result += "&quot;";
            break;
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '\r':
            break;
        default:
            result.push_back(c);
        }
        previous = c;
    }
    return result;
}

} // namespace

std::string TextToHTML(const std::string& Text)
{
    return EscapeHTML(Unicode::UTF8ToAnsi(Text));
}

namespace {

// The length of the well-formed UTF-8 sequence at Text[At], 0 when the bytes there are none
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut by the end).
std::size_t WellFormedUTF8Length(const std::string& Text, std::size_t At)
{
    const auto byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
    const unsigned char first = byte(At);
    if (first < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF)
        length = 2;
    else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0)
            low = 0xA0;
        else if (first == 0xED)
            high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        else if (first == 0xF4)
            high = 0x8F;
    } else
        return 0;
    if (At + length > Text.size())
        return 0;
    if (byte(At + 1) < low || byte(At + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(At + i) < 0x80 || byte(At + i) > 0xBF)
            return 0;
    return length;
}

} // namespace

std::string WellFormedUTF8(const std::string& Text)
{
    std::string result;
    result.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size();) {
        const std::size_t length = WellFormedUTF8Length(Text, i);
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        if (length == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
            result += "\xEF\xBF\xBD";
            ++i;
        } else {
            result.append(Text, i, length);
            i += length;
        }
    }
    return result;
}

std::string TextToHTMLUTF8(const std::string& Text)
{
    return EscapeHTML(WellFormedUTF8(Text));
}

std::int32_t SplitString(const std::string& Text, const std::string& Separators, std::vector<std::string>& Result,
                         bool TrimWhole)
{
    const std::string text = TrimWhole ? Trim(Text) : Text;
    Result.clear();
    std::size_t pos = 0;
    for (;;) {
        const std::size_t separator = text.find_first_of(Separators, pos);
        const std::string piece = text.substr(pos, separator == std::string::npos ? std::string::npos : separator - pos);
        Result.push_back(TrimWhole ? piece : Trim(piece));
        if (separator == std::string::npos)
            break;
        pos = separator + 1;
    }
    return static_cast<std::int32_t>(Result.size());
}

std::int32_t Tokenize(const std::string& Text, const std::string& Separators, const std::string& Quotes,
                      std::vector<std::string>& Result, bool TrimWhole, std::string& Rest)
{
    const std::string text = TrimWhole ? Trim(Text) : Text;
    Result.clear();
    const std::size_t length = text.size();
    auto isIn = [](const std::string& Set, char C) { return Set.find(C) != std::string::npos; };

    // A token is [start, end): end == 0 with an empty token marks one that ended before the
    // first byte, the only empty token that is kept.
    auto take = [&](std::size_t Start, std::size_t End) {
        if (End <= Start && End != 0)
            return;
        std::string token = End > Start ? text.substr(Start, End - Start) : std::string();
        ReduceDoubled(token, '\'');
        ReduceDoubled(token, '"');
        Result.push_back(TrimWhole ? token : Trim(token));
    };

    std::size_t start = 0;
    bool inQuote = false;
    char quote = '\0';
    for (std::size_t i = 0; i <= length; ++i) {
        if (inQuote) {
            if (i == length) {
                Result.clear();
                Rest = text.substr(start);
                return 0;
            }
            if (text[i] == quote) {
                if (i + 1 < length && text[i + 1] == quote)
                    ++i;
                else
                    inQuote = false;
            }
        } else if (i == length) {
            take(start, length);
        } else if (isIn(Separators, text[i])) {
            take(start, i);
            start = i + 1;
        } else if (isIn(Quotes, text[i])) {
            inQuote = true;
            quote = text[i];
        } else if (i + 1 == length) {
            take(start, length);
            start = length + 1;
        }
    }
    return static_cast<std::int32_t>(Result.size());
}

std::string RemoveParentheses(const std::string& Text)
{
    if (Text.size() < 2 || Text.front() != '(' || Text.back() != ')')
        return Text;
    std::int32_t depth = 1;
    for (std::size_t i = 1; i + 1 < Text.size(); ++i) {
        if (Text[i] == '(')
            ++depth;
        else if (Text[i] == ')' && --depth == 0)
            return Text;
    }
    return depth == 1 ? Text.substr(1, Text.size() - 2) : Text;
}

std::string RemoveQuotes(const std::string& Text)
{
    if (Text.size() >= 2 && IsQuote(Text.front()) && Text.front() == Text.back())
        return Text.substr(1, Text.size() - 2);
    return Text;
}

std::vector<std::string> SplitCommandLine(const std::string& CommandLine)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool inQuote = false;
    for (const char c : CommandLine) {
        if (c == '"') {
            inQuote = !inQuote;
            inArgument = true;
        } else if (!inQuote && (c == ' ' || c == '\t')) {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else {
            current.push_back(c);
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

std::int32_t RunProgram(const std::string& CommandLine, bool Wait, bool /*ProcessMessages*/)
{
    const std::vector<std::string> arguments = SplitCommandLine(CommandLine);
    if (arguments.empty() || arguments.front().empty())
        return -1;
    return platform::StartProcess(arguments, Wait);
}
