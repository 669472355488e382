/*
 * Holds a run of bytes in memory and reads or writes typed fields at byte offsets in it, with
 * multi-byte numbers stored low byte first whatever the machine's own order. A buffer starts out
 * zeroed or filled from a file; after that the field methods touch memory alone, and changes reach
 * a file through WriteToFile. Writers of integers test the value's range and string methods the
 * count, then the field's position and end are tested, and only then are bytes accessed. The size
 * is at least 1 and can change later through SetSize.
 */
#include "fileutils/DataBuffer.h"

#include <algorithm>
#include <cstring>

#include "core/Assert.h"
#include "core/LittleEndian.h"
#include "core/ToString.h"
#include "fileutils/File.h"

namespace FileUtils {

// Data holds exactly Size bytes. The bounds tests look at Size alone, so the two must change
// together.
class TDataBufferImpl {
public:
    std::int32_t Size = 0;
    // Offset in the file, used when WriteToFile is given no position. The Position parameter of
    // the field methods is something else: an offset from the start of Data.
    std::int64_t Position = 0;
    std::unique_ptr<std::uint8_t[]> Data;
};

namespace {

// Reports a failed test with its own condition text; the message is built only on failure.
#define BUFFER_TEST(test, text, message, function) \
    ((test) ? (void)0 : ::Shell::InvariantTest((text), (message), (function), __FILE__, __LINE__))

using TypeConversion::ToString;

const char* const PastEnd = "Tried to go past end of data buffer.";

std::string SizeMessage(std::int64_t Size)
{
    return "Size(" + ToString(Size) + ") out of bounds.";
}

std::string PositionMessage(std::int64_t Position)
{
    return "Position(" + ToString(Position) + ") out of bounds.";
}

std::string RangeMessage(std::int64_t Value, const char* TypeName)
{
    return "Tried to write a value(" + ToString(Value) + ") that is out of range for " + TypeName + ".";
}

// make_unique value-initialises the array, which is what sets the bytes to 0. Callers test Size
// first, since a negative one would turn into a huge count in the cast.
std::unique_ptr<std::uint8_t[]> ZeroedArray(std::int32_t Size)
{
    return std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(Size));
}

} // namespace

// The position test, then the end test, for a field of Width bytes.
#define FIELD_TEST(Width, EndText, Function)                                                             \
    do {                                                                                                 \
        BUFFER_TEST(Position >= 0, "Position>=0", PositionMessage(Position), Function);                 \
        BUFFER_TEST(Position < MImpl->Size, "Position<MImpl->Size", PositionMessage(Position), Function); \
        BUFFER_TEST(std::int64_t(Position) + (Width) <= MImpl->Size, EndText, PastEnd, Function);        \
    } while (false)

// The count test before the field tests of a string member.
#define STRING_TEST(Bytes, EndText, Function)                                  \
    do {                                                                       \
        BUFFER_TEST(n >= 1, "n>=1", SizeMessage(n), Function);                 \
        FIELD_TEST(Bytes, EndText, Function);                                  \
    } while (false)

TDataBuffer::TDataBuffer(TFile& File, std::int64_t Position, std::int32_t Size)
    : MImpl(std::make_unique<TDataBufferImpl>())
{
    BUFFER_TEST(Size >= 1, "Size>=1", SizeMessage(Size), "TDataBuffer::TDataBuffer");
    MImpl->Size = Size;
    MImpl->Position = Position;
    MImpl->Data = ZeroedArray(Size);
    File.Read(Position, MImpl->Data.get(), Size);
}

// The file position is 0, so WriteToFile without a position writes at the start of the file.
TDataBuffer::TDataBuffer(std::int32_t Size) : TDataBuffer(std::int64_t(0), Size) {}

TDataBuffer::TDataBuffer(std::int64_t Position, std::int32_t Size) : MImpl(std::make_unique<TDataBufferImpl>())
{
    BUFFER_TEST(Size >= 1, "Size>=1", SizeMessage(Size), "TDataBuffer::TDataBuffer");
    MImpl->Size = Size;
    MImpl->Position = Position;
    MImpl->Data = ZeroedArray(Size);
}

