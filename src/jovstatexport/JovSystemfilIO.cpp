/*
 * Writes a dataset as three files with one base name: .jsf takes the header, labels and values,
 * .ind a fixed-size record per variable, .dkm the text blocks. One variable is selected at a time;
 * its record lives in MRecord and goes to an index kept in memory when another is selected. Values
 * reach the data file through a SYSVAR, a window of cases that WriteBuffer copies into the
 * variable's block, reserved at the first write. Open has to come before any of this, and Commit
 * ends it by writing header and index and then publishing the three files, or removing them on
 * failure.
 */
#include "jovstatexport/JovSystemfilIO.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "computing/Computing.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/FileName.h"
#include "platform/AsciiCase.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/ValueLabels.h"
#include "jovstatexport/VarDesc.h"

namespace JovSystemfil {

using namespace JovioConversion;

namespace {

// The largest values the unsigned fields of header and index hold. Offsets are 32-bit, which is
// what limits the size of the data file.
constexpr std::int64_t MaxUInt32 = 0xFFFFFFFFLL;
constexpr std::int64_t MaxUInt16 = 0xFFFF;
// Bytes written at a time when a block is filled with zeros.
constexpr std::int64_t ZeroPiece = 10000;

// The base name without extension. Adding ".jsf" first keeps a dot inside the name from being
// taken for its extension: "survey.v2" becomes "survey.v2.jsf" and then the base "survey.v2".
// Names of up to four characters or ending in a point are left to SetExtension alone. The final
// cut relies on the full name ending in the four characters of ".jsf".
std::string SetName(const std::string& Name)
{
    std::string name = Name;
    const bool endsJsf = platform::EndsWithIgnoringAsciiCase(name, ".jsf");
    if (name.size() > 4 && !endsJsf && name.back() != '.')
        name += ".jsf";
    FileUtils::TFileName file(name);
    file.SetExtension(".jsf");
    const std::string full = file.GetFullName();
    return full.substr(0, full.size() - 4);
}

// A byte field: the value held to 0..255.
std::uint8_t Byte(std::int64_t Value) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(Value, 0, 255)); }

// Count little-endian bytes of Raw.
template <int Count> void PutBytes(std::uint8_t* Slot, std::uint64_t Raw)
{
    // Shifting instead of copying memory gives the same byte order on any host: 0x0102 is written
    // as 02 01.
    for (int b = 0; b < Count; ++b)
        Slot[b] = static_cast<std::uint8_t>(Raw >> (8 * b));
}

std::array<std::uint8_t, 8> DoubleBytes(double Value)
{
    std::array<std::uint8_t, 8> bytes{};
    PutBytes<8>(bytes.data(), std::bit_cast<std::uint64_t>(Value));
    return bytes;
}

// The first eight bytes of the text, zero-filled behind a shorter one and with no terminator
// behind a longer one.
std::array<std::uint8_t, 8> TextBytes(const std::string& Text)
{
    std::array<std::uint8_t, 8> bytes{};
    std::memcpy(bytes.data(), Text.data(), std::min<std::size_t>(Text.size(), 8));
    return bytes;
}

// The bytes of a value ConvertValue gave for the type; false for a text type.
bool EncodeValue(double Value, std::uint8_t Type, std::uint8_t* Slot)
{
    // The casts rely on ConvertValue having held the value to the type's range, since converting
    // an out-of-range double to an integer is undefined in C++. Negative numbers keep their two's
    // complement form: -2 as a short is FE FF.
    switch (Type) {
    case ClassByte:
        Slot[0] = static_cast<std::uint8_t>(Value);
        return true;
    case ClassShort:
    case ClassDate:
        PutBytes<2>(Slot, static_cast<std::uint16_t>(static_cast<std::int16_t>(Value)));
        return true;
    case ClassLong:
        PutBytes<4>(Slot, static_cast<std::uint32_t>(static_cast<std::int32_t>(Value)));
        return true;
    case ClassFloat:
        PutBytes<4>(Slot, std::bit_cast<std::uint32_t>(static_cast<float>(Value)));
        return true;
    case ClassDouble:
        PutBytes<8>(Slot, std::bit_cast<std::uint64_t>(Value));
        return true;
    default:
        return false;
    }
}

} // namespace

