#include "jovstat/impl/VariableImpl.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "core/Assert.h"
#include "core/DateRecord.h"
#include "core/FixedSlots.h"
#include "core/LittleEndian.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "core/Unicode.h"
#include "core/TypeConversion.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/AddressTable.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExceptionUtils.h"
#include "jovstat/impl/KeptPartImpl.h"
#include "xml/CloneElement.h"
#include "xml/CompressedXML.h"
#include "xml/Element.h"

using FileUtils::TDataBuffer;
using TypeConversion::ToString;

namespace JovstatImpl {
namespace {

[[noreturn]] void RaiseVariableError(const std::string& Message)
{
    throw Jovstat::EVariableError(PALVORO_EXCEPTION_INFO(Message, "AVariableImpl::InvalidOp"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// AVariableImpl

AVariableImpl::AVariableImpl(TDatasetImpl* Owner, std::int32_t Index, bool ReadOnly)
    : MOwner(Owner), MIndex(Index), MIsVirtual(false), MReadOnly(ReadOnly)
{
    if (!Owner)
        InvalidOp("Owner==NULL.");
    if (Index == -1)
        InvalidOp("Index==-1.");
}

AVariableImpl::AVariableImpl(TDatasetImpl* Owner) : MOwner(Owner), MIndex(-1), MIsVirtual(true), MReadOnly(false)
{
    if (!Owner)
        InvalidOp("Owner==NULL.");
}

AVariableImpl::~AVariableImpl() = default;

void AVariableImpl::InvalidOp(const std::string& Message) const
{
    RaiseVariableError(Message);
}

void AVariableImpl::CheckModifiable() const
{
    PALVORO_ASSERT(!MIsVirtual);
    if (MReadOnly || MOwner->IsReadOnly())
        InvalidOp("Cannot modify a read-only dataset.");
}

void AVariableImpl::CheckCaseIndex(std::int32_t Index) const
{
    if (Index < 0 || Index >= MOwner->GetCaseCount())
        InvalidOp("Index(" + ToString(Index) + ") out of bounds.");
}

void AVariableImpl::SetIndex(std::int32_t Index)
{
    PALVORO_ASSERT(!MIsVirtual);
    MIndex = Index;
}

FileUtils::TDataBuffer& AVariableImpl::GetIndexRecord() const
{
    PALVORO_ASSERT(!MIsVirtual);
    return MOwner->GetVarIndexBuffer(MIndex);
}

void AVariableImpl::SaveRecord() const
{
    if (!MOwner->SaveVarIndexBuffer(MIndex))
        OutOfDiskSpace();
}

std::string AVariableImpl::VarTag() const
{
    return "V" + ToString(std::int64_t(MIndex) + 1);
}

void AVariableImpl::CheckCaseRange(std::int32_t First, std::int32_t Count) const
{
    CheckCaseIndex(First);
    CheckCaseIndex(First + (Count - 1));
}

bool AVariableImpl::StartsBulkWrite(std::int32_t First, std::int32_t Count) const
{
    CheckModifiable();
    if (Count <= 0)
        return false;
    CheckCaseIndex(First);
    if (std::int64_t(First) + Count > MOwner->GetCaseCount())
        InvalidOp("Tried to write past last case.");
    return true;
}

std::int32_t AVariableImpl::DataBlockID() const
{
    return static_cast<std::int32_t>(GetIndexRecord().Read_uint32(Record::DataBlock));
}

std::int64_t AVariableImpl::ColumnPosition() const
{
    return MOwner->GetBlock(DataBlockID()).GetPositionInFile();
}

void AVariableImpl::CommitBlock(FileUtils::TStoredPart& Part, const std::string& Content, std::int32_t Offset)
{
    bool idChanged = false;
    if (!FileUtils::CommitStoredPart(*MOwner, Part, Content, idChanged))
        OutOfDiskSpace();
    if (idChanged) {
        GetIndexRecord().Write_uint32(Offset, Part.ID);
        SaveRecord();
    }
}

// ---------------------------------------------------------------------------------------------
// TVariableImpl

TVariableImpl::TVariableImpl(TDatasetImpl* Owner, std::int32_t Index, bool ReadOnly)
    : AVariableImpl(Owner, Index, ReadOnly)
{
    const TDataBuffer& record = GetIndexRecord();
    MName = record.ReadCStr(Record::Name, Record::NameSize);
    MRecord = record.Read_int32(Record::FixedRecord);
    MPosition = record.Read_int32(Record::FixedPosition);
    MWidth = record.Read_int32(Record::FixedWidth);
    MFormatCode = record.Read_uint8(Record::FormatCode);
    const auto id = [&record](std::int32_t Offset) {
        const std::uint32_t value = record.Read_uint32(Offset);
        return value > std::uint32_t(INT32_MAX) ? 0 : static_cast<std::int32_t>(value);
    };
    MLabelPart.ID = id(Record::Label);
    MDocumentationPart.ID = id(Record::Documentation);
    MExtendedInfoPart.ID = id(Record::ExtendedInfo);
}

TVariableImpl::TVariableImpl(TDatasetImpl* Owner, const std::string& Name, std::int32_t Kind)
    : AVariableImpl(Owner), MName(Name), MVirtualKind(Kind), MLabelLoaded(true)
{
}

TVariableImpl::~TVariableImpl() = default;

std::int32_t TVariableImpl::GetVarClass() const
{
    return MIsVirtual ? TypeToVarClass(MVirtualKind) : GetIndexRecord().Read_uint8(Record::Class);
}

Jovstat::TVariable::TType TVariableImpl::GetType() const
{
    const std::int32_t code = GetVarClass();
    if (code <= VarClass::Double)
        return Jovstat::TVariable::NUMERIC;
    if (code <= VarClass::Date)
        return static_cast<Jovstat::TVariable::TType>(code - VarClass::Double);
    InvalidOp("Invalid variable type (" + ToString(code) + ").");
}

void TVariableImpl::SetName(const std::string& Name)
{
    PALVORO_ASSERT(!MIsVirtual);
    if (Name == MName)
        return;
    CheckModifiable();
    if (UpperCase(Name) != UpperCase(MName)) {
        CheckVarName(Name);
        if (MOwner->ContainsVariable(Name))
            InvalidOp("Variable name must be unique. Name='" + Name + "'.");
    }
    GetIndexRecord().WriteCStr(Record::Name, Record::NameSize, Name);
    SaveRecord();
    const std::string old = MName;
    MOwner->RenameWeightReferences(old, Name);
    MName = Name;
    MOwner->RenameVariable(old, Name);
    MOwner->MarkModified();
}

void TVariableImpl::LoadLabel()
{
    if (MLabelLoaded)
        return;
    MLabel = MLabelPart.ID > 0 ? MOwner->ReadTextBlock(MLabelPart.ID) : std::string();
    MLabelLoaded = true;
}

void TVariableImpl::SetLabel(const std::string& Label)
{
    if (MIsVirtual) {
        MLabel = Label;
        return;
    }
    if (MLabelLoaded && Label == MLabel)
        return;
    CheckModifiable();
    LoadLabel();
    if (Label == MLabel)
        return;
    MLabel = Label;
    MLabelPart.Changed = true;
    MOwner->MarkMetadataChanged();
}

std::string TVariableImpl::GetLabel()
{
    LoadLabel();
    return MLabel;
}

// ---------------------------------------------------------------------------------------------
// The documentation of a variable

Jovstat::TVariableDocumentation& TVariableImpl::GetDocumentation()
{
    if (MDocumentation)
        return *MDocumentation;
    AVariableDocumentationOwner* owner = this;
    if (MIsVirtual)
        MDocumentation = std::make_unique<Jovstat::TVariableDocumentation>();
    else if (MDocumentationPart.ID > 0)
        MDocumentation = std::make_unique<Jovstat::TVariableDocumentation>(
            new TVariableDocumentationImpl(owner, MOwner->ReadXMLBlock(MDocumentationPart.ID)));
    else
        MDocumentation = std::make_unique<Jovstat::TVariableDocumentation>(new TVariableDocumentationImpl(owner));
    return *MDocumentation;
}

void TVariableImpl::CheckDocumentationModifiable()
{
    if (!MIsVirtual)
        CheckModifiable();
}

void TVariableImpl::DocumentationChanged()
{
    if (MIsVirtual)
        return;
    MDocumentationPart.Changed = true;
    MOwner->MarkMetadataChanged();
}

void TVariableImpl::SetDocumentation(const Jovstat::TVariableDocumentation& Documentation)
{
    if (!MIsVirtual)
        CheckModifiable();
    GetDocumentation() = Documentation;
}

// ---------------------------------------------------------------------------------------------
// The extended information of a variable

TExtendedVarInfo& TVariableImpl::GetExtendedInfo()
{
    if (MExtendedInfo)
        return *MExtendedInfo;
    AExtendedVarInfoOwner* owner = this;
    if (MIsVirtual)
        MExtendedInfo = std::make_unique<TExtendedVarInfo>();
    else if (MExtendedInfoPart.ID > 0)
        MExtendedInfo =
            std::make_unique<TExtendedVarInfo>(&MOwner->GetOwner(), owner, MOwner->ReadXMLBlock(MExtendedInfoPart.ID));
    else
        MExtendedInfo = std::make_unique<TExtendedVarInfo>(&MOwner->GetOwner(), owner);
    return *MExtendedInfo;
}

Jovstat::TStatisticsOptions& TVariableImpl::GetStatisticsOptions()
{
    return *GetExtendedInfo().GetStatisticsOptions();
}

void TVariableImpl::CheckExtendedInfoModifiable()
{
    if (!MIsVirtual)
        CheckModifiable();
}

void TVariableImpl::ExtendedInfoChanged()
{
    if (MIsVirtual)
        return;
    MExtendedInfoPart.Changed = true;
    MOwner->MarkMetadataChanged();
}

void TVariableImpl::SetValueColWidth(std::int32_t Width) { GetExtendedInfo().SetValueColWidth(Width); }
void TVariableImpl::SetLabelColWidth(std::int32_t Width) { GetExtendedInfo().SetLabelColWidth(Width); }
void TVariableImpl::SetTimeDimension(bool TimeDimension) { GetExtendedInfo().SetIsTimeDimension(TimeDimension); }
void TVariableImpl::SetRounding(double Rounding) { GetExtendedInfo().SetRounding(Rounding); }
void TVariableImpl::SetGeographical(bool Geographical) { GetExtendedInfo().SetIsGeographical(Geographical); }
// Cell marking is set through a cube's measure on its documentation variable, which is
// read-only for values; only a read-only dataset refuses it, since the change marks its status.
void TVariableImpl::CheckCellMarkingModifiable() const
{
    if (!MIsVirtual && MOwner->IsReadOnly())
        InvalidOp("Cannot modify a read-only dataset.");
}

void TVariableImpl::SetCellMarkingDocVar(const std::string& Name)
{
    CheckCellMarkingModifiable();
    GetExtendedInfo().SetCellMarkingDocVar(Name);
}

void TVariableImpl::SetCellMarkingDataVar(const std::string& Name)
{
    CheckCellMarkingModifiable();
    GetExtendedInfo().SetCellMarkingDataVar(Name);
}

std::int32_t TVariableImpl::GetMeasureLevel() const
{
    return MIsVirtual ? 1 : CodeToMeasureLevel(GetIndexRecord().Read_uint8(Record::MeasureLevel));
}

void TVariableImpl::SetRecordField(std::int32_t Offset, std::int32_t Value, std::int32_t& Held)
{
    if (MIsVirtual) {
        Held = Value;
        return;
    }
    if (Value == Held)
        return;
    CheckModifiable();
    GetIndexRecord().Write_int32(Offset, Value);
    SaveRecord();
    Held = Value;
    MOwner->MarkModified();
}

void TVariableImpl::SetRecord(std::int32_t Value)
{
    if (Value < 1)
        InvalidOp("Record(" + ToString(Value) + ") out of bounds.");
    SetRecordField(Record::FixedRecord, Value, MRecord);
}

void TVariableImpl::SetPosition(std::int32_t Value)
{
    if (Value < 1)
        InvalidOp("Position(" + ToString(Value) + ") out of bounds.");
    SetRecordField(Record::FixedPosition, Value, MPosition);
}

void TVariableImpl::SetWidth(std::int32_t Value)
{
    SetRecordField(Record::FixedWidth, Value, MWidth);
}

void TVariableImpl::SetFormatCode(std::uint8_t Code)
{
    if (MIsVirtual) {
        MFormatCode = Code;
        return;
    }
    if (Code == MFormatCode)
        return;
    CheckModifiable();
    GetIndexRecord().Write_uint8(Record::FormatCode, Code);
    SaveRecord();
    MFormatCode = Code;
    MOwner->MarkModified();
}

bool TVariableImpl::CreateNewBlocks()
{
    if (MIsVirtual)
        return true;
    if (MLabelLoaded && MLabelPart.Changed && !FileUtils::PrepareStoredPart(*MOwner, MLabelPart, MLabel))
        return false;
    if (MDocumentation && MDocumentationPart.Changed) {
        const XML::TElement* documentation = MDocumentation->GetImpl().GetElement();
        MDocumentationPart.Pending = documentation ? XML::CompressElement(documentation) : std::string();
        if (!FileUtils::PrepareStoredPart(*MOwner, MDocumentationPart, MDocumentationPart.Pending))
            return false;
    }
    if (MExtendedInfo && MExtendedInfoPart.Changed) {
        const XML::TElement* info = MExtendedInfo->GetElement();
        MExtendedInfoPart.Pending = info ? XML::CompressElement(info) : std::string();
        if (!FileUtils::PrepareStoredPart(*MOwner, MExtendedInfoPart, MExtendedInfoPart.Pending))
            return false;
    }
    return true;
}

void TVariableImpl::SaveBlocks()
{
    if (MIsVirtual)
        return;
    if (MLabelLoaded && MLabelPart.Changed)
        CommitBlock(MLabelPart, MLabel, Record::Label);
    if (MDocumentation && MDocumentationPart.Changed)
        CommitBlock(MDocumentationPart, std::string(MDocumentationPart.Pending), Record::Documentation);
    if (MExtendedInfo && MExtendedInfoPart.Changed)
        CommitBlock(MExtendedInfoPart, std::string(MExtendedInfoPart.Pending), Record::ExtendedInfo);
}

// ---------------------------------------------------------------------------------------------
// Numeric

namespace {

std::int32_t NumericBytesPerCase(std::int32_t Class)
{
    return Class == VarClass::HalfByte ? 0 : GetValueSize(Class);
}

} // namespace

TNumericVariableImpl::TNumericVariableImpl(TDatasetImpl* Owner, std::int32_t Index, bool ReadOnly)
    : AVariableImpl(Owner, Index, ReadOnly), MMin(SysMiss()), MMax(SysMiss()),
      MWindow(*this, NumericBytesPerCase(GetIndexRecord().Read_uint8(Record::Class))), MCategories(*this)
{
    const TDataBuffer& record = GetIndexRecord();
    const std::int32_t format = record.Read_uint8(Record::DataMode);
    if (format > 2)
        InvalidOp("Unsopported data format(" + ToString(format) + ") for variable(" + ToString(MIndex) + ").");
    MClass = record.Read_uint8(Record::Class);
    MBase = MClass <= VarClass::Word ? record.Read_int32(Record::Base) : 0;
    MMeasureLevel = CodeToMeasureLevel(record.Read_uint8(Record::MeasureLevel));
    MMin = record.Read_float8(Record::Min);
    MMax = record.Read_float8(Record::Max);
    const std::int32_t decimals = record.Read_uint8(Record::Decimals);
    MDecimals = decimals == 255 ? SysMissInt : decimals;
    MImplicitDecimals = record.ReadBool(Record::ImplicitDecimals);
    for (std::int32_t i = 0; i < 3; ++i) {
        MMissing[i].Type = static_cast<Jovstat::TMissing::TType>(CodeToMissingKind(record.Read_uint8(Record::MissingKind + i)));
        MMissing[i].Value = record.Read_float8(Record::Missing + 8 * i);
    }
    CheckStoredFields();
}

void TNumericVariableImpl::CheckStoredFields() const
{
    using Jovstat::TMissing;
    if (MMin != SysMiss() && MMax != SysMiss() && MMin > MMax)
        InvalidOp("Min<Max.");
    if (!((MDecimals >= 0 && MDecimals <= 16) || MDecimals == SysMissInt))
        InvalidOp("Decimals(" + ToString(MDecimals) + ") out of bounds.");
    const std::string index = ToString(MIndex);
    if ((MMissing[0].Type == TMissing::INTERVAL || MMissing[1].Type == TMissing::INTERVAL) &&
        MMissing[0].Type != MMissing[1].Type)
        InvalidOp("Missing interval incomplete. Variable index=" + index + ".");
    if (MMissing[2].Type == TMissing::INTERVAL)
        InvalidOp("INTERVAL is not allowed for Missing3. Variable index=" + index + ".");
    if (MMissing[0].Type == TMissing::INTERVAL && MMissing[0].Value != SysMiss() && MMissing[1].Value != SysMiss() &&
        MMissing[0].Value > MMissing[1].Value)
        InvalidOp("Missing interval: Missing1>Missing2.. Variable index=" + index + ".");
}

TNumericVariableImpl::TNumericVariableImpl(TDatasetImpl* Owner, Jovstat::TNumericEvaluator* Evaluator)
    : AVariableImpl(Owner), MMin(SysMiss()), MMax(SysMiss()), MWindow(*this, 8), MCategories(*this),
      MEvaluator(Evaluator)
{
}

TNumericVariableImpl::~TNumericVariableImpl()
{
    MWindow.DropQuietly();
}

std::int64_t TNumericVariableImpl::Encode(double Value) const
{
    static const std::int64_t missing[] = {0, 15, 255, 65535, SysMissInt};
    static const std::int64_t high[] = {0, 14, 254, 65534, SysMissInt - 1};
    if (Value == SysMiss())
        return missing[MClass];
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

double TNumericVariableImpl::Decode(const TDataBuffer& Buffer, std::int32_t Offset, std::int32_t Case) const
{
    switch (MClass) {
    case VarClass::NoData: return SysMiss();
    case VarClass::HalfByte: {
        const std::int32_t byte = Buffer.Read_uint8(Offset);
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
    const std::int64_t stored = MClass == VarClass::Double ? 0 : Encode(Value);
    std::int32_t offset = 0;
    TDataBuffer& buffer = MWindow.Hold(Index, offset);
    if (MClass == VarClass::Double)
        buffer.Write_float8(offset, Value);
    else
        Put(buffer, offset, Index, stored);
    MWindow.NoteChange();
}

double TNumericVariableImpl::GetValue(std::int32_t Index) const
{
    CheckCaseIndex(Index);
    if (MIsVirtual)
        return MEvaluator->GetValue(MOwner->GetOwner(), Index);
    if (MClass == VarClass::NoData)
        return SysMiss();
    std::int32_t offset = 0;
    const TDataBuffer& buffer = MWindow.Hold(Index, offset);
    return Decode(buffer, offset, Index);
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
        for (; k + block <= Count; k += block) {
            const double* in = Values + k;
            for (std::int32_t j = 0; j < block; ++j) {
                const double value = in[j];
                const double stored = value - base;
                const bool isMissing = value == sysMiss;
                const bool fits = (stored >= low) & (stored <= high) & ((value + shift) - shift == value);
                const double safe = fits ? stored : 0.0;
                const double code = isMissing ? double(missing) : safe;
                codes[j] = static_cast<TCode>(std::int32_t(code));
                refused[j] = (isMissing | fits) ? 0.0 : 1.0;
            }
            std::uint64_t any = 0;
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
            if (!(stored >= low && stored <= high) || double(std::int64_t(value)) != value)
                return false;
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
    if (Values.empty())
        return;
    CheckCaseIndex(First);
    if (MClass == VarClass::NoData)
        InvalidOp("Cannot set data for a variable defined as NODATA.");
    if (std::int64_t(First) + std::int64_t(Values.size()) > MOwner->GetCaseCount())
        InvalidOp("Tried to write past last case.");
    const auto count = static_cast<std::int32_t>(Values.size());
    if (MClass == VarClass::Double) {
        if constexpr (std::endian::native == std::endian::little) {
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
        size = last / 2 - First / 2 + 1;
        bytes = codes + encoded;
        PackHalfBytes(codes, First, count, bytes);
        // The other half of an end byte holds a neighbour's case: it is read, not zeroed.
        std::uint8_t kept = 0;
        if (First % 2 == 1) {
            file.Read(position, &kept, 1);
            bytes[0] = static_cast<std::uint8_t>((kept & 0xF0) | bytes[0]);
        }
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
    const std::int64_t bytes =
        MClass == VarClass::HalfByte ? To / 2 - From / 2 + 1 : std::int64_t(count) * width;
    DecodeColumn(MWindow.ReadCases(From, bytes), From, count, Values.data());
}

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
            std::memcpy(Out, Raw, 8 * std::size_t(Count));
        } else {
            for (std::int32_t k = 0; k < Count; ++k) {
                const std::uint8_t* p = Raw + 8 * std::size_t(k);
                std::uint64_t bits = 0;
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
    if (!((Decimals >= 0 && Decimals <= 16) || Decimals == SysMissInt))
        InvalidOp("Decimals(" + ToString(Decimals) + ") out of bounds.");
    if (Decimals == MDecimals)
        return;
    if (!MIsVirtual)
        CheckModifiable();
    MDecimals = Decimals;
    if (MIsVirtual)
        return;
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
    const bool wasInterval = m[0].Type == TMissing::INTERVAL;
    m[Index] = Missing;
    TMissing& d = m[Index];
    if (Index < 2 && d.Type != TMissing::INTERVAL && d.Value == SysMiss())
        d.Type = TMissing::NONE;
    if (Index == 2 && d.Value == SysMiss())
        d.Type = TMissing::NONE;
    if (d.Type == TMissing::NONE)
        d.Value = SysMiss();
    if (Index == 0) {
        if (m[0].Type == TMissing::INTERVAL) {
            if (!wasInterval)
                m[1].Value = SysMiss();
            m[1].Type = TMissing::INTERVAL;
        } else if (m[0].Type == TMissing::NONE || wasInterval) {
            m[1] = TMissing();
            m[2] = TMissing();
        }
    } else if (Index == 1) {
        // An interval's upper end can only be replaced by another upper end: anything else
        // would leave a pair the file cannot hold.
        if (wasInterval && m[1].Type != TMissing::INTERVAL)
            InvalidOp("Missing interval incomplete. Variable index=" + ToString(MIndex) + ".");
        if (m[1].Type == TMissing::INTERVAL)
            m[0].Type = TMissing::INTERVAL;
        if (m[1].Type == TMissing::NONE)
            m[2] = TMissing();
    }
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
    const auto covers = [Value](const TMissing& M) {
        return (M.Type == TMissing::VALUE && Value == M.Value) || (M.Type == TMissing::VALUE_THRU_HI && Value >= M.Value) ||
               (M.Type == TMissing::LO_THRU_VALUE && Value <= M.Value);
    };
    if (MMissing[0].Type == TMissing::INTERVAL) {
        const double low = MMissing[0].Value;
        const double high = MMissing[1].Value;
        const bool hasLow = low != SysMiss();
        const bool hasHigh = high != SysMiss();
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
    return covers(MMissing[2]);
}

// ---------------------------------------------------------------------------------------------
// Fixed string

namespace {

std::int32_t FixedWidthOf(const TDataBuffer& Record)
{
    const std::int32_t width = Record.Read_uint8(Record::StringLength);
    return width == 0 ? 8 : width;
}

// Whether the ANSI code page carries Value into UTF-8 as it is.
bool CarriesUnchanged(const char* Value, std::size_t Size)
{
    return std::all_of(Value, Value + Size, Utils::IsPlainByte) ||
           Unicode::AnsiToUTF8(std::string(Value, Size)) == std::string_view(Value, Size);
}

} // namespace

TFixedStringVariableImpl::TFixedStringVariableImpl(TDatasetImpl* Owner, std::int32_t Index)
    : AVariableImpl(Owner, Index, false), MLength(FixedWidthOf(GetIndexRecord())),
      MWindow(*this, FixedWidthOf(GetIndexRecord())), MCategories(*this)
{
    const TDataBuffer& record = GetIndexRecord();
    MPlainText = record.ReadBool(Record::PlainText);
    for (std::int32_t i = 0; i < 3; ++i) {
        MMissing[i].Type =
            static_cast<Jovstat::TMissing::TType>(CodeToStringMissingKind(record.Read_uint8(Record::MissingKind + i)));
        MMissing[i].Value = record.ReadCStr(Record::Missing + 8 * i, MissingTextBytes());
    }
}

TFixedStringVariableImpl::TFixedStringVariableImpl(TDatasetImpl* Owner, Jovstat::TFixedStringEvaluator* Evaluator)
    : AVariableImpl(Owner), MWindow(*this, 8), MCategories(*this), MEvaluator(Evaluator)
{
}

TFixedStringVariableImpl::~TFixedStringVariableImpl()
{
    MWindow.DropQuietly();
}

void TFixedStringVariableImpl::SetValue(std::int32_t Index, const std::string& Value)
{
    CheckModifiable();
    CheckCaseIndex(Index);
    std::int32_t offset = 0;
    TDataBuffer& buffer = MWindow.Hold(Index, offset);
    buffer.WriteCStr(offset, MLength, Value);
    NotePlainText(Value.data(), Value.size());
    MWindow.NoteChange();
}

// A value that is not carried unchanged ends the plain-text promise for good.
void TFixedStringVariableImpl::NotePlainText(const char* Value, std::size_t Size)
{
    if (MPlainText && !CarriesUnchanged(Value, Size)) {
        MPlainText = false;
        GetIndexRecord().WriteBool(Record::PlainText, false);
        SaveRecord();
    }
}

void TFixedStringVariableImpl::SetValues(std::int32_t First, std::int32_t Count, const char* Slots)
{
    if (!StartsBulkWrite(First, Count))
        return;
    const auto length = static_cast<std::size_t>(MLength);
    const std::size_t size = static_cast<std::size_t>(Count) * length;
    // Slots already zero after their values' ends, nearly always, are written as they come;
    // others are ended in a copy.
    const char* bytes = Slots;
    Utils::TFixedValues found = Utils::CheckFixedValues(Slots, static_cast<std::size_t>(Count), length);
    if (found == Utils::TFixedValues::NOT_ENDED) {
        char* ended = reinterpret_cast<char*>(MOwner->Scratch(std::int64_t(size)));
        std::memcpy(ended, Slots, size);
        found = Utils::EndFixedValues(ended, static_cast<std::size_t>(Count), length) ? Utils::TFixedValues::NOT_PLAIN
                                                                                    : Utils::TFixedValues::PLAIN;
        bytes = ended;
    }
    // Nearly always every byte is plain and the promise stands; otherwise the values that hold
    // another byte get the full check, until one ends the promise.
    if (found == Utils::TFixedValues::NOT_PLAIN && MPlainText) {
        for (const char* slot = bytes; MPlainText && slot != bytes + size; slot += length) {
            const void* zero = std::memchr(slot, 0, length);
            const std::size_t end = zero ? std::size_t(static_cast<const char*>(zero) - slot) : length;
            if (!std::all_of(slot, slot + end, Utils::IsPlainByte))
                NotePlainText(slot, end);
        }
    }
    MWindow.WriteCases(First, bytes, std::int64_t(size));
    MOwner->MarkDataChanged();
}

void TFixedStringVariableImpl::GetValues(std::int32_t From, std::int32_t Count, char* Out) const
{
    if (Count <= 0)
        return;
    CheckCaseRange(From, Count);
    const auto length = static_cast<std::size_t>(MLength);
    if (MIsVirtual) {
        for (std::int32_t k = 0; k < Count; ++k, Out += length + 1) {
            const std::string value = MEvaluator->GetValue(MOwner->GetOwner(), From + k);
            std::memset(Out, 0, length + 1);
            std::memcpy(Out, value.data(), std::min(length, value.size()));
        }
        return;
    }
    if (MWindow.IsModified()) {
        // The changes are in the window alone: they are read there, not written out first.
        MWindow.ReadHeld(From, Count, [&](std::int32_t, const TDataBuffer& Buffer, std::int32_t Offset) {
            const std::string value = Buffer.ReadCStr(Offset, MLength);
            std::memset(Out, 0, length + 1);
            std::memcpy(Out, value.data(), value.size());
            Out += length + 1;
        });
        return;
    }
    const std::uint8_t* raw = MWindow.ReadCases(From, std::int64_t(Count) * MLength);
    for (std::int32_t k = 0; k < Count; ++k, Out += length + 1, raw += length) {
        std::memcpy(Out, raw, length);
        Out[length] = '\0';
    }
}

std::string TFixedStringVariableImpl::GetValue(std::int32_t Index) const
{
    CheckCaseIndex(Index);
    if (MIsVirtual)
        return MEvaluator->GetValue(MOwner->GetOwner(), Index);
    std::int32_t offset = 0;
    const TDataBuffer& buffer = MWindow.Hold(Index, offset);
    return buffer.ReadCStr(offset, MLength);
}

void TFixedStringVariableImpl::SetMissing(std::int32_t Index, const Jovstat::TStringMissing& Missing)
{
    StoreMissing(Index, Missing, true);
}

void TFixedStringVariableImpl::SetMissingExact(std::int32_t Index, const Jovstat::TStringMissing& Missing)
{
    StoreMissing(Index, Missing, false);
}

void TFixedStringVariableImpl::StoreMissing(std::int32_t Index, const Jovstat::TStringMissing& Missing, bool Trim)
{
    using Jovstat::TMissing;
    if (!MIsVirtual)
        CheckModifiable();
    if (Index < 0 || Index > 2)
        InvalidOp("Index(" + ToString(Index) + ") out of bounds.");
    if (Missing == MMissing[Index])
        return;
    MMissing[Index] = Missing;
    Jovstat::TStringMissing& d = MMissing[Index];
    if (Trim)
        d.Value = TrimWhiteSpace(d.Value);
    // White space alone is no missing text either way.
    if (TrimWhiteSpace(d.Value).empty())
        d.Type = TMissing::NONE;
    if (d.Type == TMissing::NONE) {
        d.Value.clear();
        for (std::int32_t i = Index + 1; i < 3; ++i)
            MMissing[i] = Jovstat::TStringMissing();
    }
    if (MIsVirtual)
        return;
    WriteMissing();
    MOwner->MarkModified();
}

void TFixedStringVariableImpl::WriteMissing()
{
    TDataBuffer& record = GetIndexRecord();
    for (std::int32_t i = 0; i < 3; ++i) {
        record.WriteCStr(Record::Missing + 8 * i, MissingTextBytes(), MMissing[i].Value);
        record.Write_uint8(Record::MissingKind + i, StringMissingKindToCode(MMissing[i].Type));
    }
    SaveRecord();
}

Jovstat::TStringMissing TFixedStringVariableImpl::GetMissing(std::int32_t Index) const
{
    if (Index < 0 || Index > 2)
        InvalidOp("Index(" + ToString(Index) + ") out of bounds.");
    return MMissing[Index];
}

bool TFixedStringVariableImpl::IsMissing(const std::string& Value) const
{
    if (Value.empty())
        return false;
    return std::any_of(std::begin(MMissing), std::end(MMissing), [&Value](const Jovstat::TStringMissing& m) {
        return m.Type == Jovstat::TMissing::VALUE && m.Value == Value;
    });
}

// ---------------------------------------------------------------------------------------------
// Dynamic string

namespace {

// A column entry: a block identifier of 4 bytes, least significant first.
inline std::uint32_t LoadEntry(const std::uint8_t* Bytes)
{
    return static_cast<std::uint32_t>(Utils::LoadLE<4>(Bytes));
}

} // namespace

TDynamicStringVariableImpl::TDynamicStringVariableImpl(TDatasetImpl* Owner, std::int32_t Index)
    : AVariableImpl(Owner, Index, false)
{
}

TDynamicStringVariableImpl::TDynamicStringVariableImpl(TDatasetImpl* Owner, Jovstat::TDynamicStringEvaluator* Evaluator)
    : AVariableImpl(Owner), MEvaluator(Evaluator)
{
}

TDynamicStringVariableImpl::~TDynamicStringVariableImpl()
{
    if (!MIsVirtual && !MOwner->IsReadOnly()) {
        try {
            DropBuffer();
        } catch (...) {
        }
    }
}

std::uint32_t TDynamicStringVariableImpl::RawEntry(std::int32_t Offset) const
{
    return LoadEntry(MEntries.data() + std::size_t(Offset) * 4);
}

std::int32_t TDynamicStringVariableImpl::Entry(std::int32_t Offset) const
{
    const std::uint32_t id = RawEntry(Offset);
    return id > std::uint32_t(INT32_MAX) ? 0 : static_cast<std::int32_t>(id);
}

void TDynamicStringVariableImpl::DiscardChanges() const
{
    std::vector<std::uint32_t>().swap(MSlots);
    std::vector<THeldText>().swap(MTexts);
    std::string().swap(MTextBytes);
    MDeadBytes = 0;
}

void TDynamicStringVariableImpl::DiscardWindow() const
{
    std::vector<std::uint8_t>().swap(MEntries);
    MFirstCase = 0;
    MCaseCount = 0;
    MBufferModified = false;
    DiscardChanges();
}

void TDynamicStringVariableImpl::CreateBuffer(std::int32_t Case, bool ForReading) const
{
    // A save writes every changed window of the dataset and drops it; one that stays changed
    // was not written.
    if (MBufferModified && (!MOwner->Save(false) || MBufferModified))
        OutOfDiskSpace();
    DiscardWindow();
    const std::int32_t count = std::min(MOwner->GetCaseCount() - Case, ForReading ? ReadWindowSize : WriteWindowSize);
    const std::int64_t position = ColumnPosition() + std::int64_t(Case) * 4;
    MEntries.resize(std::size_t(count) * 4);
    MOwner->GetFile().Read(position, MEntries.data(), std::int64_t(count) * 4);
    MFirstCase = Case;
    MCaseCount = count;
}

void TDynamicStringVariableImpl::LoadStrings()
{
    PALVORO_ASSERT(!MIsVirtual);
    std::size_t hint = 0;
    std::uint8_t* entries = MEntries.data();
    for (std::int32_t k = 0; k < MCaseCount; ++k) {
        std::uint8_t* bytes = entries + std::size_t(k) * 4;
        const std::uint32_t entry = LoadEntry(bytes);
        if (entry == 0)
            continue;
        // A rewrite gives such a case a block of its own and never touches the named one.
        if (entry > std::uint32_t(INT32_MAX) || !MOwner->FindTextBlock(static_cast<std::int32_t>(entry), hint))
            Utils::StoreLE<4>(bytes, 0);
    }
    MSlots.assign(static_cast<std::size_t>(MCaseCount), 0);
}

void TDynamicStringVariableImpl::SetHeld(std::int32_t Offset, std::string_view Value)
{
    if (MSlots.empty()) {
        // Nothing to record for an empty value over an empty case: the window stays as it is.
        if (Value.empty() && RawEntry(Offset) == 0)
            return;
        LoadStrings();
    }
    std::uint32_t& slot = MSlots[static_cast<std::size_t>(Offset)];
    if (Value.empty() && Entry(Offset) == 0) {
        // Back to the empty value the file holds: no block to erase, nothing to write.
        if (slot != 0) {
            MDeadBytes += MTexts[slot - 1].Size;
            MTexts[slot - 1].Size = 0;
            slot = 0;
        }
        return;
    }
    if (slot == 0) {
        MTexts.push_back({MTextBytes.size(), Value.size()});
        slot = static_cast<std::uint32_t>(MTexts.size());
        MTextBytes.append(Value);
    } else {
        THeldText& held = MTexts[slot - 1];
        if (Value.size() <= held.Size) {
            MDeadBytes += held.Size - Value.size();
            std::copy(Value.begin(), Value.end(), MTextBytes.begin() + static_cast<std::ptrdiff_t>(held.At));
        } else {
            MDeadBytes += held.Size;
            held.At = MTextBytes.size();
            MTextBytes.append(Value);
        }
        held.Size = Value.size();
        // Rewrites of texts that grow leave dead bytes behind; past half the bytes they go.
        if (MDeadBytes > (std::size_t(1) << 20) && MDeadBytes > MTextBytes.size() / 2) {
            std::string packed;
            packed.reserve(MTextBytes.size() - MDeadBytes);
            for (THeldText& text : MTexts) {
                const std::size_t at = packed.size();
                packed.append(MTextBytes, text.At, text.Size);
                text.At = at;
            }
            MTextBytes.swap(packed);
            MDeadBytes = 0;
        }
    }
    if (!MBufferModified) {
        MBufferModified = true;
        MOwner->MarkDataChanged();
    }
}

void TDynamicStringVariableImpl::SetValue(std::int32_t Index, const std::string& Value)
{
    CheckModifiable();
    CheckCaseIndex(Index);
    if (!HoldsCase(Index))
        CreateBuffer(Index, false);
    SetHeld(Index - MFirstCase, Value);
}

void TDynamicStringVariableImpl::SetValues(std::int32_t First, std::int32_t Count, const std::string_view* Values)
{
    if (Count <= 0)
        return;
    CheckModifiable();
    CheckCaseRange(First, Count);
    for (std::int32_t done = 0; done < Count;) {
        const std::int32_t index = First + done;
        if (!HoldsCase(index))
            CreateBuffer(index, false);
        const std::int32_t offset = index - MFirstCase;
        const std::int32_t run = std::min(Count - done, MCaseCount - offset);
        const std::string_view* values = Values + done;
        for (std::int32_t k = 0; k < run; ++k) {
            // An empty value over a case that holds none and has no block leaves it as it is.
            const std::int32_t at = offset + k;
            if (values[k].empty() && (MSlots.empty() || MSlots[static_cast<std::size_t>(at)] == 0) &&
                LoadEntry(MEntries.data() + std::size_t(at) * 4) == 0)
                continue;
            SetHeld(at, values[k]);
        }
        done += run;
    }
}

std::string TDynamicStringVariableImpl::StoredValue(std::int32_t Offset) const
{
    // An entry naming no block the file holds is the empty value.
    const std::int32_t id = Entry(Offset);
    const FileUtils::TBlockInfo* block = id == 0 ? nullptr : MOwner->FindTextBlock(id, MBlockHint);
    return block ? ReadText(block->GetPositionInFile(), block->GetSizeInFile()) : std::string();
}

std::string TDynamicStringVariableImpl::GetValue(std::int32_t Index) const
{
    CheckCaseIndex(Index);
    if (MIsVirtual)
        return MEvaluator->GetValue(MOwner->GetOwner(), Index);
    if (!HoldsCase(Index))
        CreateBuffer(Index, true);
    const std::int32_t k = Index - MFirstCase;
    if (!MSlots.empty()) {
        if (const std::uint32_t slot = MSlots[static_cast<std::size_t>(k)]) {
            const THeldText& held = MTexts[slot - 1];
            return MTextBytes.substr(held.At, held.Size);
        }
    }
    return StoredValue(k);
}

void TDynamicStringVariableImpl::GetValues(std::int32_t From, std::int32_t Count, std::vector<std::string>& Out) const
{
    Out.resize(static_cast<std::size_t>(std::max(Count, 0)));
    if (Count <= 0)
        return;
    CheckCaseRange(From, Count);
    if (MIsVirtual) {
        for (std::int32_t k = 0; k < Count; ++k)
            Out[static_cast<std::size_t>(k)] = MEvaluator->GetValue(MOwner->GetOwner(), From + k);
        return;
    }
    for (std::int32_t k = 0; k < Count;) {
        const std::int32_t first = From + k;
        if (!HoldsCase(first))
            CreateBuffer(first, true);
        // The cases of the window from First on.
        const std::int32_t end = std::min(Count, MFirstCase + MCaseCount - From);
        for (; k < end; ++k) {
            std::string& value = Out[static_cast<std::size_t>(k)];
            const std::int32_t offset = From + k - MFirstCase;
            if (const std::uint32_t slot = MSlots.empty() ? 0 : MSlots[static_cast<std::size_t>(offset)]) {
                const THeldText& held = MTexts[slot - 1];
                value.assign(MTextBytes, held.At, held.Size);
                continue;
            }
            const std::int32_t id = Entry(offset);
            const FileUtils::TBlockInfo* block = id == 0 ? nullptr : MOwner->FindTextBlock(id, MBlockHint);
            if (block)
                value = ReadText(block->GetPositionInFile(), block->GetSizeInFile());
            else
                value.clear();
        }
    }
}

std::string TDynamicStringVariableImpl::ReadText(std::int64_t Position, std::int64_t Size) const
{
    // Small enough that ten text columns read side by side stay in the processor's caches.
    constexpr std::int64_t RunBytes = 65536;
    FileUtils::TFile& file = MOwner->GetFile();
    if (!MOwner->IsReadOnly() || Size > RunBytes / 8)
        return file.ReadString(Position, Size);
    const auto held = [&] {
        return MReadAheadAt >= 0 && Position >= MReadAheadAt &&
               Size <= MReadAheadAt + static_cast<std::int64_t>(MReadAhead.size()) - Position;
    };
    if (!held()) {
        MReadAheadAt = -1;
        MReadAhead.clear();
        const std::int64_t count = std::min(RunBytes, file.GetSize() - Position);
        // A block reaching past the end of the file is refused by the plain read below.
        if (Position < 0 || count < Size)
            return file.ReadString(Position, Size);
        MReadAhead = file.ReadString(Position, count);
        MReadAheadAt = Position;
    }
    return MReadAhead.substr(static_cast<std::size_t>(Position - MReadAheadAt), static_cast<std::size_t>(Size));
}

bool TDynamicStringVariableImpl::CreateNewBlocks()
{
    if (MIsVirtual || !MBufferModified)
        return true;
    // One call per kind of change, in case order: the address table rewrites itself once per
    // call, not once per value.
    MNewEntries.assign(static_cast<std::size_t>(MCaseCount), 0);
    std::vector<std::int32_t> erased;
    std::vector<std::int32_t> resized;
    std::vector<std::int64_t> newSizes;
    std::vector<std::int64_t> insertedSizes;
    std::vector<std::int32_t> inserted;
    insertedSizes.reserve(MTexts.size());
    inserted.reserve(MTexts.size());
    for (std::int32_t k = 0; k < MCaseCount; ++k) {
        const std::uint32_t slot = MSlots[static_cast<std::size_t>(k)];
        if (slot == 0)
            continue;
        const std::size_t size = MTexts[slot - 1].Size;
        if (size > static_cast<std::size_t>(INT32_MAX))
            return false;
        const std::int32_t id = Entry(k);
        if (size == 0) {
            if (id > 0)
                erased.push_back(id);
        } else if (id > 0) {
            resized.push_back(id);
            newSizes.push_back(static_cast<std::int64_t>(size));
            MNewEntries[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(id);
        } else {
            insertedSizes.push_back(static_cast<std::int64_t>(size));
            inserted.push_back(k);
        }
    }
    if (!resized.empty() && !MOwner->ChangeBlockSizes(resized, newSizes))
        return false;
    if (!erased.empty())
        MOwner->EraseDataBlocks(erased);
    if (!inserted.empty()) {
        std::vector<std::int32_t> ids;
        if (!MOwner->InsertDataBlocks(0, insertedSizes, ids) || ids.size() != inserted.size())
            return false;
        for (std::size_t n = 0; n < inserted.size(); ++n) {
            if (ids[n] < 1)
                return false;
            MNewEntries[static_cast<std::size_t>(inserted[n])] = static_cast<std::uint32_t>(ids[n]);
        }
    }
    return true;
}

void TDynamicStringVariableImpl::SaveBuffer()
{
    if (MIsVirtual || !MBufferModified)
        return;
    PALVORO_ASSERT(MNewEntries.size() == static_cast<std::size_t>(MCaseCount));
    FileUtils::TFile& file = MOwner->GetFile();
    // Texts whose blocks follow each other in the file and whose bytes follow each other in
    // memory go out in one write.
    std::int64_t runAt = 0;
    std::size_t runFrom = 0;
    std::size_t runSize = 0;
    const auto flushRun = [&] {
        if (runSize != 0 && !file.Write(runAt, MTextBytes.data() + runFrom, static_cast<std::int64_t>(runSize)))
            OutOfDiskSpace();
        runSize = 0;
    };
    std::uint8_t* entries = MEntries.data();
    std::size_t hint = 0;
    for (std::int32_t k = 0; k < MCaseCount; ++k) {
        const std::uint32_t slot = MSlots[static_cast<std::size_t>(k)];
        if (slot == 0)
            continue;
        const std::uint32_t entry = MNewEntries[static_cast<std::size_t>(k)];
        Utils::StoreLE<4>(entries + std::size_t(k) * 4, entry);
        const THeldText& held = MTexts[slot - 1];
        if (held.Size == 0)
            continue;
        const std::int64_t position = MOwner->GetBlock(static_cast<std::int32_t>(entry), hint).GetPositionInFile();
        if (runSize == 0 || position != runAt + static_cast<std::int64_t>(runSize) || held.At != runFrom + runSize) {
            flushRun();
            runAt = position;
            runFrom = held.At;
        }
        runSize += held.Size;
    }
    flushRun();
    // The whole window's entries in one write.
    if (!file.Write(ColumnPosition() + std::int64_t(MFirstCase) * 4, entries, std::int64_t(MEntries.size())))
        OutOfDiskSpace();
    DiscardChanges();
    std::vector<std::uint32_t>().swap(MNewEntries);
    MBufferModified = false;
}

bool TDynamicStringVariableImpl::FlushBuffer()
{
    if (MIsVirtual || !MBufferModified)
        return true;
    CheckModifiable();
    MOwner->BeginUpdate();
    if (!CreateNewBlocks()) {
        MOwner->CancelUpdate();
        return false;
    }
    const std::int32_t status = MOwner->CommitUpdate();
    SaveBuffer();
    MOwner->SetStatus(status);
    return true;
}

bool TDynamicStringVariableImpl::DropBuffer()
{
    if (MIsVirtual)
        return true;
    if (!FlushBuffer())
        return false;
    DiscardWindow();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Date

TDateVariableImpl::TDateVariableImpl(TDatasetImpl* Owner, std::int32_t Index)
    : AVariableImpl(Owner, Index, false), MWindow(*this, 4)
{
    MMin = ReadDateValue(GetIndexRecord(), Record::Min);
    MMax = ReadDateValue(GetIndexRecord(), Record::Max);
    if (MMin.HasYear() && MMax.HasYear() && MMin > MMax)
        InvalidOp("Min<Max.");
}

TDateVariableImpl::TDateVariableImpl(TDatasetImpl* Owner, Jovstat::TDateEvaluator* Evaluator)
    : AVariableImpl(Owner), MWindow(*this, 4), MEvaluator(Evaluator)
{
}

TDateVariableImpl::~TDateVariableImpl()
{
    MWindow.DropQuietly();
}

void TDateVariableImpl::SetMin(const Utils::TDate& Min)
{
    if (Min == MMin)
        return;
    if (!MIsVirtual)
        CheckModifiable();
    if (Min.HasYear() && MMax.HasYear() && Min > MMax)
        InvalidOp("Min<Max.");
    MMin = Min;
    if (MIsVirtual)
        return;
    WriteDateValue(GetIndexRecord(), Record::Min, Min);
    SaveRecord();
    MOwner->MarkModified();
}

void TDateVariableImpl::SetMax(const Utils::TDate& Max)
{
    if (Max == MMax)
        return;
    if (!MIsVirtual)
        CheckModifiable();
    if (Max.HasYear() && MMin.HasYear() && MMin > Max)
        InvalidOp("Min<Max.");
    MMax = Max;
    if (MIsVirtual)
        return;
    WriteDateValue(GetIndexRecord(), Record::Max, Max);
    SaveRecord();
    MOwner->MarkModified();
}

void TDateVariableImpl::SetValue(std::int32_t Index, const Utils::TDate& Value)
{
    CheckModifiable();
    CheckCaseIndex(Index);
    std::int32_t offset = 0;
    TDataBuffer& buffer = MWindow.Hold(Index, offset);
    WriteDateValue(buffer, offset, Value);
    MWindow.NoteChange();
}

Utils::TDate TDateVariableImpl::GetValue(std::int32_t Index) const
{
    CheckCaseIndex(Index);
    if (MIsVirtual)
        return MEvaluator->GetValue(MOwner->GetOwner(), Index);
    std::int32_t offset = 0;
    const TDataBuffer& buffer = MWindow.Hold(Index, offset);
    return ReadDateValue(buffer, offset);
}

void TDateVariableImpl::SetValues(std::int32_t First, std::int32_t Count, const Utils::TDate* Values)
{
    if (!StartsBulkWrite(First, Count))
        return;
    TDataBuffer buffer(Count * 4);
    for (std::int32_t k = 0; k < Count; ++k)
        WriteDateValue(buffer, k * 4, Values[k]);
    MWindow.WriteCases(First, buffer);
    MOwner->MarkDataChanged();
}

void TDateVariableImpl::SetRecords(std::int32_t First, std::int32_t Count, const std::uint8_t* Records)
{
    if (!StartsBulkWrite(First, Count))
        return;
    // The dataset stores the very records: checked, they go to the file as they are.
    for (std::int32_t k = 0; k < Count; ++k)
        if (!Utils::IsCanonicalDateRecord(Records + std::size_t(k) * Utils::DateRecordBytes))
            InvalidOp("Invalid date record for case " + ToString(First + k) + ".");
    MWindow.WriteCases(First, Records, std::int64_t(Count) * Utils::DateRecordBytes);
    MOwner->MarkDataChanged();
}

void TDateVariableImpl::GetValues(std::int32_t From, std::int32_t Count, Utils::TDate* Out) const
{
    if (Count <= 0)
        return;
    CheckCaseRange(From, Count);
    if (MIsVirtual) {
        for (std::int32_t k = 0; k < Count; ++k)
            Out[k] = MEvaluator->GetValue(MOwner->GetOwner(), From + k);
        return;
    }
    if (MWindow.IsModified()) {
        MWindow.ReadHeld(From, Count, [Out](std::int32_t K, const TDataBuffer& Buffer, std::int32_t Offset) {
            Out[K] = ReadDateValue(Buffer, Offset);
        });
        return;
    }
    MWindow.Drop();
    const TDataBuffer buffer(MOwner->GetFile(), MWindow.CasePosition(From), Count * 4);
    for (std::int32_t k = 0; k < Count; ++k)
        Out[k] = ReadDateValue(buffer, k * 4);
}

// ---------------------------------------------------------------------------------------------
// Measure

TMeasureVariableImpl::TMeasureVariableImpl(TDatasetImpl* Owner, std::int32_t DocumentationVarIndex,
                                           std::int32_t DataVarIndex, const std::string& Name)
    : MOwner(Owner), MDocumentationVarIndex(DocumentationVarIndex), MDataVarIndex(DataVarIndex), MName(Name)
{
    if (!Owner)
        JovstatImpl::InvalidOp("Owner==NULL.");
    if (DocumentationVarIndex == -1)
        JovstatImpl::InvalidOp("DocumentationVarIndex==-1.");
    if (DataVarIndex == -1)
        JovstatImpl::InvalidOp("DataVarIndex==-1.");
    const TDataBuffer& record = Owner->GetVarIndexBuffer(DocumentationVarIndex);
    MMeasureSetting = CodeToMeasureSetting(record.Read_uint8(Record::MeasureSetting));
    MSecondMeasureSetting = CodeToSecondMeasureSetting(record.Read_uint8(Record::SecondMeasureSetting));
}

} // namespace JovstatImpl
