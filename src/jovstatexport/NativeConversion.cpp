/*
 * Turns numbers, labels and texts into the byte blocks of the native file set and writes them
 * through a file object that tracks its own position. Value-label entries are gathered in memory
 * first, because their count stands in front of them; text blocks go to the end of the file and
 * carry their length. Both block writers return the block's start offset. None of the writers
 * reports a failed write, so the caller has to ask the file.
 */
#include "jovstatexport/NativeConversion.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iostream>

#include "core/Assert.h"
#include "fileutils/DataBuffer.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/ValueLabels.h"

namespace JovioConversion {

namespace {

// The largest count that one length byte can hold.
constexpr std::size_t MaxShortText = 255;

// Appends the value's bytes lowest first, swapping them on a big-endian host: a 16-bit 300 becomes
// 2C 01.
template <class T> void AppendLittle(std::vector<std::uint8_t>& Bytes, T Value)
{
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &Value, sizeof(T));
    if (NeedsByteSwap())
        SwapBytes(raw, sizeof(T));
    Bytes.insert(Bytes.end(), raw, raw + sizeof(T));
}

// Truncated toward zero and held to [Low, High]; NaN gives 0.
std::int64_t Truncated(double Value, double Low, double High)
{
    // NaN has to be caught first: clamp would let it through, and converting it to an integer is
    // undefined. Infinities are held to the bounds like other large values.
    if (std::isnan(Value))
        return 0;
    return static_cast<std::int64_t>(std::clamp(std::trunc(Value), Low, High));
}

// The text classes are left out, so WriteValueLabels keeps their entries even when the record has
// no number.
bool IsNumericClass(std::uint8_t Class)
{
    return Class == ClassByte || Class == ClassShort || Class == ClassLong || Class == ClassFloat || Class == ClassDouble ||
           Class == ClassDate;
}

} // namespace

// An empty write leaves the position alone. Otherwise the position advances even if the write
// failed, so an offset taken from it counts only while Failed() is false.
void TNativeFile::Write(const void* Data, std::int64_t n)
{
    if (n <= 0)
        return;
    MFile.Write(MPosition, Data, n);
    MPosition += n;
}

void TNativeFile::Write(const FileUtils::TDataBuffer& Buffer)
{
    MFile.Write(MPosition, Buffer);
    MPosition += Buffer.GetSize();
}

void CheckVersion(std::int32_t Version)
{
    if (Version < Version96) {
        std::cerr << "Illegal version of file format." << std::endl;
        Shell::_assert("false", __FILE__, __LINE__);
    }
}

std::int32_t HostByteOrder() { return std::endian::native == std::endian::little ? 1 : 0; }

bool NeedsByteSwap() { return HostByteOrder() != 1; }

void SwapBytes(void* Buffer, std::size_t n)
{
    auto* bytes = static_cast<std::uint8_t*>(Buffer);
    std::reverse(bytes, bytes + n);
}

// Reverses the bytes inside each element but keeps the elements in order: with size 4 and count 2,
// bytes 0 to 3 are reversed, then bytes 4 to 7.
void SwapEach(void* Buffer, std::size_t ElementSize, std::size_t Count)
{
    auto* bytes = static_cast<std::uint8_t*>(Buffer);
    for (std::size_t i = 0; i < Count; ++i)
        SwapBytes(bytes + i * ElementSize, ElementSize);
}

std::int32_t StorageClassSize(std::uint8_t Class)
{
    switch (Class) {
    case ClassByte:
        return 1;
    case ClassShort:
    case ClassDate:
        return 2;
    case ClassLong:
    case ClassFloat:
    case ClassLongText:
        return 4;
    case ClassDouble:
    case ClassShortText:
        return 8;
    default:
        return 0;
    }
}

std::uint8_t MeasureLevelCode(std::int32_t Level) { return Level >= 1 && Level <= 3 ? static_cast<std::uint8_t>(Level) : 0; }

std::uint16_t PackDate(std::int32_t YearMonthDay)
{
    const std::int64_t year = YearMonthDay / 10000;
    const std::int64_t month = YearMonthDay / 100 % 100;
    const std::int64_t day = YearMonthDay % 100;
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>((year - 1980) * 256 + month * 32 + day) & 0xFFFFu);
}

