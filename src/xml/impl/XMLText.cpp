/*
 * Turns arbitrary byte strings into text an XML 1.0 parser will read back, and tests whether a
 * string can serve as a name. LegalCharacters is the core: it walks the input one UTF-8 sequence
 * at a time through LegalSequence and copies only what XML can hold. Both escaping functions run
 * it first and then replace markup characters, so they never see a malformed byte. Names are
 * checked byte by byte, and expat decides only when non-ASCII bytes are present. The functions
 * share no state, so they may be called in any order.
 */
#include "xml/impl/XMLText.h"

#include <expat.h>

#include <climits>
#include <memory>
#include <new>

#include "xml/Exceptions.h"

namespace XMLImpl {

namespace {

// Reads past the end give 0, which is not a continuation byte. A sequence cut off by the end of
// the text therefore fails in LegalSequence without a length check there.
unsigned char ByteAt(const std::string& Text, std::size_t Index)
{
    return Index < Text.size() ? static_cast<unsigned char>(Text[Index]) : 0;
}

bool IsContinuation(unsigned char Byte) { return (Byte & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence at Index holding a character XML allows, or 0.
// Three-byte surrogates count as well-formed here; the caller joins or drops them.
std::size_t LegalSequence(const std::string& Text, std::size_t Index, unsigned& CodePoint)
{
    const unsigned char lead = ByteAt(Text, Index);
    if (lead < 0x80) {
        CodePoint = lead;
        return (lead >= 0x20 || lead == 0x09 || lead == 0x0A || lead == 0x0D) ? 1 : 0;
    }
    const unsigned char b1 = ByteAt(Text, Index + 1);
    // Leads 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which
    // belong in one byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (!IsContinuation(b1))
            return 0;
        CodePoint = ((lead & 0x1Fu) << 6) | (b1 & 0x3Fu);
        return 2;
    }
    const unsigned char b2 = ByteAt(Text, Index + 2);
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!IsContinuation(b1) || !IsContinuation(b2))
            return 0;
        CodePoint = ((lead & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
        // Below 0x800 the character has a shorter form: E0 80 80 would decode to 0, for example,
        // and is refused.
        if (CodePoint < 0x800 || CodePoint == 0xFFFE || CodePoint == 0xFFFF)
            return 0;
        return 3; // surrogates are left to the caller
    }
    const unsigned char b3 = ByteAt(Text, Index + 3);
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!IsContinuation(b1) || !IsContinuation(b2) || !IsContinuation(b3))
            return 0;
        CodePoint = ((lead & 0x07u) << 18) | ((b1 & 0x3Fu) << 12) | ((b2 & 0x3Fu) << 6) | (b3 & 0x3Fu);
        // Both bounds are needed: F0 80 80 80 decodes below 0x10000, and F4 90 80 80 gives
        // 0x110000, just past the last code point.
        return (CodePoint >= 0x10000 && CodePoint <= 0x10FFFF) ? 4 : 0;
    }
    return 0;
}

bool IsHighSurrogate(unsigned CodePoint) { return CodePoint >= 0xD800 && CodePoint <= 0xDBFF; }
bool IsLowSurrogate(unsigned CodePoint) { return CodePoint >= 0xDC00 && CodePoint <= 0xDFFF; }

void AppendFourBytes(std::string& Out, unsigned CodePoint)
{
    Out.push_back(static_cast<char>(0xF0 | (CodePoint >> 18)));
    Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
}

bool IsPlainText(const std::string& Text)
{
    for (const char c : Text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (byte < 0x20 && byte != 0x09 && byte != 0x0A && byte != 0x0D))
            return false;
    }
    return true;
}

bool IsAsciiNameStart(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || C == ':';
}

bool IsAsciiNameChar(char C) { return IsAsciiNameStart(C) || (C >= '0' && C <= '9') || C == '-' || C == '.'; }

