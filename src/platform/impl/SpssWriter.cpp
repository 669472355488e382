/*
 * Writes an SPSS system file in two phases: a dictionary of variables gathered in memory, then
 * cases. CommitHeader is the turning point: it fixes the layout of a case in 8-byte elements,
 * picks short names and writes the dictionary records, after which the dictionary setters refuse.
 * Cases are then filled one at a time in MCase or as a run in MRun, both starting from MBlankCase,
 * and pass through PutCase into the file's buffer, compressed or raw. Compressed blocks run on
 * across cases, so their state lives in members until Close ends the stream, patches the case
 * count and publishes the file.
 */
#include "platform/impl/SpssWriter.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/SpssIO.h"

namespace platform::spssioImpl {

using namespace platform::spssio;

namespace {

constexpr double SysMis = -DBL_MAX;
constexpr double Highest = DBL_MAX;
// One step above SysMis: the last bit differs, so the lowest ordinary number stays distinct from
// system-missing.
const double Lowest = std::bit_cast<double>(std::uint64_t{0xFFEFFFFFFFFFFFFEull});
constexpr int MaxStringWidth = 32767;
constexpr std::size_t MaxVarLabel = 255;
constexpr std::size_t MaxValueLabel = 120;
// The file header's case count, patched when the file is closed.
constexpr std::int64_t CaseCountOffset = 80;

std::string Upper(const std::string& Text) { return AsciiUppered(Text); }

int CheckName(const char* Name)
{
    // Length is counted in bytes, 1 to 64. The first character is tested apart because digits and
    // the other signs are accepted only after it.
    const std::size_t Length = std::strlen(Name);
    if (Length == 0 || Length > 64 || !(IsAsciiLetter(Name[0]) || Name[0] == '@'))
        return SpssInvalidName;
    for (std::size_t i = 1; i < Length; ++i)
        if (!IsAsciiAlnum(Name[i]) && std::strchr("@#$_.", Name[i]) == nullptr)
            return SpssInvalidName;
    static const char* const Reserved[] = {"ALL", "AND", "BY", "EQ", "GE", "GT", "LE",
                                           "LT", "NE", "NOT", "OR", "TO", "WITH"};
    // Compared in upper case, so "by" and "By" are refused like "BY". The whole name must match:
    // "BYTE" passes.
    const std::string Key = Upper(Name);
    for (const char* Word : Reserved)
        if (Key == Word)
            return SpssReservedName;
    return SpssOk;
}

std::string Cut(const char* Text, std::size_t Size)
{
    const std::size_t Length = std::strlen(Text);
    return std::string(Text, Length < Size ? Length : Size);
}

std::string PadTo(std::string Text, std::size_t Size)
{
    Text.resize(Size, ' ');
    return Text;
}

std::int32_t Encode(int Type, int Width, int Decimals)
{
    // One byte each for width and decimals, with the type above them: width 8 with 2 decimals puts
    // 8 * 256 + 2 = 2050 in the low half. A width over 255 would spill into the type, which is why
    // strings pass the width of a segment here and not their full width.
    return (Type << 16) | (Width << 8) | Decimals;
}

const char* EncodingName(int CodePage)
{
    const platform::TCodePage* Page = platform::FindCodePage(CodePage);
    return Page != nullptr ? Page->GetEncodingName() : "windows-1252";
}

// A record of type 7 whose body is bytes (element size 1).
void PutTextRecord(TByteSink& Out, int Subtype, const std::vector<unsigned char>& Body)
{
    Out.Int32(7);
    Out.Int32(Subtype);
    Out.Int32(1);
    // With an element size of 1 the element count is the byte count, and a reader that doesn't
    // know the subtype can skip the body by it.
    Out.Int32(static_cast<std::int32_t>(Body.size()));
    Out.Bytes(std::string(Body.begin(), Body.end()));
}

} // namespace

int TSpssWriter::Open(const std::string& FileName, int* FolderError)
{
    // The code page is taken once, at the opening, so the number in the machine record and the
    // name in the encoding record agree.
    MCodePage = platform::AnsiCodePage().GetNumber();
    return MFile.Create(FileName, FolderError);
}

int TSpssWriter::DictionaryState() const
{
    // A write failure comes first, so that after a failed CommitHeader callers get the failure and
    // not SpssWrongState.
    if (MFile.Failed())
        return SpssWriteFailed;
    return MCommitted ? SpssWrongState : SpssOk;
}

TVariable* TSpssWriter::Find(const char* Name, int& Code)
{
    // The setters that change a variable come through here, so the state check covers them too.
    // The lookup ignores ASCII case. The pointer leads into MVariables and holds only until the
    // next SetVarName, which may move the elements.
    Code = DictionaryState();
    if (Code != SpssOk)
        return nullptr;
    if (Name == nullptr) {
        Code = SpssInvalidArgument;
        return nullptr;
    }
    const auto Found = MByUpperName.find(Upper(Name));
    if (Found == MByUpperName.end()) {
        Code = SpssUnknownVariable;
        return nullptr;
    }
    return &MVariables[Found->second];
}

int TSpssWriter::SetIdString(const char* Id)
{
    if (const int Code = DictionaryState(); Code != SpssOk)
        return Code;
    if (Id == nullptr)
        return SpssInvalidArgument;
    MFileLabel = Cut(Id, 64);
    return SpssOk;
}

int TSpssWriter::SetCompression(int Switch)
{
    if (const int Code = DictionaryState(); Code != SpssOk)
        return Code;
    if (Switch != 0 && Switch != 1)
        return SpssInvalidArgument;
    MCompression = Switch;
    return SpssOk;
}

int TSpssWriter::SetVarName(const char* Name, int Length)
{
    if (const int Code = DictionaryState(); Code != SpssOk)
        return Code;
    if (Name == nullptr)
        return SpssInvalidArgument;
    if (const int Code = CheckName(Name); Code != SpssOk)
        return Code;
    if (Length < 0 || Length > MaxStringWidth)
        return SpssInvalidLength;
    // Keys are upper-cased, so "Age" and "AGE" are duplicates, while the spelling first given is
    // kept for the long-name record.
    if (MByUpperName.count(Upper(Name)) != 0)
        return SpssDuplicateName;
    TVariable Variable;
    Variable.Name = Name;
    Variable.Width = Length;
    // Length 0 means a number, which keeps the default format of TVariable; a string gets an A
    // format of its own width. Write starts as a copy of Print, and SetVarFormat may later change
    // either one alone.
    if (Length > 0)
        Variable.Print = TFormat{SpssFormatA, Length, 0};
    Variable.Write = Variable.Print;
    // The index is the size before push_back, so it is the position the variable is about to take.
    // MSlots and the handles rely on that same order.
    MByUpperName.emplace(Upper(Name), MVariables.size());
    MVariables.push_back(std::move(Variable));
    return SpssOk;
}

int TSpssWriter::SetVarLabel(const char* Name, const char* Label)
{
    int Code;
    TVariable* Variable = Find(Name, Code);
    if (Variable == nullptr)
        return Code;
    if (Label == nullptr)
        return SpssInvalidArgument;
    Variable->Label = Cut(Label, MaxVarLabel);
    return SpssOk;
}

int TSpssWriter::SetVarFormat(const char* Name, int Type, int Decimals, int Width, bool Print)
{
    int Code;
    TVariable* Variable = Find(Name, Code);
    if (Variable == nullptr)
        return Code;
    TFormat Format;
    // A string's format has no freedom: it must be A with the declared width, and Decimals is
    // ignored. Accepting another width would make the format disagree with the elements the string
    // takes up.
    if (Variable->Width > 0) {
        if (Type != SpssFormatA || Width != Variable->Width)
            return SpssInvalidFormat;
        Format = TFormat{SpssFormatA, Width, 0};
    } else if (Type == SpssFormatF) {
        // The decimal point needs a column of its own, hence Width - 1: width 3 allows 2 decimals,
        // and width 1 allows none.
        if (Width < 1 || Width > 40 || Decimals < 0 || Decimals > 16 || Decimals > Width - 1)
            return SpssInvalidFormat;
        Format = TFormat{SpssFormatF, Width, Decimals};
    } else if (Type == SpssFormatEDate) {
        // Ten columns hold dd.mm.yyyy, the shortest full date of this format. Decimals is not
        // checked and is stored as 0.
        if (Width < 10 || Width > 40)
            return SpssInvalidFormat;
        Format = TFormat{SpssFormatEDate, Width, 0};
    } else {
        return SpssInvalidFormat;
    }
    (Print ? Variable->Print : Variable->Write) = Format;
    return SpssOk;
}

int TSpssWriter::SetVarMeasureLevel(const char* Name, int Level)
{
    int Code;
    TVariable* Variable = Find(Name, Code);
    if (Variable == nullptr)
        return Code;
    // The scale level implies numbers, so it is refused for strings; the other levels are open to
    // both kinds.
    if (Level < SpssMeasureUnknown || Level > SpssMeasureScale || (Level == SpssMeasureScale && Variable->Width > 0))
        return SpssInvalidMeasure;
    Variable->Measure = Level;
    return SpssOk;
}

int TSpssWriter::SetVarNMissingValues(const char* Name, int Format, double V1, double V2, double V3)
{
    int Code;
    TVariable* Variable = Find(Name, Code);
    if (Variable == nullptr)
        return Code;
    if (Variable->Width > 0)
        return SpssWrongType;
    // A positive Format counts single values. A negative one means that V1 to V2 is a range: -2 is
    // the range alone, -3 the range and the single value V3. -1 would be a range with one end, so
    // it is refused.
    if (Format < -3 || Format > 3 || Format == -1)
        return SpssInvalidMissing;
    const double Values[3] = {V1, V2, V3};
    const int Used = Format < 0 ? -Format : Format;
    // Only the values in use are tested: with Format 1 a NaN in V2 or V3 does no harm, since zeros
    // are stored in their place below.
    for (int i = 0; i < Used; ++i)
        if (std::isnan(Values[i]))
            return SpssInvalidMissing;
    if (Format < 0 && V1 > V2)
        return SpssInvalidMissing;
    Variable->MissingFormat = Format;
    for (int i = 0; i < 3; ++i)
        Variable->NMissing[i] = i < Used ? Values[i] : 0.0;
    return SpssOk;
}

int TSpssWriter::SetVarCMissingValues(const char* Name, int Count, const char* S1, const char* S2, const char* S3)
{
    int Code;
    TVariable* Variable = Find(Name, Code);
    if (Variable == nullptr)
        return Code;
    if (Variable->Width == 0)
        return SpssWrongType;
    if (Count < 0 || Count > 3)
        return SpssInvalidMissing;
    const char* const Values[3] = {S1, S2, S3};
    // The texts are checked before anything is stored, so a refused call leaves the earlier
    // missing values as they were. Both limits count: for a width of 3 a text of 4 bytes fails,
    // and for a width of 20 one of 9 bytes fails.
    for (int i = 0; i < Count; ++i) {
        if (Values[i] == nullptr)
            return SpssInvalidArgument;
        const std::size_t Length = std::strlen(Values[i]);
        if (Length > 8 || Length > static_cast<std::size_t>(Variable->Width))
            return SpssInvalidMissing;
    }
    Variable->MissingFormat = Count;
    // Padded to 8 bytes here because both places that write them, the variable record and the
    // long-string record, use 8-byte values.
    for (int i = 0; i < 3; ++i)
        Variable->CMissing[i] = i < Count ? PadTo(Values[i], 8) : std::string();
    return SpssOk;
}

int TSpssWriter::SetVarNValueLabel(const char* Name, double Value, const char* Label)
{
    int Code;
    TVariable* Variable = Find(Name, Code);
    if (Variable == nullptr)
        return Code;
    if (Variable->Width > 0)
        return SpssWrongType;
    if (Label == nullptr)
        return SpssInvalidArgument;
    // NaN is unequal even to itself, so as a key it could not be found again.
    if (std::isnan(Value))
        return SpssInvalidValue;
    // NLabelAt maps a value to its place in NLabels, which keeps the order of first use. Labelling
    // a value a second time replaces the text in that place, so a value is not written twice.
    const auto [At, Added] = Variable->NLabelAt.try_emplace(Value, Variable->NLabels.size());
    if (Added)
        Variable->NLabels.emplace_back(Value, Cut(Label, MaxValueLabel));
    else
        Variable->NLabels[At->second].second = Cut(Label, MaxValueLabel);
    return SpssOk;
}

int TSpssWriter::SetVarCValueLabel(const char* Name, const char* Value, const char* Label)
{
    int Code;
    TVariable* Variable = Find(Name, Code);
    if (Variable == nullptr)
        return Code;
    if (Variable->Width == 0)
        return SpssWrongType;
    if (Value == nullptr || Label == nullptr)
        return SpssInvalidArgument;
    if (std::strlen(Value) > static_cast<std::size_t>(Variable->Width))
        return SpssInvalidValue;
    // Padding to the full width makes "A" and "A " the same value, as they are in the stored data.
    // It also gives the value the length of its variable, which the long-string label record
    // states as the value's size.
    const std::string Key = PadTo(Value, static_cast<std::size_t>(Variable->Width));
    const auto [At, Added] = Variable->CLabelAt.try_emplace(Key, Variable->CLabels.size());
    if (Added)
        Variable->CLabels.emplace_back(Key, Cut(Label, MaxValueLabel));
    else
        Variable->CLabels[At->second].second = Cut(Label, MaxValueLabel);
    return SpssOk;
}

// Segments and their elements; a very long string has one segment per 252 bytes of its width,
// each but the last 255 wide.
void TSpssWriter::LayOut()
{
    int Element = 0;
    MNumericElement.clear();
    for (TVariable& Variable : MVariables) {
        Variable.Segments.clear();
        // One segment per 252 bytes, rounded up: width 256 gives (256 + 251) / 252 = 2 segments,
        // and width 600 gives 3.
        const int Count = Variable.Width <= 255 ? 1 : (Variable.Width + 251) / 252;
        for (int s = 0; s < Count; ++s) {
            TSegment Segment;
            // For width 600 the segments are 255, 255 and 600 - 2 * 252 = 96 wide. Together that
            // is 606, a little more than the text needs, because the count goes by 252 while the
            // bytes are laid out by 255.
            Segment.Width = Count == 1 ? Variable.Width : s < Count - 1 ? 255 : Variable.Width - s * 252;
            Segment.FirstElement = Element;
            // A number has width 0 but fills one element. Strings round up to whole elements:
            // width 20 takes 3, width 255 takes 32.
            Segment.Elements = Segment.Width == 0 ? 1 : (Segment.Width + 7) / 8;
            Element += Segment.Elements;
            MNumericElement.insert(MNumericElement.end(), static_cast<std::size_t>(Segment.Elements),
                                   Variable.Width == 0 ? 1 : 0);
            Variable.Segments.push_back(Segment);
        }
    }
    // Slots are built in the order of MVariables and with equal indexes; PlaceText goes back from
    // a slot to its variable by that index.
    MSlots.clear();
    for (const TVariable& Variable : MVariables) {
        const TSegment& First = Variable.Segments.front();
        MSlots.push_back(TSlot{Variable.Width, First.FirstElement, First.Elements, Variable.Segments.size() > 1});
    }
    // Neighbouring elements of one kind are joined, across variables too. Two numbers followed by
    // a string of width 20 give elements N N S S S and the runs {first 0, count 2, numeric} and
    // {first 2, count 3, text}.
    MElementRuns.clear();
    for (std::size_t e = 0; e < MNumericElement.size(); ++e) {
        const bool Numeric = MNumericElement[e] != 0;
        if (MElementRuns.empty() || MElementRuns.back().Numeric != Numeric)
            MElementRuns.push_back(TElementRun{e, 0, Numeric});
        ++MElementRuns.back().Count;
    }
    // A case in which nothing was set: spaces for text and system-missing for numbers. New cases
    // are copied from it, so a variable the caller leaves out reads as missing or blank and not as
    // the value of the case before.
    MBlankCase.assign(static_cast<std::size_t>(Element) * 8, ' ');
    for (std::size_t e = 0; e < MNumericElement.size(); ++e)
        if (MNumericElement[e] != 0)
            PutDouble(&MBlankCase[e * 8], SysMis);
    MCase = MBlankCase;
}

// Upper-case names of up to 8 bytes, unique in the file. Names that fit keep their own form, so
// no short name can equal another variable's name; the rest take their first bytes and, when
// those are taken, a numbered ending; so do the later segments of very long strings.
void TSpssWriter::AssignShortNames()
{
    std::unordered_set<std::string> Used;
    auto Unique = [&Used](const std::string& Base, bool TryPlain) {
        // The plain form is the first 8 bytes. If "INCOME20" is taken, the ending "_1" leaves room
        // for 6 bytes of the base and gives "INCOME_1", then "INCOME_2"; from "_10" on, 5 bytes
        // are kept. With TryPlain false the loop goes to a numbered form at once.
        std::string Candidate = Base.substr(0, 8);
        for (int n = 1; !TryPlain || Used.count(Candidate) != 0; ++n) {
            TryPlain = true;
            const std::string Ending = "_" + std::to_string(n);
            Candidate = Base.substr(0, 8 - Ending.size()) + Ending;
        }
        Used.insert(Candidate);
        return Candidate;
    };
    // Short names are claimed in a pass of their own, before any name is shortened. In a single
    // pass a long name declared earlier could take the 8 bytes that a later variable bears as its
    // real name.
    for (TVariable& Variable : MVariables)
        if (Variable.Name.size() <= 8)
            Used.insert(Variable.Segments[0].ShortName = Upper(Variable.Name));
    for (TVariable& Variable : MVariables)
        if (Variable.Name.size() > 8)
            Variable.Segments[0].ShortName = Unique(Upper(Variable.Name), true);
    for (TVariable& Variable : MVariables)
        for (std::size_t s = 1; s < Variable.Segments.size(); ++s)
            Variable.Segments[s].ShortName = Unique(Variable.Segments[0].ShortName, false);
}

int TSpssWriter::CommitHeader()
{
    if (const int Code = DictionaryState(); Code != SpssOk)
        return Code;
    if (MVariables.empty())
        return SpssNoVariables;
    // LayOut must come first: it creates the segments that AssignShortNames puts names into, and
    // running it again would clear those names.
    LayOut();
    AssignShortNames();
    TByteSink Out(MFile.Buffer());
    PutHeader(Out);
    PutVariables(Out);
    PutValueLabels(Out);
    PutMachineInfo(Out);
    PutDisplayParameters(Out);
    PutNameRecords(Out);
    PutEncoding(Out);
    PutLongStringLabels(Out);
    PutLongStringMissing(Out);
    // Record type 999 with a filler of 0 ends the dictionary; the data follows directly.
    Out.Int32(999);
    Out.Int32(0);
    // Set before the flush: the records are already in the buffer, so a second call must not
    // append them again even when this write fails.
    MCommitted = true;
    return MFile.Flush() ? SpssOk : SpssWriteFailed;
}

void TSpssWriter::PutHeader(TByteSink& Out) const
{
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    char Date[16];
    char Time[16];
    std::snprintf(Date, sizeof Date, "%02d %s %02d", Local.tm_mday, Months[Local.tm_mon % 12], Local.tm_year % 100);
    std::snprintf(Time, sizeof Time, "%02d:%02d:%02d", Local.tm_hour, Local.tm_min, Local.tm_sec);
    // These fields have fixed sizes, and CaseCountOffset depends on them: 4 bytes here, 60 of
    // product text and four 4-byte fields make 80, where the case count starts. A change before
    // that field must move the constant with it.
    Out.Bytes("$FL2");
    Out.Padded("@(#) SPSS DATA FILE Palvoro Ombrix", 60);
    Out.Int32(2);
    // The size of a case in elements, the later segments of very long strings included. It must
    // match the number of type 2 records that PutVariables writes.
    Out.Int32(static_cast<std::int32_t>(MNumericElement.size()));
    Out.Int32(MCompression);
    Out.Int32(0);  // no weight
    Out.Int32(-1); // the case count, unknown until the close
    Out.Double(100.0);
    Out.Padded(Date, 9);
    Out.Padded(Time, 8);
    Out.Padded(MFileLabel, 64);
    // Three zero bytes bring the header to 176, a multiple of 8.
    Out.Padded("", 3, 0);
}

void TSpssWriter::PutVariables(TByteSink& Out) const
{
    for (const TVariable& Variable : MVariables) {
        for (std::size_t s = 0; s < Variable.Segments.size(); ++s) {
            const TSegment& Segment = Variable.Segments[s];
            const bool First = s == 0;
            const bool HasLabel = First && !Variable.Label.empty();
            // The record has room for 8-byte missing values only, so those of wider strings are
            // announced as 0 here and written by PutLongStringMissing. Later segments carry
            // neither a label nor missing values.
            const int Missing = First && Variable.Width <= 8 ? Variable.MissingFormat : 0;
            Out.Int32(2);
            Out.Int32(Segment.Width);
            Out.Int32(HasLabel ? 1 : 0);
            Out.Int32(Missing);
            if (Variable.Width == 0) {
                Out.Int32(Encode(Variable.Print.Type, Variable.Print.Width, Variable.Print.Decimals));
                Out.Int32(Encode(Variable.Write.Type, Variable.Write.Width, Variable.Write.Decimals));
            } else {
                // The format follows the segment, not the variable: a width of 600 would not fit
                // the one byte that Encode has for it.
                Out.Int32(Encode(SpssFormatA, Segment.Width, 0));
                Out.Int32(Encode(SpssFormatA, Segment.Width, 0));
            }
            Out.Padded(Segment.ShortName, 8);
            if (HasLabel) {
                Out.Int32(static_cast<std::int32_t>(Variable.Label.size()));
                // The length written is the true one, and zero bytes fill up to a multiple of 4: a
                // label of 5 bytes is stored as 5 followed by 8 bytes.
                Out.Padded(Variable.Label, (Variable.Label.size() + 3) / 4 * 4, 0);
            }
            // A negative code still means that many numbers: -3 is followed by the low end, the
            // high end and the single value.
            for (int i = 0; i < (Missing < 0 ? -Missing : Missing); ++i) {
                if (Variable.Width == 0)
                    Out.Double(Variable.NMissing[i]);
                else
                    Out.Padded(Variable.CMissing[i], 8);
            }
            // An element after the first gets a placeholder record of width -1, since the
            // dictionary counts in elements. A string of width 20 has 3 elements, so one real
            // record and 2 placeholders.
            for (int e = 1; e < Segment.Elements; ++e) {
                for (int Field : {2, -1, 0, 0, 0, 0})
                    Out.Int32(Field);
                Out.Padded("", 8);
            }
        }
    }
}

// Records 3 and 4, one pair per variable: numbers and strings of up to 8 bytes.
void TSpssWriter::PutValueLabels(TByteSink& Out) const
{
    for (const TVariable& Variable : MVariables) {
        // Strings wider than 8 bytes count as 0 here, since this record stores values in 8 bytes;
        // PutLongStringLabels writes theirs.
        const std::size_t Count = Variable.Width == 0 ? Variable.NLabels.size()
                                  : Variable.Width <= 8 ? Variable.CLabels.size() : 0;
        if (Count == 0)
            continue;
        Out.Int32(3);
        Out.Int32(static_cast<std::int32_t>(Count));
        for (std::size_t i = 0; i < Count; ++i) {
            if (Variable.Width == 0)
                Out.Double(Variable.NLabels[i].first);
            else
                Out.Padded(Variable.CLabels[i].first, 8);
            const std::string& Label = Variable.Width == 0 ? Variable.NLabels[i].second : Variable.CLabels[i].second;
            // One byte holds the length, which is enough because MaxValueLabel cuts labels at 120
            // when they are set.
            Out.Byte(static_cast<unsigned char>(Label.size()));
            // The length byte and the label together fill a multiple of 8: for 10 bytes, (10 + 8)
            // / 8 * 8 - 1 = 15, and with the length byte 16.
            Out.Padded(Label, (Label.size() + 1 + 7) / 8 * 8 - 1);
        }
        Out.Int32(4);
        Out.Int32(1);
        // Record 4 names variables by element position counted from 1, not by their index in
        // MVariables. After a string of width 20 in first place, the next variable is number 4.
        Out.Int32(Variable.Segments[0].FirstElement + 1);
    }
}

void TSpssWriter::PutMachineInfo(TByteSink& Out) const
{
    // Version 1.0.0, no machine code, IEEE 754, compression code 1, little-endian, the code page.
    for (int Field : {7, 3, 4, 8, 1, 0, 0, -1, 1, 1, 2})
        Out.Int32(Field);
    Out.Int32(MCodePage);
    for (int Field : {7, 4, 8, 3})
        Out.Int32(Field);
    Out.Double(SysMis);
    Out.Double(Highest);
    Out.Double(Lowest);
}

// Measure, column width and alignment, one entry per segment.
void TSpssWriter::PutDisplayParameters(TByteSink& Out) const
{
    std::int32_t Segments = 0;
    for (const TVariable& Variable : MVariables)
        Segments += static_cast<std::int32_t>(Variable.Segments.size());
    for (int Field : {7, 11, 4})
        Out.Int32(Field);
    // The count is of single values, three per segment, so it must follow the loop below when a
    // value is added there.
    Out.Int32(3 * Segments);
    for (const TVariable& Variable : MVariables) {
        for (std::size_t s = 0; s < Variable.Segments.size(); ++s) {
            // A number is shown as wide as its print format. For strings the display width is
            // capped at 255: a width of 600 gives 255, 255 and 96.
            const int Width = Variable.Width == 0 ? Variable.Print.Width
                              : s == 0 ? (Variable.Width < 255 ? Variable.Width : 255)
                                       : Variable.Segments[s].Width;
            Out.Int32(Variable.Measure);
            Out.Int32(Width);
            Out.Int32(Variable.Width == 0 ? 1 : 0);
        }
    }
}

// The long names (13) and the widths of very long strings (14), both by short name.
void TSpssWriter::PutNameRecords(TByteSink& Out) const
{
    std::vector<unsigned char> Names;
    std::vector<unsigned char> Widths;
    for (const TVariable& Variable : MVariables) {
        // A tab stands between entries, with none after the last. Every variable is listed, even
        // when its short name is just its name in upper case, so that the original spelling
        // survives.
        if (!Names.empty())
            Names.push_back('\t');
        const std::string Pair = Variable.Segments[0].ShortName + "=" + Variable.Name;
        Names.insert(Names.end(), Pair.begin(), Pair.end());
        if (Variable.Segments.size() > 1) {
            char Width[8];
            // Five digits hold the widest string, 32767. Width 600 gives an entry such as
            // "NOTES=00600", closed by a zero byte and a tab, the last entry included.
            std::snprintf(Width, sizeof Width, "%05d", Variable.Width);
            const std::string Entry = Variable.Segments[0].ShortName + "=" + Width;
            Widths.insert(Widths.end(), Entry.begin(), Entry.end());
            Widths.push_back('\0');
            Widths.push_back('\t');
        }
    }
    PutTextRecord(Out, 13, Names);
    // Record 14 is what tells a reader to join the segments into one string, so it is left out
    // when no variable has more than one.
    if (!Widths.empty())
        PutTextRecord(Out, 14, Widths);
}

void TSpssWriter::PutEncoding(TByteSink& Out) const
{
    // A code page without an entry in the table falls back to the name windows-1252, while the
    // machine record still holds its number.
    const std::string Name = EncodingName(MCodePage);
    PutTextRecord(Out, 20, std::vector<unsigned char>(Name.begin(), Name.end()));
}

// Value labels of strings wider than 8 bytes, by long name.
void TSpssWriter::PutLongStringLabels(TByteSink& Out) const
{
    std::vector<unsigned char> Body;
    TByteSink Entry(Body);
    for (const TVariable& Variable : MVariables) {
        // The limit of 8 mirrors the one in PutValueLabels, so a string's labels go into exactly
        // one of the two records. Both tests must change together.
        if (Variable.Width <= 8 || Variable.CLabels.empty())
            continue;
        Entry.Int32(static_cast<std::int32_t>(Variable.Name.size()));
        Entry.Bytes(Variable.Name);
        Entry.Int32(Variable.Width);
        Entry.Int32(static_cast<std::int32_t>(Variable.CLabels.size()));
        for (const auto& [Value, Label] : Variable.CLabels) {
            Entry.Int32(static_cast<std::int32_t>(Value.size()));
            Entry.Bytes(Value);
            Entry.Int32(static_cast<std::int32_t>(Label.size()));
            Entry.Bytes(Label);
        }
    }
    if (!Body.empty())
        PutTextRecord(Out, 21, Body);
}

// Missing values of strings wider than 8 bytes, by long name.
void TSpssWriter::PutLongStringMissing(TByteSink& Out) const
{
    std::vector<unsigned char> Body;
    TByteSink Entry(Body);
    for (const TVariable& Variable : MVariables) {
        if (Variable.Width <= 8 || Variable.MissingFormat == 0)
            continue;
        Entry.Int32(static_cast<std::int32_t>(Variable.Name.size()));
        Entry.Bytes(Variable.Name);
        // MissingFormat is 1 to 3 here: strings get it from SetVarCMissingValues, which takes no
        // ranges, so the cast to a byte loses nothing.
        Entry.Byte(static_cast<unsigned char>(Variable.MissingFormat));
        // The value size is written once per variable, so the values after it must be 8 bytes
        // each, as the padding in SetVarCMissingValues makes them.
        Entry.Int32(8);
        for (int i = 0; i < Variable.MissingFormat; ++i)
            Entry.Bytes(Variable.CMissing[i]);
    }
    if (!Body.empty())
        PutTextRecord(Out, 22, Body);
}

int TSpssWriter::GetVarHandle(const char* Name, double* Handle) const
{
    if (const int Code = DataState(); Code != SpssOk)
        return Code;
    if (Name == nullptr || Handle == nullptr)
        return SpssInvalidArgument;
    // The handle is the variable's position counted from 1, as a double: the first variable gets
    // 1.0, and 0 is not handed out for any variable.
    const auto Found = MByUpperName.find(Upper(Name));
    if (Found == MByUpperName.end())
        return SpssUnknownVariable;
    *Handle = static_cast<double>(Found->second + 1);
    return SpssOk;
}

// Segment s holds bytes 255 * s onwards of a very long string, as many as its width.
void TSpssWriter::PlaceText(unsigned char* Case, const TSlot& Slot, const char* Value, std::size_t Length) const
{
    if (!Slot.Segmented) {
        unsigned char* At = Case + static_cast<std::size_t>(Slot.FirstElement) * 8;
        // The whole field is blanked first, so a shorter text set over a longer one leaves no tail
        // behind. Length has been checked against the width by the callers; this copy does not
        // check it.
        std::memset(At, ' ', static_cast<std::size_t>(Slot.Elements) * 8);
        std::memcpy(At, Value, Length);
        return;
    }
    // The index comes from the slot's address, so Slot must be an element of MSlots itself. With a
    // copy the subtraction would have no meaning.
    const TVariable* Variable = &MVariables[static_cast<std::size_t>(&Slot - MSlots.data())];
    for (std::size_t s = 0; s < Variable->Segments.size(); ++s) {
        const TSegment& Segment = Variable->Segments[s];
        unsigned char* At = Case + static_cast<std::size_t>(Segment.FirstElement) * 8;
        std::memset(At, ' ', static_cast<std::size_t>(Segment.Elements) * 8);
        // A text of 300 bytes in a string of width 600 puts bytes 0 to 254 in the first segment
        // and the other 45 in the second, and leaves the third blank. The copy stops at the
        // segment's width, so the bytes that pad its last element remain spaces.
        const std::size_t From = s * 255;
        if (From < Length) {
            const std::size_t Room = static_cast<std::size_t>(Segment.Width);
            std::memcpy(At, Value + From, Length - From < Room ? Length - From : Room);
        }
    }
}

int TSpssWriter::SetValueChar(double Handle, const char* Value)
{
    int Code;
    const TSlot* Slot = HandleSlot(Handle, Code);
    if (Slot == nullptr)
        return Code;
    // Single cases and runs do not mix: while a run is open, values go in through the run calls
    // only.
    if (MRunCount != 0)
        return SpssWrongState;
    if (Slot->Width == 0)
        return SpssWrongType;
    if (Value == nullptr)
        return SpssInvalidArgument;
    const std::size_t Length = std::strlen(Value);
    // Text that is too long is refused, not cut, and the value set before stays in the case.
    if (Length > static_cast<std::size_t>(Slot->Width))
        return SpssInvalidValue;
    PlaceText(MCase.data(), *Slot, Value, Length);
    return SpssOk;
}

int TSpssWriter::CommitCaseRecord()
{
    if (const int Code = DataState(); Code != SpssOk)
        return Code;
    if (MRunCount != 0)
        return SpssWrongState;
    PutCase(MCase.data());
    // Back to the blank case at once, so values do not carry over; this happens even if the flush
    // below fails.
    std::memcpy(MCase.data(), MBlankCase.data(), MCase.size());
    return MFile.FlushIfFull() ? SpssOk : SpssWriteFailed;
}

int TSpssWriter::BeginCaseRun(int Count)
{
    if (const int Code = DataState(); Code != SpssOk)
        return Code;
    if (MRunCount != 0)
        return SpssWrongState;
    if (Count < 1 || Count > MaxCaseRun)
        return SpssInvalidArgument;
    const std::size_t Bytes = MBlankCase.size();
    // resize keeps what an earlier run left in MRun, so each case is overwritten with the blank
    // one. The cases lie end to end: with 40 bytes per case, case 2 starts at byte 80.
    MRun.resize(Bytes * static_cast<std::size_t>(Count));
    for (int r = 0; r < Count; ++r)
        std::memcpy(MRun.data() + Bytes * static_cast<std::size_t>(r), MBlankCase.data(), Bytes);
    MRunCount = Count;
    return SpssOk;
}

// The slot of a variable for a run call of Count cases, or null with Code set.
const TSpssWriter::TSlot* TSpssWriter::RunSlot(double Handle, int Count, const void* Values, int& Code) const
{
    const TSlot* Slot = HandleSlot(Handle, Code);
    if (Slot == nullptr)
        return nullptr;
    if (MRunCount == 0) {
        Code = SpssWrongState;
        return nullptr;
    }
    // A call must cover the whole run. Fewer values would leave cases blank without notice, and
    // more would write past the end of MRun.
    if (Count != MRunCount || Values == nullptr) {
        Code = SpssInvalidArgument;
        return nullptr;
    }
    return Slot;
}

int TSpssWriter::SetValueNumericRun(double Handle, const double* Values, int Count)
{
    int Code;
    const TSlot* Slot = RunSlot(Handle, Count, Values, Code);
    if (Slot == nullptr)
        return Code;
    if (Slot->Width > 0)
        return SpssWrongType;
    // One variable is written down through the cases: with 40 bytes per case and FirstElement 2,
    // the values go to bytes 16, 56, 96 and so on.
    const std::size_t Stride = MBlankCase.size();
    unsigned char* At = MRun.data() + static_cast<std::size_t>(Slot->FirstElement) * 8;
    for (int r = 0; r < Count; ++r, At += Stride) {
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(At, Values + r, 8);
        else
            PutDouble(At, Values[r]);
    }
    return SpssOk;
}

int TSpssWriter::SetValueCharRun(double Handle, const char* const* Values, const std::size_t* Lengths, int Count)
{
    int Code;
    const TSlot* Slot = RunSlot(Handle, Count, Values, Code);
    if (Slot == nullptr)
        return Code;
    if (Slot->Width == 0)
        return SpssWrongType;
    if (Lengths == nullptr)
        return SpssInvalidArgument;
    const auto Width = static_cast<std::size_t>(Slot->Width);
    // The lengths and pointers are checked before the first copy, so a refused call changes no
    // case of the run. A null pointer is accepted for an empty text. Lengths decide where a text
    // ends, so it needs no terminator.
    for (int r = 0; r < Count; ++r)
        if (Lengths[r] > Width || (Values[r] == nullptr && Lengths[r] != 0))
            return Lengths[r] > Width ? SpssInvalidValue : SpssInvalidArgument;
    const std::size_t Stride = MBlankCase.size();
    unsigned char* Case = MRun.data();
    // One element means a width of at most 8, and the lengths were held to the width above, so the
    // copy into Element cannot overrun it.
    if (!Slot->Segmented && Slot->Elements == 1) {
        // One element: its eight bytes at once, spaces where the text ends.
        unsigned char* At = Case + static_cast<std::size_t>(Slot->FirstElement) * 8;
        for (int r = 0; r < Count; ++r, At += Stride) {
            unsigned char Element[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
            if (Lengths[r] != 0)
                std::memcpy(Element, Values[r], Lengths[r]);
            std::memcpy(At, Element, 8);
        }
        return SpssOk;
    }
    // A null text of length 0 is replaced by "", so memcpy gets a valid pointer even when it
    // copies nothing.
    for (int r = 0; r < Count; ++r, Case += Stride)
        PlaceText(Case, *Slot, Lengths[r] != 0 ? Values[r] : "", Lengths[r]);
    return SpssOk;
}

int TSpssWriter::CommitCaseRun()
{
    if (const int Code = DataState(); Code != SpssOk)
        return Code;
    if (MRunCount == 0)
        return SpssWrongState;
    const std::size_t Bytes = MBlankCase.size();
    // Cases go out in the order of the run. The buffer is tested against its limit once, after the
    // last of them, so it can grow past that limit by a whole run.
    for (int r = 0; r < MRunCount; ++r)
        PutCase(MRun.data() + Bytes * static_cast<std::size_t>(r));
    MRunCount = 0;
    return MFile.FlushIfFull() ? SpssOk : SpssWriteFailed;
}

void TSpssWriter::PutCase(const unsigned char* Case)
{
    // Without compression the case goes out as it lies in memory: its numbers were stored as
    // little-endian bytes and its text is already padded.
    if (MCompression == 1)
        PutCompressed(Case);
    else
        MFile.Buffer().insert(MFile.Buffer().end(), Case, Case + MBlankCase.size());
    ++MCases;
}

namespace {

// The 8 bytes of an element as the little-endian number they hold.
std::uint64_t ElementBits(const unsigned char* Bytes)
{
    std::uint64_t Bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&Bits, Bytes, 8);
    } else {
        for (int i = 7; i >= 0; --i)
            Bits = (Bits << 8) | Bytes[i];
    }
    return Bits;
}

constexpr std::uint64_t SysMisBits = std::bit_cast<std::uint64_t>(SysMis);
constexpr std::uint64_t MinusZeroBits = 0x8000000000000000ull;
constexpr std::uint64_t Spaces = 0x2020202020202020ull;

// The bytecode of a number: 1 to 251 for the integers -99 to 151 (not -0), 255 system-missing,
// else 253 and the raw 8 bytes.
inline unsigned char NumberCode(std::uint64_t Bits)
{
    const double Value = std::bit_cast<double>(Bits);
    // In that range the conversion to int only drops a fraction, so it gives the value back
    // exactly when the value is whole; -0 is the one whole value with its sign bit set.
    // System-missing lies outside it.
    if (Value >= -99.0 && Value <= 151.0) {
        // The code is the value plus 100: -99 gives 1, 5 gives 105 and 151 gives 251, while 2.5
        // becomes 2 and no longer matches, so it is kept raw. -0 would turn into code 100 and come
        // back as +0, losing its sign. NaN fails both range tests and ends as 253.
        const int Whole = static_cast<int>(Value);
        return static_cast<double>(Whole) == Value && Bits != MinusZeroBits ? static_cast<unsigned char>(Whole + 100)
                                                                            : 253;
    }
    return Bits == SysMisBits ? 255 : 253;
}

} // namespace