// Integer classes truncate and saturate instead of wrapping: for ClassByte, 300.7 gives 255 and -5
// gives 0. Text is used only by ClassShortText, which in turn ignores Value.
void AppendClassValue(std::vector<std::uint8_t>& Bytes, std::uint8_t Class, double Value, const std::string& Text)
{
    switch (Class) {
    case ClassByte:
        Bytes.push_back(static_cast<std::uint8_t>(Truncated(Value, 0, 255)));
        break;
    case ClassShort:
        AppendLittle(Bytes, static_cast<std::int16_t>(Truncated(Value, -32768, 32767)));
        break;
    case ClassLong:
        AppendLittle(Bytes, static_cast<std::int32_t>(Truncated(Value, -2147483648.0, 2147483647.0)));
        break;
    case ClassFloat:
        // Held to the float range first, so a double such as 1e300 becomes the largest float
        // rather than overflowing in the conversion.
        AppendLittle(Bytes, std::bit_cast<std::uint32_t>(static_cast<float>(
                                std::clamp(Value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)))));
        break;
    case ClassDouble:
        AppendLittle(Bytes, std::bit_cast<std::uint64_t>(Value));
        break;
    case ClassDate:
        AppendLittle(Bytes, PackDate(static_cast<std::int32_t>(Truncated(Value, -2147483648.0, 2147483647.0))));
        break;
    case ClassShortText: {
        // The field is 8 bytes wide: "AB" is followed by six zero bytes, and a longer text is cut
        // without a terminator.
        std::uint8_t raw[8] = {};
        std::memcpy(raw, Text.data(), std::min<std::size_t>(Text.size(), 8));
        Bytes.insert(Bytes.end(), raw, raw + 8);
        break;
    }
    default:
        break;
    }
}

// An entry is the value in its class, a length byte and the label. For ClassShort, value 1 with
// label "Yes" gives 01 00 03 59 65 73.
std::int64_t WriteValueLabels(TNativeFile& File, SortValueLabels& Labels, std::uint8_t Class, std::int16_t Version)
{
    CheckVersion(Version);
    const std::int64_t start = File.GetPosition();
    std::vector<std::uint8_t> entries;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < Labels.Count(); ++i) {
        const VALUE_LABEL& record = Labels.Get(static_cast<unsigned>(i));
        // A category without a number has no value a numeric column could hold.
        if (IsNumericClass(Class) && Jovstat::IsSysMiss(record.MValue))
            continue;
        AppendClassValue(entries, Class, record.MValue, record.MCode);
        const std::size_t length = std::min(record.MLabel.size(), MaxShortText);
        entries.push_back(static_cast<std::uint8_t>(length));
        entries.insert(entries.end(), record.MLabel.begin(), record.MLabel.begin() + static_cast<std::ptrdiff_t>(length));
        ++count;
    }
    // Written only now because skipped records do not count. If none remain, the block is just
    // this count of 0.
    FileUtils::TDataBuffer head(4);
    head.Write_int32(0, count);
    File.Write(head);
    File.Write(entries.data(), static_cast<std::int64_t>(entries.size()));
    return start;
}

std::int64_t WriteTextBlock(TNativeFile& File, const std::vector<std::string>& Texts, std::int16_t Identifier,
                            std::uint8_t Tag)
{
    // Returning 0 cannot be confused with a real block, since an empty file first gets its 3-byte
    // head and the first block then starts at 3.
    if (Texts.empty())
        return 0;
    File.SeekEnd();
    if (File.GetSize() == 0) {
        FileUtils::TDataBuffer head(3);
        head.Write_uint16(0, static_cast<std::uint16_t>(Identifier));
        File.Write(head);
    }
    const std::int64_t start = File.GetPosition();
    // Starts at 1 for the closing zero byte, and each text adds a newline. The texts "ab" and "c"
    // give 1 + 3 + 2 = 6; with the tag and the 4-byte length field, which are not counted, the
    // block takes 11 bytes.
    std::int64_t length = 1;
    for (const std::string& text : Texts)
        length += static_cast<std::int64_t>(text.size()) + 1;
    std::string block;
    block.reserve(static_cast<std::size_t>(length) + 5);
    block += static_cast<char>(Tag);
    std::uint8_t raw[4];
    const std::uint32_t field = static_cast<std::uint32_t>(std::min<std::int64_t>(length, 0xFFFFFFFF));
    // Shifting takes the low byte first on any host, so no swap is needed here.
    for (int b = 0; b < 4; ++b)
        raw[b] = static_cast<std::uint8_t>(field >> (8 * b));
    block.append(reinterpret_cast<const char*>(raw), 4);
    for (const std::string& text : Texts) {
        block += text;
        block += '\n';
    }
    block += '\0';
    File.Write(block.data(), static_cast<std::int64_t>(block.size()));
    return start;
}

// The text is not padded: "abc" takes 4 bytes in the file, an empty text only its zero length
// byte, and a text of 300 bytes is cut to 255.
std::uint8_t WriteShortText(TNativeFile& File, const std::string& Text)
{
    const std::uint8_t length = static_cast<std::uint8_t>(std::min(Text.size(), MaxShortText));
    File.WriteByte(length);
    File.Write(Text.data(), length);
    return length;
}

} // namespace JovioConversion
