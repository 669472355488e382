/*
 * Loads the three files of a set into strings and decodes them into plain structures that tests
 * can compare. TNativeSet::Read takes the header first, then the table of case texts, then one
 * 68-byte index record per variable, whose offsets lead back into the data file for names, labels
 * and values and into the documentation file for texts. TBytes does the decoding, with offsets
 * counted from the start of a file. A wrong fixed byte or size is recorded as a test failure and
 * reading goes on, while a read past the end of a file throws.
 */
#pragma once
// A reader of the native data-file set for the tests, written from the layout alone: the header,
// the index records, the name and label entries with the value-label block after them, every
// variable's column of values, and the documentation file's text blocks.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Testing {

// Binary mode keeps line feeds and zero bytes as they are on disk. A missing file throws, while an
// empty one gives an empty string.
inline std::string ReadBytes(const std::string& Name)
{
    std::ifstream file(Name, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + Name);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Holds a reference, not a copy, so the string must outlive it and must not be a temporary.
struct TBytes {
    const std::string& Data;
    // Reads n bytes, 1 to 8, lowest byte first. The loop starts at the last byte and shifts
    // upward: 80 25 gives 0x25, then 0x2580, which is 9600.
    std::uint64_t U(std::size_t At, int n) const
    {
        if (At + static_cast<std::size_t>(n) > Data.size())
            throw std::runtime_error("read past the end at " + std::to_string(At));
        std::uint64_t v = 0;
        for (int b = n - 1; b >= 0; --b)
            v = v << 8 | static_cast<std::uint8_t>(Data[At + static_cast<std::size_t>(b)]);
        return v;
    }
    std::int64_t S(std::size_t At, int n) const
    {
        // The value is moved to the top of 64 bits and shifted back as a signed number, which
        // copies its sign bit down. FD FF with n = 2 is 0xFFFD, shifted by 48 each way, and gives
        // -3.
        const std::uint64_t v = U(At, n);
        const int shift = 64 - 8 * n;
        return static_cast<std::int64_t>(v << shift) >> shift;
    }
    // Going through U makes the result independent of the byte order of the machine running the
    // test.
    double D(std::size_t At) const { return std::bit_cast<double>(U(At, 8)); }
    float F(std::size_t At) const { return std::bit_cast<float>(static_cast<std::uint32_t>(U(At, 4))); }
    std::string Str(std::size_t At, std::size_t n) const
    {
        if (At + n > Data.size())
            throw std::runtime_error("text past the end");
        return Data.substr(At, n);
    }
};

// Value is set for the number classes and Text for class 129. A label of a class 130 variable has
// neither, as the file stores no value before its text.
struct TNativeLabel {
    double Value = 0;
    std::string Text;  // class 129
    std::string Label;
};

// One index record together with what its offsets lead to. A column fills either Values or
// TextValues, one entry per case.
struct TNativeVariable {
    // The first two offsets point into the data file, TextsOffset into the documentation file,
    // where 0 means no texts.
    std::uint32_t DataOffset = 0, LabelOffset = 0, TextsOffset = 0;
    double Min = 0, Max = 0;
    std::uint8_t MissingKinds[3] = {};
    // Kept as raw bytes because a slot holds either a double or eight characters, depending on the
    // variable's class.
    std::string MissingBytes[3];
    std::uint8_t Type = 0, Decimals = 0, Width = 0, FormatCode = 0, ValueCol = 0, LabelCol = 0, NameLength = 0, Measure = 0;
    std::uint16_t Position = 0;
    std::uint8_t Record = 0, Flags = 0;
    std::string Name, Label;
    std::vector<TNativeLabel> Labels;
    std::vector<std::string> Texts;
    // Numbers as doubles (the raw integer or float); texts for 129 and 130.
    std::vector<double> Values;
    std::vector<std::string> TextValues;
    // Meaningful when the slot holds a number; Slot runs from 0 to 2.
    double MissingValue(int Slot) const { return std::bit_cast<double>(U64(MissingBytes[Slot])); }
    static std::uint64_t U64(const std::string& b)
    {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = v << 8 | static_cast<std::uint8_t>(b[static_cast<std::size_t>(i)]);
        return v;
    }
};

struct TNativeSet {
    std::string Data, Index, Docs;
    std::uint16_t VariableCount = 0, Version = 0;
    std::uint32_t CaseCount = 0, CaseTextOffset = 0, DatasetTextsOffset = 0;
    std::vector<std::string> DatasetTexts;
    std::vector<std::uint32_t> CaseTexts;
    std::vector<TNativeVariable> Variables;

    // Splits the block at offset At into its lines: a kind byte, a four-byte length, then lines
    // that each end in a line feed, and a closing zero that the length includes. 00 02 00 00 00 0A
    // 00 is thus one empty line. Offset 0 can mean no block because the file begins with its
    // version, not with a block.
    std::vector<std::string> TextBlock(std::uint32_t At) const
    {
        std::vector<std::string> lines;
        if (At == 0)
            return lines;
        TBytes d{Docs};
        EXPECT_EQ(d.U(At, 1), 0u) << "block kind";
        const std::uint32_t length = static_cast<std::uint32_t>(d.U(At + 1, 4));
        const std::string body = d.Str(At + 5, length);
        EXPECT_EQ(body.back(), '\0');
        std::size_t start = 0;
        // Stops before the closing zero, so that byte does not become part of a line.
        for (std::size_t i = 0; i + 1 < body.size(); ++i)
            if (body[i] == '\n') {
                lines.push_back(body.substr(start, i - start));
                start = i + 1;
            }
        // After the last line feed, start must stand on the closing zero; anything lower means
        // text without its line feed.
        EXPECT_EQ(start, body.size() - 1) << "every line ends in a line feed";
        return lines;
    }

    // Base is the path without an extension. The steps depend on each other: the header gives the
    // counts and version that the later checks and loops use.
    static TNativeSet Read(const std::string& Base)
    {
        TNativeSet set;
        set.Data = ReadBytes(Base + ".jsf");
        set.Index = ReadBytes(Base + ".ind");
        set.Docs = ReadBytes(Base + ".dkm");
        TBytes h{set.Data};
        set.VariableCount = static_cast<std::uint16_t>(h.U(0, 2));
        set.CaseCount = static_cast<std::uint32_t>(h.U(2, 4));
        set.Version = static_cast<std::uint16_t>(h.U(6, 2));
        set.CaseTextOffset = static_cast<std::uint32_t>(h.U(10, 4));
        // This byte is set from format 9600 on.
        EXPECT_EQ(h.U(14, 1), set.Version >= 9600 ? 1u : 0u);
        EXPECT_EQ(h.Str(16, 4), "JOVS");
        set.DatasetTextsOffset = static_cast<std::uint32_t>(h.U(20, 4));
        // The same 68 that is the size of an index record below.
        EXPECT_EQ(h.U(25, 1), 68u);
        if (set.Docs.size() >= 3) {
            EXPECT_EQ(TBytes{set.Docs}.U(0, 2), set.Version);
            EXPECT_EQ(set.Docs[2], '\0');
        }
        set.DatasetTexts = set.TextBlock(set.DatasetTextsOffset);
        // One four-byte entry per case, followed by a zero byte like the one that closes each
        // variable's data.
        for (std::uint32_t c = 0; c < set.CaseCount; ++c)
            set.CaseTexts.push_back(static_cast<std::uint32_t>(h.U(set.CaseTextOffset + 4 * c, 4)));
        EXPECT_EQ(h.U(set.CaseTextOffset + 4ull * set.CaseCount, 1), 0u) << "the zero byte after variable 0's block";
        EXPECT_EQ(set.Index.size(), 68u * set.VariableCount);
        TBytes x{set.Index};
        for (std::size_t n = 0; n < set.VariableCount; ++n) {
            const std::size_t r = 68 * n;
            TNativeVariable v;
            v.DataOffset = static_cast<std::uint32_t>(x.U(r, 4));
            v.LabelOffset = static_cast<std::uint32_t>(x.U(r + 4, 4));
            v.TextsOffset = static_cast<std::uint32_t>(x.U(r + 8, 4));
            v.Min = x.D(r + 12);
            v.Max = x.D(r + 20);
            for (int s = 0; s < 3; ++s) {
                v.MissingBytes[s] = x.Str(r + 28 + 8 * static_cast<std::size_t>(s), 8);
                v.MissingKinds[s] = static_cast<std::uint8_t>(x.U(r + 52 + static_cast<std::size_t>(s), 1));
            }
            v.Type = static_cast<std::uint8_t>(x.U(r + 55, 1));
            v.Decimals = static_cast<std::uint8_t>(x.U(r + 56, 1));
            v.Width = static_cast<std::uint8_t>(x.U(r + 57, 1));
            v.FormatCode = static_cast<std::uint8_t>(x.U(r + 58, 1));
            v.ValueCol = static_cast<std::uint8_t>(x.U(r + 59, 1));
            v.LabelCol = static_cast<std::uint8_t>(x.U(r + 60, 1));
            v.NameLength = static_cast<std::uint8_t>(x.U(r + 61, 1));
            v.Measure = static_cast<std::uint8_t>(x.U(r + 62, 1));
            v.Position = static_cast<std::uint16_t>(x.U(r + 63, 2));
            v.Record = static_cast<std::uint8_t>(x.U(r + 65, 1));
            v.Flags = static_cast<std::uint8_t>(x.U(r + 66, 1));
            EXPECT_EQ(x.U(r + 67, 1), 0u);
            // A zero length means that no name was stored, and Name stays empty.
            if (v.NameLength != 0) {
                // The name lies directly before the label, so it is found by going back from
                // there. NameLength includes the name's own length byte: for "t" it is 2, the byte
                // at LabelOffset - 2 is 1, and the letter follows.
                const std::size_t at = v.LabelOffset - v.NameLength;
                EXPECT_EQ(h.U(at, 1) + 1, v.NameLength);
                v.Name = h.Str(at + 1, v.NameLength - 1u);
            }
            // From here at moves through the variable's label, the four-byte count of value
            // labels, and the value labels themselves. Their sizes vary, so each can be found only
            // by passing the one before.
            std::size_t at = v.LabelOffset;
            const std::size_t labelLength = h.U(at, 1);
            v.Label = h.Str(at + 1, labelLength);
            at += 1 + labelLength;
            const std::uint32_t count = static_cast<std::uint32_t>(h.U(at, 4));
            at += 4;
            for (std::uint32_t l = 0; l < count; ++l) {
                TNativeLabel label;
                // Each value takes the width of its column's class. For class 130 nothing is read
                // and at stays put, since the label's length byte comes at once.
                switch (v.Type) {
                case 1: label.Value = static_cast<double>(h.U(at, 1)); at += 1; break;
                case 2: label.Value = static_cast<double>(h.S(at, 2)); at += 2; break;
                case 3: label.Value = static_cast<double>(h.S(at, 4)); at += 4; break;
                case 4: label.Value = h.F(at); at += 4; break;
                case 8: label.Value = h.D(at); at += 8; break;
                case 129: label.Text = h.Str(at, 8); at += 8; break;
                default: break;
                }
                const std::size_t length = h.U(at, 1);
                label.Label = h.Str(at + 1, length);
                at += 1 + length;
                v.Labels.push_back(label);
            }
            v.Texts = set.TextBlock(v.TextsOffset);
            std::size_t d = v.DataOffset;
            if (v.Type == 130) {
                // The total covers the length bytes and texts but not its own four bytes, hence
                // the d + 4 below.
                const std::uint32_t total = static_cast<std::uint32_t>(h.U(d, 4));
                std::size_t p = d + 4;
                for (std::uint32_t c = 0; c < set.CaseCount; ++c) {
                    const std::size_t length = h.U(p, 1);
                    v.TextValues.push_back(h.Str(p + 1, length));
                    p += 1 + length;
                }
                // The texts may end before the block does, so the closing zero is looked for by
                // the block's total and not where the last text ended.
                EXPECT_LE(p - d - 4, total) << "texts stay inside their block";
                EXPECT_EQ(h.U(d + 4 + total, 1), 0u);
            } else {
                // Bytes per case: 1 for class 1, 2 for classes 2 and 128, 8 for classes 8 and 129,
                // and 4 for the rest, such as 3 and 4.
                const int w = v.Type == 1 ? 1 : v.Type == 2 || v.Type == 128 ? 2 : v.Type == 8 || v.Type == 129 ? 8 : 4;
                for (std::uint32_t c = 0; c < set.CaseCount; ++c, d += static_cast<std::size_t>(w)) {
                    // A class without a branch here, such as 128, is stepped over by its width and
                    // leaves no values.
                    switch (v.Type) {
                    case 1: v.Values.push_back(static_cast<double>(h.U(d, 1))); break;
                    case 2: v.Values.push_back(static_cast<double>(h.S(d, 2))); break;
                    case 3: v.Values.push_back(static_cast<double>(h.S(d, 4))); break;
                    case 4: v.Values.push_back(h.F(d)); break;
                    case 8: v.Values.push_back(h.D(d)); break;
                    case 129: v.TextValues.push_back(h.Str(d, 8)); break;
                    default: break;
                    }
                }
                // The loop has moved d just past the last case, so this also checks the width
                // chosen above.
                EXPECT_EQ(h.U(d, 1), 0u) << "the zero byte after a data block";
            }
            set.Variables.push_back(std::move(v));
        }
        return set;
    }
};

} // namespace Testing