void TSpssWriter::PutCompressed(const unsigned char* Case)
{
    // The block being filled sits in MBlocks at MBlockStart: its eight command bytes gather in
    // a word and go in front of its raw elements when the eighth comes. Each element is copied
    // after the raw ones whether it stays or not: the raw count moves on only for code 253,
    // which spares a branch per element.
    unsigned char* const Blocks = MBlocks;
    // The state is worked on in locals and put back at the end. A case need not end on a block
    // boundary: with 5 elements per case, the first leaves Count at 5, and the next completes that
    // block with its first 3 elements.
    std::size_t Start = MBlockStart;
    std::size_t Raw = MRawBytes;
    std::uint64_t Commands = MCommandWord;
    int Count = MCommandCount;
    auto Code = [&](const unsigned char* Bytes, std::uint64_t Command) {
        Commands |= Command << (8 * Count);
        // Raw is at most 56 here, so the copy ends within the 72 bytes that a full block can take.
        std::memcpy(Blocks + Start + 8 + Raw, Bytes, 8);
        Raw += Command == 253 ? 8 : 0;
        if (++Count == 8) {
            PutCommandWord(Blocks + Start, Commands);
            Start += 8 + Raw;
            Raw = 0;
            Commands = 0;
            Count = 0;
            // A block is at most 8 command bytes and 64 raw ones. The finished blocks are handed
            // on as soon as another full one might not fit, so the copies need no bounds test of
            // their own.
            if (Start + 72 > sizeof MBlocks) {
                PutBlocks(Start);
                Start = 0;
            }
        }
    };
    // Eight elements that start a block make it whole at once, with no count to keep.
    auto Block = [&](const unsigned char* Bytes, auto CodeOf) {
        unsigned char* const Out = Blocks + Start + 8;
        std::uint64_t Word = 0;
        std::size_t Bytes8 = 0;
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            const std::uint64_t Command = CodeOf(ElementBits(Bytes + 8 * i));
            Word |= Command << (8 * i);
            std::memcpy(Out + Bytes8, Bytes + 8 * i, 8);
            Bytes8 += Command == 253 ? 8 : 0;
        }
        PutCommandWord(Blocks + Start, Word);
        Start += 8 + Bytes8;
        if (Start + 72 > sizeof MBlocks) {
            PutBlocks(Start);
            Start = 0;
        }
    };
    auto Elements = [&](const unsigned char* Bytes, const unsigned char* End, auto CodeOf) {
        // Three steps: complete the open block, take whole blocks of 64 bytes, then begin a new
        // one with the rest. With Count at 5, 20 elements split into 3, two blocks of 8, and 1.
        for (; Bytes != End && Count != 0; Bytes += 8)
            Code(Bytes, CodeOf(ElementBits(Bytes)));
        for (; End - Bytes >= 64; Bytes += 64)
            Block(Bytes, CodeOf);
        for (; Bytes != End; Bytes += 8)
            Code(Bytes, CodeOf(ElementBits(Bytes)));
    };
    // Most of a wide string is blank: eight blank elements are a block of 254s alone.
    auto Blank = [](const unsigned char* Bytes) {
        // The differences are gathered with OR and tested once at the end, so eight elements cost
        // a single branch.
        std::uint64_t Differs = 0;
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            Differs |= ElementBits(Bytes + 8 * i) ^ Spaces;
        return Differs == 0;
    };
    auto Texts = [&](const unsigned char* Bytes, const unsigned char* End) {
        auto CodeOf = [](std::uint64_t Bits) -> std::uint64_t { return Bits == Spaces ? 254 : 253; };
        for (; Bytes != End && Count != 0; Bytes += 8)
            Code(Bytes, CodeOf(ElementBits(Bytes)));
        for (; End - Bytes >= 64; Bytes += 64) {
            if (!Blank(Bytes)) {
                Block(Bytes, CodeOf);
                continue;
            }
            // Eight command bytes of 254 (0xFE) and no raw data: 64 blank bytes shrink to 8.
            PutCommandWord(Blocks + Start, 0xFEFEFEFEFEFEFEFEull);
            Start += 8;
            if (Start + 72 > sizeof MBlocks) {
                PutBlocks(Start);
                Start = 0;
            }
        }
        for (; Bytes != End; Bytes += 8)
            Code(Bytes, CodeOf(ElementBits(Bytes)));
    };
    // Elements of one kind side by side, so that the kind is tested once per run.
    for (const TElementRun& Run : MElementRuns) {
        const unsigned char* Bytes = Case + Run.First * 8;
        const unsigned char* End = Bytes + Run.Count * 8;
        if (Run.Numeric)
            Elements(Bytes, End, [](std::uint64_t Bits) -> std::uint64_t { return NumberCode(Bits); });
        else
            Texts(Bytes, End);
    }
    MBlockStart = Start;
    MRawBytes = Raw;
    MCommandWord = Commands;
    MCommandCount = Count;
}