// The cases a window may hold so that all variables together take about 10,000,000 bytes: with 400
// bytes a case that is 25,000, then cut to MaxCasesPerBuffer and to the cases there are. A
// negative case count gives 0.
std::int32_t CasesPerBuffer(std::int32_t CaseLength, std::int32_t Cases)
{
    const std::int32_t byLength = CaseLength > 0 ? 10000000 / CaseLength : MaxCasesPerBuffer;
    return std::max(0, std::min({byLength, MaxCasesPerBuffer, Cases}));
}

// The value as the file will hold it, still as a double. Fractions are floored, not rounded, so
// -2.5 becomes -3 as a short. The top of each integer type stands for missing, and larger values
// are held to that same top: 300 and a missing value both give 255 as a byte.
double ConvertValue(double Value, std::uint8_t StorageType)
{
    const bool missing = Jovstat::IsSysMiss(Value) || std::isnan(Value);
    switch (StorageType) {
    case ClassByte:
        return missing ? 255 : std::clamp(std::floor(Value), 0.0, 255.0);
    case ClassShort:
    case ClassDate:
        return missing ? 32767 : std::clamp(std::floor(Value), -32768.0, 32767.0);
    case ClassLong:
        return missing ? 2147483647.0 : std::clamp(std::floor(Value), -2147483648.0, 2147483647.0);
    case ClassFloat:
        // The clamp comes before the cast, as a double beyond the float range has no defined
        // conversion. Going through float and back gives the rounded number that is really stored.
        return missing ? static_cast<double>(FLT_MAX)
                       : static_cast<double>(static_cast<float>(std::clamp(Value, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX))));
    default:
        return missing ? Jovstat::GetSysMiss() : Value;
    }
}

// ---- SYSDATASET ----

SYSDATASET::SYSDATASET(const std::string& Name, TMode Mode, std::int32_t Version)
    : MMode(Mode), MVersion(Version), MBaseName(SetName(Name)), MData(MBaseName + ".jsf"), MIndex(MBaseName + ".ind"),
      MDocs(MBaseName + ".dkm")
{
    MHeader.Version = Version;
}

SYSDATASET::~SYSDATASET() = default;

std::string SYSDATASET::FileName(const char* Extension) const { return MBaseName + Extension; }

// Creates the three files and returns 0 or the code of the first failure. Throws when the set was
// not made for writing.
std::int32_t SYSDATASET::Open()
{
    if (MMode != ModeWrite)
        throw ExcInfo(2, "Trying to write read-mode files");
    for (TNativeFile* file : {&MData, &MIndex, &MDocs})
        if (const int code = file->Create()) {
            // A failure at the second or third file must not leave the earlier ones behind.
            MData.Remove();
            MIndex.Remove();
            MDocs.Remove();
            return code;
        }
    // The header goes out now, though its counts are not known yet, to take up the start of the
    // data file. Every block appended later thus has an offset above 0, and 0 can mean "not placed
    // yet" in a record. Commit writes the header again with the final values.
    WriteHeader();
    MOpened = true;
    return Result();
}

std::int32_t SYSDATASET::Result() const
{
    // An overflow is reported ahead of a write failure. Field and AllocateVariable note it and let
    // the caller go on, so it surfaces here.
    if (MOverflow)
        return OverflowCode;
    if (MData.Failed() || MIndex.Failed() || MDocs.Failed())
        return FailureCode();
    return 0;
}

// The reason of the first of the three files that failed.
std::int32_t SYSDATASET::FailureCode() const
{
    for (const JovioConversion::TNativeFile* file : {&MData, &MIndex, &MDocs})
        if (file->WriteFailed())
            return file->FailureCode();
    // For a failure none of the files reports as a failed write.
    return WriteFailedCode;
}

// Completes the files and returns 0 or a failure code. All three are finished before the first is
// published, so an error while finishing one publishes none.
std::int32_t SYSDATASET::Commit()
{
    if (MOpened) {
        // Has to come before WriteHeader: storing the record of variable 0 puts its offset into
        // the header. It also needs MOpened still set, as StoreRecord goes through WriteTest.
        StoreRecord();
        WriteHeader();
        // The index is written once, whole: a folder that keeps only the first write to bytes
        // written before (FAT through fusefat) would keep a record's first form.
        MIndex.SetPosition(0);
        MIndex.Write(MIndexBytes.data(), static_cast<std::int64_t>(MIndexBytes.size()));
        MOpened = false;
    }
    std::int32_t result = Result();
    if (result == 0 && !(MData.Finish() && MIndex.Finish() && MDocs.Finish()))
        result = FailureCode();
    if (result == 0 && !(MData.Publish() && MIndex.Publish() && MDocs.Publish()))
        result = FailureCode();
    if (result != 0) {
        MData.Remove();
        MIndex.Remove();
        MDocs.Remove();
    }
    MCommitted = result == 0;
    return result;
}

