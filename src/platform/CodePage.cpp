/*
 * Converts text between single-byte code pages and UTF-16, and holds the process's current ANSI
 * and OEM pages. Bytes below 0x80 stand for the same code in both directions; the upper 128 come
 * from a page's table, whose reverse map is built once at construction. Lookups and setters share
 * one set of three pages, so a page must be among them to be selected.
 */
#include "platform/CodePage.h"

#include "platform/CodePageTables.h"

namespace platform {

TCodePage::TCodePage(std::int32_t Number, const char* EncodingName, const char16_t* UpperHalf, unsigned char DefaultChar,
                     std::initializer_list<unsigned char> Undefined)
    : MNumber(Number), MEncodingName(EncodingName), MUpper(UpperHalf), MDefaultChar(DefaultChar)
{
    // Indexed from 0x80, so 0x81 marks entry 1; bytes below 0x80 are ignored, as they cannot be
    // undefined here.
    for (const unsigned char byte : Undefined)
        if (byte >= 0x80) {
            MUndefined[byte - 0x80] = true;
            MHasUndefined = true;
        }
    // Undefined bytes stay out of the reverse map, so encoding never yields one from it. Where two
    // bytes share a character, emplace keeps the lower byte.
    for (int i = 0; i < 128; ++i)
        if (!MUndefined[static_cast<std::size_t>(i)])
            MReverse.emplace(MUpper[i], static_cast<unsigned char>(0x80 + i));
}

// Works in place and keeps the length; true when at least one byte was changed.
bool TCodePage::ReplaceUndefined(char* Bytes, std::size_t Count) const
{
    if (!MHasUndefined)
        return false;
    bool replaced = false;
    for (std::size_t i = 0; i < Count; ++i)
        if (!IsDefined(static_cast<unsigned char>(Bytes[i]))) {
            Bytes[i] = static_cast<char>(MDefaultChar);
            replaced = true;
        }
    return replaced;
}

// On false, Byte is left unset, and the caller picks the substitute.
bool TCodePage::FromUnicode(char16_t Unit, unsigned char& Byte) const
{
    if (Unit < 0x80) {
        Byte = static_cast<unsigned char>(Unit);
        return true;
    }
    auto it = MReverse.find(Unit);
    if (it == MReverse.end())
        return false;
    Byte = it->second;
    return true;
}

std::u16string TCodePage::ToUnicode(const std::string& Bytes) const
{
    std::u16string text;
    text.reserve(Bytes.size());
    for (char c : Bytes)
        text.push_back(ToUnicode(static_cast<unsigned char>(c)));
    return text;
}

std::string TCodePage::FromUnicode(const std::u16string& Text) const
{
    std::string bytes;
    bytes.reserve(Text.size());
    // The units 0xD83D 0xDE00 give one default byte, while a lone surrogate is looked up by
    // itself.
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char16_t unit = Text[i];
        // A surrogate pair is one character the page cannot hold: one default byte for both units.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF)
            ++i;
        unsigned char byte;
        bytes.push_back(static_cast<char>(FromUnicode(unit, byte) ? byte : MDefaultChar));
    }
    return bytes;
}

namespace {

struct TPages {
    TCodePage Windows1252{1252, "windows-1252", tables::Windows1252, '?', {0x81, 0x8D, 0x8F, 0x90, 0x9D}};
    TCodePage Cp850{850, "IBM850", tables::Cp850, '?'};
    TCodePage Latin1{28591, "ISO-8859-1", tables::Latin1, '?'};
    // These point into this same object, so a copy would still refer to the original's pages.
    const TCodePage* Ansi = &Windows1252;
    const TCodePage* Oem = &Cp850;
};

TPages& Pages()
{
    static TPages pages;
    return pages;
}

} // namespace

const TCodePage* FindCodePage(std::int32_t Number)
{
    TPages& pages = Pages();
    for (const TCodePage* page : {&pages.Windows1252, &pages.Cp850, &pages.Latin1})
        if (page->GetNumber() == Number)
            return page;
    return nullptr;
}

const TCodePage& AnsiCodePage() { return *Pages().Ansi; }
const TCodePage& OemCodePage() { return *Pages().Oem; }

// An unknown number leaves the current page as it was. References obtained earlier stay valid but
// keep naming the former page.
bool SetAnsiCodePage(std::int32_t Number)
{
    const TCodePage* page = FindCodePage(Number);
    if (page)
        Pages().Ansi = page;
    return page != nullptr;
}

bool SetOemCodePage(std::int32_t Number)
{
    const TCodePage* page = FindCodePage(Number);
    if (page)
        Pages().Oem = page;
    return page != nullptr;
}

} // namespace platform
