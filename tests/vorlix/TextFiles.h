#pragma once
// Test-made language text files: the layout written field by field, so that a test can damage
// any one of them.
#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

inline void PutLE(std::string& Out, std::uint32_t Value, int Bytes)
{
    for (int i = 0; i < Bytes; ++i)
        Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
}

struct TTextFile {
    std::uint16_t Version = 3;
    std::vector<std::vector<std::string>> Groups;

    // The whole file; a group's offset or count can be replaced afterwards with Patch.
    std::string Bytes() const
    {
        std::string out;
        PutLE(out, 0x1234, 2);
        PutLE(out, Version, 2);
        out.append(40, 'x');
        PutLE(out, static_cast<std::uint32_t>(Groups.size()), 2);
        std::uint32_t offset = static_cast<std::uint32_t>(46 + 4 * Groups.size());
        for (const auto& group : Groups) {
            PutLE(out, offset, 4);
            offset += 2;
            for (const std::string& text : group)
                offset += static_cast<std::uint32_t>(text.size() + 1);
        }
        for (const auto& group : Groups) {
            PutLE(out, static_cast<std::uint32_t>(group.size()), 2);
            for (const std::string& text : group)
                out += text + '\0';
        }
        return out;
    }
};

inline std::string Patch(std::string Bytes, std::size_t Offset, std::uint32_t Value, int Size)
{
    std::string value;
    PutLE(value, Value, Size);
    Bytes.replace(Offset, static_cast<std::size_t>(Size), value);
    return Bytes;
}

// Where group i's offset stands in the table.
inline std::size_t GroupOffsetField(std::size_t Group) { return 46 + 4 * Group; }

} // namespace Testing
