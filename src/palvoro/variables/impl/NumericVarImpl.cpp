/*
 * Serves the cases, missing values and categories of a numeric variable whose column is stored in
 * one of several data types, from 4-bit codes to doubles. The constructor checks the index record;
 * categories load at first use, and cases pass through a single window of column bytes that is
 * moved on demand and written back first if changed. Bulk reads and value ranges walk the column
 * window by window and hand each run to a loop made for its data type. These fast paths must give
 * the same values as DecodeAs, which single reads use.
 */
#include "palvoro/variables/impl/NumericVarImpl.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "fileutils/DataBuffer.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/CategoryLevelDescriptions.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/GeoMap.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/variables/impl/CategoriesImpl.h"
#include "palvoro/container/impl/CompressedXML.h"
#include "xml/Element.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/variables/impl/CaseEncoding.h"
#include "palvoro/variables/impl/VariableFormat.h"
#include "palvoro/variables/impl/VariableImpl.h"

namespace Palvoro {

TNumericVar::TNumericVar(std::unique_ptr<PalvoroImpl::TNumericVarImpl> Impl,
                         std::unique_ptr<PalvoroImpl::TVariableImpl> VariableImpl)
    : TVariable(std::move(VariableImpl)), MImpl(std::move(Impl))
{
}

TNumericVar::~TNumericVar() = default;
void TNumericVar::ReleaseCases() const { MImpl->ReleaseCases(); }

std::int32_t TNumericVar::GetDataType() const { return MImpl->GetDataType(); }
std::int32_t TNumericVar::GetMeasureLevel() const { return MImpl->GetMeasureLevel(); }
double TNumericVar::GetMin() const { return MImpl->GetMin(); }
double TNumericVar::GetMax() const { return MImpl->GetMax(); }
std::int32_t TNumericVar::GetDecimals() const { return MImpl->GetDecimals(); }
bool TNumericVar::GetImplicitDecimals() const { return MImpl->GetImplicitDecimals(); }
double TNumericVar::GetRounding() const
{
    return const_cast<TNumericVar*>(this)->GetImpl()->GetExtendedVarInfo().GetRounding();
}
std::int32_t TNumericVar::GetCellMarkingDocVar() const
{
    return const_cast<TNumericVar*>(this)->GetImpl()->GetExtendedVarInfo().GetCellMarkingDocVar();
}
std::int32_t TNumericVar::GetCellMarkingDataVar() const
{
    return const_cast<TNumericVar*>(this)->GetImpl()->GetExtendedVarInfo().GetCellMarkingDataVar();
}
TMissing TNumericVar::GetMissing(std::int32_t Index) const { return MImpl->GetMissing(Index); }
TCategories& TNumericVar::GetCategories() { return MImpl->GetCategories(); }
const TCategories& TNumericVar::GetCategories() const { return MImpl->GetCategories(); }
bool TNumericVar::HasGeoMap() const { return GetCategories().GetLevelDescriptions().HasGeoMap(-1); }
TGeoMap TNumericVar::GetGeoMap() const { return GetCategories().GetLevelDescriptions().GetGeoMap(-1); }
bool TNumericVar::IsGeographical() const
{
    return HasGeoMap() || const_cast<TNumericVar*>(this)->GetImpl()->GetExtendedVarInfo().IsGeographical();
}
std::int32_t TNumericVar::GetAdditivity() const { return MImpl->GetAdditivity(); }
bool TNumericVar::IsMissing(double Value) const { return MImpl->IsMissing(Value); }
std::int32_t TNumericVar::GetValidCategoryCount() const { return MImpl->GetValidCategoryCount(); }
double TNumericVar::GetData(std::int32_t Index) const { return MImpl->GetData(Index); }

// The overload with From and To needs both to be existing cases, so an empty dataset, where To
// would be -1, is answered here with an empty vector.
void TNumericVar::GetData(Containers::TVector<double>& Values) const
{
    const std::int32_t count = GetDataset().CaseCount();
    if (count <= 0)
        Values.resize(0);
    else
        MImpl->GetData(Values, 0, count - 1);
}

void TNumericVar::GetData(Containers::TVector<double>& Values, std::int32_t From, std::int32_t To) const
{
    MImpl->GetData(Values, From, To);
}

void TNumericVar::GetData(std::int32_t From, std::int32_t Count, double* Out) const
{
    MImpl->GetData(From, Count, Out);
}

// Gives the bounds for values that the data type can store; for types without such a range it
// returns false and leaves Low and High untouched.
bool TNumericVar::GetStorableRange(double& Low, double& High) const
{
    const std::int32_t type = GetDataType();
    switch (type) {
    case DOUBLE:
        Low = -std::numeric_limits<double>::max();
        High = std::nextafter(std::numeric_limits<double>::max(), 0.0);
        return true;
    case INT64:
        Low = -9223372036854775808.0;
        High = 9223372036854775806.0;
        return true;
    case UINT4:
    case UINT8:
    case UINT16:
    case UINT24:
    case UINT32:
    case UINT40:
    case UINT48: {
        // Indexed by the distance from UINT4, so the unsigned types must keep consecutive numbers
        // in the order of the case labels above.
        static const int bits[] = {4, 8, 16, 24, 32, 40, 48};
        const double base = static_cast<double>(MImpl->GetBaseValue());
        Low = base;
        // The highest code, all ones, stands for the system-missing value, hence 2 and not 1 is
        // taken off. UINT8 with base 0 stores 0 to 254; UINT4 with base 10 stores 10 to 24.
        High = base + std::ldexp(1.0, bits[type - UINT4]) - 2;
        return true;
    }
    default: return false;
    }
}

TNumericVar::TValueRange TNumericVar::GetValueRange(std::int32_t From, std::int32_t Count) const
{
    return MImpl->GetValueRange(From, Count);
}

} // namespace Palvoro

