/*
 * Turns a scratch folder and a leaf into a dataset file name, and reads or patches little-endian
 * integers at byte offsets in a file image held as a string. The offset helpers do no bounds
 * check, so the caller must leave 2, 4 or 6 bytes from the offset on.
 */
#pragma once
// Shared by the statistics dataset tests: scratch files, reading a file's bytes and the message
// of a raise.
#include <cstdint>
#include <string>

#include "fileutils/FileName.h"
#include "tests/fileutils/TestSupport.h"

namespace Testing {

inline FileUtils::TFileName Name(const TScratchFolder& Folder, const std::string& Leaf)
{
    return FileUtils::TFileName(Folder / Leaf);
}

// Casting through uint8_t stops a byte above 0x7F from being sign-extended over the higher bytes.
inline std::uint32_t U32(const std::string& Bytes, std::size_t At)
{
    return std::uint32_t(std::uint8_t(Bytes[At])) | std::uint32_t(std::uint8_t(Bytes[At + 1])) << 8 |
           std::uint32_t(std::uint8_t(Bytes[At + 2])) << 16 | std::uint32_t(std::uint8_t(Bytes[At + 3])) << 24;
}

inline void PutU32(std::string& Bytes, std::size_t At, std::uint32_t Value)
{
    for (int k = 0; k < 4; ++k)
        Bytes[At + k] = static_cast<char>((Value >> (8 * k)) & 0xFF);
}

inline std::uint16_t U16(const std::string& Bytes, std::size_t At)
{
    return std::uint16_t(std::uint8_t(Bytes[At]) | std::uint8_t(Bytes[At + 1]) << 8);
}

// Starts at the highest byte and shifts down, so 00 01 00 00 00 00 gives 256. Six bytes cannot
// reach the sign bit.
inline std::int64_t U48(const std::string& Bytes, std::size_t At)
{
    std::int64_t value = 0;
    for (int k = 5; k >= 0; --k)
        value = value << 8 | std::uint8_t(Bytes[At + k]);
    return value;
}

} // namespace Testing
