/*
 * Checks how TDataBuffer lays numbers and strings out in bytes, which positions and sizes it
 * refuses, and how it exchanges its content with a TFile. Most tests write through one member and
 * then compare the whole content, fetched by Bytes, so a stray write beside the intended bytes
 * shows up too. Refusals are internal errors: InternalErrorText gives the message alone,
 * InternalErrorReport also the failed condition and the function. The file test is different,
 * since a read past the end of the file raises EFileError.
 */
#include "fileutils/DataBuffer.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#include "fileutils/File.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/fileutils/ByteFiles.h"

using FileUtils::TDataBuffer;
using FileUtils::TFile;
using Testing::InternalErrorReport;
using Testing::InternalErrorText;

namespace {

// Goes through GetSize and Read_uint8, so a fault in either of these makes nearly all tests here
// fail together.
std::vector<unsigned char> Bytes(const TDataBuffer& Buffer)
{
    std::vector<unsigned char> bytes;
    for (std::int32_t k = 0; k < Buffer.GetSize(); ++k)
        bytes.push_back(Buffer.Read_uint8(k));
    return bytes;
}

using UC = std::vector<unsigned char>;

} // namespace

TEST(DataBufferTest, NumbersAreStoredLeastSignificantByteFirst)
{
    TDataBuffer buffer(8);
    // 4660 is 0x1234, so the low byte 0x34 comes first and 0x12 second.
    buffer.Write_uint16(0, 4660);
    EXPECT_EQ(UC({0x34, 0x12, 0, 0, 0, 0, 0, 0}), Bytes(buffer));
    EXPECT_EQ(4660, buffer.Read_uint16(0));

    // In two's complement -2 is 0xFFFFFFFE; bytes 4 to 7 must stay zero.
    buffer.Write_int32(0, -2);
    EXPECT_EQ(UC({0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), Bytes(buffer));
    EXPECT_EQ(-2, buffer.Read_int32(0));

    // The largest 32-bit value, written to the upper half, must come back unsigned and not as -1.
    buffer.Write_uint32(4, 4294967295);
    EXPECT_EQ(4294967295u, buffer.Read_uint32(4));

    // Six bytes fill positions 0 to 5, so 6 and 7 are written one by one to give each of the eight
    // bytes its own value.
    buffer.Write_uint48(0, 0x060504030201);
    buffer.Write_uint8(6, 7);
    buffer.Write_uint8(7, 0x88);
    EXPECT_EQ(UC({1, 2, 3, 4, 5, 6, 7, 0x88}), Bytes(buffer));
    EXPECT_EQ(0x060504030201, buffer.Read_uint48(0));
    // The narrower reads start at the same position and take only the lowest bytes: three of them
    // give 0x030201, five give 0x0504030201.
    EXPECT_EQ(0x030201u, buffer.Read_uint24(0));
    EXPECT_EQ(0x0504030201, buffer.Read_uint40(0));
    EXPECT_EQ(0x8807060504030201u, buffer.Read_uint64(0));
    // The top byte 0x88 has its highest bit set, so the same eight bytes are a negative number
    // when read as signed.
    EXPECT_EQ(static_cast<std::int64_t>(0x8807060504030201u), buffer.Read_int64(0));

    // 1.5 is 0x3FF8000000000000 as an IEEE 754 double, which leaves the six low bytes zero.
    buffer.Write_float8(0, 1.5);
    EXPECT_EQ(UC({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), Bytes(buffer));
    EXPECT_EQ(1.5, buffer.Read_float8(0));
}

TEST(DataBufferTest, BooleansAndTheWidestValues)
{
    TDataBuffer buffer(6);
    buffer.WriteBool(0, true);
    buffer.WriteBool(1, false);
    // Stores a raw 2 to show that ReadBool takes a nonzero byte as true, while WriteBool stores
    // exactly 1.
    buffer.Write_uint8(2, 2);
    EXPECT_EQ(1, buffer.Read_uint8(0));
    EXPECT_FALSE(buffer.ReadBool(1));
    EXPECT_TRUE(buffer.ReadBool(2));

    // 281474976710655 is 2^48 - 1, the largest value for six bytes, and it fills this buffer to
    // its last byte.
    buffer.Write_uint48(0, 281474976710655);
    EXPECT_EQ(UC(6, 0xFF), Bytes(buffer));
    EXPECT_EQ(281474976710655, buffer.Read_uint48(0));

    buffer.Write_int32(0, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(std::numeric_limits<std::int32_t>::min(), buffer.Read_int32(0));
}

TEST(DataBufferTest, ValuesOutOfRangeAreInternalErrors)
{
    struct TCase {
        const char* Type;
        std::function<void(TDataBuffer&, std::int64_t)> Write;
        std::int64_t Value;
    };
    // The wrappers take 64 bits so that the value reaches the member unchanged; narrowed here, 256
    // would arrive as a valid 0.
    const auto uint8 = [](TDataBuffer& B, std::int64_t V) { B.Write_uint8(0, V); };
    const auto uint16 = [](TDataBuffer& B, std::int64_t V) { B.Write_uint16(0, V); };
    const auto int32 = [](TDataBuffer& B, std::int64_t V) { B.Write_int32(0, V); };
    const auto uint32 = [](TDataBuffer& B, std::int64_t V) { B.Write_uint32(0, V); };
    const auto uint48 = [](TDataBuffer& B, std::int64_t V) { B.Write_uint48(0, V); };
    // Each value lies just outside its type: 256 is 2^8, 2147483648 is 2^31, 281474976710656 is
    // 2^48, and the negative ones are one below the minimum.
    const TCase cases[] = {
        {"uint8", uint8, 256},           {"uint8", uint8, -1},
        {"uint16", uint16, 65536},       {"uint16", uint16, -1},
        {"int32", int32, 2147483648},    {"int32", int32, -2147483649},
        {"uint32", uint32, 4294967296},  {"uint32", uint32, -1},
        {"uint48", uint48, 281474976710656}, {"uint48", uint48, -1},
    };
    for (const TCase& c : cases) {
        TDataBuffer buffer(8);
        EXPECT_EQ("Tried to write a value(" + std::to_string(c.Value) + ") that is out of range for " + c.Type + ".",
                  InternalErrorText([&] { c.Write(buffer, c.Value); }))
            << c.Type << " " << c.Value;
        EXPECT_EQ(UC(8, 0), Bytes(buffer)) << "nothing is stored";
    }
    TDataBuffer buffer(8);
    // The report also quotes the failed condition, which the message text alone does not contain.
    EXPECT_NE(std::string::npos, InternalErrorReport([&] { buffer.Write_uint16(0, 70000); })
                                     .find("Invariant test failed: CanAssign(uint16(),Value)\n"));
}

TEST(DataBufferTest, EveryMemberTestsPositionThenEnd)
{
    TDataBuffer buffer(4);
    // Position 0 plus four bytes ends exactly at the size of 4, which is allowed; one position
    // further, the end would be 5.
    EXPECT_EQ("", InternalErrorText([&] { buffer.Read_uint32(0); }));

    const std::string report = InternalErrorReport([&] { buffer.Read_uint32(1); });
    // The report ends in a line number. Cutting it after its last space keeps the test valid when
    // DataBuffer.cpp shifts.
    EXPECT_EQ("Invariant test failed: Position+(int)sizeof(uint32)<=MImpl->Size\n"
              "Tried to go past end of data buffer.\n"
              "Function=TDataBuffer::Read_uint32 in file DataBuffer.cpp at line ",
              report.substr(0, report.rfind(' ') + 1));

    // Members of different widths share one signature, so the same bad positions can be tried on
    // each of them.
    const std::vector<std::function<void(std::int32_t)>> members = {
        [&](std::int32_t P) { buffer.WriteBool(P, true); },
        [&](std::int32_t P) { buffer.ReadBool(P); },
        [&](std::int32_t P) { buffer.Write_uint8(P, 1); },
        [&](std::int32_t P) { buffer.Read_uint8(P); },
        [&](std::int32_t P) { buffer.Write_uint16(P, 1); },
        [&](std::int32_t P) { buffer.Read_uint16(P); },
        [&](std::int32_t P) { buffer.Read_uint24(P); },
        [&](std::int32_t P) { buffer.Write_int32(P, 1); },
        [&](std::int32_t P) { buffer.Read_int32(P); },
        [&](std::int32_t P) { buffer.Write_uint32(P, 1); },
        [&](std::int32_t P) { buffer.Read_uint32(P); },
        [&](std::int32_t P) { buffer.Read_uint40(P); },
        [&](std::int32_t P) { buffer.Write_uint48(P, 1); },
        [&](std::int32_t P) { buffer.Read_uint48(P); },
        [&](std::int32_t P) { buffer.Read_int64(P); },
        [&](std::int32_t P) { buffer.Read_uint64(P); },
        [&](std::int32_t P) { buffer.Write_float8(P, 1); },
        [&](std::int32_t P) { buffer.Read_float8(P); },
        [&](std::int32_t P) { buffer.WriteCStr(P, 1, "x"); },
        [&](std::int32_t P) { buffer.ReadCStr(P, 1); },
        [&](std::int32_t P) { buffer.ReadWCStr(P, 1); },
    };
    for (std::size_t k = 0; k < members.size(); ++k) {
        // At position 4 the end test would fail as well, so this message shows that the position
        // is tested first.
        EXPECT_EQ("Position(4) out of bounds.", InternalErrorText([&] { members[k](4); })) << "member " << k;
        EXPECT_EQ("Position(-1) out of bounds.", InternalErrorText([&] { members[k](-1); })) << "member " << k;
        // Adding a width to the largest int32 would overflow, so the position has to be refused
        // before the sum is formed.
        EXPECT_EQ("Position(2147483647) out of bounds.",
                  InternalErrorText([&] { members[k](std::numeric_limits<std::int32_t>::max()); }))
            << "member " << k;
    }
    // Widths beyond the last byte, whatever the member's width.
    EXPECT_EQ("Tried to go past end of data buffer.", InternalErrorText([&] { buffer.Read_uint64(3); }));
    EXPECT_EQ("Tried to go past end of data buffer.", InternalErrorText([&] { buffer.Read_uint24(2); }));
    // The count is in two-byte units: 2 + 2 * 2 = 6 is past the end at 4.
    EXPECT_EQ("Tried to go past end of data buffer.", InternalErrorText([&] { buffer.ReadWCStr(2, 2); }));
    EXPECT_EQ("Size(0) out of bounds.", InternalErrorText([&] { buffer.ReadCStr(0, 0); }));
}

TEST(DataBufferTest, RangeTestForCallersReadingFileContent)
{
    TDataBuffer buffer(10);
    EXPECT_TRUE(buffer.HasRange(0, 10));
    // An empty range may start right at the end, but not one byte beyond it, as the case with 11
    // shows.
    EXPECT_TRUE(buffer.HasRange(10, 0));
    EXPECT_TRUE(buffer.HasRange(4, 6));
    EXPECT_FALSE(buffer.HasRange(4, 7));
    EXPECT_FALSE(buffer.HasRange(-1, 1));
    EXPECT_FALSE(buffer.HasRange(0, -1));
    EXPECT_FALSE(buffer.HasRange(11, 0));
    // 5 plus the largest int64 does not fit in 64 bits, so the answer must not come from a wrapped
    // sum.
    EXPECT_FALSE(buffer.HasRange(5, std::numeric_limits<std::int64_t>::max()));
    EXPECT_FALSE(buffer.HasRange(std::numeric_limits<std::int64_t>::max(), 1));
}

TEST(DataBufferTest, FixedWidthStrings)
{
    TDataBuffer buffer(4);
    // Fills the buffer with ones first, so that the zeros below can only come from the padding of
    // the empty string.
    buffer.Write_uint32(0, 0xFFFFFFFF);
    buffer.WriteCStr(0, 4, "");
    EXPECT_EQ(UC(4, 0), Bytes(buffer));

    // Five characters in a width of four are cut, and no terminating zero is stored; reading must
    // then stop at the width.
    buffer.WriteCStr(0, 4, "abcde");
    EXPECT_EQ(UC({'a', 'b', 'c', 'd'}), Bytes(buffer));
    EXPECT_EQ("abcd", buffer.ReadCStr(0, 4));

    // Writing "ab" zeroes bytes 2 and 3. The 'z' put into byte 3 lies behind that zero, so a read
    // of the full width still ends after "ab".
    buffer.WriteCStr(0, 4, "ab");
    buffer.Write_uint8(3, 'z');
    EXPECT_EQ("ab", buffer.ReadCStr(0, 4));
    EXPECT_EQ("z", buffer.ReadCStr(3, 1));

    TDataBuffer wide(8);
    // Two-byte units, low byte first: 0x3B, 0x04 is U+043B. The zero unit at bytes 4 and 5 ends
    // the string before 'C'.
    const unsigned char units[] = {'A', 0, 0x3B, 0x04, 0, 0, 'C', 0};
    for (int k = 0; k < 8; ++k)
        wide.Write_uint8(k, units[k]);
    EXPECT_EQ(u"A\u043B", wide.ReadWCStr(0, 4));
    // The position counts bytes and the length counts units, so the fourth unit is at 6.
    EXPECT_EQ(u"C", wide.ReadWCStr(6, 1));
}

TEST(DataBufferTest, SetSizeKeepsTheFirstBytes)
{
    TDataBuffer buffer(3);
    buffer.WriteCStr(0, 3, "abc");
    buffer.SetSize(3);
    EXPECT_EQ(UC({'a', 'b', 'c'}), Bytes(buffer));
    // Bytes gained by growing are zero.
    buffer.SetSize(5);
    EXPECT_EQ(UC({'a', 'b', 'c', 0, 0}), Bytes(buffer));
    buffer.SetSize(2);
    EXPECT_EQ(UC({'a', 'b'}), Bytes(buffer));
    EXPECT_EQ("Size(0) out of bounds.", InternalErrorText([&] { buffer.SetSize(0); }));
    // The refused size has left the buffer as it was.
    EXPECT_EQ(2, buffer.GetSize());
    EXPECT_EQ("Size(-3) out of bounds.", InternalErrorText([] { TDataBuffer(-3); }));
    EXPECT_EQ("Size(0) out of bounds.", InternalErrorText([] { TDataBuffer(std::int64_t(100), 0); }));
}

TEST(DataBufferTest, ReadsAndWritesFiles)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "data.bin";
    Testing::WriteBytes(name, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    TFile file(name, TFile::READWRITE, TFile::SHARE_NONE);

    // Takes four bytes from file position 6. From position 8 the same four would end at 12, past
    // the ten bytes of the file, and the constructor throws.
    TDataBuffer read(file, 6, 4);
    EXPECT_EQ(UC({3, 2, 1, 0}), Bytes(read));
    EXPECT_THROW(TDataBuffer(file, 8, 4), FileUtils::EFileError);

    TDataBuffer own(std::int64_t(2), 3);
    own.WriteCStr(0, 3, "xyz");
    // Without a position the bytes go to the buffer's own one, 2 here; the other forms name the
    // position, and the last one also how many bytes to write.
    EXPECT_TRUE(own.WriteToFile(file));
    EXPECT_TRUE(own.WriteToFile(file, 7));
    EXPECT_TRUE(own.WriteToFile(file, 0, 1));
    // Writing the full size of 3 is allowed and replaces bytes 0 to 2, so of the first write only
    // 'y' and 'z' at 3 and 4 remain.
    EXPECT_EQ("", InternalErrorReport([&] { own.WriteToFile(file, 0, 3); }));
    EXPECT_EQ(0u, InternalErrorReport([&] { own.WriteToFile(file, 0, 4); })
                      .find("Invariant test failed: Size<=MImpl->Size\n\nFunction=TDataBuffer::WriteToFile "));
    // TFile may still hold written bytes in memory, and ReadBytes opens the file separately.
    file.Flush();
    // At its own position 2, at 7, then its first byte and all of it at 0.
    EXPECT_EQ(UC({'x', 'y', 'z', 'y', 'z', 4, 3, 'x', 'y', 'z'}), Testing::ReadBytes(name));
}