namespace PalvoroImpl {

using namespace VariableFormat;
using Palvoro::GetSysMissing;
using Palvoro::IsSysMissing;
using Palvoro::TMissing;
using Palvoro::TNumericVar;
using TypeConversion::ToString;

namespace {

const char* const VirtualMessage = "Function cannot be used on virtual variables.";

using CaseEncoding::ReservedCode;
constexpr const auto& BytesPerCase = CaseEncoding::NumericBytesPerCase;

// A double read from the file: a NaN means no value, like the system-missing value itself.
double StoredDouble(double Value)
{
    return std::isnan(Value) ? GetSysMissing() : Value;
}

// Translates the code in the file into the type used in memory. An unknown code raises an error,
// so the rest of the class meets only the five types listed here.
TMissing::TType MissingType(std::uint8_t Code)
{
    switch (Code) {
    case MissingCodeNone:
        return TMissing::NONE;
    case MissingCodeDiscrete:
        return TMissing::DISCRETE;
    case MissingCodeLessEqual:
        return TMissing::LESS_EQUAL;
    case MissingCodeGreaterEqual:
        return TMissing::GREATER_EQUAL;
    case MissingCodeInterval:
        return TMissing::INTERVAL;
    default:
        InvalidFile("Unsupported missing type(" + ToString(int(Code)) + ").");
    }
}

// Tests one missing entry by itself. An interval needs the values of two entries, so it falls to
// the default here and is handled by IsMissing.
bool Matches(const TMissing& Missing, double Value)
{
    switch (Missing.Type) {
    case TMissing::DISCRETE:
        return Value == Missing.Value;
    case TMissing::LESS_EQUAL:
        return Value <= Missing.Value;
    case TMissing::GREATER_EQUAL:
        return Value >= Missing.Value;
    default:
        return false;
    }
}

} // namespace

TNumericVarImpl::TNumericVarImpl(TDatasetImpl* Owner, std::int32_t ID) : MOwner(Owner), MID(ID)
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TNumericVarImpl::TNumericVarImpl");
    Initialize();
}

TNumericVarImpl::~TNumericVarImpl()
{
    // Nothing in this system changes a window, so there is nothing to lose here; a failure to
    // write one back cannot be reported from a destructor.
    try {
        if (!MIsVirtual)
            DropBuffer();
    } catch (...) {
    }
}

std::int32_t TNumericVarImpl::GetIndex() const
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TNumericVarImpl::GetIndex");
    return MOwner->GetVarIndex(MID);
}

// Reads and checks the variable's settings in an order that matters: the data type is validated
// before it indexes the table of widths, and it must be set before ColumnBytes can give the size
// that the data block is checked against.
void TNumericVarImpl::Initialize()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TNumericVarImpl::Initialize");
    const std::int32_t index = GetIndex();
    const FileUtils::TDataBuffer& record = MOwner->GetVarIndexBuffer(index);

    const std::uint8_t dataType = record.Read_uint8(DataTypeOffset);
    // Anything up to DOUBLE is taken as a known type, so DOUBLE has to stay the highest number
    // among the data types.
    if (dataType > TNumericVar::DOUBLE)
        InvalidFile("Unsupported data type(" + ToString(int(dataType)) + ").");
    MDataType = dataType;
    MBytesPerCase = BytesPerCase[dataType];
    MBaseValue = record.Read_int64(BaseValueOffset);

    const std::uint8_t measureLevel = record.Read_uint8(MeasureLevelOffset);
    if (measureLevel > 3)
        InvalidFile("Unsupported measure level type(" + ToString(int(measureLevel)) + ").");
    MMeasureLevel = measureLevel;

    MMin = StoredDouble(record.Read_float8(MinOffset));
    MMax = StoredDouble(record.Read_float8(MaxOffset));
    // The order is tested only when both limits are set; one that is system-missing says nothing
    // about the other.
    if (!IsSysMissing(MMin) && !IsSysMissing(MMax) && MMin > MMax)
        InvalidFile("Min<Max.");

    const std::uint8_t decimals = record.Read_uint8(DecimalsOffset);
    // The marker for "not set" is tested first, as it is not a number of decimals and must not be
    // held to the limit of 16.
    if (decimals == DecimalsNotSet)
        MDecimals = Palvoro::GetMissingInt();
    else if (decimals > 16)
        InvalidFile("Decimals(" + ToString(int(decimals)) + ") out of bounds.");
    else
        MDecimals = decimals;
    MImplicitDecimals = record.Read_uint8(ImplicitDecimalsOffset) != 0;

    for (std::int32_t i = 0; i < 3; ++i)
        MMissing[i].Value = StoredDouble(record.Read_float8(MissingValueOffset + i * MissingValueSize));
    for (std::int32_t i = 0; i < 3; ++i)
        MMissing[i].Type = MissingType(record.Read_uint8(MissingTypeOffset + i));
    const std::string at = " Variable index=" + ToString(index) + ".";
    // An interval takes the first two entries together, the lower end in the first and the upper
    // end in the second, so either both have this type or neither. The third entry stands alone
    // and cannot be part of one.
    if ((MMissing[0].Type == TMissing::INTERVAL) != (MMissing[1].Type == TMissing::INTERVAL))
        InvalidFile("Missing interval incomplete." + at);
    if (MMissing[2].Type == TMissing::INTERVAL)
        InvalidFile("INTERVAL is not allowed for Missing3." + at);
    // A system-missing end leaves the interval open on that side, so the ends are compared only
    // when both are given.
    if (MMissing[0].Type == TMissing::INTERVAL && !IsSysMissing(MMissing[0].Value) &&
        !IsSysMissing(MMissing[1].Value) && MMissing[0].Value > MMissing[1].Value)
        InvalidFile("Missing interval: Missing1>Missing2.." + at);

    MCategoriesPart.ID = static_cast<std::int32_t>(record.Read_uint32(CategoriesIDOffset));

    const std::uint8_t additivity = record.Read_uint8(AdditivityOffset);
    if (additivity > 2)
        InvalidFile("Unsupported additivity(" + ToString(int(additivity)) + ").");
    // The file numbers the three settings differently from memory: 0 becomes 1, 1 becomes 2 and 2
    // becomes 0. Code that writes the record has to turn this round.
    MAdditivity = (additivity + 1) % 3;
    const std::uint8_t aggregation = record.Read_uint8(AggregationMethodOffset);
    if (aggregation > 4)
        InvalidFile("Unsupported AggregationMethod(" + ToString(int(aggregation)) + ").");
    MAggregationMethod = aggregation;

    CheckDataBlock(*MOwner, index, ColumnBytes(MOwner->CaseCount()));
}

std::int64_t TNumericVarImpl::ColumnBytes(std::int64_t Cases) const
{
    return CaseEncoding::NumericColumnBytes(MDataType, Cases);
}

TMissing TNumericVarImpl::GetMissing(std::int32_t Index) const
{
    PALVORO_INVARIANT(Index>=0&&Index<=2, "Index(" + ToString(Index) + ") out of bounds.", "TNumericVarImpl::GetMissing");
    return MMissing[static_cast<std::size_t>(Index)];
}

// ---------------------------------------------------------------------------------------------
// Missing values