// Lets writing through only between a successful Open and Commit.
void SYSDATASET::WriteTest() const
{
    if (MMode != ModeWrite || !MOpened)
        throw ExcInfo(2, "Trying to write read-mode files");
}

// Value if it fits a field with this limit; otherwise 0, with the overflow noted for Result. An
// offset of 4294967296, one above the 32-bit limit, is written as 0, and Commit then returns
// OverflowCode and removes the files.
std::int64_t SYSDATASET::Field(std::int64_t Value, std::int64_t Limit)
{
    if (Value < 0 || Value > Limit) {
        MOverflow = true;
        return 0;
    }
    return Value;
}

void SYSDATASET::WriteHeader()
{
    if (MMode != ModeWrite)
        throw ExcInfo(2, "Trying to write read-mode files");
    FileUtils::TDataBuffer head(HeaderSize);
    head.Write_uint16(0, Field(MHeader.VariableCount, MaxUInt16));
    head.Write_uint32(2, Field(MHeader.CaseCount, MaxUInt32));
    head.Write_uint16(6, Field(MHeader.Version, MaxUInt16));
    head.Write_uint32(10, Field(MHeader.CaseTextOffset, MaxUInt32));
    head.Write_uint8(14, MHeader.LayoutFlag());
    head.WriteCStr(16, 4, "JOVS");
    head.Write_uint32(20, Field(MHeader.DatasetTextsOffset, MaxUInt32));
    head.Write_uint8(25, MHeader.RecordLength());
    MData.SetPosition(0);
    MData.Write(head);
}

// Puts the selected record into the index in memory; the index file is written in Commit. Does
// nothing while no variable is selected.
void SYSDATASET::StoreRecord()
{
    if (MCurrent < 0)
        return;
    WriteTest();
    // Variable 0 has no index record: its one lasting value, the data offset, is in the header.
    // Variable 1 therefore has the first record, and variable 3 starts at 2 * RecordSize.
    if (MCurrent == 0) {
        MHeader.CaseTextOffset = MRecord.DataOffset;
        return;
    }
    CheckVersion(MVersion);
    const std::int64_t at = static_cast<std::int64_t>(MCurrent - 1) * RecordSize;
    // Lower numbers the index does not reach yet get empty records first.
    if (MIndexBytes.size() < static_cast<std::size_t>(at + RecordSize))
        MIndexBytes.resize(static_cast<std::size_t>(at + RecordSize), 0);
    FileUtils::TDataBuffer record(RecordSize);
    record.Write_uint32(0, Field(MRecord.DataOffset, MaxUInt32));
    record.Write_uint32(4, Field(MRecord.LabelOffset, MaxUInt32));
    record.Write_uint32(8, Field(MRecord.TextsOffset, MaxUInt32));
    record.Write_float8(12, MRecord.Min);
    record.Write_float8(20, MRecord.Max);
    for (int s = 0; s < 3; ++s)
        for (int b = 0; b < 8; ++b)
            record.Write_uint8(28 + 8 * s + b, MRecord.MissingValues[static_cast<std::size_t>(s)][static_cast<std::size_t>(b)]);
    for (int s = 0; s < 3; ++s)
        record.Write_uint8(52 + s, MRecord.MissingKinds[static_cast<std::size_t>(s)]);
    record.Write_uint8(55, MRecord.StorageType);
    record.Write_uint8(56, MRecord.Decimals);
    record.Write_uint8(57, MRecord.Width);
    record.Write_uint8(58, MRecord.FormatCode);
    record.Write_uint8(59, MRecord.ValueColWidth);
    record.Write_uint8(60, MRecord.LabelColWidth);
    record.Write_uint8(61, MRecord.NameEntryLength);
    record.Write_uint8(62, MRecord.MeasureCode);
    record.Write_uint16(63, MRecord.Position);
    record.Write_uint8(65, MRecord.Record);
    record.Write_uint8(66, MRecord.Flags);
    for (std::int32_t b = 0; b < RecordSize; ++b)
        MIndexBytes[static_cast<std::size_t>(at + b)] = record.Read_uint8(b);
    // The types are kept beside the index so that CaseLength can add up the widths without
    // decoding records.
    if (MTypes.size() < static_cast<std::size_t>(MCurrent))
        MTypes.resize(static_cast<std::size_t>(MCurrent), 0);
    MTypes[static_cast<std::size_t>(MCurrent - 1)] = MRecord.StorageType;
}

