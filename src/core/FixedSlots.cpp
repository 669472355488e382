#include "core/FixedSlots.h"

#include <cstdint>
#include <cstring>

namespace Utils {

namespace {

// Sixteen bytes in one register, through the compiler's vector extension (SSE2 on x86-64): the
// optimiser does not vectorise the scan by itself at the build's level.
using TBytes = std::int8_t __attribute__((vector_size(16)));
constexpr std::size_t Lanes = sizeof(TBytes);
// The longest slot the table of places in a slot is kept for; longer ones go byte by byte.
constexpr std::size_t TableSlots = 256;

inline TBytes Load(const char* At)
{
    TBytes bytes;
    std::memcpy(&bytes, At, Lanes);
    return bytes;
}

inline bool Any(TBytes Bytes)
{
    std::uint64_t halves[2];
    std::memcpy(halves, &Bytes, Lanes);
    return (halves[0] | halves[1]) != 0;
}

// Bytes From to To - 1 one at a time: a rise from a zero byte inside a slot is stray, and a
// value's byte that is not plain is noted.
void CheckBytes(const char* Slots, std::size_t From, std::size_t To, std::size_t Length, bool& Stray, bool& NotPlain)
{
    std::size_t inSlot = From % Length;
    for (std::size_t at = From; at < To; ++at) {
        const char byte = Slots[at];
        Stray = Stray || (inSlot != 0 && Slots[at - 1] == '\0' && byte != '\0');
        NotPlain = NotPlain || (byte != '\0' && !IsPlainByte(byte));
        if (++inSlot == Length)
            inSlot = 0;
    }
}

} // namespace

// A slot needs ending only when a zero byte in it is followed by one that is not, so the whole
// run is scanned as one string of bytes, sixteen at a time, each block beside the block one byte
// before it: a rise from a zero byte that is not at a slot's first byte is stray. Values that fill
// their slots or are zero padded, nearly all, pass through that scan alone.
TFixedValues CheckFixedValues(const char* Slots, std::size_t Count, std::size_t Length)
{
    const std::size_t size = Count * Length;
    if (size == 0)
        return TFixedValues::PLAIN;
    bool stray = false;
    bool notPlain = false;
    std::size_t at = 0;
    // Enough blocks to pay for the table.
    if (Length <= TableSlots && size > Lanes * Length) {
        // For each place in a slot a block can start at: all ones at the bytes that are not a
        // slot's first.
        TBytes inside[TableSlots];
        for (std::size_t place = 0; place < Length; ++place) {
            inside[place] = TBytes{} - 1;
            for (std::size_t i = (Length - place) % Length; i < Lanes; i += Length)
                inside[place][i] = 0;
        }
        CheckBytes(Slots, 0, 1, Length, stray, notPlain);
        const std::size_t step = Lanes % Length;
        std::size_t place = 1 % Length;
        TBytes strays{};
        TBytes others{};
        for (at = 1; at + Lanes <= size; at += Lanes) {
            const TBytes bytes = Load(Slots + at);
            const TBytes nonZero = bytes != 0;
            strays |= (Load(Slots + at - 1) == 0) & nonZero & inside[place];
            // Below a space as signed bytes: the controls and every byte from 0x80 on.
            others |= (bytes < ' ') & nonZero & (bytes != '\t') & (bytes != '\n') & (bytes != '\r');
            place += step;
            if (place >= Length)
                place -= Length;
        }
        stray = stray || Any(strays);
        notPlain = notPlain || Any(others);
    }
    CheckBytes(Slots, at, size, Length, stray, notPlain);
    if (stray)
        return TFixedValues::NOT_ENDED;
    return notPlain ? TFixedValues::NOT_PLAIN : TFixedValues::PLAIN;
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
    return CheckFixedValues(Slots, Count, Length) == TFixedValues::NOT_PLAIN;
}

} // namespace Utils