bool TNumericVarImpl::IsMissing(double Value) const
{
    // The system-missing value is missing whatever the entries say, and so never takes part in the
    // comparisons below.
    if (IsSysMissing(Value))
        return true;
    const TMissing& first = MMissing[0];
    // Entries count from the front: without a first one the others are not looked at.
    if (first.Type == TMissing::NONE)
        return false;
    if (first.Type == TMissing::INTERVAL) {
        const double low = first.Value;
        const double high = MMissing[1].Value;
        const bool openLow = IsSysMissing(low);
        const bool openHigh = IsSysMissing(high);
        // An interval open at both ends would cover every number; it is taken to cover none, and
        // the third entry still decides. With the interval 90 to 99 and a discrete third value 0,
        // both 95 and 0 are missing and 50 is not.
        if (!(openLow && openHigh)) {
            if (openLow && Value <= high)
                return true;
            if (openHigh && Value >= low)
                return true;
            if (low <= Value && Value <= high)
                return true;
        }
    } else {
        if (Matches(first, Value))
            return true;
        // An unused second entry ends the search, even if the third is set: with a discrete 8,
        // nothing and a discrete 9, the value 9 is not missing.
        if (MMissing[1].Type == TMissing::NONE)
            return false;
        if (Matches(MMissing[1], Value))
            return true;
    }
    return MMissing[2].Type != TMissing::NONE && Matches(MMissing[2], Value);
}

std::int32_t TNumericVarImpl::GetValidCategoryCount()
{
    Palvoro::TCategories& categories = GetCategories();
    // The number of missing categories is counted once and kept, because counting tests the
    // categories against the entries. CategoriesChanged must clear the flag, or a later call would
    // subtract the old count. With 10 categories, 2 of them missing, the result is 8.
    if (!MMissingCategoryCountValid) {
        // A value that is not a number is no missing value of a numeric variable.
        MMissingCategoryCount = CountNumericCategories(categories, [this](double Value) { return IsMissing(Value); });
        MMissingCategoryCountValid = true;
    }
    return categories.Count() - MMissingCategoryCount;
}

// ---------------------------------------------------------------------------------------------
// Categories

Palvoro::TCategories& TNumericVarImpl::GetCategories()
{
    if (!MCategories)
        LoadCategories();
    return *MCategories;
}

void TNumericVarImpl::LoadCategories()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TNumericVarImpl::LoadCategories");
    PALVORO_INVARIANT(MCategories==NULL, "Categories are already loaded.", "TNumericVarImpl::LoadCategories");
    // Zero or below means that nothing is stored, so the variable gets an empty set of categories.
    // This includes an ID above 2147483647, which Initialize has turned negative.
    if (MCategoriesPart.ID <= 0)
        MCategories = std::make_unique<Palvoro::TCategories>(new TCategoriesImpl(this));
    else {
        MCategories = std::make_unique<Palvoro::TCategories>(ReadCategories(this, MOwner->GetStudy(), MCategoriesPart.ID));
    }
    MCategoriesPart.Changed = false;
}

// Has to be called for each change of the categories: it makes the next save write them, drops the
// kept count of missing ones and marks the dataset's metadata as modified.
void TNumericVarImpl::CategoriesChanged()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TNumericVarImpl::CategoriesChanged");
    MCategoriesPart.Changed = true;
    MMissingCategoryCountValid = false;
    MOwner->SetMetadataModified();
}

bool TNumericVarImpl::IsDefaultLanguage() const { return MOwner->GetStudy().IsDefaultLanguage(); }
std::string TNumericVarImpl::GetLanguage() const { return MOwner->GetStudy().GetLanguage(); }
bool TNumericVarImpl::UseDefaultLanguageFallback() const { return MOwner->GetStudy().UseDefaultLanguageFallback(); }
std::string TNumericVarImpl::GetDefaultLang() const { return MOwner->GetStudy().GetDefaultLang(); }
bool TNumericVarImpl::ContainsLang(const std::string& LangCode) const { return MOwner->GetStudy().ContainsLang(LangCode); }
std::int32_t TNumericVarImpl::LangCount() const { return MOwner->GetStudy().LangCount(); }
std::string TNumericVarImpl::GetLang(std::int32_t Index) const { return MOwner->GetStudy().GetLang(Index); }

// Prepares changed categories for SaveBlocks and keeps their compressed form in Pending; a null
// element gives an empty text. With nothing loaded or changed there is nothing to prepare, and
// that is a success.
bool TNumericVarImpl::CreateNewBlocks()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TNumericVarImpl::CreateNewBlocks");
    if (!MCategories || !MCategoriesPart.Changed)
        return true;
    const XML::TElement* element = MCategories->GetImpl()->GetElement();
    MCategoriesPart.Pending = element ? CompressElement(element) : std::string();
    return PrepareStoredPart(*MOwner, MCategoriesPart, MCategoriesPart.Pending);
}

// Writes what CreateNewBlocks prepared, so it must run after it. The window goes back in either
// case, as values can change without the categories.
void TNumericVarImpl::SaveBlocks()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TNumericVarImpl::SaveBlocks");
    if (MCategories && MCategoriesPart.Changed)
        WriteStoredPart(*MOwner, GetIndex(), MCategoriesPart, MCategoriesPart.Pending, CategoriesIDOffset);
    SaveBuffer();
}

// ---------------------------------------------------------------------------------------------
// Values

void TNumericVarImpl::NoDecoder() const
{
    InvalidFile("The values of the variable \"" + MOwner->GetVarName(GetIndex()) +
                         "\" are stored in the COMPRESSED data type, which cannot be read.");
}

void TNumericVarImpl::CreateBuffer(std::int32_t First)
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TNumericVarImpl::CreateBuffer");
    // Writes a changed window back while its position is still known; the steps below replace it.
    DropBuffer();
    // The last window of a column is shorter. The caller must pass an existing case as First,
    // since otherwise the count would be zero or negative.
    std::int32_t count = std::min(MOwner->CaseCount() - First, WindowCases);
    if (MDataType == TNumericVar::NODATA) {
        // There are no bytes to load: only the span of cases is noted, and Decode answers
        // system-missing for this type without touching the bytes.
        MWindow.Remember(First, count);
        return;
    }
    if (MDataType == TNumericVar::COMPRESSED)
        NoDecoder();
    std::int64_t offset;
    std::int64_t size;
    if (MDataType == TNumericVar::UINT4) {
        // Two cases share a byte: a window starts at an even case.
        if (First % 2 != 0) {
            // Asking for 50 cases from case 101 loads 51 from case 100: offset 50 and (51 + 1) / 2
            // = 26 bytes. Callers must therefore take the start from MWindow.First() and not from
            // what they asked for.
            --First;
            ++count;
        }
        offset = First / 2;
        size = (static_cast<std::int64_t>(count) + 1) / 2;
    } else {
        // Widened to 64 bits before multiplying: case 300,000,000 of a column with 8 bytes per
        // case lies at byte 2,400,000,000, beyond 32 bits.
        offset = static_cast<std::int64_t>(First) * MBytesPerCase;
        size = static_cast<std::int64_t>(count) * MBytesPerCase;
    }
    const std::int64_t position = DataBlockPosition(*MOwner, GetIndex()) + offset;
    MWindow.Load(MOwner->GetStudy().GetFile(), position, First, count, size);
}

