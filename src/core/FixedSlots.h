#pragma once
// Columns of fixed-width texts held as slots: Count slots of Length bytes, each value ending at
// its slot's first zero byte (or filling the slot). Whole columns are copied this way, so the
// slots are scanned sixteen bytes at a time rather than value by value.
#include <cstddef>

namespace Utils {

// Printable ASCII, tab, line feed or carriage return: the bytes every ANSI code page carries into
// UTF-8 as they are (the other control characters are dropped on the way).
inline bool IsPlainByte(char C)
{
    const auto byte = static_cast<unsigned char>(C);
    return (byte >= 0x20 && byte < 0x80) || byte == '\t' || byte == '\n' || byte == '\r';
}

// What a look over slots finds: whether every slot is zero after its value's end, and if so
// whether some value holds a byte that is not plain.
enum class TFixedValues { PLAIN, NOT_PLAIN, NOT_ENDED };
TFixedValues CheckFixedValues(const char* Slots, std::size_t Count, std::size_t Length);

// Zeroes what follows each slot's first zero byte, so that equal values have equal slots.
// Returns whether some value holds a byte that is not plain.
bool EndFixedValues(char* Slots, std::size_t Count, std::size_t Length);

} // namespace Utils