// Fetches the record of N back from the index in memory. One the index does not reach yet comes
// back with default values, which is how a new variable starts.
void SYSDATASET::LoadRecord(std::int32_t N)
{
    MRecord = SYSVARINDEX();
    if (N == 0) {
        MRecord.DataOffset = MHeader.CaseTextOffset;
        if (MRecord.DataOffset == 0)
            MRecord.StorageType = ClassLong;
        return;
    }
    CheckVersion(MVersion);
    if (MIndexBytes.size() < static_cast<std::size_t>(N) * RecordSize)
        return;
    // The byte positions below mirror those in StoreRecord, so a change to one side needs the same
    // change in the other.
    const std::uint8_t* raw = MIndexBytes.data() + static_cast<std::size_t>(N - 1) * RecordSize;
    auto u32 = [&](int At) {
        return static_cast<std::int64_t>(raw[At]) | static_cast<std::int64_t>(raw[At + 1]) << 8 |
               static_cast<std::int64_t>(raw[At + 2]) << 16 | static_cast<std::int64_t>(raw[At + 3]) << 24;
    };
    auto f64 = [&](int At) {
        std::uint64_t v = 0;
        for (int b = 7; b >= 0; --b)
            v = v << 8 | raw[At + b];
        return std::bit_cast<double>(v);
    };
    MRecord.DataOffset = u32(0);
    MRecord.LabelOffset = u32(4);
    MRecord.TextsOffset = u32(8);
    MRecord.Min = f64(12);
    MRecord.Max = f64(20);
    for (std::size_t s = 0; s < 3; ++s) {
        std::memcpy(MRecord.MissingValues[s].data(), raw + 28 + 8 * s, 8);
        MRecord.MissingKinds[s] = raw[52 + s];
    }
    MRecord.StorageType = raw[55];
    MRecord.Decimals = raw[56];
    MRecord.Width = raw[57];
    MRecord.FormatCode = raw[58];
    MRecord.ValueColWidth = raw[59];
    MRecord.LabelColWidth = raw[60];
    MRecord.NameEntryLength = raw[61];
    MRecord.MeasureCode = raw[62];
    MRecord.Position = static_cast<std::uint16_t>(raw[63] | raw[64] << 8);
    MRecord.Record = raw[65];
    MRecord.Flags = raw[66];
    auto& kinds = MRecord.MissingKinds;
    // Brings the kinds to one form in which 4 stands in neighbouring pairs: 2,2,0 becomes 4,4,0,
    // and 4,1,0, with no 4 after the first, becomes 2,1,0. StoreRecord writes the result back, so
    // merely selecting a variable again can change its kinds in the index.
    for (std::size_t i = 0; i < 2; ++i) {
        if (kinds[i] == 2 && kinds[i + 1] == 2) {
            kinds[i] = kinds[i + 1] = 4;
            break;
        }
        if (kinds[i] == 4) {
            if (kinds[i + 1] != 4)
                kinds[i] = 2;
            break;
        }
    }
    // A pair in the last two slots moves to the front, its values with it: 1,4,4 becomes 4,4,1.
    if (kinds[2] == 4) {
        std::rotate(kinds.begin(), kinds.begin() + 1, kinds.end());
        std::rotate(MRecord.MissingValues.begin(), MRecord.MissingValues.begin() + 1, MRecord.MissingValues.end());
    }
}

// Makes N the variable MRecord describes. The record held so far is stored first, or its changes
// would be lost when LoadRecord replaces it. Selecting the current variable again keeps unsaved
// changes. A number above the count so far raises the count.
void SYSDATASET::SelectVariable(std::int32_t N)
{
    if (N == MCurrent)
        return;
    StoreRecord();
    if (N > MHeader.VariableCount)
        MHeader.VariableCount = N;
    MCurrent = N;
    LoadRecord(N);
}

