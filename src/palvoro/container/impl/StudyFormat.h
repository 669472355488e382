#pragma once
// The byte layout of a study file: the two headers, the dataset index entries and the
// program-specific data index. The study model reads files through these offsets, and the
// study builder in tools/ writes them through the same ones, so the two cannot drift apart.
#include <cstdint>

namespace PalvoroImpl::StudyFormat {

// Main header, at file offset 0.
constexpr std::int32_t MainHeaderSize = 27;
constexpr const char* Magic = "PALVORO";
constexpr std::int32_t MagicLength = 7;
constexpr std::int32_t SignatureOffset = 7;
constexpr std::uint32_t Signature = 0x012D8B54;
constexpr std::int32_t RecordedSizeOffset = 11;     // u48; 0 = no size recorded
constexpr std::int32_t SecondHeaderSizeOffset = 25; // u16

// Second header, at file offset 27.
constexpr std::int64_t SecondHeaderOffset = MainHeaderSize;
constexpr std::int32_t MinSecondHeaderSize = 60;
constexpr std::int32_t FormatVersionOffset = 0;
constexpr std::int32_t ReaderVersionOffset = 4;
constexpr std::int32_t CompatibilityByteOffset = 8;
constexpr std::int32_t StatusOffset = 9;
constexpr std::int32_t AddressTableOffset = 10; // u48: position of block 0
constexpr std::int32_t DatasetCountOffset = 16; // u16
constexpr std::int32_t DatasetEntrySizeOffset = 18; // u16
constexpr std::int32_t DatasetIndexIDOffset = 20;
constexpr std::int32_t DocumentDescriptionIDOffset = 28;
constexpr std::int32_t StudyDescriptionIDOffset = 32;
constexpr std::int32_t OtherMaterialsIDOffset = 36;
constexpr std::int32_t VarGroupsIDOffset = 40;
constexpr std::int32_t ExternalResourcesIDOffset = 44;
constexpr std::int32_t ProgramSpecificDataIDOffset = 52;
constexpr std::int32_t ExtendedStudyInfoIDOffset = 56;

// Versions: this system writes CurrentVersion into both version words; a file is readable when
// its format version is above OldestFormatVersion and it needs no reader newer than this one.
constexpr std::uint32_t CurrentVersion = 200801;
constexpr std::uint32_t OldestFormatVersion = 200400;

// Status byte values.
constexpr std::uint8_t StatusNotModified = 0;
constexpr std::uint8_t StatusModified = 1;
constexpr std::uint8_t StatusInvalid = 2;
constexpr std::uint8_t StatusUnsavedData = 3;
constexpr std::uint8_t StatusUnsavedMetadata = 4;
constexpr std::uint8_t StatusUnsavedDataAndMetadata = 5;

// Dataset index entry; entries are held in memory with at least MinDatasetEntrySize bytes.
constexpr std::int32_t MinDatasetEntrySize = 30;
constexpr std::int32_t DatasetIDOffset = 0;
constexpr std::int32_t VarCountOffset = 4;
constexpr std::int32_t CaseCountOffset = 8;
constexpr std::int32_t CaseCapacityOffset = 12;
constexpr std::int32_t FileDescriptionIDOffset = 16;
constexpr std::int32_t VarIndexRecordSizeOffset = 20; // u16
constexpr std::int32_t VarIndexIDOffset = 22;
constexpr std::int32_t ExtendedDatasetInfoIDOffset = 26;

// Variable index record: the fields the dataset reads itself, and the length every record needs
// for the fields of the variables.
constexpr std::int32_t VarIDOffset = 0;
constexpr std::int32_t VarKindOffset = 4;
constexpr std::int32_t VarNameOffset = 63;
constexpr std::int32_t VarNameLength = 32; // UTF-16 code units
constexpr std::int32_t MinVarIndexRecordSize = 160;

// Program-specific data index block: a u16 count, then the entries.
constexpr std::int32_t PSDCountSize = 2;
constexpr std::int32_t PSDEntrySize = 76;
constexpr std::int32_t PSDIdentifierOffset = 0;
constexpr std::int32_t PSDIdentifierLength = 64;
constexpr std::int32_t PSDVersionOffset = 64;
constexpr std::int32_t PSDReaderVersionOffset = 68;
constexpr std::int32_t PSDBlockIDOffset = 72;

// Identifiers of the templates a study can carry.
constexpr const char* EmbeddedTemplateID = "PALVORO_TAVRANE_EMBEDDED_TEMPLATE";
constexpr const char* EmbeddedResDescTemplateID = "PALVORO_TAVRANE_EMBEDDED_RESDESC_TEMPLATE";

} // namespace PalvoroImpl::StudyFormat
