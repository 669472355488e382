#pragma once
// The model's marks for "no value": the system-missing double, the integer missing value, the
// empty string and the empty date.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/Date.h"

namespace Palvoro {

// The largest double: a case without a value, or a value that is not set.
constexpr double GetSysMissing() { return std::numeric_limits<double>::max(); }

// A NaN is tested first: it compares unequal to everything, and a file may hold one anywhere
// a double is stored.
inline bool IsSysMissing(double Value) { return std::isnan(Value) || Value == GetSysMissing(); }

constexpr std::int32_t GetMissingInt() { return 2147483647; }

constexpr bool IsMissingInt(std::int64_t Value) { return Value == GetMissingInt(); }

// Only the empty string: a string of blanks is a value.
inline bool IsMissingString(const std::string& Value) { return Value.empty(); }

inline bool IsMissingDate(const Utils::TDate& Date) { return Date == Utils::TDate(); }

} // namespace Palvoro