// Fills the descriptive part of the record. The offsets and the length of the name entry stay as
// loaded, so names and texts may be written before or after this.
void SYSDATASET::SetVariableInfo(std::int32_t N, const VarDesc& Desc, std::uint8_t StorageType)
{
    SelectVariable(N);
    MRecord.Min = Desc.MMin;
    MRecord.Max = Desc.MMax;
    // Version96 has no text storage types, so a text variable must have been recoded to numbers
    // before it comes here.
    if (MVersion == Version96 && (StorageType == ClassShortText || StorageType == ClassLongText))
        throw ExcInfo(1, "Internal error in handling of String vars");
    MRecord.StorageType = StorageType;
    // Not-set decimals (2147483647) say nothing a byte could hold; no format shows more than 16.
    MRecord.Decimals = static_cast<std::uint8_t>(std::clamp(Desc.MDecimals, 0, 16));
    MRecord.Width = Byte(Desc.MWidth);
    MRecord.FormatCode = Desc.MFormatCode;
    MRecord.ValueColWidth = Desc.MValueColWidth;
    MRecord.LabelColWidth = Desc.MLabelColWidth;
    MRecord.MissingKinds = {};
    MRecord.MissingValues = {};
    const bool textSlots = StorageType == ClassShortText || StorageType == ClassLongText;
    if (textSlots) {
        for (std::size_t i = 0; i < std::min<std::size_t>(Desc.MMissing.StringCount(), 3); ++i) {
            const auto& entry = Desc.MMissing.GetStringMissing(static_cast<unsigned>(i));
            // Text slots know only used or unused; the value beside the kind is cut to eight
            // bytes.
            MRecord.MissingKinds[i] = entry.Kind == 0 ? 0 : 1;
            MRecord.MissingValues[i] = TextBytes(entry.Value);
        }
    } else {
        // A recoded text variable's missing texts are numbers now: the codes they were given.
        const bool coded = Desc.MMissing.StringCount() != 0;
        const JovstatExts::VarMissInfo& missing = coded ? Desc.MCodedMissing : Desc.MMissing;
        for (std::size_t i = 0; i < std::min<std::size_t>(missing.NumericCount(), 3); ++i) {
            const auto& entry = missing.GetNumericMissing(static_cast<unsigned>(i));
            // Indexed by the entry's kind: 2 and 4 change places, the others stay. A kind outside
            // 0 to 4 is stored as 0.
            static constexpr std::uint8_t Kinds[] = {0, 1, 4, 3, 2};
            MRecord.MissingKinds[i] = entry.Kind >= 0 && entry.Kind <= 4 ? Kinds[entry.Kind] : 0;
            MRecord.MissingValues[i] = DoubleBytes(entry.Value);
        }
    }
    MRecord.Position = static_cast<std::uint16_t>(std::clamp<std::int32_t>(Desc.MPosition, 0, 0xFFFF));
    MRecord.Record = Byte(Desc.MRecord);
    MRecord.Flags = Desc.MImplicitDecimals ? 1 : 0;
    MRecord.MeasureCode = MeasureLevelCode(Desc.MMeasureLevel);
    // Stored at once, so that CaseLength counts the type without another variable having to be
    // selected first.
    StoreRecord();
}

// The first call appends the name, if there is one, directly followed by the label, and records
// where the label starts. A later call goes back to that offset and writes the label alone.
void SYSDATASET::WriteNames(std::int32_t N, const std::string& Label, const std::string& Name)
{
    SelectVariable(N);
    WriteTest();
    if (MRecord.LabelOffset != 0) {
        MData.SetPosition(MRecord.LabelOffset);
    } else {
        MData.SeekEnd();
        // Cutting the name to 254 bytes leaves room for the one added: 255 still fits the byte
        // NameEntryLength has.
        if (!Name.empty())
            MRecord.NameEntryLength = static_cast<std::uint8_t>(WriteShortText(MData, Name.substr(0, 254)) + 1);
        MRecord.LabelOffset = MData.GetPosition();
    }
    WriteShortText(MData, Label);
}

// Appends the labels in the form the selected record's storage type asks for, so SelectVariable
// and SetVariableInfo have to come first. The record keeps no offset for them.
void SYSDATASET::AppendValueLabels(SortValueLabels& Labels)
{
    WriteTest();
    MData.SeekEnd();
    WriteValueLabels(MData, Labels, MRecord.StorageType, static_cast<std::int16_t>(std::min(MVersion, 32767)));
}

