/*
 * Writes a dataset as a Stata file of release 110 or 113: a shared template does the work, and the
 * two classes at the end choose storage types and treat missing values. GetMinMax gathers value
 * ranges, and WriteDictionary picks from them and the categories the storage type kept in MTypes.
 * The value writers then store into records obtained from MFile, either one case after BeginCase
 * or a block of cases by column after BeginRun. Values the type cannot hold are counted and left
 * system missing. CloseOutput finishes the file and publishes it last.
 */
#include "jovstatexport/ExportStata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>

#include "core/TypeConversion.h"
#include "core/Unicode.h"
#include "platform/AsciiCase.h"
#include "jovstat/Categories.h"
#include "jovstat/Variable.h"
#include "jovstatexport/OutputFile.h"

namespace JovstatExport {

namespace {

constexpr std::int32_t Sixteen = 16;
const double SysMissValue = Jovstat::GetSysMiss();

bool IsSysMiss(double Value)
{
    return Jovstat::IsSysMiss(Value);
}

bool IsWhole(double Value)
{
    // An infinity counts as whole, while a not-a-number does not, as it equals nothing, itself
    // included.
    return std::floor(Value) == Value;
}

// Copies the bytes because a field may start at any offset in the record, where a store through a
// typed pointer could be misaligned. The number keeps the byte order of the machine.
template <class T> void Put(unsigned char* At, T Value)
{
    std::memcpy(At, &Value, sizeof Value);
}

// floor(Value) as an integer of Bits bits, its high bits dropped; values without an integer
// (infinities, not-a-number, beyond 64 bits) give 0.
std::int64_t WholePart(double Value)
{
    // Doubles this large are whole numbers, so the bound holds for the value as for its floor.
    if (!(Value >= -9.2e18 && Value <= 9.2e18))
        return 0;
    // The cast cuts towards zero, which is one too high for a negative fraction: -2.5 becomes -2,
    // which is above -2.5, so the result is -3. For 2.5 the cast gives 2 and stands.
    const auto Truncated = static_cast<std::int64_t>(Value);
    return static_cast<double>(Truncated) > Value ? Truncated - 1 : Truncated;
}

// Whether a value that is no missing value is data the storage type holds: whole-number types
// within their range below the missing codes, float and double below the first code (2^127,
// 2^1023) on either side, and no infinity or not-a-number anywhere.
template <class Types> bool Holds(unsigned char Type, double Value)
{
    // The whole-number cases test the floor because the floor is what gets stored: 99.7 is judged
    // as 99.
    switch (Type) {
    case Types::Byte: return std::floor(Value) >= Types::ByteMin && std::floor(Value) <= Types::ByteMax;
    case Types::Int: return std::floor(Value) >= Types::IntMin && std::floor(Value) <= Types::IntMax;
    case Types::Long: return std::floor(Value) >= Types::LongMin && std::floor(Value) <= Types::LongMax;
    // The test runs on the value as a float, since a double just below the bound can round up to
    // it. A not-a-number fails the comparison and so is not held.
    case Types::Float: return std::fabs(static_cast<double>(static_cast<float>(Value))) < 0x1p127;
    case Types::Double: return std::fabs(Value) < 0x1p1023;
    default: return true;
    }
}

// The running range of a variable, with Max at SysMiss as long as no value was seen. NonIntegral
// remembers whether a value had a fraction.
struct TRange {
    double Min, Max;
    bool NonIntegral;
};

// The values other than SysMiss folded into Range; by value, so that the loop keeps it in
// registers.
TRange FoldRange(TRange Range, const double* Values, std::size_t Count, double SysMiss)
{
    double Low = Range.Min;
    double High = Range.Max;
    bool NonIntegral = Range.NonIntegral;
    for (std::size_t k = 0; k < Count; ++k) {
        const double Value = Values[k];
        if (Value == SysMiss)
            continue;
        // Starting from SysMiss, min drops it by itself as long as it lies above the data, but max
        // would keep it, hence the extra test. Folding 3 and 7 gives 3 to 3, then 3 to 7.
        Low = std::min(Low, Value);
        High = High == SysMiss ? Value : std::max(High, Value);
        NonIntegral |= !IsWhole(Value);
    }
    return {Low, High, NonIntegral};
}

// A text field: Length bytes of the text, zero bytes after them.
void PutText(unsigned char* At, const char* Text, std::size_t Length, std::size_t Width)
{
    // Callers pass Length 0 together with a null Text for a missing string. Length must not exceed
    // Width, or the subtraction below wraps round to a huge count.
    if (Length != 0)
        std::memcpy(At, Text, Length);
    std::memset(At + Length, 0, Width - Length);
}

// The numeric format: width and decimals (held to 0..16, since "not set" is the largest int).
std::string NumericFormat(std::int32_t Width, std::int32_t Decimals)
{
    // Width 8 with 2 decimals gives "%8.2f". Decimals that were not set come out as 16, and a
    // negative width as 0.
    return "%" + std::to_string(std::max(Width, 0)) + "." + std::to_string(std::clamp(Decimals, 0, Sixteen)) + "f";
}

// The first category whose number is Value exactly, or none.
const Jovstat::TCategory* FindCategory(const Jovstat::TCategories& Categories, double Value)
{
    // Takes the categories in their own order and compares the numbers, not their texts, so two
    // values that print alike stay apart.
    for (std::int32_t k = 0; k < Categories.Count(); ++k) {
        const Jovstat::TCategory& Category = Categories.Get(k);
        if (Category.HasNumericValue() && Category.GetNumericValue() == Value)
            return &Category;
    }
    return nullptr;
}

} // namespace

// Passed to MakeValidVariableNames as the test for names to avoid. Case does not matter, so "Byte"
// is reserved like "byte", and a null name is not.
bool IsStataReservedName(const char* Name)
{
    static const char* const Words[] = {"_all", "_b",  "byte", "_coef", "_cons", "double", "float",
                                        "if",   "in",  "int",  "long",  "_n",    "_pi",    "_pred",
                                        "_rc",  "_se", "_skip", "using", "with", "e"};
    if (Name == nullptr)
        return false;
    for (const char* Word : Words)
        if (platform::EqualsIgnoringAsciiCase(Name, Word))
            return true;
    return false;
}

// Gives the days since 1 January 1960, which is day 0; 1 January 1961 is 366, as 1960 was a leap
// year. Both date writers depend on it, and both fill in a missing day or month with 1 beforehand.
std::int32_t StataDate(std::int32_t Day, std::int32_t Month, std::int32_t Year)
{
    // Numbers days by the Gregorian leap-year rule. The result is used in a difference, so the
    // fixed offset cancels out.
    auto Days = [](std::int64_t y, std::int64_t DayOfYear) {
        return (36525 * y - 43866525) / 100 - (y - 1201) / 100 + (y - 1201) / 400 + DayOfYear - 139444;
    };
    // The day of the year as if February had 30 days: 1 March gives 15275 / 100 = 152, plus 1
    // minus 91, which is 62.
    std::int64_t DayOfYear = static_cast<std::int64_t>(
        std::floor(static_cast<double>((std::int64_t{Month} * 3055 + 6110) / 100) + 0.001 + Day - 91));
    const bool Leap = Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
    // Takes back the days February does not have. For 1 March the 62 becomes 60, or 61 in a leap
    // year, while 29 February stays at 60 because the bound is then 60 itself.
    if (DayOfYear > 59 + (Leap ? 1 : 0))
        DayOfYear = DayOfYear - 2 + (Leap ? 1 : 0);
    return static_cast<std::int32_t>(Days(Year, DayOfYear) - Days(1960, 1));
}

std::int32_t StataLabelValue(double Value)
{
    // The small addition lifts a value a hair below a whole number: 2.99995 gives 3, 2.9998 gives
    // 2.
    const double Floor = std::floor(Value + 0.0001);
    // Clamped while still a double, since converting a double beyond the 32-bit range is
    // undefined.
    return static_cast<std::int32_t>(std::clamp(Floor, -2147483648.0, 2147483647.0));
}

// ---- shared ----

template <class Types>
TStataExport<Types>::TStataExport(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Version,
                                  std::int32_t Flags, const std::string& VariableSelection,
                                  const std::string& CaseSelection)
    : EXPORT(OutputFileName, Dataset, Flags, VariableSelection, CaseSelection), MVersion(Version)
{
}

// A run that stopped early leaves its file object here; releasing it removes the unfinished file.
template <class Types> TStataExport<Types>::~TStataExport() = default;

// Gives 0 for a number outside the table, for a variable left out, and for all of them before
// WriteDictionary has run.
template <class Types> unsigned char TStataExport<Types>::GetStorageType(std::int32_t I) const
{
    return I >= 1 && static_cast<std::size_t>(I) < MTypes.size() ? MTypes[static_cast<std::size_t>(I)] : 0;
}

template <class Types> std::int32_t TStataExport<Types>::GetPosition(std::int32_t I) const
{
    // Without a selection by name the map is empty and the variable number is the position in the
    // file. With one, a variable left out has position 0, so callers must check the selection
    // first.
    return MPositionMap.empty() ? I : MPositionMap[static_cast<std::size_t>(I)];
}

// Finds the range that decides the storage type later, and on the way notes variables with
// fractions. Min and Max stay at SysMiss when no value counts.
template <class Types>
void TStataExport<Types>::GetMinMax(Jovstat::TNumericVariable* Variable, std::int32_t CaseCount, double& Min,
                                    double& Max)
{
    Min = Max = Jovstat::GetSysMiss();
    // Release 113 without cases takes 0 to 0, a range that fits the smallest type.
    if (MRangeSkipsMissing && CaseCount < 1) {
        Min = Max = 0;
        return;
    }
    bool NonIntegral = false;
    // Release 110 takes the range of the selected cases, release 113 that of every case.
    const bool SelectedOnly = !MRangeSkipsMissing && MCaseSelection.IsActive();
    // A variable whose first definition is of no kind has no user-missing value: asking for
    // each value is then left out.
    const bool SkipMissing = MRangeSkipsMissing && Variable->GetMissing(0).Type != Jovstat::TMissing::NONE;
    const double SysMiss = Jovstat::GetSysMiss();
    TRange Range{Min, Max, false};
    constexpr std::int32_t Run = 8192;
    std::vector<double> Values;
    std::vector<double> Kept;
    // Reads blocks of 8192 cases, so memory stays small for long files. With 10000 cases the
    // blocks are 0 to 8191 and 8192 to 9999, as the end passed to GetValues is included.
    for (std::int32_t From = 0; From < CaseCount; From += Run) {
        const std::int32_t Count = std::min(Run, CaseCount - From);
        Variable->GetValues(From, From + Count - 1, Values);
        // With nothing to filter but SysMiss, which FoldRange skips itself, the block is folded
        // without a copy.
        if (!SelectedOnly && !SkipMissing) {
            Range = FoldRange(Range, Values.data(), static_cast<std::size_t>(Count), SysMiss);
            continue;
        }
        // Keeps the values that count in Kept, whose room is reused from block to block. The
        // selection is asked by case number, so the block's start is added to k.
        Kept.clear();
        for (std::int32_t k = 0; k < Count; ++k) {
            const double Value = Values[static_cast<std::size_t>(k)];
            if (Value == SysMiss || (SelectedOnly && !MCaseSelection.IsSelected(From + k)) ||
                (SkipMissing && Variable->IsMissing(Value)))
                continue;
            Kept.push_back(Value);
        }
        Range = FoldRange(Range, Kept.data(), Kept.size(), SysMiss);
    }
    Min = Range.Min;
    Max = Range.Max;
    NonIntegral = Range.NonIntegral;
    // A whole-number type would cut 2.5 to 2, whatever the decimals say.
    if (NonIntegral)
        MNonIntegral.insert(Variable);
}

template <class Types> bool TStataExport<Types>::HasNonIntegralValue(std::int32_t I) const
{
    if (I < 1 || I > MDataset->GetVariableCount() || !MDataset->IsNumericVariable(I - 1))
        return false;
    // Looked up by the variable's address, the key GetMinMax stored, so the answer holds once the
    // ranges have been gathered.
    return MNonIntegral.count(&MDataset->GetNumericVariable(I - 1)) != 0;
}

template <class Types>
void TStataExport<Types>::GatheredRange(std::int32_t I, const VarDesc& Desc, double& Min, double& Max) const
{
    // Prefers the ranges gathered for this export; a variable number beyond those arrays falls
    // back on the description's own range.
    if (static_cast<std::size_t>(I) < MMinValues.size()) {
        Min = MMinValues[static_cast<std::size_t>(I)];
        Max = MMaxValues[static_cast<std::size_t>(I)];
    } else {
        Min = Desc.MMin;
        Max = Desc.MMax;
    }
}

// Widens the range by the labelled values, so that the chosen type can hold the labels and not
// just the data. With data from 1 to 5 and a label on 999, the type must reach 999.
template <class Types>
void TStataExport<Types>::FoldCategories(const VarDesc& Desc, double& Min, double& Max, bool& Dotted) const
{
    for (std::int32_t k = 0; k < Desc.MCategories.Count(); ++k) {
        const Jovstat::TCategory& Category = Desc.MCategories.Get(k);
        // A category without a number cannot be stored in a numeric field.
        if (!Category.HasNumericValue())
            continue;
        const double Value = Category.GetNumericValue();
        // Values that the release leaves out of the labels must not widen the type either;
        // WriteDictionary applies the same test.
        if (LeavesOut(Desc, Value))
            continue;
        Min = std::min(Min, Value);
        // In release 113 a Max of SysMiss means no valid value was found, and the first category
        // replaces it. Labels 1 and 5 alone thus give 1 to 5.
        Max = IsSysMiss(Max) && MRangeSkipsMissing ? Value : std::max(Max, Value);
        // A point in the category's text counts even if the number is whole, so "1.0" leads to a
        // double.
        Dotted = Dotted || Category.GetValue().find('.') != std::string::npos || !IsWhole(Value);
    }
}

template <class Types> std::int32_t TStataExport<Types>::OpenOutput()
{
    // Runs before the file is created; release 113 builds its recode tables here, which
    // NumericType and MissingCode index later.
    std::int32_t Result = BeforeOpen();
    if (Result != 0)
        return Result;
    MFile = CreateFile(MOutputFileName.GetFullName(), GetNumberOfVariables());
    if (!MFile)
        return 1;
    if (MFile->GetOpenResult() != 0)
        return MFile->GetOpenResult();
    const std::int32_t n = GetVariableCount();
    MPositionMap.clear();
    if (!MSelectedNames.empty()) {
        // With variables 2 and 4 of four selected, the map is 0, 0, 1, 0, 2: entry 0 is unused and
        // positions count from 1.
        MPositionMap.assign(static_cast<std::size_t>(n) + 1, 0);
        std::int32_t Next = 0;
        for (std::int32_t i = 1; i <= n; ++i) {
            SetCurrentVariable(i);
            if (IsVariableSelected(GetCurrentVar().MName))
                MPositionMap[static_cast<std::size_t>(i)] = ++Next;
        }
    }
    MFile->SetNumberOfCases(GetNumberOfCases());
    return 0;
}

template <class Types> void TStataExport<Types>::AdjustVariableNames()
{
    // The longest name is one byte less than the file's name field, which leaves room for the
    // ending zero. Without an open file the limit is 8.
    const std::int32_t Width = MFile && MFile->GetOpenResult() == 0 ? MFile->GetNameWidth() - 1 : 8;
    MakeValidVariableNames({&IsStataReservedName, Width, "_", "_", '_', '_'});
}

template <class Types> std::int32_t TStataExport<Types>::WriteDictionary()
{
    const std::int32_t n = GetVariableCount();
    // Entry 0 is unused, and variables left out keep type 0.
    MTypes.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::int32_t i = 1; i <= n; ++i) {
        SetCurrentVariable(i);
        VarDesc& Desc = GetCurrentVar();
        if (!IsVariableSelected(Desc.MName))
            continue;
        const std::string Name = GetAdjustedName(Desc.MName);
        unsigned char Type = 0;
        std::string Format;
        switch (Desc.MValueType) {
        case VarDesc::TypeNumeric:
            Type = NumericType(i, Desc);
            Format = NumericFormat(Desc.MWidth, Desc.MDecimals);
            break;
        case VarDesc::TypeString:
        case VarDesc::TypeLongString:
            Type = OtherType(Desc);
            // The minus sign aligns the text to the left; the width is at least 1, so an unset
            // width still gives a usable format.
            Format = "%-" + std::to_string(std::max(Desc.MWidth, 1)) + "s";
            break;
        case VarDesc::TypeDate:
            // Dates are stored as day counts from StataDate, a 32-bit number, so no range is
            // needed.
            Type = Types::Long;
            Format = DateFormat();
            break;
        default:
            break;
        }
        MTypes[static_cast<std::size_t>(i)] = Type;
        const std::int32_t Position = GetPosition(i);
        MLastResult = static_cast<std::int16_t>(
            MFile->SetVariable(Position, Type, Name.c_str(), Format.c_str(), Desc.MLabel.c_str()));
        // Value labels are keyed by whole numbers, so a variable stored as float, double or text
        // gets none.
        const bool Integral = Type == Types::Byte || Type == Types::Int || Type == Types::Long;
        if (MLastResult != 0 || !Integral || Desc.MCategories.Count() == 0)
            continue;
        // Readers look labels up by value, so the values ascend; of equal values the first wins.
        std::vector<std::pair<std::int32_t, std::string>> Entries;
        for (std::int32_t k = 0; k < Desc.MCategories.Count(); ++k) {
            const Jovstat::TCategory& Category = Desc.MCategories.Get(k);
            if (!Category.HasNumericValue() || LeavesOut(Desc, Category.GetNumericValue()))
                continue;
            Entries.emplace_back(StataLabelValue(Category.GetNumericValue()), Unicode::UTF8ToAnsi(Category.GetLabel()));
        }
        // The stable sort keeps equal values in their category order, so unique retains the first:
        // 2 "b", 1 "a", 2 "c" become 1 "a", 2 "b".
        std::stable_sort(Entries.begin(), Entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        Entries.erase(std::unique(Entries.begin(), Entries.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      Entries.end());
        // Texts points into the strings of Entries. It is filled after sorting and erasing, which
        // move the strings, and Entries must stay unchanged until AddValueLabel returns.
        std::vector<std::int32_t> Values;
        std::vector<const char*> Texts;
        for (const auto& Entry : Entries) {
            Values.push_back(Entry.first);
            Texts.push_back(Entry.second.c_str());
        }
        MLastResult = static_cast<std::int16_t>(MFile->AddValueLabel(
            Position, Name.c_str(), Values.data(), Texts.data(), static_cast<int>(Values.size())));
    }
    // Called when all names and types are settled, as the report of release 113 prints the
    // adjusted names.
    AfterDictionary();
    return 0;
}

template <class Types> std::int32_t TStataExport<Types>::BeginCase()
{
    const int Result = MFile->GoToCase(MFile->GetCurrentCase() + 1);
    MLastResult = static_cast<std::int16_t>(Result);
    // WriteFailed is an internal mark and is exchanged for the code the file kept of the failure;
    // other errors become 1.
    if (Result != 0)
        return Result == JovstatExportImpl::TStataFile::WriteFailed ? MFile->WriteFailureCode() : 1;
    // The record description is fetched once, after the file has moved to its first case, and kept
    // for the following cases.
    if (MCaseRecord == nullptr)
        MCaseRecord = MFile->GetCaseRecord();
    return 0;
}

template <class Types>
std::int32_t TStataExport<Types>::WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing)
{
    // Writing nothing leaves the field as the record started out, which has to be system missing.
    // The other early returns below rely on the same.
    if (SystemMissing)
        return 0;
    // The case loop names the current variable already.
    if (Variable != MCurrent)
        SetCurrentVariable(Variable);
    const VarDesc& Desc = GetCurrentVar();
    const bool Missing = Value == SysMissValue || (Desc.MMissing.NumericCount() != 0 && Desc.MMissing.IsUserMissing(Value));
    const unsigned char Type = MTypes[static_cast<std::size_t>(Variable)];
    if (Missing) {
        // MissingCode may replace Value by the code to store. The result skips the Holds test on
        // purpose, since missing codes lie outside the range of valid values. False leaves the
        // field system missing.
        if (!MissingCode(Variable, Value))
            return 0;
    } else if (!Holds<Types>(Type, Value)) {
        // Counted for the message in CloseOutput; NoteUnheld lets a release keep the value itself
        // as well.
        MUnheldCases.Note(Variable);
        NoteUnheld(Variable, Value);
        return 0;
    }
    unsigned char* At = MCaseRecord->Field(GetPosition(Variable));
    switch (Type) {
    case Types::Byte:
        // The low bits go through the unsigned type and back to keep the sign: -5 gives 251 and is
        // stored as -5. Valid values fit already, as Holds has checked them.
        Put(At, static_cast<std::int8_t>(static_cast<std::uint8_t>(WholePart(Value) & 0xFF)));
        break;
    case Types::Int:
        Put(At, static_cast<std::int16_t>(static_cast<std::uint16_t>(WholePart(Value) & 0xFFFF)));
        break;
    case Types::Long:
        Put(At, static_cast<std::int32_t>(static_cast<std::uint32_t>(WholePart(Value) & 0xFFFFFFFF)));
        break;
    case Types::Float:
        Put(At, static_cast<float>(Value));
        break;
    case Types::Double:
        Put(At, Value);
        break;
    default:
        break;
    }
    return 0;
}

template <class Types>
std::int32_t TStataExport<Types>::WriteString(std::int32_t Variable, const char* Text, bool)
{
    if (Variable != MCurrent)
        SetCurrentVariable(Variable);
    const std::int32_t Position = GetPosition(Variable);
    unsigned char* At = MCaseRecord->Field(Position);
    // Positions count from 1, the record's widths from 0.
    const std::size_t Width = MCaseRecord->Widths[static_cast<std::size_t>(Position - 1)];
    const VarDesc& Desc = GetCurrentVar();
    // A null text and a user-missing one both give an empty field. A text that fills the whole
    // field has no zero byte after it, and a longer one is cut.
    const std::size_t Length =
        Text == nullptr || (Desc.MMissing.StringCount() != 0 && Desc.IsMissing(std::string(Text))) ? 0 : ::strnlen(Text, Width);
    PutText(At, Text, Length, Width);
    return 0;
}

// Makes room for Count records at once and leaves their start in MRun. The run writers then fill
// one variable each down those records, so this must have succeeded first.
template <class Types> std::int32_t TStataExport<Types>::BeginRun(std::int32_t Count)
{
    int Result = 0;
    MRun = MFile->AppendRecords(Count, Result);
    MLastResult = static_cast<std::int16_t>(Result);
    if (MRun == nullptr)
        return Result == JovstatExportImpl::TStataFile::WriteFailed ? MFile->WriteFailureCode() : 1;
    // The run writers need the record's length, offsets and widths from this description.
    if (MCaseRecord == nullptr)
        MCaseRecord = MFile->GetCaseRecord();
    return 0;
}

// Stores one variable for a whole block. Rows gives, for each record of the block, the index of
// its value: with rows 0, 3, 4 the second record gets Values[3].
template <class Types>
std::int32_t TStataExport<Types>::WriteNumericRun(std::int32_t Variable, const double* Values, const std::int32_t* Rows,
                                                  std::int32_t Count)
{
    if (Variable != MCurrent)
        SetCurrentVariable(Variable);
    const VarDesc& Desc = GetCurrentVar();
    const bool UserMissing = Desc.MMissing.NumericCount() != 0;
    const auto Stride = static_cast<std::size_t>(MCaseRecord->RecordLength);
    // The field in the first record; adding the record length moves to the same field in the next
    // one.
    unsigned char* const First = MRun + MCaseRecord->Offsets[static_cast<std::size_t>(GetPosition(Variable) - 1)];
    const unsigned char Type = MTypes[static_cast<std::size_t>(Variable)];
    // The value steps of WriteNumeric, with the type's store chosen once for the run.
    auto Fill = [&](auto Store) {
        unsigned char* At = First;
        for (std::int32_t r = 0; r < Count; ++r, At += Stride) {
            // A copy, because MissingCode changes it and the caller's values must stay as they
            // are.
            double Value = Values[Rows[r]];
            // Skipped without a store, so the field keeps the system missing value it started
            // with. At moves on in the loop header, so records and rows stay in step.
            if (Value == SysMissValue)
                continue;
            if (UserMissing && Desc.MMissing.IsUserMissing(Value)) {
                if (!MissingCode(Variable, Value))
                    continue;
            } else if (!Holds<Types>(Type, Value)) {
                MUnheldCases.Note(Variable);
                NoteUnheld(Variable, Value);
                continue;
            }
            Store(At, Value);
        }
    };
    switch (Type) {
    case Types::Byte:
        Fill([](unsigned char* At, double Value) {
            Put(At, static_cast<std::int8_t>(static_cast<std::uint8_t>(WholePart(Value) & 0xFF)));
        });
        break;
    case Types::Int:
        Fill([](unsigned char* At, double Value) {
            Put(At, static_cast<std::int16_t>(static_cast<std::uint16_t>(WholePart(Value) & 0xFFFF)));
        });
        break;
    case Types::Long:
        Fill([](unsigned char* At, double Value) {
            Put(At, static_cast<std::int32_t>(static_cast<std::uint32_t>(WholePart(Value) & 0xFFFFFFFF)));
        });
        break;
    case Types::Float:
        Fill([](unsigned char* At, double Value) { Put(At, static_cast<float>(Value)); });
        break;
    case Types::Double:
        Fill([](unsigned char* At, double Value) { Put(At, Value); });
        break;
    default:
        break;
    }
    return 0;
}

// The run form of WriteString for texts held in slots of equal size. SlotWidth must be at least 1,
// as one byte of it is the ending zero.
template <class Types>
std::int32_t TStataExport<Types>::WriteFixedRun(std::int32_t Variable, const char* Slots, std::size_t SlotWidth,
                                                const std::int32_t* Rows, std::int32_t Count)
{
    if (Variable != MCurrent)
        SetCurrentVariable(Variable);
    const VarDesc& Desc = GetCurrentVar();
    const bool StringMissing = Desc.MMissing.StringCount() != 0;
    const auto Position = static_cast<std::size_t>(GetPosition(Variable) - 1);
    const std::size_t Width = MCaseRecord->Widths[Position];
    // A slot ends in a zero byte, so no text is longer than the slot.
    const std::size_t Longest = std::min(Width, SlotWidth - 1);
    const auto Stride = static_cast<std::size_t>(MCaseRecord->RecordLength);
    unsigned char* At = MRun + MCaseRecord->Offsets[Position];
    for (std::int32_t r = 0; r < Count; ++r, At += Stride) {
        const char* Text = Slots + static_cast<std::size_t>(Rows[r]) * SlotWidth;
        if (StringMissing && Desc.IsMissing(std::string(Text))) {
            // A user-missing text becomes an empty field, as in WriteString.
            std::memset(At, 0, Width);
        } else if (Width <= 16) {
            // A short field byte by byte: cheaper than the calls.
            std::size_t j = 0;
            for (; j < Longest && Text[j] != 0; ++j)
                At[j] = static_cast<unsigned char>(Text[j]);
            // Clears the rest of the field, so that nothing from the record's earlier content
            // follows the text.
            for (; j < Width; ++j)
                At[j] = 0;
        } else {
            PutText(At, Text, ::strnlen(Text, Longest), Width);
        }
    }
    return 0;
}

template <class Types>
std::int32_t TStataExport<Types>::WriteTextRun(std::int32_t Variable, const std::string* Texts, const std::int32_t* Rows,
                                               std::int32_t Count)
{
    if (Variable != MCurrent)
        SetCurrentVariable(Variable);
    const VarDesc& Desc = GetCurrentVar();
    const bool StringMissing = Desc.MMissing.StringCount() != 0;
    const auto Position = static_cast<std::size_t>(GetPosition(Variable) - 1);
    const std::size_t Width = MCaseRecord->Widths[Position];
    // The case loop cuts a text to the variable's width, and a zero byte ends it.
    const std::size_t Cut = Desc.MWidth >= 0 ? static_cast<std::size_t>(Desc.MWidth) : std::string::npos;
    const auto Stride = static_cast<std::size_t>(MCaseRecord->RecordLength);
    unsigned char* At = MRun + MCaseRecord->Offsets[Position];
    for (std::int32_t r = 0; r < Count; ++r, At += Stride) {
        // Rows picks the text for this record, while At moves through the block in order.
        const std::string& Text = Texts[Rows[r]];
        const std::size_t Known = std::min(Text.size(), Cut);
        std::size_t Length = 0;
        if (StringMissing) {
            // The missing test sees the text cut to the variable's width, before the field cuts it
            // further. Otherwise a long text shortened to a narrower field could match a missing
            // value it does not equal.
            Length = ::strnlen(Text.data(), Known);
            if (Desc.IsMissing(std::string(Text.data(), Length)))
                Length = 0;
            Length = std::min(Length, Width);
        } else {
            // With no missing values to compare, a single scan applies both limits.
            Length = ::strnlen(Text.data(), std::min(Known, Width));
        }
        PutText(At, Text.data(), Length, Width);
    }
    return 0;
}

template <class Types>
std::int32_t TStataExport<Types>::WriteDateRun(std::int32_t Variable, const Utils::TDate* Dates, const std::int32_t* Rows,
                                               std::int32_t Count)
{
    // Dates are turned into day numbers first, so that the numeric path does the missing and range
    // checks. The buffer is a member and keeps its room between runs.
    MRunValues.resize(static_cast<std::size_t>(Count));
    for (std::int32_t r = 0; r < Count; ++r) {
        const Utils::TDate& Date = Dates[Rows[r]];
        // A date with only the year 1961 counts as 1 January 1961 and gives 366. One without a
        // year becomes SysMiss, which WriteNumericRun skips.
        MRunValues[static_cast<std::size_t>(r)] =
            Date.HasYear() ? StataDate(Date.HasDay() ? Date.GetDay() : 1, Date.HasMonth() ? Date.GetMonth() : 1,
                                       Date.GetYear())
                           : SysMissValue;
    }
    // The values are in run order now.
    MRunRows.resize(static_cast<std::size_t>(Count));
    // Rows was used up in picking the dates, so the rows passed on are simply 0, 1, 2 and so on;
    // passing the old ones would pick twice.
    for (std::int32_t r = 0; r < Count; ++r)
        MRunRows[static_cast<std::size_t>(r)] = r;
    return WriteNumericRun(Variable, MRunValues.data(), MRunRows.data(), Count);
}

template <class Types>
std::int32_t TStataExport<Types>::WriteDate(std::int32_t Variable, const Utils::TDate& Date)
{
    // The same rules as in WriteDateRun: no year means system missing, a missing month or day
    // counts as 1.
    if (!Date.HasYear())
        return WriteNumeric(Variable, 0, true);
    const std::int32_t Month = Date.HasMonth() ? Date.GetMonth() : 1;
    const std::int32_t Day = Date.HasDay() ? Date.GetDay() : 1;
    return WriteNumeric(Variable, StataDate(Day, Month, Date.GetYear()), false);
}

// The order matters: the file is completed, then a release may place its own output, and the data
// file is published last. An error at one step skips the later ones, and its code is returned.
template <class Types> std::int32_t TStataExport<Types>::CloseOutput()
{
    if (!MFile)
        return 1;
    // The description came from MFile, which is released below, so the pointer must not outlive
    // it.
    MCaseRecord = nullptr;
    std::int32_t Result = MFile->Finish();
    if (Result == JovstatExportImpl::TStataFile::WriteFailed)
        Result = MFile->WriteFailureCode();
    if (Result == 0)
        Result = BeforePublish();
    if (Result == 0 && (Result = MFile->Publish()) == JovstatExportImpl::TStataFile::WriteFailed)
        Result = MFile->WriteFailureCode();
    MFile.reset();
    // Said where the other changed values are, not only in release 113's report beside the data.
    if (Result == 0)
        TellChangedTexts(MUnheldCases, "Values beyond what Stata holds, written as system missing:\n");
    return Result;
}

// The template's members are defined in this source file, so the two forms in use are generated
// here for other files to link.
template class TStataExport<TStata7Types>;
template class TStataExport<TStata8Types>;

// ---- release 110 ----

EXPORT_STATA7::EXPORT_STATA7(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Version,
                             std::int32_t Flags, const std::string& VariableSelection, const std::string& CaseSelection)
    : TStataExport(OutputFileName, Dataset, Version, Flags, VariableSelection, CaseSelection)
{
}

// This release's file takes the requested version, which the one for release 113 does not.
std::unique_ptr<Stata7::StataDataset> EXPORT_STATA7::CreateFile(const std::string& Name, std::int32_t Variables)
{
    return std::make_unique<Stata7::StataDataset>(Name, Variables, MVersion);
}

// Goes from the widest type to the narrowest and takes the first that is needed. A range of 0 to
// 125 fits a byte, 126 needs an int, and 32766 a long. Decimals in the description or a fraction
// in the data lead straight to a double.
unsigned char EXPORT_STATA7::NumericType(std::int32_t I, VarDesc& Desc)
{
    double Min, Max;
    GatheredRange(I, Desc, Min, Max);
    bool Dotted = false;
    FoldCategories(Desc, Min, Max, Dotted);
    // The lowest value of each whole-number type is no valid value in release 110 either.
    if (Desc.MDecimals != 0 || Min < -2147483647.0 || Max >= 2147483646.0 || Dotted || HasNonIntegralValue(I))
        return Stata7::TypeDouble;
    if (Min < -32767 || Max >= 32766)
        return Stata7::TypeLong;
    if (Min < -127 || Max >= 126)
        return Stata7::TypeInt;
    return Stata7::TypeByte;
}

unsigned char EXPORT_STATA7::OtherType(const VarDesc& Desc) const
{
    const std::int32_t Width = std::max(Desc.MWidth, 1);
    // The type code of a string carries its width, so a longer one is cut to the limit here and
    // the writers follow the resulting field width.
    if (Desc.MValueType == VarDesc::TypeString || Desc.MValueType == VarDesc::TypeLongString)
        return Stata7::StringType(std::min(Width, GetTextLimit()));
    return 0;
}

// ---- release 113 ----

EXPORT_STATA8::EXPORT_STATA8(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Version,
                             std::int32_t Flags, const std::string& VariableSelection, const std::string& CaseSelection)
    : TStataExport(OutputFileName, Dataset, Version, Flags, VariableSelection, CaseSelection)
{
    // Makes the shared code ignore user-missing values in GetMinMax and lets FoldCategories
    // replace an empty range.
    MRangeSkipsMissing = true;
}

std::unique_ptr<Stata8::StataDataset> EXPORT_STATA8::CreateFile(const std::string& Name, std::int32_t Variables)
{
    return std::make_unique<Stata8::StataDataset>(Name, Variables);
}

unsigned char EXPORT_STATA8::NumericType(std::int32_t I, VarDesc& Desc)
{
    double Min, Max;
    GatheredRange(I, Desc, Min, Max);
    bool Dotted = false;
    FoldCategories(Desc, Min, Max, Dotted);
    // Whole numbers up to 100 fit a byte, 101 needs an int, 32741 a long and 2147483621 a double.
    // The top of each type is kept free for the missing codes.
    unsigned char Type = Stata8::TypeByte;
    if (Desc.MDecimals != 0 || Min < -2147483647.0 || Max > 2147483620.0 || Dotted || HasNonIntegralValue(I))
        Type = Stata8::TypeDouble;
    else if (Min < -32767 || Max > 32740)
        Type = Stata8::TypeLong;
    else if (Min < -127 || Max > 100)
        Type = Stata8::TypeInt;
    // No valid value and no valid category: the smallest type holds its missing codes.
    if (IsSysMiss(Min) && IsSysMiss(Max))
        Type = Stata8::TypeByte;
    // A missing value has a different code in each storage type, so the table must know the type
    // before the first value is written.
    MMissingRecodes[static_cast<std::size_t>(I - 1)].SetStorageType(Type);
    return Type;
}

unsigned char EXPORT_STATA8::OtherType(const VarDesc& Desc) const
{
    const std::int32_t Width = std::max(Desc.MWidth, 1);
    if (Desc.MValueType == VarDesc::TypeString || Desc.MValueType == VarDesc::TypeLongString)
        return static_cast<unsigned char>(std::min(Width, Stata8::MaxStringWidth));
    return 0;
}

bool EXPORT_STATA8::MissingCode(std::int32_t I, double& Value)
{
    // Value goes in as the dataset's missing value and comes out as the code for the storage type.
    // Returning true makes the caller store it.
    Value = MMissingRecodes[static_cast<std::size_t>(I - 1)].Recode(Value, true);
    return true;
}

std::int32_t EXPORT_STATA8::BeforeOpen()
{
    BuildMissingRecodes();
    return 0;
}

void EXPORT_STATA8::BuildMissingRecodes()
{
    const std::int32_t n = GetVariableCount();
    // One table per variable, indexed by number minus one, including those that get no entries, so
    // lookups need no check.
    MMissingRecodes.assign(static_cast<std::size_t>(n), AZmissing());
    for (std::int32_t i = 1; i <= n; ++i) {
        AZmissing& Table = MMissingRecodes[static_cast<std::size_t>(i - 1)];
        Table.SetKind(1);
        // Strings, dates and numbers beyond the dataset's own variables keep an empty table.
        if (i > MDataset->GetVariableCount() || !MDataset->IsNumericVariable(i - 1))
            continue;
        SetCurrentVariable(i);
        // A variable left out writes no values: its categories are not read.
        if (!IsVariableSelected(GetCurrentVar().MName))
            continue;
        const JovstatExts::VarMissInfo& Missing = GetCurrentVar().MMissing;
        const Jovstat::TCategories& Categories = MDataset->GetNumericVariable(i - 1).GetCategories();
        // Adds an entry for each labelled value that passes the test. A range cannot be listed
        // value by value, so it is entered through its categories.
        auto AddWhere = [&](auto Test) {
            for (std::int32_t k = 0; k < Categories.Count(); ++k) {
                const Jovstat::TCategory& Category = Categories.Get(k);
                if (Category.HasNumericValue() && Test(Category.GetNumericValue()))
                    Table.AddRecodeUTF8(Category.GetNumericValue(), Category.GetLabel());
            }
        };
        for (std::size_t e = 0; e < Missing.NumericCount(); ++e) {
            const auto& Entry = Missing.GetNumericMissing(static_cast<unsigned>(e));
            const double Value = Entry.Value;
            switch (Entry.Kind) {
            case JovstatExts::VarMissInfo::KindValue: {
                // By the number itself: a lookup by its text would give a value that 15 digits
                // cannot tell from another (0.30000000000000004 and 0.3) the other's label.
                const Jovstat::TCategory* Labelled = FindCategory(Categories, Value);
                // A single missing value gets its entry even without a category, with an empty
                // label.
                if (Labelled)
                    Table.AddRecodeUTF8(Value, Labelled->GetLabel());
                else
                    Table.AddRecode(Value, "");
                break;
            }
            case JovstatExts::VarMissInfo::KindRangeStart: {
                // A range takes two entries, and the increment consumes the second: a start of 90
                // followed by 99 covers 90 to 99, and the loop goes on after the 99. A start with
                // no entry after it covers just its own value.
                const double High =
                    e + 1 < Missing.NumericCount() ? Missing.GetNumericMissing(static_cast<unsigned>(++e)).Value : Value;
                // An end at the system-missing value leaves the range open there, as the dataset
                // counts it.
                AddWhere([&](double v) { return Missing.RangeCovers(Value, High, v); });
                break;
            }
            case JovstatExts::VarMissInfo::KindValueThruHigh:
                AddWhere([&](double v) { return v >= Value; });
                break;
            case JovstatExts::VarMissInfo::KindLowThruValue:
                AddWhere([&](double v) { return v <= Value; });
                break;
            default:
                break;
            }
        }
    }
}

std::string EXPORT_STATA8::MissingRecodeReport()
{
    // Lists per variable which letter each missing value was given. The classic locale keeps the
    // output free of local number grouping.
    std::ostringstream Out;
    Out.imbue(std::locale::classic());
    Out << "Recoding of missing values exported to Stata\r\n\r\n";
    const std::int32_t n = GetVariableCount();
    for (std::int32_t i = 1; i <= n; ++i) {
        SetCurrentVariable(i);
        const VarDesc& Desc = GetCurrentVar();
        const AZmissing& Table = MMissingRecodes[static_cast<std::size_t>(i - 1)];
        // Variables without recoded values get no section, so the report may consist of its title
        // alone.
        if (!IsVariableSelected(Desc.MName) || Table.GetEntries().empty())
            continue;
        Out << GetAdjustedName(Desc.MName) << "  " << Desc.MLabel << "\r\n\r\n";
        Out << "Orig. Value    New Value      Label\r\n";
        for (const AZMissRecode& Entry : Table.GetEntries()) {
            // Each value as a text that reads back as itself: six digits would name another value
            // (1234567 as 1.23457e+06), and so would 15 (0.30000000000000004 as 0.3).
            const std::string Value =
                Desc.MValueType == VarDesc::TypeNumeric ? TypeConversion::DoubleToExactString(Entry.MValue) : Entry.MText;
            // A longer text keeps a blank before the new value.
            Out << std::left << std::setw(15) << (Value.size() < 15 ? Value : Value + " ") << std::setw(0) << "."
                << Entry.MLetter
                << std::string(13, ' ') << Entry.MLabel << "\r\n";
        }
        Out << "\r\n\r\n";
    }
    return Out.str();
}

void EXPORT_STATA8::NoteUnheld(std::int32_t I, double Value)
{
    // Counts under the bit pattern, because a not-a-number is unequal to itself and could not
    // serve as a key. As an integer it is found again the next time.
    std::uint64_t Bits = 0;
    std::memcpy(&Bits, &Value, sizeof Bits);
    ++MUnheld[I][Bits];
}

std::string EXPORT_STATA8::UnheldReport()
{
    // An empty text adds nothing to the report when all values were held.
    if (MUnheld.empty())
        return std::string();
    std::ostringstream Out;
    Out.imbue(std::locale::classic());
    Out << "Values beyond what Stata holds, exported as system missing\r\n\r\n";
    for (const auto& [I, Values] : MUnheld) {
        SetCurrentVariable(I);
        const VarDesc& Desc = GetCurrentVar();
        Out << GetAdjustedName(Desc.MName) << "  " << Desc.MLabel << "\r\n\r\n";
        Out << "Orig. Value                New Value      Cases\r\n";
        // The patterns are turned back into numbers for sorting, since their order as integers is
        // not that of the values: negative numbers would come last.
        std::vector<std::pair<double, std::int64_t>> Rows;
        for (const auto& [Bits, Cases] : Values) {
            double Value = 0;
            std::memcpy(&Value, &Bits, sizeof Value);
            Rows.emplace_back(Value, Cases);
        }
        // Ascending, not-a-number last.
        std::stable_sort(Rows.begin(), Rows.end(), [](const auto& a, const auto& b) {
            // A not-a-number on the right comes after any number on the left; one on the left
            // makes the plain comparison false. Two of them count as equal, which keeps the
            // ordering valid for the sort.
            return std::isnan(b.first) ? !std::isnan(a.first) : a.first < b.first;
        });
        for (const auto& [Value, Cases] : Rows)
            Out << std::left << std::setw(27) << TypeConversion::DoubleToExactString(Value) << std::setw(15) << "."
                << Cases << "\r\n";
        Out << "\r\n\r\n";
    }
    return Out.str();
}

// Prepares the report while the names are at hand but writes no file yet. Its name is that of the
// output with another extension: data.dta gives data.missRecode.
void EXPORT_STATA8::AfterDictionary()
{
    FileUtils::TFileName Report(MOutputFileName);
    Report.SetExtension("missRecode");
    MReportName = Report.GetFullName();
    MReport = MissingRecodeReport();
    MOutputFiles.push_back(Report);
}

std::int32_t EXPORT_STATA8::BeforePublish()
{
    // The report goes in place only once the data file is complete, so a failed run keeps the
    // older pair as it was.
    MReport += UnheldReport();
    // The report names every text cut as standard error does, in its own line ends.
    for (const char c : GetTextCutReport()) {
        // Turns each line end into the pair used in the rest of the report: "a", newline, "b" gets
        // a carriage return before the newline.
        if (c == '\n')
            MReport += '\r';
        MReport += c;
    }
    TOutputFile Out;
    // An error here goes back to CloseOutput, which then does not publish the data file.
    std::int32_t Result = Out.Open(MReportName);
    if (Result != 0)
        return Result;
    Out.Write(MReport);
    // The report takes its place with this call, just before the data file is published.
    return Out.Commit();
}

} // namespace JovstatExport
