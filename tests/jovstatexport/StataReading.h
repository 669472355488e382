/*
 * Loads a whole Stata file into memory and cuts it, front to back, into a TStataRead that tests
 * then query by record and variable. ReadStata moves one cursor through the header, the types and
 * the per-variable lists, then derives field widths and offsets from the types, which it needs
 * before it can slice the records. Number and Text depend on those offsets. Value labels come last
 * and run to the end of the file, so a wrong step anywhere earlier shifts all that follows.
 */
#pragma once
// Test helper: reads back a release 110 or 113 file written on this (little-endian) host, as far
// as the exporter tests look: names, types, formats, label names, raw records and value labels.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/fileutils/TestSupport.h"

namespace Testing {

struct TStataRead {
    int Release = 0;
    int Variables = 0;
    int Records = 0;
    std::string TimeStamp;
    std::vector<unsigned char> Types;
    std::vector<std::string> Names, Formats, LabelNames, VariableLabels;
    std::vector<int> Widths, Offsets;
    std::vector<std::string> RecordBytes;
    // Label name → (value, text) in file order.
    std::map<std::string, std::vector<std::pair<std::int32_t, std::string>>> ValueLabels;

    // The field of variable V (0-based) in record R (0-based) as a number of its type.
    double Number(int R, int V) const
    {
        const char* At = RecordBytes[static_cast<std::size_t>(R)].data() + Offsets[static_cast<std::size_t>(V)];
        const unsigned char Type = Types[static_cast<std::size_t>(V)];
        const bool Is113 = Release == 113;
        // The same code means different things by release: 98 is 'b', a one-byte integer, in
        // release 110, but a 98-byte string in release 113. So the release picks the set of codes
        // first.
        if (Type == (Is113 ? 251 : 'b'))
            return static_cast<std::int8_t>(*At);
        if (Type == (Is113 ? 252 : 'i'))
            return Load<std::int16_t>(At);
        if (Type == (Is113 ? 253 : 'l'))
            return Load<std::int32_t>(At);
        if (Type == (Is113 ? 254 : 'f'))
            return Load<float>(At);
        // Whatever matched no code above is read as eight bytes, so V must be a numeric variable.
        // Missing codes come back as the plain numbers stored.
        return Load<double>(At);
    }
    std::string Text(int R, int V) const
    {
        // Returns the full field width, with any padding bytes still in it; nothing is cut at a
        // NUL here.
        return RecordBytes[static_cast<std::size_t>(R)].substr(static_cast<std::size_t>(Offsets[static_cast<std::size_t>(V)]),
                                                                static_cast<std::size_t>(Widths[static_cast<std::size_t>(V)]));
    }
    int Find(const std::string& Name) const
    {
        for (std::size_t i = 0; i < Names.size(); ++i)
            if (Names[i] == Name)
                return static_cast<int>(i);
        // Callers must test for -1 before they use the result as V, since Number and Text index
        // with it directly.
        return -1;
    }

    template <class T> static T Load(const char* At)
    {
        T Value;
        // Fields are packed without alignment, so the bytes are copied out instead of being read
        // through a cast pointer.
        std::memcpy(&Value, At, sizeof Value);
        return Value;
    }
};

inline TStataRead ReadStata(const std::string& Name)
{
    const std::string Bytes = ReadWholeFile(Name);
    TStataRead File;
    File.Release = static_cast<unsigned char>(Bytes[0]);
    File.Variables = TStataRead::Load<std::uint16_t>(&Bytes[4]);
    File.Records = TStataRead::Load<std::int32_t>(&Bytes[6]);
    // Going through c_str() ends the text at its first NUL, which drops the padding of the fixed
    // 18-byte field.
    File.TimeStamp = Bytes.substr(91, 18).c_str();
    const int NW = File.Release >= 110 ? 33 : 9;
    const auto n = static_cast<std::size_t>(File.Variables);
    std::size_t At = 109;
    // Takes one fixed-width text at the cursor up to its NUL, but moves on by the full width, so
    // the next field starts in the right place.
    auto Cut = [&](std::size_t Width) {
        std::string Field = Bytes.substr(At, Width).c_str();
        At += Width;
        return Field;
    };
    for (std::size_t i = 0; i < n; ++i)
        File.Types.push_back(static_cast<unsigned char>(Bytes[At++]));
    for (std::size_t i = 0; i < n; ++i)
        File.Names.push_back(Cut(static_cast<std::size_t>(NW)));
    // Skips the sort list: two bytes for each variable and two for its terminator.
    At += 2 * (n + 1);
    for (std::size_t i = 0; i < n; ++i)
        File.Formats.push_back(Cut(12));
    for (std::size_t i = 0; i < n; ++i)
        File.LabelNames.push_back(Cut(static_cast<std::size_t>(NW)));
    for (std::size_t i = 0; i < n; ++i)
        File.VariableLabels.push_back(Cut(81));
    // Steps over the terminator of the expansion fields, a type byte and a length of four bytes
    // (two before release 110). This fits files that hold no such fields.
    At += File.Release >= 110 ? 5 : 3;
    // Offsets are running sums of the widths. In release 113, types 251, 253 and 10 give widths 1,
    // 4 and 10, offsets 0, 1 and 5, and a record of 15 bytes.
    int Offset = 0;
    for (unsigned char Type : File.Types) {
        int Width = 0;
        if (File.Release == 113)
            Width = Type == 251 ? 1 : Type == 252 ? 2 : Type == 253 || Type == 254 ? 4 : Type == 255 ? 8 : Type;
        else
            Width = Type == 'b' ? 1 : Type == 'i' ? 2 : Type == 'l' || Type == 'f' ? 4 : Type == 'd' ? 8 : Type - 127;
        File.Widths.push_back(Width);
        File.Offsets.push_back(Offset);
        Offset += Width;
    }
    for (int r = 0; r < File.Records; ++r, At += static_cast<std::size_t>(Offset))
        File.RecordBytes.push_back(Bytes.substr(At, static_cast<std::size_t>(Offset)));
    // Goes on while a further table header fits: 4 length bytes, the name and 3 padding bytes, 40
    // in all for a 33-byte name.
    while (At + 4 + static_cast<std::size_t>(NW) + 3 <= Bytes.size()) {
        const auto Length = TStataRead::Load<std::int32_t>(&Bytes[At]);
        const std::string LabelName = Bytes.substr(At + 4, static_cast<std::size_t>(NW)).c_str();
        // The table holds the count, the text length, Count text offsets, Count values, then the
        // texts. With Count 2 the values start at byte 16 and the texts at byte 24.
        const char* Table = &Bytes[At + 4 + static_cast<std::size_t>(NW) + 3];
        const auto Count = TStataRead::Load<std::int32_t>(Table);
        // Creates the entry even for a table without labels; a second table of the same name would
        // add to the first one's list.
        auto& Entries = File.ValueLabels[LabelName];
        for (std::int32_t k = 0; k < Count; ++k) {
            const auto TextOffset = TStataRead::Load<std::int32_t>(Table + 8 + 4 * k);
            const auto Value = TStataRead::Load<std::int32_t>(Table + 8 + 4 * (Count + k));
            Entries.emplace_back(Value, std::string(Table + 8 + 8 * Count + TextOffset));
        }
        // Length covers the table alone, so the header's bytes are added to it.
        At += 4 + static_cast<std::size_t>(NW) + 3 + static_cast<std::size_t>(Length);
    }
    return File;
}

} // namespace Testing