void SYSDATASET::WriteVariableTexts(const std::vector<std::string>& Texts, std::int32_t N)
{
    SelectVariable(N);
    WriteTest();
    const std::int64_t at = WriteTextBlock(MDocs, Texts, static_cast<std::int16_t>(MVersion & 0xFFFF), 0);
    // An offset in the .dkm file, not in the data file; it reaches the index when the record is
    // next stored.
    MRecord.TextsOffset = at;
}

void SYSDATASET::WriteDatasetTexts(const std::vector<std::string>& Texts)
{
    WriteTest();
    MHeader.DatasetTextsOffset = WriteTextBlock(MDocs, Texts, static_cast<std::int16_t>(MVersion & 0xFFFF), 0);
}

// Unlike the two methods above, this hands the offset to the caller instead of keeping it; 0 with
// the overflow noted when it passes 32 bits.
std::int64_t SYSDATASET::WriteCaseTexts(const std::vector<std::string>& Texts)
{
    WriteTest();
    const std::int64_t at = WriteTextBlock(MDocs, Texts, static_cast<std::int16_t>(MVersion & 0xFFFF), 0);
    return Field(at, MaxUInt32);
}

// Reserves the block of N at the end of the data file: Width bytes for each case plus Extra. A
// variable that has a block already is left alone, so WriteBuffer can call this for every window.
// Variable 0 gets none before Version96.
void SYSDATASET::AllocateVariable(std::int32_t N, std::int64_t Width, std::int64_t Cases, std::int64_t Extra)
{
    if (N == 0 && MVersion < Version96)
        return;
    SelectVariable(N);
    WriteTest();
    if (MRecord.DataOffset != 0)
        return;
    const std::int64_t offset = MData.GetSize();
    MRecord.DataOffset = Field(offset, MaxUInt32);
    const std::int64_t end = offset + Width * Cases + Extra;
    if (end - 1 > MaxUInt32)
        MOverflow = true;
    // Leaves before the fill, so a block that cannot be addressed costs no disk writes.
    if (MOverflow)
        return;
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(ZeroPiece), 0);
    MData.SetPosition(offset);
    // Zeros fill the whole block, so that windows can later be written at their own places inside
    // it. 25,000 cases of 8 bytes take 20 pieces of 10,000, and the extra byte after them puts the
    // next block at offset + 200,001.
    while (MData.GetPosition() < end && !MData.Failed())
        MData.Write(zeros.data(), std::min(ZeroPiece, end - MData.GetPosition()));
    MData.SetPosition(end);
    MData.WriteByte(0);
    // The first block with cases sets the case count; later blocks leave it as it is.
    if (MHeader.CaseCount == 0 && Cases != 0)
        MHeader.CaseCount = Cases;
    StoreRecord();
}

// Bytes one case takes over all variables, with 4 more for variable 0: a long and a double make
// 12, or 16 with it. A variable counts once its record has been stored.
std::int32_t SYSDATASET::CaseLength(bool WithVariable0)
{
    std::int32_t length = WithVariable0 ? 4 : 0;
    for (std::size_t i = 0; i < MTypes.size() && static_cast<std::int64_t>(i) < MHeader.VariableCount; ++i)
        length += StorageClassSize(MTypes[i]);
    return length;
}

