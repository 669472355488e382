#pragma once
// Text rules shared by the nodes, the writer and the parser.
#include <cstdint>
#include <string>

namespace XMLImpl {

// The deepest nesting of elements that is written or read. Deeper trees would only serve to
// exhaust the stack of the recursive writer and destructors.
constexpr std::int32_t MaxElementDepth = 1000;

std::string RemoveCarriageReturns(const std::string& Text);
// Every CR removed, then every LF turned into CR LF.
std::string ConvertLineBreaksToCRLF(const std::string& Text);

// The text without what XML 1.0 cannot hold: control characters, lone surrogates, U+FFFE,
// U+FFFF and bytes that are not UTF-8. A surrogate pair written as two three-byte units is
// joined into its four-byte form, which the parser reads back as the same character.
std::string LegalCharacters(const std::string& Text);

// Whether the parser reads Text back as one name (an element, attribute or target name).
bool IsWritableName(const std::string& Text);

// Character data: "&", "<" and ">" escaped, CR dropped, illegal characters dropped.
std::string EscapeCharData(const std::string& Text);
// Attribute values: as character data, plus the double quote, and tab, LF and CR as character
// references so that the parser's value normalisation leaves them as they were.
std::string EscapeAttributeValue(const std::string& Text);

// The writer refuses to produce text that the parser could not read back.
[[noreturn]] void InvalidOutput(const std::string& Message, const char* Function);

} // namespace XMLImpl
