#pragma once
// What every class of the statistics model shares: the file's constants and field offsets, the
// translations of stored one-byte codes, storage classes, name rules, the 4-byte date field and
// the reading of the header buffer.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Date.h"

namespace FileUtils {
class TDataBuffer;
class TFile;
} // namespace FileUtils

namespace Jovstat {
struct TNewVarInfo;
}

namespace JovstatImpl {

// Preamble and header.
constexpr std::int32_t PreambleSize = 10;
constexpr std::int64_t HeaderPosition = 10;
constexpr std::int32_t HeaderSize = 66;
// A stored header shorter than this lacks the record size and is not a dataset's.
constexpr std::int32_t MinHeaderSize = 50;
constexpr std::uint32_t SignatureWord = 0x0122B5A9;
constexpr std::int32_t FormatVersion = 200702;
constexpr std::int32_t ReaderVersion = 200401;
constexpr std::int32_t OldestFormatVersion = 200203;
constexpr std::int32_t RecordSize = 130;

namespace Header {
constexpr std::int32_t Version = 0;
constexpr std::int32_t ReaderVersion = 4;
constexpr std::int32_t ReaderVersionType4 = 8;
constexpr std::int32_t TypeCode = 12;
constexpr std::int32_t VarCount = 13;
constexpr std::int32_t CaseCount = 17;
constexpr std::int32_t CaseCapacity = 21;
constexpr std::int32_t TablePosition = 25;
constexpr std::int32_t DocumentDescription = 31;
constexpr std::int32_t StudyDescription = 35;
constexpr std::int32_t FileDescription = 39;
constexpr std::int32_t OtherMaterials = 43;
constexpr std::int32_t Status = 47;
constexpr std::int32_t RecordSize = 48;
constexpr std::int32_t VariableIndices = 50;
constexpr std::int32_t CaseDocumentation = 54;
constexpr std::int32_t ExtendedDatasetInfo = 58;
constexpr std::int32_t VarGroups = 62;
} // namespace Header

// The variable index record.
namespace Record {
constexpr std::int32_t Class = 0;
constexpr std::int32_t DataMode = 1;
constexpr std::int32_t Base = 2;
constexpr std::int32_t DataBlock = 6;
constexpr std::int32_t KindFlag = 10;
constexpr std::int32_t StoredFlag = 11;
constexpr std::int32_t MeasureLevel = 12;
constexpr std::int32_t Min = 13;
constexpr std::int32_t Max = 21;
constexpr std::int32_t Missing = 29;  // three 8-byte values
constexpr std::int32_t MissingKind = 53;  // three bytes
constexpr std::int32_t Name = 56;
constexpr std::int32_t NameSize = 32;
constexpr std::int32_t Label = 88;
constexpr std::int32_t Categories = 92;
constexpr std::int32_t Documentation = 96;
constexpr std::int32_t FormatCode = 100;
constexpr std::int32_t Decimals = 101;
constexpr std::int32_t ImplicitDecimals = 102;
constexpr std::int32_t FixedRecord = 103;
constexpr std::int32_t FixedPosition = 107;
constexpr std::int32_t FixedWidth = 111;
constexpr std::int32_t ExtendedInfo = 115;
constexpr std::int32_t CubeGroup = 119;
constexpr std::int32_t CubeRole = 123;
constexpr std::int32_t MeasureSetting = 125;
constexpr std::int32_t StringLength = 127;
constexpr std::int32_t SecondMeasureSetting = 128;
constexpr std::int32_t PlainText = 129;
} // namespace Record

// Storage classes of the index record's byte 0.
namespace VarClass {
constexpr std::int32_t NoData = 0;
constexpr std::int32_t HalfByte = 1;
constexpr std::int32_t Byte = 2;
constexpr std::int32_t Word = 3;
constexpr std::int32_t Integer = 4;
constexpr std::int32_t Double = 5;
constexpr std::int32_t FixedString = 6;
constexpr std::int32_t DynamicString = 7;
constexpr std::int32_t Date = 8;
} // namespace VarClass

constexpr std::int32_t SysMissInt = 0x7FFFFFFF;
constexpr std::int32_t MinInt = INT32_MIN;
// At most this many cases are held in one case window.
constexpr std::int32_t CaseWindowSize = 6144;

double SysMiss();

[[noreturn]] void InvalidOp(const std::string& Message);

std::int32_t DatasetTypeToCode(std::int32_t Type);
std::int32_t CodeToDatasetType(std::int32_t Code);
std::int32_t TypeToVarClass(std::int32_t Type);
std::int32_t CodeToDataMode(std::int32_t Code);
std::int32_t CodeToMeasureLevel(std::int32_t Code);
std::int32_t CodeToMeasureSetting(std::int32_t Code);
std::int32_t CodeToSecondMeasureSetting(std::int32_t Code);
std::int32_t MissingKindToCode(std::int32_t Kind);
std::int32_t CodeToMissingKind(std::int32_t Code);
std::int32_t StringMissingKindToCode(std::int32_t Kind);
std::int32_t CodeToStringMissingKind(std::int32_t Code);

// The storage class of a new variable and, through Base, the value its stored numbers are
// relative to.
std::int32_t ChooseVarClass(const Jovstat::TNewVarInfo& Info, std::int32_t& Base);
std::int32_t GetValueSize(std::int32_t VarClass);
// Bytes of a data column of Capacity cases; Width is the record's fixed-string length byte.
std::int64_t ColumnSize(std::int32_t VarClass, std::int32_t Width, std::int64_t Capacity);

// Raises Jovstat::EDatasetError unless Name is a legal variable name.
void CheckVarName(const std::string& Name);
// ASCII letters only: names are ASCII, and lookups must not depend on the locale.
std::string UpperCase(const std::string& Text);

void CheckBlockDesc(const FileUtils::TDataBuffer& DataBuffer, std::int32_t Position, std::int32_t Size);
// A damaged date raises Jovstat::EInvalidFile.
Utils::TDate ReadDateValue(const FileUtils::TDataBuffer& DataBuffer, std::int32_t Position);
void WriteDateValue(FileUtils::TDataBuffer& DataBuffer, std::int32_t Position, const Utils::TDate& Date);

// The header as stored: the preamble's length field says how many bytes follow it. Null when
// that length is 0 or the header would reach past the end of the file.
std::unique_ptr<FileUtils::TDataBuffer> ReadHeaderBuffer(FileUtils::TFile& File);

} // namespace JovstatImpl