// Defined here because deleting the implementation needs its complete type.
TDataBuffer::~TDataBuffer() = default;

// Keeps the leading bytes that fit both sizes and leaves the file position alone. Growing from 4
// to 6 keeps 4 bytes and adds two zeros; shrinking from 6 to 4 drops the last two.
void TDataBuffer::SetSize(std::int32_t Size)
{
    BUFFER_TEST(Size >= 1, "Size>=1", SizeMessage(Size), "TDataBuffer::SetSize");
    if (Size == MImpl->Size)
        return;
    // The new array is allocated before the old one is released, so a failed allocation leaves the
    // buffer as it was.
    auto data = ZeroedArray(Size);
    std::memcpy(data.get(), MImpl->Data.get(), static_cast<std::size_t>(std::min(Size, MImpl->Size)));
    MImpl->Data = std::move(data);
    MImpl->Size = Size;
}

std::int32_t TDataBuffer::GetSize() const
{
    return MImpl->Size;
}

// Lets a caller ask about a range without a failed test being reported. An empty range is accepted
// even at the very end, where Position equals the size.
bool TDataBuffer::HasRange(std::int64_t Position, std::int64_t Count) const
{
    // Subtracting avoids the overflow that Position + Count could have with large values. With
    // size 10 and position 8, a count of 2 passes and 3 does not.
    return Position >= 0 && Count >= 0 && Position <= MImpl->Size && Count <= MImpl->Size - Position;
}

// The test macros use the names Position, MImpl and, for strings, n straight from the enclosing
// method, so these parameters can't be renamed on their own. The end is summed in 64 bits, so a
// position near INT32_MAX can't wrap round and pass.
void TDataBuffer::WriteBool(std::int32_t Position, bool Value)
{
    FIELD_TEST(1, "Position+(int)sizeof(int8)<=MImpl->Size", "TDataBuffer::WriteBool");
    MImpl->Data[Position] = Value ? 1 : 0;
}

// Any non-zero byte reads as true, not just the 1 that WriteBool stores.
bool TDataBuffer::ReadBool(std::int32_t Position) const
{
    FIELD_TEST(1, "Position+(int)sizeof(int8)<=MImpl->Size", "TDataBuffer::ReadBool");
    return MImpl->Data[Position] != 0;
}

// Value is wider than the field so that an unsuitable number reaches the range test instead of
// being cut down at the call: 300 would otherwise arrive as 44.
void TDataBuffer::Write_uint8(std::int32_t Position, std::int64_t Value)
{
    BUFFER_TEST(Value >= 0 && Value <= 0xFF, "CanAssign(uint8(),Value)", RangeMessage(Value, "uint8"),
                "TDataBuffer::Write_uint8");
    FIELD_TEST(1, "Position+(int)sizeof(uint8)<=MImpl->Size", "TDataBuffer::Write_uint8");
    MImpl->Data[Position] = static_cast<std::uint8_t>(Value);
}

std::uint8_t TDataBuffer::Read_uint8(std::int32_t Position) const
{
    FIELD_TEST(1, "Position+(int)sizeof(uint8)<=MImpl->Size", "TDataBuffer::Read_uint8");
    return MImpl->Data[Position];
}

void TDataBuffer::Write_uint16(std::int32_t Position, std::int64_t Value)
{
    BUFFER_TEST(Value >= 0 && Value <= 0xFFFF, "CanAssign(uint16(),Value)", RangeMessage(Value, "uint16"),
                "TDataBuffer::Write_uint16");
    FIELD_TEST(2, "Position+(int)sizeof(uint16)<=MImpl->Size", "TDataBuffer::Write_uint16");
    Utils::StoreLE(&MImpl->Data[Position], static_cast<std::uint64_t>(Value), 2);
}

