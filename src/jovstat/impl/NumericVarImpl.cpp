/*
 * Stores a numeric column in one of several classes, from half-byte codes to doubles, and converts
 * between the stored form and double values. The classes up to Word hold the value minus a base
 * and reserve their highest code for system-missing. Single cases go through the window with
 * Encode, Put and Decode; ranges are converted in bulk and passed through the window as one run of
 * bytes. The metadata setters check first, then change the field and its index record and mark the
 * dataset modified. For a virtual variable, whose values come from an evaluator, they change the
 * field alone.
 */
#include "jovstat/impl/NumericVarImpl.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/LittleEndian.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "jovstat/Dataset.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExceptionUtils.h"

using FileUtils::TDataBuffer;
using TypeConversion::ToString;

namespace JovstatImpl {

namespace {

// Two half-byte cases share one byte, so that class has no whole number of bytes per case and
// gives 0.
std::int32_t NumericBytesPerCase(std::int32_t Class)
{
    return Class == VarClass::HalfByte ? 0 : GetValueSize(Class);
}

} // namespace

// The window takes its width from the class byte in the record, because MClass is not filled until
// the body runs.
TNumericVariableImpl::TNumericVariableImpl(TDatasetImpl* Owner, std::int32_t Index, bool ReadOnly)
    : AVariableImpl(Owner, Index, ReadOnly), MMin(SysMiss()), MMax(SysMiss()),
      MWindow(*this, NumericBytesPerCase(GetIndexRecord().Read_uint8(Record::Class))), MCategories(*this)
{
    const TDataBuffer& record = GetIndexRecord();
    const std::int32_t format = record.Read_uint8(Record::DataMode);
    if (format > 2)
        InvalidOp("Unsopported data format(" + ToString(format) + ") for variable(" + ToString(MIndex) + ").");
    MClass = record.Read_uint8(Record::Class);
    // Only the classes up to Word store an offset from a base, so the class numbers must keep Word
    // as the last of them. The others get 0.
    MBase = MClass <= VarClass::Word ? record.Read_int32(Record::Base) : 0;
    MMeasureLevel = CodeToMeasureLevel(record.Read_uint8(Record::MeasureLevel));
    MMin = record.Read_float8(Record::Min);
    MMax = record.Read_float8(Record::Max);
    const std::int32_t decimals = record.Read_uint8(Record::Decimals);
    // The byte 255 stands for decimals that are not set; SetDecimals writes it back the same way.
    MDecimals = decimals == 255 ? SysMissInt : decimals;
    MImplicitDecimals = record.ReadBool(Record::ImplicitDecimals);
    // The three kinds lie in consecutive bytes and the three values in consecutive eight-byte
    // fields: the third definition is at MissingKind + 2 and Missing + 16.
    for (std::int32_t i = 0; i < 3; ++i) {
        MMissing[i].Type = static_cast<Jovstat::TMissing::TType>(CodeToMissingKind(record.Read_uint8(Record::MissingKind + i)));
        MMissing[i].Value = record.Read_float8(Record::Missing + 8 * i);
    }
    // Last, because the rules compare fields with one another.
    CheckStoredFields();
}

void TNumericVariableImpl::CheckStoredFields() const
{
    using Jovstat::TMissing;
    // A system-missing bound means that side is open, so the order matters only when both are set.
    if (MMin != SysMiss() && MMax != SysMiss() && MMin > MMax)
        InvalidOp("Min<Max.");
    if (!((MDecimals >= 0 && MDecimals <= 16) || MDecimals == SysMissInt))
        InvalidOp("Decimals(" + ToString(MDecimals) + ") out of bounds.");
    const std::string index = ToString(MIndex);
    // An interval takes up the first two definitions, its low end in the first and its high end in
    // the second, so both must be of that kind or neither.
    if ((MMissing[0].Type == TMissing::INTERVAL || MMissing[1].Type == TMissing::INTERVAL) &&
        MMissing[0].Type != MMissing[1].Type)
        InvalidOp("Missing interval incomplete. Variable index=" + index + ".");
    if (MMissing[2].Type == TMissing::INTERVAL)
        InvalidOp("INTERVAL is not allowed for Missing3. Variable index=" + index + ".");
    if (MMissing[0].Type == TMissing::INTERVAL && MMissing[0].Value != SysMiss() && MMissing[1].Value != SysMiss() &&
        MMissing[0].Value > MMissing[1].Value)
        InvalidOp("Missing interval: Missing1>Missing2.. Variable index=" + index + ".");
}

// The form for computed values: no index record is read, and GetValue asks Evaluator for each
// case.
TNumericVariableImpl::TNumericVariableImpl(TDatasetImpl* Owner, Jovstat::TNumericEvaluator* Evaluator)
    : AVariableImpl(Owner), MMin(SysMiss()), MMax(SysMiss()), MWindow(*this, 8), MCategories(*this),
      MEvaluator(Evaluator)
{
}

TNumericVariableImpl::~TNumericVariableImpl()
{
    MWindow.DropQuietly();
}

// Turns one value into its stored code or raises. The tables are indexed by class number and end
// with Integer, so callers must handle doubles themselves. For a byte class with base 10, 12
// becomes 2, 264 becomes 254, 265 is refused and system-missing becomes 255.
std::int64_t TNumericVariableImpl::Encode(double Value) const
{
    static const std::int64_t missing[] = {0, 15, 255, 65535, SysMissInt};
    static const std::int64_t high[] = {0, 14, 254, 65534, SysMissInt - 1};
    if (Value == SysMiss())
        return missing[MClass];
    // NaN is not equal to itself and is refused here; an infinity passes this test and falls to
    // the range check.
    if (!(std::ceil(Value) == Value))
        InvalidOp("Cannot store a floating point value in an integer variable. VarIndex=" + VarTag() + ".");
    const double stored = MClass == VarClass::Integer ? Value : Value - MBase;
    const double low = MClass == VarClass::Integer ? double(MinInt) : 0.0;
    if (stored < low || stored > double(high[MClass]))
        InvalidOp("Value(" + TypeConversion::DoubleToString(Value) + ") out of range. VarIndex=" + VarTag() + ".");
    return static_cast<std::int64_t>(stored);
}

void TNumericVariableImpl::Put(TDataBuffer& Buffer, std::int32_t Offset, std::int32_t Case, std::int64_t Stored) const
{
    switch (MClass) {
    case VarClass::HalfByte: {
        // The neighbouring case shares this byte, so it is read and only one half replaced. With
        // 0x3A in place, storing 7 gives 0x7A for an even case and 0x37 for an odd one.
        const std::int32_t byte = Buffer.Read_uint8(Offset);
        Buffer.Write_uint8(Offset, Case % 2 == 0 ? (byte & 0x0F) | (Stored << 4) : (byte & 0xF0) | Stored);
        break;
    }
    case VarClass::Byte: Buffer.Write_uint8(Offset, Stored); break;
    case VarClass::Word: Buffer.Write_uint16(Offset, Stored); break;
    case VarClass::Integer: Buffer.Write_int32(Offset, Stored); break;
    default: break;
    }
}

// The reverse of Encode and Put. The missing code is recognised before the base is added, since
// afterwards it would look like an ordinary value.
double TNumericVariableImpl::Decode(const TDataBuffer& Buffer, std::int32_t Offset, std::int32_t Case) const
{
    switch (MClass) {
    case VarClass::NoData: return SysMiss();
    case VarClass::HalfByte: {
        const std::int32_t byte = Buffer.Read_uint8(Offset);
        // Even cases sit in the high half. With base 1, the byte 0x2F gives 3 for the even case
        // and system-missing for the odd one.
        const std::int32_t nibble = Case % 2 == 0 ? byte >> 4 : byte & 0x0F;
        return nibble == 15 ? SysMiss() : double(nibble) + MBase;
    }
    case VarClass::Byte: {
        const std::int32_t value = Buffer.Read_uint8(Offset);
        return value == 255 ? SysMiss() : double(value) + MBase;
    }
    case VarClass::Word: {
        const std::int32_t value = Buffer.Read_uint16(Offset);
        return value == 65535 ? SysMiss() : double(value) + MBase;
    }
    case VarClass::Integer: {
        const std::int32_t value = Buffer.Read_int32(Offset);
        return value == SysMissInt ? SysMiss() : double(value);
    }
    // Doubles have no separate code: system-missing is stored as its own value.
    case VarClass::Double: return Buffer.Read_float8(Offset);
    default: InvalidOp("Illegal data type for numeric variable. Data type=" + ToString(MClass) + ".");
    }
}

void TNumericVariableImpl::SetValue(std::int32_t Index, double Value)
{
    CheckModifiable();
    CheckCaseIndex(Index);
    if (MClass == VarClass::NoData)
        InvalidOp("Cannot set data for a variable defined as NODATA. VarIndex=" + VarTag() + ".");
    // Encoded before the window is touched, so a refused value raises with nothing written.
    // Doubles need no code, and the 0 is not used for them.
    const std::int64_t stored = MClass == VarClass::Double ? 0 : Encode(Value);
    MWindow.WriteCase(Index, [&](TDataBuffer& Buffer, std::int32_t Offset) {
        if (MClass == VarClass::Double)
            Buffer.Write_float8(Offset, Value);
        else
            Put(Buffer, Offset, Index, stored);
    });
}

double TNumericVariableImpl::GetValue(std::int32_t Index) const
{
    CheckCaseIndex(Index);
    // Tested before the class, because a virtual variable has no stored bytes to decode.
    if (MIsVirtual)
        return MEvaluator->GetValue(MOwner->GetOwner(), Index);
    if (MClass == VarClass::NoData)
        return SysMiss();
    return MWindow.ReadCase(Index, [this, Index](const TDataBuffer& Buffer, std::int32_t Offset) {
        return Decode(Buffer, Offset, Index);
    });
}

namespace {

// The stored codes of Count values of an integer class, each in Width bytes at Out (one byte a
// code for the half-byte class, packed afterwards); false when a value is one the class cannot
// hold, Out then incomplete. A value passes exactly when TNumericVariableImpl::Encode takes it:
// the system-missing value, or an integer whose code lies in the class's range.
//
// The values go in blocks with no branch inside, which the compiler turns into vector code; the
// refusals of a block are looked at once it is done. Selections are made between doubles, which
// the compiler vectorises where it would not between integers. In range a value is below 2^51 in
// size, where adding and taking away 1.5 * 2^52 gives an integer in any rounding mode: the value
// is an integer exactly when it comes back unchanged.
template <int Class, int Width>
bool EncodeCodes(const double* Values, std::int32_t Count, std::int32_t Base, std::uint8_t* Out)
{
    constexpr double low = Class == VarClass::Integer ? double(MinInt) : 0.0;
    constexpr double high = Class == VarClass::HalfByte ? 14.0
                            : Class == VarClass::Byte   ? 254.0
                            : Class == VarClass::Word   ? 65534.0
                                                        : double(SysMissInt - 1);
    constexpr std::uint32_t missing = Class == VarClass::HalfByte ? 15u
                                      : Class == VarClass::Byte   ? 255u
                                      : Class == VarClass::Word   ? 65535u
                                                                  : std::uint32_t(SysMissInt);
    const double sysMiss = SysMiss();
    const double base = Class == VarClass::Integer ? 0.0 : double(Base);
    // The block form stores codes as the machine's integers and needs sums without excess
    // precision; elsewhere the values are taken one by one.
    constexpr bool blocks = std::endian::native == std::endian::little && FLT_EVAL_METHOD == 0;
    std::int32_t k = 0;
    if constexpr (blocks) {
        using TCode = std::conditional_t<Width == 1, std::uint8_t,
                                         std::conditional_t<Width == 2, std::uint16_t, std::int32_t>>;
        constexpr double shift = 6755399441055744.0; // 1.5 * 2^52
        constexpr std::int32_t block = 64;
        TCode codes[block];
        double refused[block];
        // Takes full blocks only; the loop further down does the rest. Of 150 values, two blocks
        // take 128 and 22 are left.
        for (; k + block <= Count; k += block) {
            const double* in = Values + k;
            for (std::int32_t j = 0; j < block; ++j) {
                const double value = in[j];
                const double stored = value - base;
                const bool isMissing = value == sysMiss;
                // The single & evaluates all tests without a jump. NaN fails the comparisons and
                // is refused, as in Encode.
                const bool fits = (stored >= low) & (stored <= high) & ((value + shift) - shift == value);
                // A value that does not fit is replaced by 0, because converting an out-of-range
                // double to an integer is undefined.
                const double safe = fits ? stored : 0.0;
                const double code = isMissing ? double(missing) : safe;
                codes[j] = static_cast<TCode>(std::int32_t(code));
                refused[j] = (isMissing | fits) ? 0.0 : 1.0;
            }
            std::uint64_t any = 0;
            // 1.0 has bits set and 0.0 has none, so one refused value is enough to make the
            // combined bits non-zero.
            for (std::int32_t j = 0; j < block; ++j)
                any |= std::bit_cast<std::uint64_t>(refused[j]);
            if (any != 0)
                return false;
            std::memcpy(Out + std::size_t(Width) * std::size_t(k), codes, sizeof(codes));
        }
    }
    for (; k < Count; ++k) {
        const double value = Values[k];
        std::uint32_t code = missing;
        if (value != sysMiss) {
            const double stored = value - base;
            // Written as a negated test so that NaN is refused too. The conversion to an integer
            // is reached only for values in range, where it is defined.
            if (!(stored >= low && stored <= high) || double(std::int64_t(value)) != value)
                return false;
            // Goes through a signed integer because a negative double cannot be converted to an
            // unsigned type directly; -1 becomes 0xFFFFFFFF, the bytes of the signed value.
            code = static_cast<std::uint32_t>(static_cast<std::int64_t>(stored));
        }
        Utils::StoreLE<Width>(Out + std::size_t(Width) * std::size_t(k), code);
    }
    return true;
}

// Count half-byte codes, one a byte, from case First into the bytes from First's byte on, the
// even case in the high half; a half of an end byte that belongs to a neighbour is left 0.
void PackHalfBytes(const std::uint8_t* Codes, std::int32_t First, std::int32_t Count, std::uint8_t* Out)
{
    // Codes 1, 2, 3, 4 from case 3 on become the bytes 0x01, 0x23 and 0x40: the odd first case
    // fills a low half, and the even last case a high half.
    std::int32_t k = 0;
    std::uint8_t* byte = Out;
    if (First % 2 == 1)
        *byte++ = Codes[k++];
    for (; k + 1 < Count; k += 2)
        *byte++ = static_cast<std::uint8_t>(Codes[k] << 4 | Codes[k + 1]);
    if (k < Count)
        *byte = static_cast<std::uint8_t>(Codes[k] << 4);
}

} // namespace

void TNumericVariableImpl::SetValues(std::int32_t First, const std::vector<double>& Values)
{
    CheckModifiable();
    // An empty vector returns before First is checked, so with nothing to write any First is
    // accepted.
    if (Values.empty())
        return;
    CheckCaseIndex(First);
    if (MClass == VarClass::NoData)
        InvalidOp("Cannot set data for a variable defined as NODATA.");
    // Added in 64 bits, so that a large First and a long vector cannot wrap round and pass.
    if (std::int64_t(First) + std::int64_t(Values.size()) > MOwner->GetCaseCount())
        InvalidOp("Tried to write past last case.");
    const auto count = static_cast<std::int32_t>(Values.size());
    if (MClass == VarClass::Double) {
        if constexpr (std::endian::native == std::endian::little) {
            // The doubles in memory already have the file's byte order and are written without a
            // copy.
            MWindow.WriteCases(First, Values.data(), std::int64_t(count) * 8);
        } else {
            MWindow.Drop();
            std::uint8_t* bytes = MOwner->Scratch(std::int64_t(count) * 8);
            for (std::int32_t k = 0; k < count; ++k) {
                const auto bits = std::bit_cast<std::uint64_t>(Values[static_cast<std::size_t>(k)]);
                Utils::StoreLE<8>(bytes + 8 * std::size_t(k), bits);
            }
            MWindow.WriteCases(First, bytes, std::int64_t(count) * 8);
        }
        MOwner->MarkModified();
        return;
    }
    // Every value is encoded before anything is written, so a refused one changes nothing. The
    // codes go to the dataset's scratch bytes, which dropping the window does not use; half-byte
    // codes are packed behind them.
    const std::int32_t width = MClass == VarClass::HalfByte ? 1 : GetValueSize(MClass);
    const std::int64_t encoded = std::int64_t(count) * width;
    // A half-byte class needs twice the room: one byte a code in front, the packed bytes behind.
    // Packing takes at most one byte a case, for example two bytes for cases 3 and 4.
    std::uint8_t* codes = MOwner->Scratch(MClass == VarClass::HalfByte ? 2 * encoded : encoded);
    bool ok = false;
    switch (MClass) {
    case VarClass::HalfByte: ok = EncodeCodes<VarClass::HalfByte, 1>(Values.data(), count, MBase, codes); break;
    case VarClass::Byte: ok = EncodeCodes<VarClass::Byte, 1>(Values.data(), count, MBase, codes); break;
    case VarClass::Word: ok = EncodeCodes<VarClass::Word, 2>(Values.data(), count, MBase, codes); break;
    case VarClass::Integer: ok = EncodeCodes<VarClass::Integer, 4>(Values.data(), count, MBase, codes); break;
    default: break;
    }
    // The value by value encoding raises the refusal of the first value the class cannot hold.
    if (!ok)
        for (const double value : Values)
            Encode(value);
    // The window is saved first: the halves of the end bytes kept below are read from the file.
    MWindow.Drop();
    std::int64_t size = encoded;
    std::uint8_t* bytes = codes;
    if (MClass == VarClass::HalfByte) {
        const std::int64_t position = MWindow.CasePosition(First);
        FileUtils::TFile& file = MOwner->GetFile();
        const std::int32_t last = First + count - 1;
        // Counts the bytes touched, which depends on where the range starts: cases 3 to 6 give 6/2
        // - 3/2 + 1 = 3 bytes, though four codes would fit in two.
        size = last / 2 - First / 2 + 1;
        bytes = codes + encoded;
        PackHalfBytes(codes, First, count, bytes);
        // The other half of an end byte holds a neighbour's case: it is read, not zeroed.
        std::uint8_t kept = 0;
        // An odd first case owns only the low half of its byte, so the high half is taken from the
        // file. For a single case only one of the two tests can hold, as First and last are then
        // equal.
        if (First % 2 == 1) {
            file.Read(position, &kept, 1);
            bytes[0] = static_cast<std::uint8_t>((kept & 0xF0) | bytes[0]);
        }
        // An even last case owns only the high half, so the low half is kept.
        if (last % 2 == 0) {
            file.Read(position + size - 1, &kept, 1);
            bytes[size - 1] = static_cast<std::uint8_t>((kept & 0x0F) | bytes[size - 1]);
        }
    }
    MWindow.WriteCases(First, bytes, size);
    MOwner->MarkModified();
}

void TNumericVariableImpl::GetValues(std::int32_t From, std::int32_t To, std::vector<double>& Values) const
{
    CheckCaseIndex(From);
    CheckCaseIndex(To);
    // Both ends are included and may come in either order: 7 and 3 give the five cases 3 to 7, in
    // ascending order.
    if (To < From)
        std::swap(From, To);
    const std::int32_t count = To - From + 1;
    Values.resize(static_cast<std::size_t>(count));
    if (MIsVirtual) {
        for (std::int32_t k = 0; k < count; ++k)
            Values[static_cast<std::size_t>(k)] = MEvaluator->GetValue(MOwner->GetOwner(), From + k);
        return;
    }
    if (MClass == VarClass::NoData) {
        std::fill(Values.begin(), Values.end(), SysMiss());
        return;
    }
    // One read of the covered bytes and one tight loop per class: the exporters read whole
    // columns this way.
    const std::int32_t width = GetValueSize(MClass);
    // Half-byte cases are counted in bytes touched, as in SetValues: cases 3 to 7 lie in 3 bytes.
    const std::int64_t bytes =
        MClass == VarClass::HalfByte ? To / 2 - From / 2 + 1 : std::int64_t(count) * width;
    DecodeColumn(MWindow.ReadCases(From, bytes), From, count, Values.data());
}

// Applies the rules of Decode to a run of cases. Raw must begin at the byte that holds case First,
// and First itself matters only for half-bytes, where it tells which half comes first.
void TNumericVariableImpl::DecodeColumn(const std::uint8_t* Raw, std::int32_t First, std::int32_t Count,
                                        double* Out) const
{
    const double missing = SysMiss();
    const double base = MBase;
    // The file is little-endian: on a little-endian machine the fields are plain loads.
    constexpr bool little = std::endian::native == std::endian::little;
    switch (MClass) {
    case VarClass::HalfByte: {
        const auto nibble = [missing, base](std::uint8_t Value) { return Value == 15 ? missing : Value + base; };
        std::int32_t k = 0;
        const std::uint8_t* byte = Raw;
        // An odd first case is the low half of the first byte; after it the loop can take whole
        // bytes, and a single even case may remain at the end.
        if (First % 2 == 1 && Count > 0)
            Out[k++] = nibble(*byte++ & 0x0F);
        for (; k + 1 < Count; k += 2, ++byte) {
            Out[k] = nibble(*byte >> 4);
            Out[k + 1] = nibble(*byte & 0x0F);
        }
        if (k < Count)
            Out[k] = nibble(*byte >> 4);
        break;
    }
    case VarClass::Byte:
        for (std::int32_t k = 0; k < Count; ++k)
            Out[k] = Raw[k] == 255 ? missing : Raw[k] + base;
        break;
    case VarClass::Word:
        for (std::int32_t k = 0; k < Count; ++k) {
            // Copied with memcpy because Raw need not be aligned for a wider load.
            std::uint16_t v = 0;
            if constexpr (little)
                std::memcpy(&v, Raw + 2 * std::size_t(k), 2);
            else
                v = static_cast<std::uint16_t>(Raw[2 * k] | Raw[2 * k + 1] << 8);
            Out[k] = v == 65535 ? missing : v + base;
        }
        break;
    case VarClass::Integer:
        for (std::int32_t k = 0; k < Count; ++k) {
            // The other byte order assembles the value from unsigned bytes, as shifting a set top
            // bit into a signed integer could overflow.
            const std::uint8_t* p = Raw + 4 * std::size_t(k);
            std::int32_t v = 0;
            if constexpr (little)
                std::memcpy(&v, p, 4);
            else
                v = static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                              std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
            Out[k] = v == SysMissInt ? missing : double(v);
        }
        break;
    case VarClass::Double:
        if constexpr (little) {
            // System-missing is stored as a plain double, so no value needs a test or a base.
            std::memcpy(Out, Raw, 8 * std::size_t(Count));
        } else {
            for (std::int32_t k = 0; k < Count; ++k) {
                const std::uint8_t* p = Raw + 8 * std::size_t(k);
                std::uint64_t bits = 0;
                // Starts with the highest byte, so that p[0] ends in the lowest bits.
                for (int b = 7; b >= 0; --b)
                    bits = bits << 8 | p[b];
                Out[k] = std::bit_cast<double>(bits);
            }
        }
        break;
    default: InvalidOp("Illegal data type for numeric variable. Data type=" + ToString(MClass) + ".");
    }
}

void TNumericVariableImpl::SetMeasureLevel(std::int32_t Level)
{
    if (MIsVirtual) {
        MMeasureLevel = Level;
        return;
    }
    // An unchanged level returns before the check, so it raises nothing even when the variable may
    // not be modified. The setters for the range, decimals and implicit decimals do likewise.
    if (Level == MMeasureLevel)
        return;
    CheckModifiable();
    GetIndexRecord().Write_uint8(Record::MeasureLevel, Level);
    SaveRecord();
    MMeasureLevel = Level;
    MOwner->MarkModified();
}

void TNumericVariableImpl::SetMin(double Min)
{
    if (Min == MMin)
        return;
    if (!MIsVirtual)
        CheckModifiable();
    // Checked before the field changes. Since each bound is tested against the current other one,
    // order matters to callers: moving a range from 1..5 to 10..20 must set the maximum first,
    // because a minimum of 10 would exceed 5.
    if (Min != SysMiss() && MMax != SysMiss() && Min > MMax)
        InvalidOp("Min<Max.");
    MMin = Min;
    if (MIsVirtual)
        return;
    GetIndexRecord().Write_float8(Record::Min, Min);
    SaveRecord();
    MOwner->MarkModified();
}

void TNumericVariableImpl::SetMax(double Max)
{
    if (Max == MMax)
        return;
    if (!MIsVirtual)
        CheckModifiable();
    // The mirror of the check in SetMin: moving a range from 10..20 down to 1..5 must set the
    // minimum first.
    if (Max != SysMiss() && MMin != SysMiss() && Max < MMin)
        InvalidOp("Min<Max.");
    MMax = Max;
    if (MIsVirtual)
        return;
    GetIndexRecord().Write_float8(Record::Max, Max);
    SaveRecord();
    MOwner->MarkModified();
}

void TNumericVariableImpl::SetDecimals(std::int32_t Decimals)
{
    // Accepts 0 to 16 or the not-set value; 17 raises. This comes before the comparison with the
    // current value.
    if (!((Decimals >= 0 && Decimals <= 16) || Decimals == SysMissInt))
        InvalidOp("Decimals(" + ToString(Decimals) + ") out of bounds.");
    if (Decimals == MDecimals)
        return;
    if (!MIsVirtual)
        CheckModifiable();
    MDecimals = Decimals;
    if (MIsVirtual)
        return;
    // The record has one byte for this, so the not-set value is stored as 255.
    GetIndexRecord().Write_uint8(Record::Decimals, Decimals == SysMissInt ? 255 : Decimals);
    SaveRecord();
    MOwner->MarkModified();
}

void TNumericVariableImpl::SetImplicitDecimals(bool Implicit)
{
    if (Implicit == MImplicitDecimals)
        return;
    if (!MIsVirtual)
        CheckModifiable();
    MImplicitDecimals = Implicit;
    if (MIsVirtual)
        return;
    GetIndexRecord().WriteBool(Record::ImplicitDecimals, Implicit);
    SaveRecord();
    MOwner->MarkModified();
}

// Changes one definition and settles what follows for the other two. All of it happens on a copy
// that is taken over only when the whole set passes, so a refused change leaves the old
// definitions in force.
void TNumericVariableImpl::SetMissing(std::int32_t Index, const Jovstat::TMissing& Missing)
{
    using Jovstat::TMissing;
    if (!MIsVirtual)
        CheckModifiable();
    if (Index < 0 || Index > 2)
        InvalidOp("Index(" + ToString(Index) + ") out of bounds.");
    if (Missing == MMissing[Index])
        return;
    if (Index == 2 && Missing.Type == TMissing::INTERVAL)
        InvalidOp("INTERVAL is not allowed for Missing3.");
    TMissing m[3] = {MMissing[0], MMissing[1], MMissing[2]};
    // Looking at the first definition is enough, because the first two are intervals together or
    // not at all.
    const bool wasInterval = m[0].Type == TMissing::INTERVAL;
    m[Index] = Missing;
    TMissing& d = m[Index];
    // A kind that needs a value but has none counts as no definition. An interval is exempt, as
    // system-missing there means an open end.
    if (Index < 2 && d.Type != TMissing::INTERVAL && d.Value == SysMiss())
        d.Type = TMissing::NONE;
    if (Index == 2 && d.Value == SysMiss())
        d.Type = TMissing::NONE;
    if (d.Type == TMissing::NONE)
        d.Value = SysMiss();
    if (Index == 0) {
        if (m[0].Type == TMissing::INTERVAL) {
            // A second definition that was not an upper end must not become one: with values 1 and
            // 9, setting the first to an interval from 5 leaves the upper end open, not at 9. An
            // existing upper end is kept.
            if (!wasInterval)
                m[1].Value = SysMiss();
            m[1].Type = TMissing::INTERVAL;
        } else if (m[0].Type == TMissing::NONE || wasInterval) {
            // IsMissing stops at the first empty definition, so clearing the first clears those
            // behind it. Leaving an interval does the same, since its upper end means nothing
            // alone. Swapping one ordinary kind for another keeps them.
            m[1] = TMissing();
            m[2] = TMissing();
        }
    } else if (Index == 1) {
        // An interval's upper end can only be replaced by another upper end: anything else
        // would leave a pair the file cannot hold.
        if (wasInterval && m[1].Type != TMissing::INTERVAL)
            InvalidOp("Missing interval incomplete. Variable index=" + ToString(MIndex) + ".");
        // Setting an upper end turns the first definition into the lower end with its value kept:
        // a value of 3 followed by an interval end of 8 becomes 3 to 8.
        if (m[1].Type == TMissing::INTERVAL)
            m[0].Type = TMissing::INTERVAL;
        if (m[1].Type == TMissing::NONE)
            m[2] = TMissing();
    }
    // An interval with equal ends is accepted, and one with an open end is not compared.
    if (m[0].Type == TMissing::INTERVAL && m[0].Value != SysMiss() && m[1].Value != SysMiss() &&
        m[0].Value > m[1].Value)
        InvalidOp("Missing interval: Missing1>Missing2.. Variable index=" + ToString(MIndex) + ".");
    for (std::int32_t i = 0; i < 3; ++i)
        MMissing[i] = m[i];
    if (MIsVirtual)
        return;
    WriteMissing();
    MOwner->MarkModified();
}

void TNumericVariableImpl::WriteMissing()
{
    TDataBuffer& record = GetIndexRecord();
    // All three are written, because one call of SetMissing can change more than the definition it
    // names.
    for (std::int32_t i = 0; i < 3; ++i) {
        record.Write_float8(Record::Missing + 8 * i, MMissing[i].Value);
        record.Write_uint8(Record::MissingKind + i, MissingKindToCode(MMissing[i].Type));
    }
    SaveRecord();
}

Jovstat::TMissing TNumericVariableImpl::GetMissing(std::int32_t Index) const
{
    if (Index < 0 || Index > 2)
        InvalidOp("Index(" + ToString(Index) + ") out of bounds.");
    return MMissing[Index];
}

bool TNumericVariableImpl::IsMissing(double Value) const
{
    using Jovstat::TMissing;
    if (Value == SysMiss())
        return true;
    // Yields false for an empty definition and for an interval, whose two ends have to be judged
    // together below.
    const auto covers = [Value](const TMissing& M) {
        return (M.Type == TMissing::VALUE && Value == M.Value) || (M.Type == TMissing::VALUE_THRU_HI && Value >= M.Value) ||
               (M.Type == TMissing::LO_THRU_VALUE && Value <= M.Value);
    };
    if (MMissing[0].Type == TMissing::INTERVAL) {
        const double low = MMissing[0].Value;
        const double high = MMissing[1].Value;
        const bool hasLow = low != SysMiss();
        const bool hasHigh = high != SysMiss();
        // An open end sets no limit: from 5 with no upper end, 7 is missing and 4 is not. With
        // both ends open the interval covers nothing.
        if ((hasLow || hasHigh) && (!hasLow || Value >= low) && (!hasHigh || Value <= high))
            return true;
    } else {
        // A definition of no kind ends the list: the ones after it are never reached.
        for (std::int32_t i = 0; i < 2; ++i) {
            if (MMissing[i].Type == TMissing::NONE)
                return false;
            if (covers(MMissing[i]))
                return true;
        }
    }
    // Reached when an interval or two filled definitions did not cover Value, so the third also
    // applies beside an interval.
    return covers(MMissing[2]);
}

} // namespace JovstatImpl
