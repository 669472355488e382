#pragma once
// Little-endian loads and stores of file fields, the same on every host. With the width known
// at compile time a little-endian host does one copy; the odd widths are put together from two
// loads that stay inside the field.
#include <bit>
#include <cstdint>
#include <cstring>

namespace Utils {

template <int Width>
inline std::uint64_t LoadLE(const std::uint8_t* Bytes)
{
    static_assert(Width >= 1 && Width <= 8);
    if constexpr (std::endian::native != std::endian::little) {
        std::uint64_t value = 0;
        for (int i = Width - 1; i >= 0; --i)
            value = (value << 8) | Bytes[i];
        return value;
    } else if constexpr (Width == 1) {
        return Bytes[0];
    } else if constexpr (Width == 2 || Width == 4 || Width == 8) {
        std::uint64_t value = 0;
        std::memcpy(&value, Bytes, Width);
        return value;
    } else {
        constexpr int low = Width > 4 ? 4 : 2;
        return LoadLE<low>(Bytes) | (LoadLE<Width - low>(Bytes + low) << (8 * low));
    }
}

inline std::uint64_t LoadLE(const std::uint8_t* Bytes, int Width)
{
    std::uint64_t value = 0;
    for (int i = Width - 1; i >= 0; --i)
        value = (value << 8) | Bytes[i];
    return value;
}

// The low Width bytes of Value, least significant first.
template <int Width>
inline void StoreLE(std::uint8_t* Bytes, std::uint64_t Value)
{
    static_assert(Width >= 1 && Width <= 8);
    if constexpr (std::endian::native == std::endian::little && Width > 1) {
        std::memcpy(Bytes, &Value, Width);
    } else {
        for (int i = 0; i < Width; ++i)
            Bytes[i] = static_cast<std::uint8_t>(Value >> (8 * i));
    }
}

inline void StoreLE(std::uint8_t* Bytes, std::uint64_t Value, int Width)
{
    for (int i = 0; i < Width; ++i) {
        Bytes[i] = static_cast<std::uint8_t>(Value & 0xFF);
        Value >>= 8;
    }
}

inline double LoadDoubleLE(const std::uint8_t* Bytes)
{
    const std::uint64_t bits = LoadLE<8>(Bytes);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace Utils
