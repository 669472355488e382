#pragma once
// Integer to text: the one way numbers get into messages, trace lines and attributes.
// Always the classic "C" form, never the user's locale.
#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>

namespace TypeConversion {

template <typename T>
std::string ToString(const T& Value)
{
    if constexpr (std::is_same_v<T, std::string>) {
        return Value;
    } else {
        static_assert(std::is_integral_v<T>, "ToString takes integers and texts");
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, Value);
        (void)ec;
        return std::string(buffer, end);
    }
}

inline std::string ToString(const char* Value) { return Value ? std::string(Value) : std::string(); }

} // namespace TypeConversion