// Writes the cases of the window that are not in the file yet and moves MLastWritten on. The
// window itself is moved by Exchange.
void SYSDATASET::WriteBuffer(SYSVAR& Buffer)
{
    // The number of cases done; the current one counts once it has stored something. With case 999
    // stored that is 1000, and the first write covers cases 0 to 999.
    const std::int64_t reached = Buffer.MCurrent + (Buffer.MStored ? 1 : 0);
    if (reached < 1)
        return;
    WriteTest();
    const bool text = Buffer.MType == ClassLongText;
    // Long texts have no fixed width: their block is 4 bytes for the size plus MTextSize, which
    // must be known before the first write.
    AllocateVariable(Buffer.MVariable, text ? 0 : Buffer.MWidth, Buffer.MTotal, text ? 4 + Buffer.MTextSize : 0);
    SelectVariable(Buffer.MVariable);
    if (MOverflow)
        return;
    const std::int64_t first = Buffer.MLastWritten + 1;
    const std::int64_t last = reached - 1;
    if (last < first)
        return;
    if (Buffer.MFirstWritten < 0)
        Buffer.MFirstWritten = first;
    Buffer.MLastWritten = last;
    const std::int64_t dataOffset = MRecord.DataOffset;
    if (text) {
        std::vector<std::uint8_t> bytes;
        // An offset of 0 marks the first window, which writes the size in front. Later windows go
        // on at MTextOffset, which is then at least 4.
        if (Buffer.MTextOffset == 0) {
            const std::uint32_t size = static_cast<std::uint32_t>(std::min<std::int64_t>(Buffer.MTextSize, MaxUInt32));
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<std::uint8_t>(size >> (8 * b)));
        }
        for (std::int64_t k = first; k <= last; ++k) {
            std::optional<std::string>& value = Buffer.MTexts[static_cast<std::size_t>(k - Buffer.MFirst)];
            // Each text is a length byte and at most 255 bytes, a missing one just the length 0.
            // "ab" followed by a missing text gives 02 61 62 00, so MTextSize has to count 4 for
            // these two.
            const std::size_t length = value ? std::min<std::size_t>(value->size(), 255) : 0;
            bytes.push_back(static_cast<std::uint8_t>(length));
            if (value)
                bytes.insert(bytes.end(), value->begin(), value->begin() + static_cast<std::ptrdiff_t>(length));
            value.reset();
        }
        const std::int64_t start = Buffer.MTextOffset == 0 ? 0 : Buffer.MTextOffset;
        // The block was sized from the counted texts; more would overwrite the next block.
        if (start + static_cast<std::int64_t>(bytes.size()) > 4 + Buffer.MTextSize)
            throw ExcInfo(1, "Internal error in handling of String vars");
        MData.SetPosition(dataOffset + start);
        MData.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        Buffer.MTextOffset = MData.GetPosition() - dataOffset;
        return;
    }
    const std::int64_t w = Buffer.MWidth;
    // A case's place follows from its number alone: with 8-byte values, case 1000 lies 8000 bytes
    // into the block. The source address counts from the window's first case instead.
    MData.SetPosition(dataOffset + first * w);
    MData.Write(Buffer.MValues.data() + (first - Buffer.MFirst) * w, (last - first + 1) * w);
}

// ---- BUFFER, SYSVAR ----

void BUFFER::Init(std::uint8_t Type, std::int64_t Total, std::int64_t Capacity)
{
    // Sets up a window of Capacity cases, or of Total when that is smaller; a negative Total means
    // the number is not known. With 2500 cases and room for 1000 the windows cover 0 to 999, 1000
    // to 1999 and 2000 to 2499. MCurrent starts before the first case, so Next has to precede the
    // first store.
    MType = Type;
    MTotal = Total;
    MCapacity = std::max<std::int64_t>(0, Total >= 0 ? std::min(Capacity, Total) : Capacity);
    MPartial = Total < 0 || MCapacity < Total;
    MCurrent = -1;
    MFirst = 0;
    MStored = false;
    MWidth = Type == ClassLongText ? 0 : StorageClassSize(Type);
    if (Type == ClassLongText) {
        MTexts.assign(static_cast<std::size_t>(MCapacity), std::nullopt);
        MValues.clear();
    } else {
        MValues.assign(static_cast<std::size_t>(MCapacity * MWidth), 0);
        MTexts.clear();
    }
    MMissingBytes.fill(0);
    // The missing form is encoded once, for ClearSlot to copy: FF 7F for a short. MNumeric stays
    // false for the text types, which EncodeValue refuses.
    MNumeric = EncodeValue(ConvertValue(Jovstat::GetSysMiss(), Type), Type, MMissingBytes.data());
    MInitialised = true;
}

void BUFFER::ClearSlot()
{
    // A case that stores nothing reads as missing, never as the window's earlier case.
    if (MType == ClassShortText)
        std::memset(MValues.data() + Slot() * 8, ' ', 8);
    else if (MType == ClassLongText)
        MTexts[Slot()].reset();
    else if (MNumeric)
        std::memcpy(MValues.data() + Slot() * static_cast<std::size_t>(MWidth), MMissingBytes.data(), static_cast<std::size_t>(MWidth));
    MStored = false;
}

// Moves to the next case and blanks its slot; false when Total cases are through. That return
// comes before the exchange, so the last window stays unwritten until the caller has it written.
bool BUFFER::Next()
{
    if (MTotal != -1 && MCurrent >= MTotal - 1)
        return false;
    // The full window is handed over before MCurrent moves on, while its last case still counts as
    // current.
    if (MPartial && MCurrent == MFirst + MCapacity - 1)
        Exchange();
    ++MCurrent;
    MStored = false;
    // An exchange that wrote nothing, after an overflow for instance, leaves the window where it
    // was, and the case then has no slot to clear.
    if (MCurrent - MFirst < MCapacity)
        ClearSlot();
    return true;
}

