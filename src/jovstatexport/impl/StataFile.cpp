/*
 * Writes a Stata data file in host byte order: header and descriptors, then fixed-length records,
 * then the value-label tables. Variables, labels and the case count are described first; the first
 * GoToCase or AppendRecords checks them, writes the front and fixes the record layout. Records are
 * reached one at a time through GoToCase or added in blocks through AppendRecords, and both gather
 * them in MPending so that small records go out in large writes. Finish writes what is still held,
 * corrects the case count and appends the labels; Publish is a separate call after it. A failed
 * write before publishing removes the file.
 */
#include "jovstatexport/impl/StataFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fileutils/DataBuffer.h"
#include "platform/AsciiCase.h"

namespace JovstatExportImpl {

namespace {

// The fixed header is 10 bytes of numbers, the data label and the time stamp: 10 + 81 + 18 = 109.
// The text widths below include the terminating zero.
constexpr int HeaderSize = 109;
constexpr int FormatWidth = 12;
constexpr int VariableLabelWidth = 81;
constexpr int DataLabelWidth = 81;
constexpr int TimeStampWidth = 18;
// Records gathered before they go out in one write.
constexpr std::size_t PendingLimit = 1 << 20;

// The field width minus its terminator, or the text when it is shorter.
std::string Cut(const char* Text, std::size_t Width)
{
    if (Text == nullptr)
        return {};
    // strnlen stops at Width, so a text without a terminator within that many bytes is not read
    // beyond it.
    const std::size_t Length = ::strnlen(Text, Width);
    return std::string(Text, Length);
}

// TDataBuffer lays numbers out low byte first; on a big-endian host the value goes in swapped,
// so the bytes come out in host order.
void PutHost16(FileUtils::TDataBuffer& Buffer, std::int32_t Position, std::uint16_t Value)
{
    if (!IsHostLittleEndian())
        ByteSwap(&Value, 2, 1);
    Buffer.Write_uint16(Position, Value);
}

void PutHost32(FileUtils::TDataBuffer& Buffer, std::int32_t Position, std::int32_t Value)
{
    auto Bits = static_cast<std::uint32_t>(Value);
    if (!IsHostLittleEndian())
        ByteSwap(&Bits, 4, 1);
    Buffer.Write_uint32(Position, Bits);
}

} // namespace

namespace {

template <class T> void PutField(unsigned char* At, T Value)
{
    // Fields are packed without alignment, so a double may start at an odd address; memcpy is
    // valid there, where a store through a typed pointer would not be.
    std::memcpy(At, &Value, sizeof Value);
}

} // namespace

// Gives the bytes a field takes in a record. String codes are consecutive, one per length:
// FirstString is 1 byte wide, FirstString + 9 is 10. An unknown code gives 0, which callers must
// take as no field.
int StataFieldWidth(const TStataTypeCodes& Codes, unsigned char Type)
{
    if (Type == Codes.Byte)
        return 1;
    if (Type == Codes.Int)
        return 2;
    if (Type == Codes.Long || Type == Codes.Float)
        return 4;
    if (Type == Codes.Double)
        return 8;
    return Type >= Codes.FirstString && Type <= Codes.LastString ? Type - Codes.FirstString + 1 : 0;
}

// Writes the value that marks an empty cell. For float and double it is a finite number, 2 to the
// power 127 and 1023, not a NaN. A string type matches no branch and leaves the bytes as they are,
// which is an empty string in a zeroed record.
void PutStataEmpty(const TStataTypeCodes& Codes, unsigned char Type, unsigned char* At)
{
    if (Type == Codes.Byte)
        PutField<std::int8_t>(At, Codes.MissingByte);
    else if (Type == Codes.Int)
        PutField<std::int16_t>(At, Codes.MissingInt);
    else if (Type == Codes.Long)
        PutField<std::int32_t>(At, Codes.MissingLong);
    else if (Type == Codes.Float)
        PutField<float>(At, std::ldexp(1.0f, 127));
    else if (Type == Codes.Double)
        PutField<double>(At, std::ldexp(1.0, 1023));
}

bool IsHostLittleEndian()
{
    return std::endian::native == std::endian::little;
}

// Reverses the bytes of each of Count adjacent values of Width bytes, in place.
void ByteSwap(void* Data, int Width, int Count)
{
    auto* Bytes = static_cast<unsigned char*>(Data);
    for (int i = 0; i < Count; ++i, Bytes += Width)
        std::reverse(Bytes, Bytes + Width);
}

std::string TStataFile::TimeStamp(const std::tm& Time)
{
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int Year = Time.tm_year + 1900;
    // Guards the index into Months and keeps the text at 17 characters, as in "05 Mar 2024 14:07",
    // which with its terminator fills TimeStampWidth exactly. A time out of range gives an empty
    // stamp.
    if (Time.tm_mon < 0 || Time.tm_mon > 11 || Time.tm_mday < 1 || Time.tm_mday > 31 || Year < 0 || Year > 9999 ||
        Time.tm_hour < 0 || Time.tm_hour > 23 || Time.tm_min < 0 || Time.tm_min > 59)
        return {};
    char Text[32];
    std::snprintf(Text, sizeof Text, "%02d %s %04d %02d:%02d", Time.tm_mday, Months[Time.tm_mon], Year, Time.tm_hour,
                  Time.tm_min);
    return Text;
}

TStataFile::TStataFile(const std::string& FileName, std::int32_t NumberOfVariables, const TStataFormat& Format,
                       const std::tm* Time)
    : MFormat(Format), MFile(FileName)
{
    // The header counts variables in 16 bits; a larger count would wrap into another file.
    if (NumberOfVariables < 0 || NumberOfVariables > MaxVariables) {
        MOpenResult = TooManyVariables;
        return;
    }
    MOpenResult = MFile.Create();
    if (MOpenResult != 0)
        return;
    // State 1 means open for description and records; the other calls refuse to work in any other
    // state, so a failed open needs no further checks in them.
    MState = 1;
    MNumberOfVariables = NumberOfVariables;
    const auto n = static_cast<std::size_t>(NumberOfVariables);
    MTypes.assign(n, 0);
    MNames.assign(n, {});
    MFormats.assign(n, {});
    MLabelNames.assign(n, {});
    MVariableLabels.assign(n, {});
    std::tm Now{};
    if (Time == nullptr) {
        const std::time_t Clock = std::time(nullptr);
        ::localtime_r(&Clock, &Now);
        Time = &Now;
    }
    MTimeStamp = TimeStamp(*Time);
    // The header and the descriptor area go out once every variable is described, before the
    // first record (WriteFront), never empty first: a folder that keeps only the first write to
    // bytes written before (FAT through fusefat) would keep the empty ones.
}

TStataFile::~TStataFile() = default;

std::int64_t TStataFile::DescriptorBytes() const
{
    const std::int64_t n = MNumberOfVariables;
    // Per variable: type byte, name, sort entry, display format, label name and variable label.
    // The leading 2 is the extra sort entry that ends the list. With a name width of 33, one
    // variable takes 1 + 33 + 2 + 12 + 33 + 81 = 162 bytes, and two variables take 326.
    return 2 + n * (1 + MFormat.NameWidth + 2 + FormatWidth + MFormat.NameWidth + VariableLabelWidth);
}

std::int64_t TStataFile::FirstObservation() const
{
    // The expansion area is only its terminating record: a type byte and a zero length.
    return HeaderSize + DescriptorBytes() + 1 + MFormat.ExpansionLengthWidth;
}

int TStataFile::Failure()
{
    // A file broken off in the middle is of no use, so it is removed before the error is returned.
    MFile.Remove();
    return WriteFailed;
}

// Builds everything before the first record in memory. Its length depends only on the number of
// variables and the format's widths, not on Cases, so a second version covers the first exactly
// and moves no record.
std::string TStataFile::Front(std::int32_t Cases) const
{
    FileUtils::TDataBuffer Header(HeaderSize);
    Header.Write_uint8(0, MFormat.Release);
    // Tells readers the byte order: 2 for low byte first, 1 for high byte first. It must agree
    // with PutHost16, PutHost32 and the records, which are all in host order.
    Header.Write_uint8(1, IsHostLittleEndian() ? 2 : 1);
    Header.Write_uint8(2, 1);
    Header.Write_uint8(3, 0);
    PutHost16(Header, 4, static_cast<std::uint16_t>(MNumberOfVariables));
    PutHost32(Header, 6, Cases);
    // The data label's 81 bytes from offset 10 are skipped and stay empty; the stamp starts at 91.
    Header.WriteCStr(10 + DataLabelWidth, TimeStampWidth, MTimeStamp);
    const std::int32_t n = MNumberOfVariables;
    const int NW = MFormat.NameWidth;
    FileUtils::TDataBuffer Area(static_cast<std::int32_t>(FirstObservation() - HeaderSize));
    std::int32_t At = 0;
    for (std::int32_t i = 0; i < n; ++i)
        Area.Write_uint8(At + i, MTypes[static_cast<std::size_t>(i)]);
    At += n;
    for (std::int32_t i = 0; i < n; ++i)
        Area.WriteCStr(At + i * NW, NW, MNames[static_cast<std::size_t>(i)]);
    At += n * NW;
    // One entry more than there are variables, all left zero; the zero ends the sort list.
    At += (n + 1) * 2; // no sort order
    for (std::int32_t i = 0; i < n; ++i)
        Area.WriteCStr(At + i * FormatWidth, FormatWidth, MFormats[static_cast<std::size_t>(i)]);
    At += n * FormatWidth;
    for (std::int32_t i = 0; i < n; ++i)
        Area.WriteCStr(At + i * NW, NW, MLabelNames[static_cast<std::size_t>(i)]);
    At += n * NW;
    for (std::int32_t i = 0; i < n; ++i)
        Area.WriteCStr(At + i * VariableLabelWidth, VariableLabelWidth, MVariableLabels[static_cast<std::size_t>(i)]);
    // The expansion area's terminating record stays zero bytes.
    std::string Bytes;
    Bytes.reserve(static_cast<std::size_t>(FirstObservation()));
    for (std::int32_t i = 0; i < Header.GetSize(); ++i)
        Bytes += static_cast<char>(Header.Read_uint8(i));
    for (std::int32_t i = 0; i < Area.GetSize(); ++i)
        Bytes += static_cast<char>(Area.Read_uint8(i));
    return Bytes;
}

bool TStataFile::WriteFront(std::int32_t Cases)
{
    std::string Bytes = Front(Cases);
    // Written again only where it changed: fewer records than declared.
    if (Bytes == MWrittenFront)
        return true;
    if (!MFile.Write(0, Bytes.data(), static_cast<std::int64_t>(Bytes.size())))
        return false;
    // Remembered only after a successful write, so that the comparison above is with what the file
    // holds.
    MWrittenFront = std::move(Bytes);
    return true;
}

// Positions count from 1. A null text keeps what was set before, so a variable can be described in
// several calls. The type is stored unchecked; MakeRecord later refuses a variable whose type is 0
// or whose name is empty.
int TStataFile::SetVariable(int Position, unsigned char Type, const char* Name, const char* Format,
                            const char* Label)
{
    if (Position < 1 || Position > MNumberOfVariables)
        return BadPosition;
    if (MState != 1)
        return NotOpen;
    const auto i = static_cast<std::size_t>(Position - 1);
    MTypes[i] = Type;
    if (Name != nullptr)
        MNames[i] = Cut(Name, static_cast<std::size_t>(MFormat.NameWidth - 1));
    if (Format != nullptr)
        MFormats[i] = Cut(Format, FormatWidth - 1);
    if (Label != nullptr)
        MVariableLabels[i] = Cut(Label, VariableLabelWidth - 1);
    return 0;
}

int TStataFile::AddValueLabel(int Position, const char* Name, const std::int32_t* Values, const char* const* Texts,
                              int Count)
{
    if (MState != 1)
        return NotOpen;
    if (Position < 1 || Position > MNumberOfVariables)
        return BadPosition;
    std::string LabelName = Cut(Name, static_cast<std::size_t>(MFormat.NameWidth - 1));
    // A label without a name is named after its variable's position, "V3" for the third.
    if (LabelName.empty())
        LabelName = Cut(("V" + std::to_string(Position)).c_str(), static_cast<std::size_t>(MFormat.NameWidth - 1));
    // Names are compared after the cut and without regard to ASCII case: "Sex" and "SEX" clash,
    // and so do two long names that differ only beyond the field width.
    if (!MValueLabelNames.insert(platform::AsciiLowered(LabelName)).second)
        return DuplicateLabel;
    TValueLabel Label;
    Label.Name = LabelName;
    for (int k = 0; k < Count; ++k) {
        Label.Values.push_back(Values[k]);
        Label.Texts.push_back(Cut(Texts[k], MFormat.MaxLabelText));
    }
    // The variable refers to its table by name alone; the table itself waits in MValueLabels until
    // Finish.
    MLabelNames[static_cast<std::size_t>(Position - 1)] = LabelName;
    MValueLabels.push_back(std::move(Label));
    return 0;
}

int TStataFile::SetNumberOfCases(std::int32_t Count)
{
    if (MState != 1)
        return NotOpen;
    if (MDeclared)
        return DeclaredTwice;
    if (Count < 0)
        return BadCase;
    // Set only once the count is accepted, so a refused negative count can be followed by a valid
    // one. Zero is valid.
    MDeclared = true;
    MDeclaredCases = Count;
    return 0;
}

// Runs once, before the first record: checks the description, writes the front and lays out the
// record buffer.
int TStataFile::MakeRecord()
{
    if (MNumberOfVariables == 0)
        return NoVariables;
    for (std::size_t i = 0; i < MTypes.size(); ++i)
        if (MTypes[i] == 0 || MNames[i].empty())
            return IncompleteVariable;
    // Every variable is described: what stands before the records goes out, with the cases
    // declared, for the records to follow it.
    if (!WriteFront(MDeclaredCases))
        return Failure();
    auto Record = std::make_unique<TStataCaseRecord>();
    Record->NumberOfVariables = MNumberOfVariables;
    Record->Types = MTypes;
    std::int32_t Offset = 0;
    // Fields follow one another without padding: widths 1, 8 and 4 give offsets 0, 1 and 9 and a
    // record of 13 bytes.
    for (unsigned char Type : MTypes) {
        const int Width = MFormat.FieldWidth(Type);
        Record->Widths.push_back(static_cast<unsigned char>(Width));
        Record->Offsets.push_back(Offset);
        Offset += Width;
    }
    Record->RecordLength = Offset;
    Record->Buffer.assign(static_cast<std::size_t>(Offset), 0);
    for (std::size_t i = 0; i < MTypes.size(); ++i)
        if (Record->Widths[i] != 0)
            MFormat.PutEmpty(MTypes[i], Record->Buffer.data() + Record->Offsets[i]);
    // Kept as the pattern from which ClearRecord and AppendRecords make empty observations.
    MEmptyRecord = Record->Buffer;
    MRecord = std::move(Record);
    return 0;
}

void TStataFile::ClearRecord()
{
    std::copy(MEmptyRecord.begin(), MEmptyRecord.end(), MRecord->Buffer.begin());
}

// Writes the gathered records in one piece. MRecord must exist unless nothing is pending, which is
// why the empty case returns first. The buffer is emptied even when the write fails; callers then
// give the file up through Failure.
bool TStataFile::FlushPending()
{
    if (MPending.empty())
        return true;
    // Cases count from 1, so case 1 lies at FirstObservation itself. The product is taken in 64
    // bits, as a file may pass 2 GB.
    const std::int64_t Position = FirstObservation() + std::int64_t{MRecord->RecordLength} * (MPendingFirst - 1);
    const bool Written = MFile.Write(Position, MPending.data(), static_cast<std::int64_t>(MPending.size()));
    MPending.clear();
    return Written;
}

// Stores the record buffer as the given case in one of three ways: the next new case is added to
// MPending, a case still pending is overwritten there, and an older one is overwritten in the
// file.
bool TStataFile::WriteRecord(std::int32_t Case)
{
    const std::size_t Length = MRecord->Buffer.size();
    const auto& Bytes = MRecord->Buffer;
    if (Case == MRecordsWritten + 1) {
        if (MPending.empty())
            MPendingFirst = Case;
        MPending.insert(MPending.end(), Bytes.begin(), Bytes.end());
        MRecordsWritten = Case;
        return MPending.size() < PendingLimit || FlushPending();
    }
    if (!MPending.empty() && Case >= MPendingFirst) {
        // With MPendingFirst 101 and records of 20 bytes, case 103 starts at byte 40 of the
        // buffer.
        std::copy(Bytes.begin(), Bytes.end(),
                  MPending.begin() + static_cast<std::ptrdiff_t>(Length * static_cast<std::size_t>(Case - MPendingFirst)));
        return true;
    }
    const std::int64_t Position = FirstObservation() + std::int64_t{MRecord->RecordLength} * (Case - 1);
    return MFile.Write(Position, Bytes.data(), static_cast<std::int64_t>(Length));
}

// Makes Case the current record: stores the one being left, then fills the buffer with the wanted
// one. A record's changes therefore reach the file only when another case is chosen or Finish
// runs.
int TStataFile::GoToCase(std::int32_t Case)
{
    if (MState != 1)
        return NoVariables;
    if (MFile.Failed())
        return WriteFailed;
    if (Case < 1 || !MDeclared || Case > MDeclaredCases)
        return BadCase;
    // Made late so that all variables and the case count can be set first.
    if (!MRecord) {
        const int Result = MakeRecord();
        if (Result != 0)
            return Result;
    }
    // Returns without touching the buffer, so values already put into the current record survive.
    if (MCurrentCase == Case)
        return 0;
    if (MCurrentCase != 0 && !WriteRecord(MCurrentCase))
        return Failure();
    // Cases skipped over become empty observations.
    while (MRecordsWritten + 1 < Case) {
        ClearRecord();
        if (!WriteRecord(MRecordsWritten + 1))
            return Failure();
    }
    MCurrentCase = Case;
    // Only the next new case can be meant here, as the loop filled the gap before it. It is not
    // counted in MRecordsWritten until it is stored.
    if (Case > MRecordsWritten) {
        ClearRecord();
        return 0;
    }
    // The file is in host order, so a record comes back as it went out.
    const std::size_t Length = MRecord->Buffer.size();
    if (!MPending.empty() && Case >= MPendingFirst) {
        const auto From = MPending.begin() + static_cast<std::ptrdiff_t>(Length * static_cast<std::size_t>(Case - MPendingFirst));
        std::copy(From, From + static_cast<std::ptrdiff_t>(Length), MRecord->Buffer.begin());
        return 0;
    }
    const std::int64_t Position = FirstObservation() + std::int64_t{MRecord->RecordLength} * (Case - 1);
    if (!FlushPending() || !MFile.Read(Position, MRecord->Buffer.data(), static_cast<std::int64_t>(Length)))
        return Failure();
    return 0;
}

// Adds Count empty observations at once and returns the first, for the caller to fill in place.
// The pointer leads into MPending and holds only until the next call that adds to or flushes it.
// On refusal it is null and Result says why.
unsigned char* TStataFile::AppendRecords(std::int32_t Count, int& Result)
{
    Result = 0;
    if (MState != 1)
        Result = NoVariables;
    else if (MFile.Failed())
        Result = WriteFailed;
    else if (Count < 1 || !MDeclared || MCurrentCase != 0 || Count > MDeclaredCases - MRecordsWritten)
        Result = BadCase;
    else if (!MRecord)
        Result = MakeRecord();
    if (Result != 0)
        return nullptr;
    // Flushed before adding rather than after, because the caller has yet to fill the records
    // returned; the earlier blocks are filled by now.
    if (MPending.size() >= PendingLimit && !FlushPending()) {
        Result = Failure();
        return nullptr;
    }
    if (MPending.empty())
        MPendingFirst = MRecordsWritten + 1;
    const std::size_t Length = MEmptyRecord.size();
    const std::size_t At = MPending.size();
    // Copies of the empty record, appended without first filling the room with zeros.
    const std::size_t Needed = At + Length * static_cast<std::size_t>(Count);
    // Capacity at least doubles, so many small blocks do not copy the whole buffer each time.
    if (MPending.capacity() < Needed)
        MPending.reserve(std::max(Needed, 2 * MPending.capacity()));
    for (std::int32_t r = 0; r < Count; ++r)
        MPending.insert(MPending.end(), MEmptyRecord.begin(), MEmptyRecord.end());
    // Taken after the inserts, once the buffer no longer moves.
    unsigned char* Records = MPending.data() + At;
    // Counted before the caller fills them; fields left alone stay empty values.
    MRecordsWritten += Count;
    return Records;
}

// Writes one label table at Position and sets Next to the byte after it. The table holds the entry
// count, the text length, all offsets, all values and then the texts.
bool TStataFile::WriteValueLabel(const TValueLabel& Label, std::int64_t Position, std::int64_t& Next)
{
    const int NW = MFormat.NameWidth;
    const auto Count = static_cast<std::int32_t>(Label.Values.size());
    std::int64_t TextLength = 0;
    for (const std::string& Text : Label.Texts)
        TextLength += static_cast<std::int64_t>(Text.size()) + 1;
    // For the texts "No" and "Yes" the text area is 3 + 4 = 7 bytes and the table 8 + 16 + 7 = 31.
    // The stored length covers only this part, not itself, the name or the 3 bytes of padding.
    const std::int64_t TableLength = 8 + 8 * std::int64_t{Count} + TextLength;
    const std::int64_t Size = 4 + NW + 3 + TableLength;
    // The lengths in the file and the buffer's size are 32-bit; a larger table is refused before
    // the casts could wrap.
    if (Size > INT32_MAX)
        return false;
    FileUtils::TDataBuffer Table(static_cast<std::int32_t>(Size));
    PutHost32(Table, 0, static_cast<std::int32_t>(TableLength));
    Table.WriteCStr(4, NW, Label.Name);
    std::int32_t At = 4 + NW + 3;
    PutHost32(Table, At, Count);
    PutHost32(Table, At + 4, static_cast<std::int32_t>(TextLength));
    At += 8;
    std::int32_t Offset = 0;
    const std::int32_t TextArea = At + 8 * Count;
    for (std::int32_t k = 0; k < Count; ++k) {
        const auto& Text = Label.Texts[static_cast<std::size_t>(k)];
        // Offsets count from the start of the text area: 0 and 3 for "No" and "Yes".
        PutHost32(Table, At + 4 * k, Offset);
        PutHost32(Table, At + 4 * (Count + k), Label.Values[static_cast<std::size_t>(k)]);
        Table.WriteCStr(TextArea + Offset, static_cast<std::int32_t>(Text.size()) + 1, Text);
        Offset += static_cast<std::int32_t>(Text.size()) + 1;
    }
    Next = Position + Size;
    return MFile.Write(Position, Table);
}

// Ends the file once; a second call gives NotOpen. When the file never opened, the reason for that
// is returned instead.
int TStataFile::Finish()
{
    if (MClosed)
        return NotOpen;
    MClosed = true;
    if (MState != 1)
        return MOpenResult != 0 ? MOpenResult : NotOpen;
    // Set before the last writes, so that no variable, label or record is accepted from here on,
    // even if one of them fails.
    MState = 3;
    if (MFile.Failed())
        return Failure();
    // GoToCase stores a record only on leaving it, so the last one is still in the buffer.
    if (MCurrentCase != 0 && !WriteRecord(MCurrentCase))
        return Failure();
    // The front goes out here when no record went (the labels follow it), or again when fewer
    // records went than were declared.
    if (!FlushPending() || !WriteFront(MRecordsWritten))
        return Failure();
    // The labels follow the records actually written, where readers look for them.
    std::int64_t Position = FirstObservation() + (MRecord ? std::int64_t{MRecord->RecordLength} * MRecordsWritten : 0);
    // Position is passed by value and again as Next, so each table starts where the one before
    // ended.
    for (const TValueLabel& Label : MValueLabels)
        if (!WriteValueLabel(Label, Position, Position))
            return Failure();
    if (!MFile.Finish())
        return Failure();
    return 0;
}

int TStataFile::Publish()
{
    // Finish does not do this itself: a finished file is published only when the caller asks.
    return MFile.Publish() ? 0 : WriteFailed;
}

} // namespace JovstatExportImpl