// The command bytes of a block, the first in the lowest byte of the word.
void TSpssWriter::PutCommandWord(unsigned char* At, std::uint64_t Commands)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(At, &Commands, 8);
    } else {
        for (int i = 0; i < 8; ++i)
            At[i] = static_cast<unsigned char>(Commands >> (8 * i));
    }
}

// Finished blocks, the first Bytes of MBlocks, go to the file's buffer.
void TSpssWriter::PutBlocks(std::size_t Bytes)
{
    std::vector<unsigned char>& Out = MFile.Buffer();
    Out.insert(Out.end(), MBlocks, MBlocks + Bytes);
}

// The end-of-data code 252, in the block being filled or in a block of its own.
void TSpssWriter::EndCompressed()
{
    // The codes after it are 0.
    MCommandWord |= std::uint64_t{252} << (8 * MCommandCount);
    PutCommandWord(MBlocks + MBlockStart, MCommandWord);
    // This also hands on the finished blocks still waiting in MBlocks, which the file's buffer has
    // not seen yet. Without this call the last cases would be lost.
    PutBlocks(MBlockStart + 8 + MRawBytes);
    MBlockStart = 0;
    MRawBytes = 0;
    MCommandWord = 0;
    MCommandCount = 0;
}

int TSpssWriter::Close()
{
    if (const int Code = DataState(); Code != SpssOk) {
        // A file that cannot be finished is not left behind: the temporary goes, and the target is
        // not replaced.
        MFile.Remove();
        return Code;
    }
    // A run begun and never committed is not part of the file.
    MRunCount = 0;
    // This must precede Commit, which flushes the buffer for the last time and puts the file in
    // place.
    if (MCompression == 1)
        EndCompressed();
    // The header field has 32 bits. With more cases than it can hold, the -1 written by PutHeader
    // stays, which readers take as an unknown count, and they read on to the end of the data.
    if (MCases <= INT32_MAX && !MFile.PatchInt32(CaseCountOffset, static_cast<std::int32_t>(MCases)))
        return SpssWriteFailed;
    return MFile.Commit() ? SpssOk : SpssWriteFailed;
}

} // namespace platform::spssioImpl
