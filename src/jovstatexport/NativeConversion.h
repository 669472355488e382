#pragma once
// The building blocks of the native data-file set: byte order, storage classes and their sizes,
// the value-label block, the text block, short length-prefixed texts and packed dates. Every
// multi-byte number leaves little-endian, whatever the host.
//
// TNativeFile is the file these blocks go into: written beside its target, with a current
// position, and put in place only after a checked close. A failed write marks it failed (the
// temporary file is gone at once) and later writes do nothing, so a writer checks Failed() once
// per step instead of after every field.
#include <cstdint>
#include <string>
#include <vector>

#include "jovstatexport/impl/RandomAccessOutput.h"

class SortValueLabels;

namespace FileUtils {
class TDataBuffer;
}

namespace JovioConversion {

enum TStorageClass : std::uint8_t {
    ClassByte = 1,
    ClassShort = 2,
    ClassLong = 3,
    ClassFloat = 4,
    ClassDouble = 8,
    ClassDate = 128,
    ClassShortText = 129,
    ClassLongText = 130
};

// The lowest format version these blocks are written for.
constexpr std::int32_t Version96 = 9600;

class TNativeFile {
public:
    explicit TNativeFile(std::string Target) : MFile(std::move(Target)) {}

    // 0, or 34, 35, 36 (see TRandomAccessOutput).
    int Create() { return MFile.Create(); }
    bool Failed() const { return MFile.Failed() || !MFile.IsOpen(); }
    // Whether a write, the sync or the rename failed, and that failure's export code.
    bool WriteFailed() const { return MFile.Failed(); }
    std::int32_t FailureCode() const { return MFile.FailureCode(); }

    std::int64_t GetPosition() const { return MPosition; }
    void SetPosition(std::int64_t Position) { MPosition = Position; }
    void SeekEnd() { MPosition = GetSize(); }
    std::int64_t GetSize() const { return MFile.GetSize(); }

    // At the current position, which then moves past the bytes.
    void Write(const void* Data, std::int64_t n);
    void Write(const FileUtils::TDataBuffer& Buffer);
    void WriteByte(std::uint8_t Value) { Write(&Value, 1); }
    // False when the bytes are not there.
    bool Read(std::int64_t Position, void* Data, std::int64_t n) { return MFile.Read(Position, Data, n); }

    bool Finish() { return MFile.Finish(); }
    bool Publish() { return MFile.Publish(); }
    void Remove() { MFile.Remove(); }
    const std::string& GetTarget() const { return MFile.GetTarget(); }

private:
    JovstatExportImpl::TRandomAccessOutput MFile;
    std::int64_t MPosition = 0;
};

// A version below 9600 has none of these blocks: asking for one is an internal error.
void CheckVersion(std::int32_t Version);

// The host's byte-order code: 1 for little-endian.
std::int32_t HostByteOrder();
bool NeedsByteSwap();
void SwapBytes(void* Buffer, std::size_t n);
void SwapEach(void* Buffer, std::size_t ElementSize, std::size_t Count);

// 1, 2, 4, 4, 8, 2, 8, 4 for the classes above; 0 for any other.
std::int32_t StorageClassSize(std::uint8_t Class);
// Levels 1 to 3 unchanged, anything else 0.
std::uint8_t MeasureLevelCode(std::int32_t Level);

// Writes the value-label block at the file's current position and returns that position. A
// version below 9600 is an internal error.
std::int64_t WriteValueLabels(TNativeFile& File, SortValueLabels& Labels, std::uint8_t Class, std::int16_t Version);
// Appends a text block at the end of the file (an empty file first gets the identifier and a 0
// byte); returns its position, or 0 for an empty list, which writes nothing.
std::int64_t WriteTextBlock(TNativeFile& File, const std::vector<std::string>& Texts, std::int16_t Identifier,
                            std::uint8_t Tag);
// A length byte, then at most 255 bytes of the text; returns the length byte.
std::uint8_t WriteShortText(TNativeFile& File, const std::string& Text);
// (year - 1980) * 256 + month * 32 + day of yyyymmdd, in its low 16 bits.
std::uint16_t PackDate(std::int32_t YearMonthDay);

// The label-block value bytes of Value in Class (Text for class 129), appended to Bytes.
void AppendClassValue(std::vector<std::uint8_t>& Bytes, std::uint8_t Class, double Value, const std::string& Text);

} // namespace JovioConversion