void TNumericVarImpl::SaveBuffer()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TNumericVarImpl::SaveBuffer");
    if (!MWindow.Exists() || !MWindow.Modified)
        return;
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", "TNumericVarImpl::SaveBuffer");
    const std::int64_t first = MWindow.First();
    // Mirrors the offset that CreateBuffer loaded from. Halving loses nothing for UINT4, because
    // its windows start at an even case.
    const std::int64_t offset = MDataType == TNumericVar::UINT4 ? first / 2 : first * MBytesPerCase;
    MWindow.WriteBack(*MOwner, GetIndex(), offset);
}

void TNumericVarImpl::DropBuffer()
{
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, "TNumericVarImpl::DropBuffer");
    SaveBuffer();
    MWindow.Release();
}

void TNumericVarImpl::ReleaseCases()
{
    // A changed window is kept, since its values are not in the column yet; DropBuffer is the way
    // to save and release it.
    if (MIsVirtual || MWindow.Modified)
        return;
    MWindow.Free();
}

namespace {

// The code of entry At of window bytes of data type Type: the bits of the stored number.
template <int Type>
inline std::uint64_t CodeAt(const std::uint8_t* Bytes, std::size_t At)
{
    if constexpr (Type == TNumericVar::UINT4) {
        const std::uint8_t pair = Bytes[At / 2];
        // The first case of a pair is in the upper half of the byte: 0x3A holds 3 for the even
        // entry and 10 for the odd one.
        return At % 2 == 0 ? pair >> 4 : pair & 0x0F;
    } else {
        constexpr int width = BytesPerCase[Type];
        return LoadLE<width>(Bytes + width * At);
    }
}

// The code an unsigned type keeps for the system-missing value: all ones.
template <int Type>
constexpr std::uint64_t ReservedCodeOf()
{
    // For example 15 for UINT4, 255 for UINT8 and 65535 for UINT16. Only meant for the unsigned
    // types: with 8 bytes per case the shift would be by 64 bits, which is undefined.
    return Type == TNumericVar::UINT4 ? 0x0F : (std::uint64_t(1) << (8 * BytesPerCase[Type])) - 1;
}

// The value of entry At of window bytes of data type Type, Base added to the unsigned codes.
template <int Type>
inline double DecodeAs(const std::uint8_t* Bytes, std::size_t At, std::int64_t Base)
{
    // The reference for how a stored code becomes a value. UINT8 with base 100 turns code 5 into
    // 105 and code 255 into system-missing; INT64 and DOUBLE ignore the base.
    const std::uint64_t code = CodeAt<Type>(Bytes, At);
    if constexpr (Type == TNumericVar::DOUBLE) {
        return StoredDouble(std::bit_cast<double>(code));
    } else if constexpr (Type == TNumericVar::INT64) {
        const auto value = static_cast<std::int64_t>(code);
        // The largest 64-bit integer is this type's code for system-missing. It is compared as an
        // integer, because its neighbours would round to the same double.
        return value == std::numeric_limits<std::int64_t>::max() ? GetSysMissing() : static_cast<double>(value);
    } else {
        if (code == ReservedCodeOf<Type>())
            return GetSysMissing();
        // Wrapping addition: a damaged base value must not make the sum undefined.
        return static_cast<double>(static_cast<std::int64_t>(static_cast<std::uint64_t>(Base) + code));
    }
}

// Two doubles or two 64-bit codes in one register, through the compiler's vector extension
// (SSE2 on x86-64, which every such processor has): a run then decodes two cases per
// operation, which the optimiser does not do by itself at the build's level.
using TDoublePair = double __attribute__((vector_size(16)));
using TCodePair = std::uint64_t __attribute__((vector_size(16)));

// A code below 2^52 put into the mantissa of 2^52 gives the double 2^52 + code exactly: an
// integer conversion made of an OR and, with the base, one addition.
constexpr std::uint64_t TwoPow52Bits = 0x4330000000000000;
constexpr double TwoPow52 = 4503599627370496.0;
constexpr std::int64_t ExactBaseLimit = std::int64_t(1) << 52;

// Entries At to At + Count - 1 of window bytes of an unsigned type, two at a time. Only for
// |Base| <= 2^52: then the base, every code and every sum is an integer that a double holds
// exactly, so each result is the one DecodeAs gives (which converts the 64-bit sum).
template <int Type>
void DecodeUnsignedPairs(const std::uint8_t* Bytes, std::size_t At, std::int32_t Count, std::int64_t Base,
                         double* Out)
{
    // Takes the 2^52 of the trick off again and adds the base in one step. With base 100 and code
    // 5, (2^52 + 5) + (100 - 2^52) gives 105.
    const double offset = static_cast<double>(Base) - TwoPow52;
    // What the reserved code becomes after the same addition, for UINT8 with base 100 the number
    // 355. As the sums are exact, no other code gives this number, and comparing the results finds
    // exactly the missing cases.
    const double missingCode = std::bit_cast<double>(TwoPow52Bits | ReservedCodeOf<Type>()) + offset;
    const TDoublePair offsets = {offset, offset};
    const TDoublePair reserved = {missingCode, missingCode};
    const TDoublePair missing = {GetSysMissing(), GetSysMissing()};
    const TCodePair exponent = {TwoPow52Bits, TwoPow52Bits};
    std::int32_t k = 0;
    if constexpr (Type == TNumericVar::UINT4) {
        // From an even entry on, each byte holds one pair.
        if (At % 2 != 0 && Count > 0) {
            // An odd entry is the second half of its byte and is decoded alone, so that the loop
            // can take whole bytes. Starting at entry 3, this handles entry 3, and the loop goes
            // on with byte 2, which has entries 4 and 5.
            Out[0] = DecodeAs<Type>(Bytes, At, Base);
            k = 1;
        }
    }
    for (; k + 2 <= Count; k += 2) {
        const std::size_t at = At + static_cast<std::size_t>(k);
        TCodePair codes;
        if constexpr (Type == TNumericVar::UINT4) {
            const std::uint8_t pair = Bytes[at / 2];
            codes = TCodePair{static_cast<std::uint64_t>(pair >> 4), static_cast<std::uint64_t>(pair & 0x0F)};
        } else
            codes = TCodePair{CodeAt<Type>(Bytes, at), CodeAt<Type>(Bytes, at + 1)};
        // The OR works as an addition because the codes have at most 48 bits and so never touch
        // the exponent bits.
        const TDoublePair values = std::bit_cast<TDoublePair>(codes | exponent) + offsets;
        // The comparison gives a mask for each half of the pair, so one case can become
        // system-missing while its neighbour keeps its value.
        const TDoublePair result = values == reserved ? missing : values;
        // Copied as bytes, since Out need not lie on the 16-byte boundary that a direct store of
        // the pair would assume.
        std::memcpy(Out + k, &result, sizeof result);
    }
    // Handles the entry left over when the remaining count is odd.
    for (; k < Count; ++k)
        Out[k] = DecodeAs<Type>(Bytes, At + static_cast<std::size_t>(k), Base);
}

// Entries At to At + Count - 1 of window bytes of DOUBLE, two at a time.
inline void DecodeDoublePairs(const std::uint8_t* Bytes, std::size_t At, std::int32_t Count, double* Out)
{
    const TDoublePair missing = {GetSysMissing(), GetSysMissing()};
    const std::uint8_t* from = Bytes + 8 * At;
    std::int32_t k = 0;
    for (; k + 2 <= Count; k += 2) {
        TDoublePair values;
        // The window's bytes need not be aligned for doubles either, so they are copied into the
        // register variable and not read through a cast pointer.
        std::memcpy(&values, from + 8 * k, sizeof values);
        // Only a NaN is unequal to itself.
        const TDoublePair result = values != values ? missing : values;
        std::memcpy(Out + k, &result, sizeof result);
    }
    for (; k < Count; ++k)
        Out[k] = DecodeAs<TNumericVar::DOUBLE>(Bytes, At + static_cast<std::size_t>(k), 0);
}

// Count consecutive entries of window bytes of data type Type, from entry At on, into Out.
template <int Type>
void DecodeRun(const std::uint8_t* Bytes, std::size_t At, std::int32_t Count, std::int64_t Base, double* Out)
{
    // The type is settled at compile time, so each instance keeps only its own branch. DOUBLE is
    // done after this call, and the loop at the end is left out for it.
    if constexpr (Type == TNumericVar::DOUBLE) {
        DecodeDoublePairs(Bytes, At, Count, Out);
    } else if constexpr (Type != TNumericVar::INT64) {
        // With a base beyond 2^52 the sums could no longer be exact in doubles, so such a run,
        // like each INT64 run, goes through DecodeAs case by case.
        if (Base >= -ExactBaseLimit && Base <= ExactBaseLimit) {
            DecodeUnsignedPairs<Type>(Bytes, At, Count, Base, Out);
            return;
        }
    }
    if constexpr (Type != TNumericVar::DOUBLE) {
        for (std::int32_t k = 0; k < Count; ++k)
            Out[k] = DecodeAs<Type>(Bytes, At + static_cast<std::size_t>(k), Base);
    }
}

} // namespace

