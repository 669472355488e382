#pragma once
// The eight orders of a frequency table as the metadata files name them: by value, by label,
// by frequency N and by weighted frequency WN, each ascending then descending. Both statistics
// models store an order as its name and keep the number 0 to 7 in memory.
#include <cstdint>
#include <string>

namespace Utils {

constexpr std::int32_t SortingCount = 8;

// The name of order Sorting, 0 to 7; any other number is a programming error.
const std::string& SortingName(std::int32_t Sorting);
// The order of an exact (case-sensitive) name, or -1 when Name is none of the eight.
std::int32_t SortingOfName(const std::string& Name);

} // namespace Utils
