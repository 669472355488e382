#pragma once
// One missing value of a fixed-string variable: a discrete text of at most 8 bytes, in the
// ANSI code page like the variable's values.
#include <cstdint>
#include <string>

namespace Palvoro {

struct TStringMissing {
    // 0: no missing value; 1: Text is a discrete missing value.
    std::int32_t Type = 0;
    std::string Text;
};

} // namespace Palvoro
