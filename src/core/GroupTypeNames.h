#pragma once
// The fourteen kinds of a variable group as the metadata files name them. Both statistics
// models store a group's kind as its word and keep the number 0 to 13 in memory.
#include <cstdint>
#include <string>

namespace Utils {

constexpr std::int32_t GroupTypeCount = 14;

// The word of kind Type, 0 to 13; any other number is a programming error.
const std::string& GroupTypeName(std::int32_t Type);
// The kind of an exact (case-sensitive, untrimmed) word, or -1 when Word is none of them.
std::int32_t GroupTypeOfName(const std::string& Word);

} // namespace Utils
