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
std::uint64_t ZeroBytes(std::uint64_t Word)
{
    return ~(((Word & Lows) + Lows) | Word) & Highs;
}

// The top bit of every byte that is not plain: above 127, or a control character other than tab,
// line feed and carriage return. Zero bytes are marked too; callers mask what follows a value.
std::uint64_t NotPlainBytes(std::uint64_t Word)
{
    const std::uint64_t below32 = ~((Word & Lows) + 0x6060606060606060ULL) & ~Word & Highs;
    const std::uint64_t kept = ZeroBytes(Word ^ (Ones * '\t')) | ZeroBytes(Word ^ (Ones * '\n')) |
                               ZeroBytes(Word ^ (Ones * '\r'));
    return (Word & Highs) | (below32 & ~kept);
}

// The N (1 to 8) bytes at At as the low bytes of a word, the rest zero. Every load stays before
// End, eight bytes or more from the start: near End the eight bytes that end there are loaded.
std::uint64_t LoadBytes(const char* At, std::size_t N, const char* End)
{
    std::uint64_t word = 0;
    if (At + 8 <= End) {
        std::memcpy(&word, At, 8);
    } else {
        std::memcpy(&word, End - 8, 8);
        word >>= 8 * (At - (End - 8));
    }
    return N == 8 ? word : word & ((std::uint64_t(1) << (8 * N)) - 1);
}

bool EndValuesByByte(char* Slots, std::size_t Count, std::size_t Length)
{
    bool notPlain = false;
    for (char* slot = Slots; slot != Slots + Count * Length; slot += Length) {
        const std::size_t end = std::find(slot, slot + Length, '\0') - slot;
        notPlain = notPlain || !std::all_of(slot, slot + end, IsPlainByte);
        std::fill(slot + end, slot + Length, '\0');
    }
    return notPlain;
}

} // namespace

bool EndFixedValues(char* Slots, std::size_t Count, std::size_t Length)
{
    const std::size_t size = Count * Length;
    if (size < 8 || std::endian::native != std::endian::little)
        return EndValuesByByte(Slots, Count, Length);
    const char* const end = Slots + size;
    std::uint64_t notPlain = 0;
    for (char* slot = Slots; slot != end; slot += Length) {
        // Where the value ends (Length when it fills the slot), and whether a byte after that
        // end is not zero.
        std::size_t valueEnd = Length;
        bool stale = false;
        for (std::size_t at = 0; at < Length; at += 8) {
            const std::size_t n = std::min<std::size_t>(8, Length - at);
            const std::uint64_t word = LoadBytes(slot + at, n, end);
            const std::uint64_t valid = Highs >> (8 * (8 - n));
            if (valueEnd != Length) {
                stale = stale || word != 0;
                continue;
            }
            const std::uint64_t zeros = ZeroBytes(word) & valid;
            if (zeros == 0) {
                notPlain |= NotPlainBytes(word) & valid;
                continue;
            }
            const int bit = std::countr_zero(zeros);
            notPlain |= NotPlainBytes(word) & ((std::uint64_t(1) << bit) - 1);
            valueEnd = at + std::size_t(bit / 8);
            stale = ((word >> bit) >> 1) != 0;
        }
        if (stale)
            std::memset(slot + valueEnd, 0, Length - valueEnd);
    }
    return notPlain != 0;
}

} // namespace Utils