// Offset counts from the window's first case, not from the start of the column, and must lie
// inside the window; nothing is checked here.
inline double TNumericVarImpl::Decode(std::int32_t Offset) const
{
    const std::uint8_t* bytes = MWindow.Bytes();
    const auto at = static_cast<std::size_t>(Offset);
    // Choosing the type at run time costs little for a single case; for many cases ReadCases makes
    // the choice once per run.
    switch (MDataType) {
    case TNumericVar::UINT4:
        return DecodeAs<TNumericVar::UINT4>(bytes, at, MBaseValue);
    case TNumericVar::UINT8:
        return DecodeAs<TNumericVar::UINT8>(bytes, at, MBaseValue);
    case TNumericVar::UINT16:
        return DecodeAs<TNumericVar::UINT16>(bytes, at, MBaseValue);
    case TNumericVar::UINT24:
        return DecodeAs<TNumericVar::UINT24>(bytes, at, MBaseValue);
    case TNumericVar::UINT32:
        return DecodeAs<TNumericVar::UINT32>(bytes, at, MBaseValue);
    case TNumericVar::UINT40:
        return DecodeAs<TNumericVar::UINT40>(bytes, at, MBaseValue);
    case TNumericVar::UINT48:
        return DecodeAs<TNumericVar::UINT48>(bytes, at, MBaseValue);
    case TNumericVar::INT64:
        return DecodeAs<TNumericVar::INT64>(bytes, at, MBaseValue);
    case TNumericVar::DOUBLE:
        return DecodeAs<TNumericVar::DOUBLE>(bytes, at, MBaseValue);
    // Types that have no bytes to decode end here, among them NODATA.
    default:
        return GetSysMissing();
    }
}

// The common path for reading case after case. A virtual variable never loads a window, so its
// cases go on to GetDataOutsideWindow.
double TNumericVarImpl::GetData(std::int32_t Index)
{
    // A case of the current window lies inside the column: the bounds need no test of their own.
    if (MWindow.Holds(Index)) [[likely]]
        return Decode(Index - MWindow.First());
    return GetDataOutsideWindow(Index);
}

// Checks the index before anything else, then answers virtual variables and columns without data,
// which need no window. For the rest it loads one around the case and decodes from there.
double TNumericVarImpl::GetDataOutsideWindow(std::int32_t Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<MOwner->CaseCount(), "Index(" + ToString(Index) + ") out of bounds.",
                      "TNumericVarImpl::GetData");
    if (MIsVirtual)
        return MEvaluator->GetValue(MOwner->GetDataset(), Index);
    if (MDataType == TNumericVar::NODATA)
        return GetSysMissing();
    CreateBuffer(MWindow.PlanFirst(Index));
    // The offset is taken after the load, as the new window seldom starts at the case itself.
    return Decode(Index - MWindow.First());
}

void TNumericVarImpl::GetData(Containers::TVector<double>& Values, std::int32_t From, std::int32_t To)
{
    const char* function = "TNumericVarImpl::GetData";
    PALVORO_INVARIANT(From>=0&&From<MOwner->CaseCount(), "From(" + ToString(From) + ") out of bounds.", function);
    PALVORO_INVARIANT(To>=0&&To<MOwner->CaseCount(), "To(" + ToString(To) + ") out of bounds.", function);
    // Both ends are included and may come in either order: From 7 and To 3 give the 5 values of
    // cases 3 to 7, in ascending order.
    if (To < From)
        std::swap(From, To);
    Values.resize(To - From + 1);
    // The vector asks for its elements piece by piece, and Index is relative to its start, so From
    // is added to get the case number.
    Values.Fill(0, To - From + 1, [this, From](double* Out, std::int32_t Index, std::int32_t Length) {
        ReadCases(From + Index, Length, Out);
    });
}

void TNumericVarImpl::GetData(std::int32_t From, std::int32_t Count, double* Out)
{
    const char* function = "TNumericVarImpl::GetData";
    PALVORO_INVARIANT(From>=0&&From<=MOwner->CaseCount(), "From(" + ToString(From) + ") out of bounds.", function);
    // Subtracting keeps the test free of overflow, and it makes sure that From + Count, which
    // ReadCases forms, stays within the column.
    PALVORO_INVARIANT(Count>=0&&Count<=MOwner->CaseCount()-From,
                      "Count(" + ToString(Count) + ") out of bounds.", function);
    PALVORO_INVARIANT(Out!=NULL||Count==0, "Invalid parameter.", function);
    if (Count > 0)
        ReadCases(From, Count, Out);
}

