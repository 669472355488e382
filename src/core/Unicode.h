#pragma once
// Conversions between UTF-8, 16-bit text and the ANSI code page; the checks that decide which
// characters may stand in XML text; and the model's ordinary text value, TUnicode.
//
// 16-bit text is read and written unit by unit: nothing here joins surrogate pairs, so a
// character beyond U+FFFF does not survive a round trip (UTF-8 to 16-bit gives "?" for it).
// No conversion fails on content, and none into a code page gives a byte that the page leaves
// undefined.
#include <cstdint>
#include <string>

#include "core/Exceptions.h"
#include "core/StringValidatorDualWrapper.h"

namespace Unicode {

PALVORO_DECLARE_EXCEPTION(EUnicodeError);

// Lenient decoding: a byte below 0xC0 is the unit of the same value; two- and three-byte
// sequences are decoded without testing their continuation bytes; a sequence cut by the end of
// the text gives "?" and ends the decoding; a byte 0xF0 or above gives "?" on its own.
std::u16string UTF8ToWide(const std::string& Text);
// Each unit on its own in one to three bytes (a surrogate pair gives six bytes).
std::string WideToUTF8(const std::u16string& Text);
// Units the ANSI code page cannot hold become its default character ('?').
std::string WideToAnsi(const std::u16string& Text);
// Characters that may not stand in XML text are dropped.
std::u16string AnsiToWide(const std::string& Text);
// Read as UTF8ToWide reads it, except that a character beyond U+FFFF (a four-byte sequence)
// becomes one "?": its continuation bytes stand for no character of their own.
std::string UTF8ToAnsi(const std::string& Text);
// As above; an all-ASCII text is handed back without a copy.
std::string UTF8ToAnsi(std::string&& Text);
// UTF8ToAnsi(Text).size(), counted without making the text: one byte a character, broken
// sequences counted as that conversion reads them.
std::size_t AnsiLength(const std::string& Text);
// The ANSI form of well-formed UTF-8 whose every character the ANSI code page holds; false (and
// Ansi unchanged) for any other text.
bool UTF8ToAnsiExactly(const std::string& Text, std::string& Ansi);
std::string AnsiToUTF8(const std::string& Text);

// U+FDD0 to U+FDEF, U+FFFE and U+FFFF.
bool IsNonCharacter(char16_t Unit);
// Tab, line feed, carriage return, U+0020 to U+D7FF, and U+E000 to U+FFFF except the
// non-characters; never a surrogate.
bool IsValidXMLChar(char16_t Unit);

// The UTF-8 text cut to at most MaxUnits UTF-16 units, only ever between two characters; a text
// within the limit is returned unchanged, byte for byte. Characters are measured as leniently as
// UTF8ToWide reads them, except that a four-byte sequence counts as the surrogate pair it stands for.
std::string CutToUTF16Units(const std::string& Text, std::int32_t MaxUnits);

// The converter policy of TUnicode.
class TUnicodeUTF8Converter {
public:
    static std::u16string ToWide(const std::string& Narrow) { return UTF8ToWide(Narrow); }
    static std::string ToNarrow(const std::u16string& Wide) { return WideToUTF8(Wide); }
};

// The validator policy of TUnicode. It accepts every byte string, malformed UTF-8 included,
// so that no text read from a file is ever refused.
class TUTF8Validator {
public:
    using TError = EUnicodeError;

    // -1: the text holds no illegal character (always the answer).
    static std::int32_t Validate(const std::string& Text);
    // "The UTF-8 encoded string contains illegal characters".
    static Exceptions::TExceptionInfo GetErrorInfo(const std::string& Text);
};

// The model's ordinary text: UTF-8 in a narrow string.
using TUnicode =
    Wrappers::TStringValidatorDualWrapper<std::string, std::u16string, TUnicodeUTF8Converter, TUTF8Validator>;

} // namespace Unicode
