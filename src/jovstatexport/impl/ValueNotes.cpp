/*
 * Gathers remarks per variable during an export and turns them into report text, and tests text
 * for control characters. The notes sit in maps keyed by variable number, which gives the report
 * its order, and a variable's name is asked for only when the report is built. The character test
 * keeps no state and works on whole words first, then on the bytes left over.
 */
#include "jovstatexport/impl/ValueNotes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace JovstatExportImpl {

void TValueNotes::Note(std::int32_t Variable, const std::string& Value)
{
    TNote& note = MNotes[Variable];
    // The map makes a new entry with Count 0, so only the first value is stored; three notes
    // report it "and 2 more".
    if (note.Count++ == 0)
        note.FirstValue = Value;
}

std::string TValueNotes::Report(const std::string& Heading,
                                const std::function<std::string(std::int32_t)>& NameOf) const
{
    if (MNotes.empty())
        return std::string();
    std::string report = Heading;
    for (const auto& [number, note] : MNotes)
        report += "  " + NameOf(number) + ": " + note.FirstValue +
                  (note.Count > 1 ? " and " + std::to_string(note.Count - 1) + " more" : std::string()) + "\n";
    return report;
}

std::string TCaseCounts::Report(const std::string& Heading, const std::function<std::string(std::int32_t)>& NameOf) const
{
    if (MCounts.empty())
        return std::string();
    std::string report = Heading;
    for (const auto& [number, count] : MCounts)
        report += "  " + NameOf(number) + ": " + std::to_string(count) + (count == 1 ? " case" : " cases") + "\n";
    return report;
}

namespace {

// A product with Ones repeats one byte value in all eight bytes, and Highs picks the top bit of
// each, where a subtraction that went below zero shows: 0x1F - 0x20 gives 0xFF, 0x20 - 0x20 gives
// 0. A borrow can mark a neighbour wrongly, but only when a lower byte really was below N, so the
// yes or no stays right.
constexpr std::uint64_t Ones = 0x0101010101010101ull;
constexpr std::uint64_t Highs = 0x8080808080808080ull;

// Whether a byte of the word is below N (at most 128), whatever the others are.
constexpr bool HasByteBelow(std::uint64_t Word, std::uint64_t N) { return ((Word - Ones * N) & ~Word & Highs) != 0; }

bool IsControl(char C)
{
    // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative and
    // count as below 0x20.
    const auto byte = static_cast<unsigned char>(C);
    return byte < 0x20 || byte == 0x7F;
}

} // namespace

bool HoldsControlCharacter(std::string_view Text)
{
    // Eight bytes at a time: one below 0x20, or one that is 0x7F (0 once 0x7F is taken away).
    std::size_t i = 0;
    for (; i + 8 <= Text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, Text.data() + i, 8);
        if (HasByteBelow(word, 0x20) || HasByteBelow(word ^ (Ones * 0x7F), 1))
            return true;
    }
    // Fewer than eight bytes are left here, which for a short text is all of it.
    return std::any_of(Text.begin() + static_cast<std::ptrdiff_t>(i), Text.end(), IsControl);
}

} // namespace JovstatExportImpl
