#include "core/FixedSlots.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace Utils {

namespace {

constexpr std::uint64_t Lows = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t Highs = 0x8080808080808080ULL;
constexpr std::uint64_t Ones = 0x0101010101010101ULL;

// The top bit of every byte of Word that is zero. Exact, with no carries between bytes.
inline std::uint64_t ZeroBytes(std::uint64_t Word)
{
    return ~(((Word & Lows) + Lows) | Word) & Highs;
}

// The top bit of every byte that is not plain, zero bytes included.
inline std::uint64_t NotPlainBytes(std::uint64_t Word)
{
    const std::uint64_t below32 = ~((Word & Lows) + 0x6060606060606060ULL) & ~Word & Highs;
    if (below32 == 0)
        return Word & Highs;
    const std::uint64_t kept = ZeroBytes(Word ^ (Ones * '\t')) | ZeroBytes(Word ^ (Ones * '\n')) |
                               ZeroBytes(Word ^ (Ones * '\r'));
    return (Word & Highs) | (below32 & ~kept);
}

// The sum of the eight byte lanes of Lanes.
inline std::uint64_t SumLanes(std::uint64_t Lanes)
{
    Lanes = (Lanes & 0x00FF00FF00FF00FFULL) + ((Lanes >> 8) & 0x00FF00FF00FF00FFULL);
    return (Lanes * 0x0001000100010001ULL) >> 48;
}

} // namespace

// A slot needs ending only when a zero byte in it is followed by one that is not, so the whole
// run is scanned as one string of bytes, eight at a time: every rise from a zero byte to another
// must be a slot's start. Values that fill their slots or are zero padded, nearly all, pass
// through that scan alone.
TFixedValues CheckFixedValues(const char* Slots, std::size_t Count, std::size_t Length)
{
    const std::size_t size = Count * Length;
    const bool little = std::endian::native == std::endian::little;
    const std::size_t words = little ? size / 8 : 0;
    std::uint64_t notPlain = 0;
    std::uint64_t rises = 0;
    std::uint64_t previousZero = 0;
    for (std::size_t w = 0; w < words;) {
        // Rises are counted in byte lanes, which hold up to 255 each.
        std::uint64_t lanes = 0;
        for (const std::size_t stop = std::min(words, w + 255); w < stop; ++w) {
            std::uint64_t word;
            std::memcpy(&word, Slots + 8 * w, 8);
            const std::uint64_t zeros = ZeroBytes(word);
            const std::uint64_t nonZeros = ~zeros & Highs;
            lanes += (((zeros << 8) | previousZero) & nonZeros) >> 7;
            previousZero = zeros >> 56;
            notPlain |= NotPlainBytes(word) & nonZeros;
        }
        rises += SumLanes(lanes);
    }
    for (std::size_t at = words * 8; at < size; ++at) {
        const char byte = Slots[at];
        rises += at > 0 && Slots[at - 1] == '\0' && byte != '\0';
        notPlain |= byte != '\0' && !IsPlainByte(byte);
    }
    std::uint64_t starts = 0;
    for (std::size_t at = Length; at < size; at += Length)
        starts += Slots[at - 1] == '\0' && Slots[at] != '\0';
    if (rises != starts)
        return TFixedValues::NOT_ENDED;
    return notPlain != 0 ? TFixedValues::NOT_PLAIN : TFixedValues::PLAIN;
}

bool EndFixedValues(char* Slots, std::size_t Count, std::size_t Length)
{
    const TFixedValues found = CheckFixedValues(Slots, Count, Length);
    if (found != TFixedValues::NOT_ENDED)
        return found == TFixedValues::NOT_PLAIN;
    const std::size_t size = Count * Length;
    // Some slot holds bytes after its value's end: each is ended, and only then are the bytes
    // left over (the values' own) looked at again.
    for (char* slot = Slots; slot != Slots + size; slot += Length)
        if (auto* zero = static_cast<char*>(std::memchr(slot, 0, Length)))
            std::memset(zero, 0, Length - std::size_t(zero - slot));
    return std::any_of(Slots, Slots + size, [](char Byte) { return Byte != '\0' && !IsPlainByte(Byte); });
}

} // namespace Utils
