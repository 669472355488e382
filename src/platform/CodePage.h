#pragma once
// Single-byte code pages that stand in for the system's ANSI and OEM code pages.
// Windows-1252 is the ANSI page and 850 the OEM page unless the settings switch them.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>

namespace platform {

class TCodePage {
public:
    // Undefined: the bytes of the upper half the page leaves without a character. They read as
    // the control character of their own value, as the system reads them, but no character is
    // ever written as one of them: readers that convert strictly refuse the whole text.
    TCodePage(std::int32_t Number, const char* EncodingName, const char16_t* UpperHalf, unsigned char DefaultChar,
              std::initializer_list<unsigned char> Undefined = {});

    std::int32_t GetNumber() const { return MNumber; }
    // The name that other programs know the page by ("windows-1252", "IBM850", "ISO-8859-1").
    const char* GetEncodingName() const { return MEncodingName; }
    char16_t ToUnicode(unsigned char Byte) const
    {
        return Byte < 0x80 ? static_cast<char16_t>(Byte) : MUpper[Byte - 0x80];
    }
    // False when the unit has no byte in this page.
    bool FromUnicode(char16_t Unit, unsigned char& Byte) const;
    // The byte that stands for a character the page cannot hold ('?').
    unsigned char GetDefaultChar() const { return MDefaultChar; }
    bool IsDefined(unsigned char Byte) const { return Byte < 0x80 || !MUndefined[Byte - 0x80]; }
    // Every undefined byte of the text replaced by the default character; false when none was.
    bool ReplaceUndefined(char* Bytes, std::size_t Count) const;

    std::u16string ToUnicode(const std::string& Bytes) const;
    // Unmappable units (and unpaired surrogates) become the default character.
    std::string FromUnicode(const std::u16string& Text) const;

private:
    std::int32_t MNumber;
    const char* MEncodingName;
    const char16_t* MUpper;
    unsigned char MDefaultChar;
    std::array<bool, 128> MUndefined{};
    bool MHasUndefined = false;
    std::unordered_map<char16_t, unsigned char> MReverse;
};

// 1252, 850 or 28591 (ISO 8859-1); null for any other number.
const TCodePage* FindCodePage(std::int32_t Number);

const TCodePage& AnsiCodePage();
const TCodePage& OemCodePage();
// False (and no change) for a page this program does not have.
bool SetAnsiCodePage(std::int32_t Number);
bool SetOemCodePage(std::int32_t Number);

} // namespace platform