// Calls Run for each stretch of From to End - 1 that lies in one window, with the window's bytes,
// the entry to start at, the number of cases and the first case. Run returns false to stop early.
// The bytes hold only during the call, because the next stretch may load another window.
template <class TRun> void TNumericVarImpl::ForEachWindowRun(std::int32_t From, std::int32_t End, TRun Run)
{
    for (std::int32_t i = From; i < End;) {
        // A window that already covers the case is used up first. With cases 0 to 99 loaded and 90
        // to 249 wanted, the first run has 10 cases, and the next window is loaded for case 100.
        if (!MWindow.Holds(i))
            CreateBuffer(i);
        const std::int32_t first = MWindow.First();
        const std::int32_t stop = std::min(End, first + MWindow.Count());
        if (!Run(MWindow.Bytes(), static_cast<std::size_t>(i - first), stop - i, i))
            return;
        i = stop;
    }
}

// The caller has checked the bounds. Virtual variables are evaluated case by case and columns
// without data are filled directly, so only stored types get as far as the windows.
void TNumericVarImpl::ReadCases(std::int32_t From, std::int32_t Count, double* Out)
{
    if (MIsVirtual) {
        for (std::int32_t k = 0; k < Count; ++k)
            Out[k] = MEvaluator->GetValue(MOwner->GetDataset(), From + k);
        return;
    }
    if (MDataType == TNumericVar::NODATA) {
        std::fill(Out, Out + Count, GetSysMissing());
        return;
    }
    // Each run decoded by a loop of its own data type.
    ForEachWindowRun(From, From + Count, [&](const std::uint8_t* bytes, std::size_t at, std::int32_t count, std::int32_t i) {
        // Run gets the case number of its first entry, which gives the place in Out no matter
        // where the window starts.
        double* out = Out + (i - From);
        switch (MDataType) {
        case TNumericVar::UINT4:
            DecodeRun<TNumericVar::UINT4>(bytes, at, count, MBaseValue, out);
            break;
        case TNumericVar::UINT8:
            DecodeRun<TNumericVar::UINT8>(bytes, at, count, MBaseValue, out);
            break;
        case TNumericVar::UINT16:
            DecodeRun<TNumericVar::UINT16>(bytes, at, count, MBaseValue, out);
            break;
        case TNumericVar::UINT24:
            DecodeRun<TNumericVar::UINT24>(bytes, at, count, MBaseValue, out);
            break;
        case TNumericVar::UINT32:
            DecodeRun<TNumericVar::UINT32>(bytes, at, count, MBaseValue, out);
            break;
        case TNumericVar::UINT40:
            DecodeRun<TNumericVar::UINT40>(bytes, at, count, MBaseValue, out);
            break;
        case TNumericVar::UINT48:
            DecodeRun<TNumericVar::UINT48>(bytes, at, count, MBaseValue, out);
            break;
        case TNumericVar::INT64:
            DecodeRun<TNumericVar::INT64>(bytes, at, count, MBaseValue, out);
            break;
        // Only DOUBLE is left: NODATA has returned above, and for COMPRESSED CreateBuffer raises
        // its error before the first run.
        default:
            DecodeRun<TNumericVar::DOUBLE>(bytes, at, count, MBaseValue, out);
            break;
        }
        return true;
    });
}

// ---------------------------------------------------------------------------------------------
// Value ranges

