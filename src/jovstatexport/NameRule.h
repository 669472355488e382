#pragma once
// How a format makes a dataset's variable names into names it can hold: letters are kept
// everywhere, digits after the first character, and the extra characters each position
// allows; another character becomes the replacement of its position.
#include <cstdint>

namespace JovstatExport {

// The reserved-word test of the name adjustment; null for none.
using TReservedWordTest = bool (*)(const char* Name);

struct TNameRule {
    // A reserved word gets FirstReplacement in front of it.
    TReservedWordTest ReservedWord = nullptr;
    std::int32_t MaxLength = 8;
    const char* FirstExtra = "";
    const char* OtherExtra = "";
    char FirstReplacement = '_';
    char OtherReplacement = '_';
};

} // namespace JovstatExport
