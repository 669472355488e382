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