// Non-ASCII name characters follow the parser's own tables, so the parser is asked.
bool ParserAcceptsName(const std::string& Name)
{
    // The smart pointer frees the parser on each way out, including the early return and an
    // exception while the probe is built.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), &XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    const std::string probe = "<" + Name + "/>";
    // XML_Parse takes the length as an int, so a longer probe is refused before the cast could
    // change its value.
    if (probe.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    return XML_Parse(parser.get(), probe.data(), static_cast<int>(probe.size()), XML_TRUE) == XML_STATUS_OK;
}

} // namespace

std::string RemoveCarriageReturns(const std::string& Text)
{
    std::string result;
    result.reserve(Text.size());
    for (const char c : Text)
        if (c != '\r')
            result.push_back(c);
    return result;
}

std::string ConvertLineBreaksToCRLF(const std::string& Text)
{
    std::string result;
    result.reserve(Text.size() + Text.size() / 16);
    for (const char c : Text) {
        // Dropping CR first keeps an existing CR LF from gaining a second CR: "a\r\nb" comes out
        // unchanged, while a lone CR disappears.
        if (c == '\r')
            continue;
        if (c == '\n')
            result.push_back('\r');
        result.push_back(c);
    }
    return result;
}

std::string LegalCharacters(const std::string& Text)
{
    if (IsPlainText(Text))
        return Text;
    std::string result;
    result.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size();) {
        unsigned codePoint = 0;
        const std::size_t length = LegalSequence(Text, i, codePoint);
        if (length == 0) {
            // Only one byte is skipped, so reading resumes at the very next one: C3 41 loses C3
            // but keeps "A".
            ++i;
            continue;
        }
        if (length == 3 && (IsHighSurrogate(codePoint) || IsLowSurrogate(codePoint))) {
            unsigned low = 0;
            if (IsHighSurrogate(codePoint) && LegalSequence(Text, i + 3, low) == 3 && IsLowSurrogate(low)) {
                // ED A0 BD ED B8 80 decodes to D83D and DE00, giving 0x10000 + 0xF400 + 0x200 =
                // 0x1F600, written as F0 9F 98 80. Both halves are consumed, hence the step of 6.
                AppendFourBytes(result, 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00));
                i += 6;
            } else {
                // Just this half is dropped. Whatever follows a high surrogate is examined afresh,
                // so an ordinary character after it survives.
                i += 3;
            }
            continue;
        }
        result.append(Text, i, length);
        i += length;
    }
    return result;
}

bool IsWritableName(const std::string& Text)
{
    if (Text.empty())
        return false;
    bool asciiOnly = true;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            asciiOnly = false;
            continue;
        }
        // This also keeps spaces, "/", "<" and ">" out of the probe, where they could end the name
        // early or add markup.
        if (i == 0 ? !IsAsciiNameStart(c) : !IsAsciiNameChar(c))
            return false;
    }
    // With every ASCII byte a name character, the probe can only be read as one element of this name.
    return asciiOnly || ParserAcceptsName(Text);
}

std::string EscapeCharData(const std::string& Text)
{
    const std::string legal = LegalCharacters(Text);
    std::string result;
    result.reserve(legal.size() + legal.size() / 8);
    for (const char c : legal) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '\r': break;
        default: result.push_back(c);
        }
    }
    return result;
}

std::string EscapeAttributeValue(const std::string& Text)
{
    // Filtering has to come before escaping; the references added below are plain ASCII and need
    // no second pass.
    const std::string legal = LegalCharacters(Text);
    std::string result;
    result.reserve(legal.size() + legal.size() / 8);
    for (const char c : legal) {
        switch (c) {
        case '"': result += "&quot;"; break;
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '\t': result += "&#9;"; break;
        case '\n': result += "&#10;"; break;
        case '\r': result += "&#13;"; break;
        default: result.push_back(c);
        }
    }
    return result;
}

void InvalidOutput(const std::string& Message, const char* Function)
{
    throw XML::EDocumentError(PALVORO_EXCEPTION_INFO(Message, Function));
}

} // namespace XMLImpl