std::uint16_t TDataBuffer::Read_uint16(std::int32_t Position) const
{
    FIELD_TEST(2, "Position+(int)sizeof(uint16)<=MImpl->Size", "TDataBuffer::Read_uint16");
    return static_cast<std::uint16_t>(Utils::LoadLE(&MImpl->Data[Position], 2));
}

// Bytes 01 02 03 give 0x030201; the top byte of the result is 0.
std::uint32_t TDataBuffer::Read_uint24(std::int32_t Position) const
{
    FIELD_TEST(3, "Position+3<=MImpl->Size", "TDataBuffer::Read_uint24");
    return static_cast<std::uint32_t>(Utils::LoadLE(&MImpl->Data[Position], 3));
}

void TDataBuffer::Write_int32(std::int32_t Position, std::int64_t Value)
{
    BUFFER_TEST(Value >= INT32_MIN && Value <= INT32_MAX, "CanAssign(int32(),Value)",
                RangeMessage(Value, "int32"), "TDataBuffer::Write_int32");
    FIELD_TEST(4, "Position+(int)sizeof(int32)<=MImpl->Size", "TDataBuffer::Write_int32");
    // Going through uint32 keeps sign extension out of the upper half of the 64-bit argument: -2
    // becomes 0xFFFFFFFE, stored as FE FF FF FF.
    Utils::StoreLE(&MImpl->Data[Position], static_cast<std::uint32_t>(static_cast<std::int32_t>(Value)), 4);
}

std::int32_t TDataBuffer::Read_int32(std::int32_t Position) const
{
    FIELD_TEST(4, "Position+(int)sizeof(int32)<=MImpl->Size", "TDataBuffer::Read_int32");
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Utils::LoadLE(&MImpl->Data[Position], 4)));
}

void TDataBuffer::Write_uint32(std::int32_t Position, std::int64_t Value)
{
    BUFFER_TEST(Value >= 0 && Value <= INT64_C(0xFFFFFFFF), "Value>=0&&Value<=Max<uint32>()",
                RangeMessage(Value, "uint32"), "TDataBuffer::Write_uint32");
    FIELD_TEST(4, "Position+(int)sizeof(uint32)<=MImpl->Size", "TDataBuffer::Write_uint32");
    Utils::StoreLE(&MImpl->Data[Position], static_cast<std::uint64_t>(Value), 4);
}

std::uint32_t TDataBuffer::Read_uint32(std::int32_t Position) const
{
    FIELD_TEST(4, "Position+(int)sizeof(uint32)<=MImpl->Size", "TDataBuffer::Read_uint32");
    return static_cast<std::uint32_t>(Utils::LoadLE(&MImpl->Data[Position], 4));
}

// The largest value is 2^40 - 1, so the signed result is never negative.
std::int64_t TDataBuffer::Read_uint40(std::int32_t Position) const
{
    FIELD_TEST(5, "Position+5<=MImpl->Size", "TDataBuffer::Read_uint40");
    return static_cast<std::int64_t>(Utils::LoadLE(&MImpl->Data[Position], 5));
}

void TDataBuffer::Write_uint48(std::int32_t Position, std::int64_t Value)
{
    BUFFER_TEST(Value >= 0 && Value <= INT64_C(0xFFFFFFFFFFFF), "Value>=0&&Value<=Max<uint48>()",
                RangeMessage(Value, "uint48"), "TDataBuffer::Write_uint48");
    FIELD_TEST(6, "Position+6<=MImpl->Size", "TDataBuffer::Write_uint48");
    Utils::StoreLE(&MImpl->Data[Position], static_cast<std::uint64_t>(Value), 6);
}

std::int64_t TDataBuffer::Read_uint48(std::int32_t Position) const
{
    FIELD_TEST(6, "Position+6<=MImpl->Size", "TDataBuffer::Read_uint48");
    return static_cast<std::int64_t>(Utils::LoadLE(&MImpl->Data[Position], 6));
}