// Ties the buffer to a variable of Set and forgets how far an earlier use had written. MTextSize
// is not touched here.
void SYSVAR::Setup(SYSDATASET& Set, std::int32_t Variable, std::uint8_t StorageType, std::int64_t TotalCases, std::int64_t Capacity)
{
    MSet = &Set;
    MVariable = Variable;
    MFirstWritten = MLastWritten = -1;
    MTextOffset = 0;
    Init(StorageType, TotalCases, Capacity);
}

void SYSVAR::StoreValue(double Value)
{
    // Held to the type, so a value never wraps into another.
    if (EncodeValue(ConvertValue(Value, MType), MType, MValues.data() + Slot() * static_cast<std::size_t>(MWidth)))
        MStored = true;
}

// Stores one case per row number: rows 0, 2 and 5 put Values[0], Values[2] and Values[5] into
// three successive cases. What Next returns is not looked at, so Count must not exceed the cases
// left.
template <std::uint8_t Type> void SYSVAR::StoreRunOf(const double* Values, const std::int32_t* Rows, std::int32_t Count)
{
    // The type known here, the conversion and the store fold into a few instructions.
    const double sysMiss = Jovstat::GetSysMiss();
    for (std::int32_t r = 0; r < Count; ++r) {
        Next();
        const double value = Values[Rows[r]];
        if (value == sysMiss) {
            StoreMissing();
            continue;
        }
        EncodeValue(ConvertValue(value, Type), Type, MValues.data() + Slot() * static_cast<std::size_t>(MWidth));
        MStored = true;
    }
}

// Chooses the type once per run rather than once per value.
void SYSVAR::StoreRun(const double* Values, const std::int32_t* Rows, std::int32_t Count)
{
    switch (MType) {
    case ClassByte: return StoreRunOf<ClassByte>(Values, Rows, Count);
    case ClassShort: return StoreRunOf<ClassShort>(Values, Rows, Count);
    case ClassDate: return StoreRunOf<ClassDate>(Values, Rows, Count);
    case ClassLong: return StoreRunOf<ClassLong>(Values, Rows, Count);
    case ClassFloat: return StoreRunOf<ClassFloat>(Values, Rows, Count);
    case ClassDouble: return StoreRunOf<ClassDouble>(Values, Rows, Count);
    default:
        break;
    }
    // For a text type each row still takes a case, but only a missing value stores anything, as
    // StoreValue has no text form for a number.
    const double sysMiss = Jovstat::GetSysMiss();
    for (std::int32_t r = 0; r < Count; ++r) {
        Next();
        const double value = Values[Rows[r]];
        if (value == sysMiss)
            StoreMissing();
        else
            StoreValue(value);
    }
}

void SYSVAR::StoreMissing()
{
    // The slot's missing form is what an unstored case reads as; only a type without one stores nothing.
    ClearSlot();
    MStored = MNumeric || MType == ClassShortText || MType == ClassLongText;
}

// Stores a text in the current case; a numeric type ignores the call. A null pointer counts as
// stored: eight zero bytes for a short text, no value for a long one.
void SYSVAR::StoreText(const char* Text)
{
    if (MType == ClassShortText) {
        std::uint8_t* slot = MValues.data() + Slot() * 8;
        // Zeros, not blanks, follow a text shorter than eight bytes, whereas a slot ClearSlot left
        // untouched holds blanks. A text of exactly eight has no terminator.
        std::memset(slot, 0, 8);
        if (Text != nullptr)
            std::memcpy(slot, Text, strnlen(Text, 8));
        MStored = true;
    } else if (MType == ClassLongText) {
        if (Text != nullptr)
            MTexts[Slot()] = std::string(Text);
        else
            MTexts[Slot()].reset();
        MStored = true;
    }
}

// Writes the window and starts the next one behind the last case written. An empty window is
// skipped, so a further call after everything is written does no harm.
void SYSVAR::Exchange()
{
    if (MSet == nullptr || !MInitialised)
        return;
    if (MCurrent + (MStored ? 1 : 0) != MFirst) {
        MSet->WriteBuffer(*this);
        MFirst = MLastWritten + 1;
    }
}

} // namespace JovSystemfil
