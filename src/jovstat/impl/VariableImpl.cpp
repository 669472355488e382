/*
 * Keeps the descriptive data of a dataset variable, either stored, with an index record and blocks
 * in the file, or virtual, held in memory only. Name, record, position, width and format code are
 * written to the index record and saved at once. Label, documentation and extended information
 * live in blocks of their own: they are read on first use, a change only flags them, and a save
 * runs CreateNewBlocks and then SaveBlocks. The documentation and extended information objects
 * call back to the variable, which checks that it may be modified and sets the flag. Methods that
 * reach the index record must not run for a virtual variable.
 */
#include "jovstat/impl/VariableImpl.h"

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "fileutils/DataBuffer.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExceptionUtils.h"
#include "xml/CompressedXML.h"
#include "xml/Element.h"

using FileUtils::TDataBuffer;
using TypeConversion::ToString;

namespace JovstatImpl {
namespace {

// The exception gives AVariableImpl::InvalidOp as its place, since that method forwards here.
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
    // -1 is the index the virtual constructor uses, so a stored variable must not carry it.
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

// Asserts a stored variable, so callers that also serve virtual ones test MIsVirtual first, as
// CheckDocumentationModifiable does.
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

// Changes only which record later calls address; the record itself is not moved or written here.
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

// Widened before adding 1, so the largest 32-bit index does not overflow. Index 0 gives "V1".
std::string AVariableImpl::VarTag() const
{
    return "V" + ToString(std::int64_t(MIndex) + 1);
}

void AVariableImpl::CheckCaseRange(std::int32_t First, std::int32_t Count) const
{
    CheckCaseIndex(First);
    // In 64 bits: a count near the largest reaches past what 32 bits hold.
    const std::int64_t Last = std::int64_t(First) + (std::int64_t(Count) - 1);
    // With 10 cases, First 8 and Count 2 give Last 9 and pass, while Count 3 gives Last 10 and is
    // refused.
    if (Last < 0 || Last >= MOwner->GetCaseCount())
        InvalidOp("Index(" + ToString(Last) + ") out of bounds.");
}

// The order decides what an empty write does: on a read-only dataset it still raises, but
// otherwise a Count of 0 returns false before First is looked at.
bool AVariableImpl::StartsBulkWrite(std::int32_t First, std::int32_t Count) const
{
    CheckModifiable();
    if (Count <= 0)
        return false;
    CheckCaseIndex(First);
    // Compares the end past the last case, in 64 bits so the sum cannot wrap: with 10 cases, 8 + 2
    // = 10 passes and 8 + 3 = 11 raises.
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

// Offset must be the record field that names this same part. The record is rewritten only when the
// commit gave the part another identifier; otherwise it already points to the right block.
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
    // Identifiers are stored unsigned but held signed. A value above INT32_MAX becomes 0, which
    // the "ID > 0" tests below take as no block, so 7 stays 7 and 0xFFFFFFFF means none.
    const auto id = [&record](std::int32_t Offset) {
        const std::uint32_t value = record.Read_uint32(Offset);
        return value > std::uint32_t(INT32_MAX) ? 0 : static_cast<std::int32_t>(value);
    };
    MLabelPart.ID = id(Record::Label);
    MDocumentationPart.ID = id(Record::Documentation);
    MExtendedInfoPart.ID = id(Record::ExtendedInfo);
}

// The label counts as loaded from the start, so LoadLabel never looks for a block that a virtual
// variable does not have.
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
    // Relies on TType listing its other types in the same order as the class codes after
    // VarClass::Double: the code one above Double becomes type 1.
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
    // A change of letter case only, such as "age" to "Age", skips both checks, because the new
    // name can then clash only with the variable's own.
    if (UpperCase(Name) != UpperCase(MName)) {
        CheckVarName(Name);
        if (MOwner->ContainsVariable(Name))
            InvalidOp("Variable name must be unique. Name='" + Name + "'.");
    }
    GetIndexRecord().WriteCStr(Record::Name, Record::NameSize, Name);
    SaveRecord();
    // A copy is needed because MName is overwritten before RenameVariable gets the old name.
    const std::string old = MName;
    MOwner->RenameWeightReferences(old, Name);
    MName = Name;
    MOwner->RenameVariable(old, Name);
    MOwner->MarkModified();
}

// An identifier of 0 means no label was stored and yields an empty text. The flag, not the text,
// records that this was done, so an empty label is not read again.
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
    // Catches an equal text when the label had not been loaded at the first comparison, so the
    // block is not rewritten for nothing.
    if (Label == MLabel)
        return;
    MLabel = Label;
    // Only flagged here; CreateNewBlocks and SaveBlocks write the block later, unlike the record
    // fields, which go out at once.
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
    // Created once and then kept, so references handed out earlier stay valid, also after
    // SetDocumentation, which assigns into this object.
    if (MDocumentation)
        return *MDocumentation;
    AVariableDocumentationOwner* owner = this;
    // The documentation of a virtual variable gets no owner, so changes to it are neither checked
    // nor flagged for saving.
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

// Called back by the documentation after a change. Without the flag, CreateNewBlocks would pass
// over the block and the change would not be saved.
void TVariableImpl::DocumentationChanged()
{
    if (MIsVirtual)
        return;
    MDocumentationPart.Changed = true;
    MOwner->MarkMetadataChanged();
}

void TVariableImpl::SetDocumentation(const Jovstat::TVariableDocumentation& Documentation)
{
    // Checked up front, so a read-only variable refuses before its own documentation block is
    // read.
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
    // The owner interface is a private base, so the conversion has to happen inside this class;
    // make_unique could not convert a plain this.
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

// Held must be the member that mirrors the field at Offset. It is updated last, so when the check
// or the save raises, it keeps the old value and a second attempt is not mistaken for no change.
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
    // Records, like positions below, count from 1, so 0 is refused even for a virtual variable.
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

// Follows the same steps as SetRecordField but writes a single byte; a 32-bit write at this offset
// would also overwrite the three bytes after it.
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

// First step of a save: prepares blocks for the flagged parts and stops with false at the first
// that fails. Parts never loaded or not flagged are passed over.
bool TVariableImpl::CreateNewBlocks()
{
    if (MIsVirtual)
        return true;
    if (MLabelLoaded && MLabelPart.Changed && !FileUtils::PrepareStoredPart(*MOwner, MLabelPart, MLabel))
        return false;
    if (MDocumentation && MDocumentationPart.Changed) {
        const XML::TElement* documentation = MDocumentation->GetImpl().GetElement();
        // A documentation without content becomes an empty text. The compressed form is kept in
        // Pending so that SaveBlocks commits exactly the bytes prepared here.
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

// Second step, to run only after CreateNewBlocks returned true, since it relies on the Pending
// contents set there. Running out of disk space raises here instead of returning false.
void TVariableImpl::SaveBlocks()
{
    if (MIsVirtual)
        return;
    if (MLabelLoaded && MLabelPart.Changed)
        CommitBlock(MLabelPart, MLabel, Record::Label);
    // Passes a copy because the part itself goes along as a modifiable reference; the content must
    // not change if the commit alters Pending.
    if (MDocumentation && MDocumentationPart.Changed)
        CommitBlock(MDocumentationPart, std::string(MDocumentationPart.Pending), Record::Documentation);
    if (MExtendedInfo && MExtendedInfoPart.Changed)
        CommitBlock(MExtendedInfoPart, std::string(MExtendedInfoPart.Pending), Record::ExtendedInfo);
}

} // namespace JovstatImpl