// All 64 bits are used, so a set top bit gives a negative number here and a large positive one in
// Read_uint64.
std::int64_t TDataBuffer::Read_int64(std::int32_t Position) const
{
    FIELD_TEST(8, "Position+(int)sizeof(int64)<=MImpl->Size", "TDataBuffer::Read_int64");
    return static_cast<std::int64_t>(Utils::LoadLE(&MImpl->Data[Position], 8));
}

std::uint64_t TDataBuffer::Read_uint64(std::int32_t Position) const
{
    FIELD_TEST(8, "Position+(int)sizeof(uint64)<=MImpl->Size", "TDataBuffer::Read_uint64");
    return Utils::LoadLE(&MImpl->Data[Position], 8);
}

void TDataBuffer::Write_float8(std::int32_t Position, double Value)
{
    FIELD_TEST(8, "Position+(int)sizeof(double)<=MImpl->Size", "TDataBuffer::Write_float8");
    std::uint64_t bits;
    // Copies the bit pattern, not the numeric value, so that the double can be stored byte by byte
    // like an integer.
    std::memcpy(&bits, &Value, sizeof bits);
    Utils::StoreLE(&MImpl->Data[Position], bits, 8);
}

double TDataBuffer::Read_float8(std::int32_t Position) const
{
    FIELD_TEST(8, "Position+(int)sizeof(double)<=MImpl->Size", "TDataBuffer::Read_float8");
    const std::uint64_t bits = Utils::LoadLE(&MImpl->Data[Position], 8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Fills the whole field of n bytes: "abc" in 5 bytes is followed by two zeros, leaving nothing of
// an older, longer text. "abcdef" in 4 bytes is cut to "abcd" with no terminating zero, which
// ReadCStr accepts.
void TDataBuffer::WriteCStr(std::int32_t Position, std::int32_t n, const std::string& Text)
{
    STRING_TEST(n, "Position+n<=MImpl->Size", "TDataBuffer::WriteCStr");
    std::uint8_t* field = &MImpl->Data[Position];
    std::memset(field, 0, static_cast<std::size_t>(n));
    std::memcpy(field, Text.data(), std::min(static_cast<std::size_t>(n), Text.size()));
}

std::string TDataBuffer::ReadCStr(std::int32_t Position, std::int32_t n) const
{
    STRING_TEST(n, "Position+n<=MImpl->Size", "TDataBuffer::ReadCStr");
    const char* field = reinterpret_cast<const char*>(&MImpl->Data[Position]);
    // The search is limited to n bytes because a full field has no terminator; the text then takes
    // all n.
    const char* end = static_cast<const char*>(std::memchr(field, 0, static_cast<std::size_t>(n)));
    return std::string(field, end ? end : field + n);
}

// Here n counts 16-bit units, so the field takes 2 * n bytes. Reading stops at the first zero unit
// or after n units.
std::u16string TDataBuffer::ReadWCStr(std::int32_t Position, std::int32_t n) const
{
    // Widened before doubling, since n * 2 could overflow 32 bits. Once the test has passed, the
    // offsets in the loop fit as well.
    STRING_TEST(std::int64_t(n) * 2, "Position+n*2<=MImpl->Size", "TDataBuffer::ReadWCStr");
    std::u16string text;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto unit = static_cast<char16_t>(Utils::LoadLE(&MImpl->Data[Position + 2 * i], 2));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

bool TDataBuffer::WriteToFile(TFile& File) const
{
    return File.Write(MImpl->Position, MImpl->Data.get(), MImpl->Size);
}

// Writes the whole buffer at the given place; the stored file position stays unchanged for later
// calls.
bool TDataBuffer::WriteToFile(TFile& File, std::int64_t Position) const
{
    return File.Write(Position, MImpl->Data.get(), MImpl->Size);
}

// Writes only the first Size bytes, without shrinking the buffer.
bool TDataBuffer::WriteToFile(TFile& File, std::int64_t Position, std::int64_t Size) const
{
    BUFFER_TEST(Size <= MImpl->Size, "Size<=MImpl->Size", "", "TDataBuffer::WriteToFile");
    return File.Write(Position, MImpl->Data.get(), Size);
}

} // namespace FileUtils