namespace {

using TValueRange = TNumericVar::TValueRange;

// Folds the range of a run into the range of the runs before it.
void Merge(TValueRange& Range, const TValueRange& Run)
{
    // Taken over before the test of Seen, because a run whose first value is 1.5 reports a
    // non-integer without having seen a whole number.
    Range.Integral = Range.Integral && Run.Integral;
    if (!Run.Seen)
        return;
    // The limits of a range that has seen nothing carry no meaning, so the first real run is
    // copied and not compared.
    if (!Range.Seen) {
        Range.Seen = true;
        Range.Lowest = Run.Lowest;
        Range.Highest = Run.Highest;
        return;
    }
    Range.Lowest = std::min(Range.Lowest, Run.Lowest);
    Range.Highest = std::max(Range.Highest, Run.Highest);
}

// Whether Value is a finite integer: from 2^52 on every finite double is one, and below it the
// conversion to a 64-bit integer is exact.
inline bool IsWhole(double Value)
{
    // The size is tested first, since converting a double outside the 64-bit range is undefined.
    // 2.5 becomes 2 and differs; a NaN fails the comparison with 2^52 and is then refused as not
    // finite.
    return std::fabs(Value) < TwoPow52 ? static_cast<double>(static_cast<std::int64_t>(Value)) == Value
                                       : std::isfinite(Value);
}

// The range of Count values Value(k), as GetData gives them; stops at the first that is no
// integer.
template <typename TValue>
TValueRange ScanValues(std::int32_t Count, TValue Value)
{
    TValueRange range;
    std::int32_t k = 0;
    // Looks for the first value that is not missing and takes it as both lowest and highest, so
    // that the second loop needs no test for a start.
    for (; k < Count; ++k) {
        const double value = Value(k);
        if (value == GetSysMissing())
            continue;
        if (!IsWhole(value)) {
            range.Integral = false;
            return range;
        }
        range.Seen = true;
        range.Lowest = range.Highest = value;
        break;
    }
    // Goes on behind the value just found. If there was none, k is already at Count and the loop
    // does not run, which leaves Seen unset.
    for (++k; k < Count; ++k) {
        const double value = Value(k);
        if (value == GetSysMissing())
            continue;
        if (!IsWhole(value)) {
            // The limits now cover just the values before this one: for 3, 7, 2.5 and 1 the result
            // is not integral, with 3 and 7. Callers must look at Integral before they use them.
            range.Integral = false;
            return range;
        }
        range.Lowest = std::min(range.Lowest, value);
        range.Highest = std::max(range.Highest, value);
    }
    return range;
}

// The narrowest unsigned integer that holds every code of an unsigned data type.
template <int Type>
using TCodeOf = std::conditional_t<
    BytesPerCase[Type] == 1, std::uint8_t,
    std::conditional_t<BytesPerCase[Type] == 2, std::uint16_t,
                       std::conditional_t<BytesPerCase[Type] <= 4, std::uint32_t, std::uint64_t>>>;

// Sixteen bytes of codes of one width in one register.
template <typename T>
struct TLanesOf;
template <>
struct TLanesOf<std::uint8_t> {
    using Type = std::uint8_t __attribute__((vector_size(16)));
};
template <>
struct TLanesOf<std::uint16_t> {
    using Type = std::uint16_t __attribute__((vector_size(16)));
};
template <>
struct TLanesOf<std::uint32_t> {
    using Type = std::uint32_t __attribute__((vector_size(16)));
};
template <>
struct TLanesOf<std::uint64_t> {
    using Type = std::uint64_t __attribute__((vector_size(16)));
};
template <typename T>
using TLanes = typename TLanesOf<T>::Type;

// Folds a vector of codes into the lowest and highest code of each lane; the reserved code, the
// largest of all, only counts for the lowest (which stays at it where a lane saw no other).
template <typename T>
inline void FoldLanes(TLanes<T> Codes, TLanes<T> Reserved, TLanes<T>& Lowest, TLanes<T>& Highest)
{
    Lowest = Codes < Lowest ? Codes : Lowest;
    // Turning the reserved code into 0 does no harm, since the highest code starts at 0 anyway. A
    // lane with nothing but reserved codes ends with 0 here and is told apart by its lowest code.
    const TLanes<T> counted = Codes == Reserved ? TLanes<T>{} : Codes;
    Highest = counted > Highest ? counted : Highest;
}

// The range of Count entries of window bytes of an unsigned type from entry At on, from the
// codes alone. Only for |Base| <= 2^52: then each value, Base plus its code, is exact, and the
// lowest and highest value are those of the lowest and highest code.
template <int Type>
TValueRange CodeRange(const std::uint8_t* Bytes, std::size_t At, std::int32_t Count, std::int64_t Base)
{
    using T = TCodeOf<Type>;
    constexpr T reserved = static_cast<T>(ReservedCodeOf<Type>());
    // Starting the lowest at the reserved code makes it the sign for "nothing seen", because real
    // codes are smaller.
    T lowest = reserved;
    T highest = 0;
    std::int32_t k = 0;
    // Brings the lanes together into the two scalars, which may already hold the code of an odd
    // first entry.
    const auto fold = [&](std::int32_t Lanes, TLanes<T> VLowest, TLanes<T> VHighest) {
        for (std::int32_t n = 0; n < Lanes; ++n) {
            lowest = std::min(lowest, VLowest[n]);
            highest = std::max(highest, VHighest[n]);
        }
    };
    // Sixteen bytes at a time where a code is a whole number of bytes, loaded as they lie.
    constexpr bool lanes = std::endian::native == std::endian::little &&
                           (Type == TNumericVar::UINT4 || BytesPerCase[Type] == sizeof(T));
    // UINT24, UINT40 and UINT48 have codes of 3, 5 and 6 bytes, which match no integer type, so
    // they skip this part and go through the scalar loop below from their first entry.
    if constexpr (lanes) {
        // A load of 16 bytes has 32 codes of UINT4, 16 of UINT8, 8 of UINT16 or 4 of UINT32.
        constexpr std::int32_t perLoad = Type == TNumericVar::UINT4 ? 32 : std::int32_t(16 / sizeof(T));
        TLanes<T> vReserved;
        TLanes<T> vLowest;
        TLanes<T> vHighest;
        for (std::size_t n = 0; n < 16 / sizeof(T); ++n) {
            vReserved[n] = reserved;
            vLowest[n] = reserved;
            vHighest[n] = 0;
        }
        if constexpr (Type == TNumericVar::UINT4) {
            // From an even entry on, each byte holds two codes.
            if (At % 2 != 0 && Count > 0) {
                const auto code = static_cast<T>(CodeAt<Type>(Bytes, At));
                lowest = code;
                // A reserved code must not count as the highest. It may stay in lowest, where it
                // means that nothing was seen.
                highest = code == reserved ? 0 : code;
                k = 1;
            }
        }
        for (; k + perLoad <= Count; k += perLoad) {
            TLanes<T> codes;
            if constexpr (Type == TNumericVar::UINT4) {
                // At + k is even here, so the division meets a byte boundary, and the 32 codes
                // from there on fill exactly 16 bytes.
                std::memcpy(&codes, Bytes + (At + static_cast<std::size_t>(k)) / 2, sizeof codes);
                // The upper and lower halves of the bytes are folded one after the other; their
                // order among the cases does not matter for a lowest and highest code.
                FoldLanes<T>(codes >> 4, vReserved, vLowest, vHighest);
                FoldLanes<T>(codes & 0x0F, vReserved, vLowest, vHighest);
            } else {
                std::memcpy(&codes, Bytes + sizeof(T) * (At + static_cast<std::size_t>(k)), sizeof codes);
                FoldLanes<T>(codes, vReserved, vLowest, vHighest);
            }
        }
        // Without a full load the lanes still have their starting values, and folding them changes
        // nothing.
        fold(std::int32_t(16 / sizeof(T)), vLowest, vHighest);
    }
    // Takes the entries that do not fill another load, or the whole run for types without lanes.
    for (; k < Count; ++k) {
        const auto code = static_cast<T>(CodeAt<Type>(Bytes, At + static_cast<std::size_t>(k)));
        lowest = std::min(lowest, code);
        highest = std::max(highest, code == reserved ? T(0) : code);
    }
    TValueRange range;
    // Codes 255, 4 and 9 of UINT8 with base 10 leave 4 and 9, so the range is 14 to 19. If there
    // were only 255s, lowest is still 255 and the range stays unseen.
    if (lowest != reserved) {
        range.Seen = true;
        range.Lowest = static_cast<double>(Base + static_cast<std::int64_t>(lowest));
        range.Highest = static_cast<double>(Base + static_cast<std::int64_t>(highest));
    }
    return range;
}

// The same for INT64, whose largest code is the system-missing value: every other value is an
// integer, and converting keeps the order.
TValueRange Int64Range(const std::uint8_t* Bytes, std::size_t At, std::int32_t Count)
{
    constexpr std::int64_t reserved = std::numeric_limits<std::int64_t>::max();
    std::int64_t lowest = reserved;
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    for (std::int32_t k = 0; k < Count; ++k) {
        const auto value = static_cast<std::int64_t>(CodeAt<TNumericVar::INT64>(Bytes, At + static_cast<std::size_t>(k)));
        lowest = std::min(lowest, value);
        // The reserved value is replaced by the smallest integer, which cannot raise the highest.
        // Comparing the integers and converting only the two results avoids a conversion per case.
        highest = std::max(highest, value == reserved ? std::numeric_limits<std::int64_t>::min() : value);
    }
    TValueRange range;
    if (lowest != reserved) {
        range.Seen = true;
        range.Lowest = static_cast<double>(lowest);
        range.Highest = static_cast<double>(highest);
    }
    return range;
}

// The range of a run of an unsigned type; a base too far out for exact sums is decoded.
template <int Type>
TValueRange UnsignedRange(const std::uint8_t* Bytes, std::size_t At, std::int32_t Count, std::int64_t Base,
                          std::vector<double>& Decoded)
{
    if (Base >= -ExactBaseLimit && Base <= ExactBaseLimit)
        return CodeRange<Type>(Bytes, At, Count, Base);
    // The buffer belongs to the caller and is reused from run to run, so it is not allocated anew
    // for each window.
    Decoded.resize(static_cast<std::size_t>(Count));
    DecodeRun<Type>(Bytes, At, Count, Base, Decoded.data());
    return ScanValues(Count, [&Decoded](std::int32_t K) { return Decoded[static_cast<std::size_t>(K)]; });
}

} // namespace

