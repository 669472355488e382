/*
 * Builds a table of distinct values and numbers them in byte order. Add stores each new value in
 * MEntries and its place in MSlots; the first request for a code or a category runs Number, which
 * sorts once and fixes the codes. Values therefore have to be added before anything is looked up:
 * a later one gets no code and appears in no category list.
 */
#include "jovstatexport/AutoRecode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "core/Unicode.h"
#include "platform/CodePage.h"

namespace {

// The bytes whose character XML text holds, in the ANSI code page.
bool KeptInXml(const platform::TCodePage& Page, char C)
{
    return Unicode::IsValidXMLChar(Page.ToUnicode(static_cast<unsigned char>(C)));
}

// ASCII with no character that XML text drops: such a text comes back unchanged.
bool KeepsItsForm(std::string_view Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && (u >= 0x20 || u == '\t' || u == '\n' || u == '\r');
    });
}

} // namespace

std::string CodeLabel(std::string_view Value)
{
    if (KeepsItsForm(Value))
        return std::string(Value);
    return Unicode::UTF8ToAnsi(Unicode::AnsiToUTF8(std::string(Value)));
}

std::size_t CodeLabelLength(std::string_view Value)
{
    // Each byte the round trip keeps is one character of the page, and comes back as one byte.
    // Eight bytes of printable ASCII at a time are all kept.
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    // Taking 0x20 from each byte sets the high bit where the byte was smaller: 0x09 gives 0xE9,
    // while 0x41 gives 0x21. A borrow can mark the byte above as well, but only when a lower byte
    // really was below 0x20, so the test of the whole word stays right.
    constexpr std::uint64_t Highs = 0x8080808080808080ull;
    const platform::TCodePage& page = platform::AnsiCodePage();
    std::size_t length = 0;
    std::size_t i = 0;
    for (; i + 8 <= Value.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, Value.data() + i, 8);
        // No byte at 0x80 or above, and none below 0x20.
        if ((word & Highs) != 0 || ((word - Ones * 0x20) & ~word & Highs) != 0)
            break;
        length += 8;
    }
    // Counts the last bytes that fill no word, or everything from the first word with a special
    // byte on; a tab stops the loop but is still counted here.
    return length + static_cast<std::size_t>(
                        std::count_if(Value.begin() + static_cast<std::ptrdiff_t>(i), Value.end(), [&page](char c) { return KeptInXml(page, c); }));
}

// MSlots must not be empty, and the search ends only because a free slot exists. The power-of-two
// length lets the mask wrap the index: with 16 slots, slot 15 is followed by (15 + 1) & 15 = 0.
std::size_t AutoRecode::FindSlot(std::string_view Value, std::size_t Hash) const
{
    const std::size_t mask = MSlots.size() - 1;
    for (std::size_t slot = Hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = MSlots[slot];
        if (held == 0)
            return slot;
        const TEntry& entry = MEntries[held - 1];
        if (entry.Hash == Hash && entry.Value == Value)
            return slot;
    }
}

void AutoRecode::Grow()
{
    // The lengths run 0, 16, 32 and so on. Entries are placed anew from their stored hashes, as a
    // slot depends on the mask.
    std::vector<std::uint32_t> slots(std::max<std::size_t>(16, MSlots.size() * 2), 0);
    MSlots.swap(slots);
    for (std::size_t k = 0; k < MEntries.size(); ++k)
        MSlots[FindSlot(MEntries[k].Value, MEntries[k].Hash)] = static_cast<std::uint32_t>(k + 1);
}

void AutoRecode::Add(std::string_view Value)
{
    // Has to come before FindSlot, which cannot search an empty table and whose slot would be
    // stale after growing. With 16 slots the eighth value fits (8 * 2 = 16), and the ninth (18)
    // doubles the table.
    if ((MEntries.size() + 1) * 2 > MSlots.size())
        Grow();
    const std::size_t hash = std::hash<std::string_view>()(Value);
    const std::size_t slot = FindSlot(Value, hash);
    if (MSlots[slot] != 0)
        return;
    MEntries.push_back(TEntry{std::string(Value), hash, -1});
    MSlots[slot] = static_cast<std::uint32_t>(MEntries.size());
}

void AutoRecode::Number()
{
    if (MNumbered)
        return;
    MOrder.resize(MEntries.size());
    for (std::size_t k = 0; k < MEntries.size(); ++k)
        MOrder[k] = static_cast<std::uint32_t>(k);
    // Sorts entry numbers, not entries, so the numbers in MSlots stay right. If "b" then "a" were
    // added, MOrder becomes 1, 0 and "a" gets the first code.
    std::sort(MOrder.begin(), MOrder.end(), [this](std::uint32_t A, std::uint32_t B) { return MEntries[A].Value < MEntries[B].Value; });
    std::int32_t code = MFirstCode;
    for (const std::uint32_t k : MOrder)
        MEntries[k].Code = code++;
    MNumbered = true;
}

const std::string& AutoRecode::GetValueOfCode(std::size_t K)
{
    Number();
    // A later Add can move the entries and leave this reference dangling.
    return MEntries[MOrder[K]].Value;
}

std::int32_t AutoRecode::GetCode(std::string_view Value)
{
    Number();
    if (MSlots.empty())
        return -1;
    const std::uint32_t held = MSlots[FindSlot(Value, std::hash<std::string_view>()(Value))];
    return held == 0 ? -1 : MEntries[held - 1].Code;
}

Jovstat::TCategories AutoRecode::GetCategories()
{
    Jovstat::TCategories categories;
    GetCategories(categories);
    return categories;
}

void AutoRecode::GetCategories(Jovstat::TCategories& Into)
{
    Number();
    Into = Jovstat::TCategories();
    for (const std::uint32_t k : MOrder)
        Into.Add(Jovstat::TCategory(static_cast<double>(MEntries[k].Code), Unicode::AnsiToUTF8(MEntries[k].Value)));
}