TValueRange TNumericVarImpl::GetValueRange(std::int32_t From, std::int32_t Count)
{
    const char* function = "TNumericVarImpl::GetValueRange";
    PALVORO_INVARIANT(From>=0&&From<=MOwner->CaseCount(), "From(" + ToString(From) + ") out of bounds.", function);
    PALVORO_INVARIANT(Count>=0&&Count<=MOwner->CaseCount()-From,
                      "Count(" + ToString(Count) + ") out of bounds.", function);
    TValueRange range;
    // An empty span returns the range as constructed, without loading a window.
    if (Count == 0)
        return range;
    std::vector<double> decoded;
    if (MIsVirtual) {
        constexpr std::int32_t Block = 4096;
        // Evaluated in blocks, which bounds the buffer and lets the loop end after the block with
        // the first non-integer. 10,000 cases make blocks of 4096, 4096 and 1808.
        for (std::int32_t first = From; first < From + Count && range.Integral; first += Block) {
            const std::int32_t count = std::min(Block, From + Count - first);
            decoded.resize(static_cast<std::size_t>(count));
            ReadCases(first, count, decoded.data());
            Merge(range, ScanValues(count, [&decoded](std::int32_t K) { return decoded[static_cast<std::size_t>(K)]; }));
        }
        return range;
    }
    // Every case is system-missing, so there is no value to see and no window is needed.
    if (MDataType == TNumericVar::NODATA)
        return range;
    // Window by window, as ReadCases reads them, until a value is not a whole number.
    ForEachWindowRun(From, From + Count, [&](const std::uint8_t* bytes, std::size_t at, std::int32_t count, std::int32_t) {
        switch (MDataType) {
        case TNumericVar::UINT4:
            Merge(range, UnsignedRange<TNumericVar::UINT4>(bytes, at, count, MBaseValue, decoded));
            break;
        case TNumericVar::UINT8:
            Merge(range, UnsignedRange<TNumericVar::UINT8>(bytes, at, count, MBaseValue, decoded));
            break;
        case TNumericVar::UINT16:
            Merge(range, UnsignedRange<TNumericVar::UINT16>(bytes, at, count, MBaseValue, decoded));
            break;
        case TNumericVar::UINT24:
            Merge(range, UnsignedRange<TNumericVar::UINT24>(bytes, at, count, MBaseValue, decoded));
            break;
        case TNumericVar::UINT32:
            Merge(range, UnsignedRange<TNumericVar::UINT32>(bytes, at, count, MBaseValue, decoded));
            break;
        case TNumericVar::UINT40:
            Merge(range, UnsignedRange<TNumericVar::UINT40>(bytes, at, count, MBaseValue, decoded));
            break;
        case TNumericVar::UINT48:
            Merge(range, UnsignedRange<TNumericVar::UINT48>(bytes, at, count, MBaseValue, decoded));
            break;
        case TNumericVar::INT64:
            Merge(range, Int64Range(bytes, at, count));
            break;
        default:
            // Doubles are decoded one at a time while they are scanned, so the work ends at the
            // first value that is not whole and the rest of the window is not decoded.
            Merge(range, ScanValues(count, [bytes, at](std::int32_t K) {
                      return DecodeAs<TNumericVar::DOUBLE>(bytes, at + static_cast<std::size_t>(K), 0);
                  }));
            break;
        }
        // One non-integer settles the answer, so no further windows are loaded. The limits then
        // cover only part of the cases.
        return range.Integral;
    });
    return range;
}

// ---------------------------------------------------------------------------------------------
// Changes

bool TNumericVarImpl::CanStore(double Value) const
{
    return CaseEncoding::CanStore(MDataType, MBaseValue, Value);
}

// Offset counts from the window's first case, and the value must have passed CanStore. Only the
// window changes; SetData marks it as modified.
void TNumericVarImpl::Encode(std::int32_t Offset, double Value)
{
    CaseEncoding::EncodeNumeric(MWindow.Bytes(), static_cast<std::size_t>(Offset), MDataType, MBaseValue, Value);
}

void TNumericVarImpl::SetData(std::int32_t Index, double Value)
{
    const char* function = "TNumericVarImpl::SetData";
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, function);
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", function);
    PALVORO_INVARIANT(Index>=0&&Index<MOwner->CaseCount(), "Index(" + ToString(Index) + ") out of bounds.", function);
    // Tested before the window is touched, so a refused value changes nothing. The test also comes
    // before the shortcut for columns without data, so these refuse unsuitable values too and do
    // not silently drop them.
    PALVORO_INVARIANT(CanStore(Value),
                      "The value " + TypeConversion::DoubleToString(Value) + " cannot be stored in data type " +
                          ToString(MDataType) + " with base value " + ToString(MBaseValue) + ".",
                      function);
    // A column without data holds the system-missing value in every case already.
    if (MDataType == TNumericVar::NODATA)
        return;
    // Loading another window saves the present one if it was changed, so writing to far apart
    // cases in turn costs a write and a read each time.
    if (!MWindow.Holds(Index))
        CreateBuffer(MWindow.PlanFirst(Index));
    Encode(Index - MWindow.First(), Value);
    // Must follow the load: the flag belongs to the window that received the value, and SaveBuffer
    // writes nothing without it.
    MWindow.Modified = true;
    MOwner->SetUnsavedData();
}

void TNumericVarImpl::SetCategoriesElement(std::unique_ptr<XML::TElement> Element)
{
    const char* function = "TNumericVarImpl::SetCategoriesElement";
    PALVORO_INVARIANT(!MIsVirtual, VirtualMessage, function);
    PALVORO_INVARIANT(!MOwner->IsReadOnly(), "Cannot modify a read-only dataset.", function);
    PALVORO_INVARIANT(Element!=NULL, "Invalid parameter.", function);
    // Ownership of the element passes to the new categories. The old ones are destroyed, and
    // references that GetCategories gave out before no longer hold.
    MCategories = std::make_unique<Palvoro::TCategories>(new TCategoriesImpl(this, Element.release()));
    // Needed after the replacement, so that the kept count of missing categories is dropped and
    // the next save writes the new set.
    CategoriesChanged();
}

} // namespace PalvoroImpl
