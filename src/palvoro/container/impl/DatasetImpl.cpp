/*
 * Gives access to one dataset of a study and writes its changes back. The constructor reads the
 * dataset's entry and its variable records; variables, the file description and the extended
 * information are built on first request. TDataset forwards to TDatasetImpl, which reaches the
 * file, its blocks and the language settings through the owning study. Changes set flags here and
 * are reported to the study. Saving takes two steps that must run in order: CreateNewBlocks
 * reserves blocks of the right size, then SaveBlocks fills them and records new block IDs.
 */
#include "palvoro/container/impl/DatasetImpl.h"

#include <cstdint>

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "core/ToString.h"
#include "core/Tracker.h"
#include "core/Unicode.h"
#include "fileutils/BlockManager.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/container/impl/CompressedXML.h"
#include "palvoro/extinfo/impl/ExtendedDatasetInfo.h"
#include "palvoro/descriptions/impl/FileDescriptionImpl.h"
#include "palvoro/container/impl/StudyFormat.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/variables/impl/DateVarImpl.h"
#include "palvoro/variables/impl/DynamicStringVarImpl.h"
#include "palvoro/variables/impl/FixedStringVarImpl.h"
#include "palvoro/variables/impl/NumericVarImpl.h"
#include "palvoro/variables/impl/VariableImpl.h"
#include "xml/Element.h"

namespace Palvoro {

// The body goes through MImpl because Impl is already null after the move. MHandle lets the
// implementation find its public object.
TDataset::TDataset(std::unique_ptr<PalvoroImpl::TDatasetImpl> Impl) : MImpl(std::move(Impl))
{
    MImpl->MHandle = this;
}

// Defined where TDatasetImpl is complete, since destroying the unique_ptr deletes it.
TDataset::~TDataset() = default;

int TDataset::GetID() const
{
    return MImpl->GetID();
}

int TDataset::GetIndex() const
{
    return MImpl->GetIndex();
}

int TDataset::VarCount() const
{
    return MImpl->VarCount();
}

int TDataset::CaseCount() const
{
    return MImpl->CaseCount();
}

void TDataset::CheckVariableIndex() const
{
    MImpl->CheckVariableIndex();
}

bool TDataset::ContainsVar(int ID) const
{
    return MImpl->ContainsVar(ID);
}

TFileDescription& TDataset::GetFileDescription()
{
    return MImpl->GetFileDescription();
}

const TFileDescription& TDataset::GetFileDescription() const
{
    return MImpl->GetFileDescription();
}

TVariable& TDataset::GetVar(int ID) { return MImpl->GetVar(ID); }
const TVariable& TDataset::GetVar(int ID) const { return MImpl->GetVar(ID); }
TVariable& TDataset::GetVarAtIndex(int Index) { return MImpl->GetVarAtIndex(Index); }
const TVariable& TDataset::GetVarAtIndex(int Index) const { return MImpl->GetVarAtIndex(Index); }
TNumericVar& TDataset::GetNumericVar(int ID) { return MImpl->GetNumericVar(ID); }
const TNumericVar& TDataset::GetNumericVar(int ID) const { return MImpl->GetNumericVar(ID); }
// Constness of TDataset covers the MImpl pointer, not the object behind it, so this const call may
// load the variable and hand it out as modifiable.
TNumericVar& TDataset::GetNumericVarAtIndex(int Index) const { return MImpl->GetNumericVarAtIndex(Index); }
TFixedStringVar& TDataset::GetFixedStringVar(int ID) const { return MImpl->GetFixedStringVar(ID); }
TFixedStringVar& TDataset::GetFixedStringVarAtIndex(int Index) const
{
    return MImpl->GetFixedStringVarAtIndex(Index);
}
TDynamicStringVar& TDataset::GetDynamicStringVar(int ID) const { return MImpl->GetDynamicStringVar(ID); }
TDynamicStringVar& TDataset::GetDynamicStringVarAtIndex(int Index) const
{
    return MImpl->GetDynamicStringVarAtIndex(Index);
}
std::set<int> TDataset::GetWeightVars() const { return MImpl->GetWeightVars(); }
int TDataset::GetDefaultMapVar() const { return MImpl->GetDefaultMapVar(); }
std::vector<int> TDataset::GetRelations() const { return MImpl->GetRelations(); }
std::set<int> TDataset::GetBaseKeys() const { return MImpl->GetBaseKeys(); }
std::set<int> TDataset::GetExternalKeys() const { return MImpl->GetExternalKeys(); }
TItemLevelMetadata& TDataset::GetItemLevelMetadata() const { return MImpl->GetItemLevelMetadata(); }
TDateVar& TDataset::GetDateVar(int ID) const { return MImpl->GetDateVar(ID); }
TDateVar& TDataset::GetDateVarAtIndex(int Index) const { return MImpl->GetDateVarAtIndex(Index); }

} // namespace Palvoro

namespace PalvoroImpl {

using namespace StudyFormat;
using FileUtils::TDataBuffer;
using TypeConversion::ToString;

// DatasetIDs and VarIDs collect the IDs met so far. Passing the same sets for several datasets
// makes an ID that occurs in two of them an error, not just one repeated within a dataset.
TDatasetImpl::TDatasetImpl(TStudyImpl* Owner, int Index, std::set<int>& DatasetIDs, std::set<int>& VarIDs)
    : MIndex(Index), MOwner(Owner)
{
    Tracker::TTracker trace("TDatasetImpl::TDatasetImpl", PALVORO_FILE, __LINE__, ToString(Index));
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TDatasetImpl::TDatasetImpl");
    const TDataBuffer& entry = MOwner->GetDatasetIndexBuffer(Index);
    MID = static_cast<int>(entry.Read_uint32(DatasetIDOffset));
    if (!DatasetIDs.insert(MID).second)
        PalvoroImpl::InvalidFile("There exists two datasets with ID=" + ToString(MID) + ".");
    MCaseCapacity = static_cast<int>(entry.Read_uint32(CaseCapacityOffset));
    const std::uint32_t caseCount = entry.Read_uint32(CaseCountOffset);
    // Case numbers are ints everywhere in the model; a count beyond them cannot be a real one.
    if (caseCount > static_cast<std::uint32_t>(INT32_MAX))
        PalvoroImpl::InvalidFile("Case count(" + ToString(caseCount) + ") is out of range.");
    MCaseCount = static_cast<int>(caseCount);
    // Also catches a capacity beyond the int range, which the cast above turned negative: a stored
    // 0xFFFFFFFF becomes -1, and even a case count of 0 exceeds that.
    if (MCaseCount > MCaseCapacity)
        PalvoroImpl::InvalidFile("Case capacity is less than case count.");
    MVarIndicesID = static_cast<int>(entry.Read_uint32(VarIndexIDOffset));
    MFileDescriptionID = static_cast<int>(entry.Read_uint32(FileDescriptionIDOffset));
    MExtendedDatasetInfoID = static_cast<int>(entry.Read_uint32(ExtendedDatasetInfoIDOffset));
    // Kept because SaveVarIndexBuffer computes a record's place in the file from it.
    MVarIndexSize = entry.Read_uint16(VarIndexRecordSizeOffset);
    // The lookup tables are filled at the first lookup by ID, so two variables with the same name
    // do not stop the dataset from opening.
    MVarTablesBuilt = false;
    // Comes last because it needs MVarIndicesID, set above.
    ReadVars(VarIDs);
}

TDatasetImpl::~TDatasetImpl()
{
    Tracker::TTracker trace("TDatasetImpl::~TDatasetImpl", PALVORO_FILE, __LINE__, ToString(MID));
    // Variables first, in index order: they read their records while they go.
    for (auto& var : MVars)
        var.reset();
    // The slots are already null here. Clearing alone would not do, as a vector does not promise
    // the order in which it destroys its elements.
    MVars.clear();
    MVarIndices.clear();
    MFileDescription.reset();
    MExtendedDatasetInfo.reset();
}

// Reads one fixed-size record per variable into MVarIndices and adds an empty slot to MVars for
// it. No variable object is created yet; LoadVar does that from the record.
void TDatasetImpl::ReadVars(std::set<int>& VarIDs)
{
    PALVORO_INVARIANT(MVarIndices.empty(), "Variables have already been loaded.", "TDatasetImpl::ReadVars");
    const TDataBuffer& entry = MOwner->GetDatasetIndexBuffer(MIndex);
    // Held in 64 bits so that the multiplication by the record size below cannot overflow. A
    // stored count of 0x80000000 or more comes out negative.
    const std::int64_t count = static_cast<std::int32_t>(entry.Read_uint32(VarCountOffset));
    if (MVarIndicesID <= 0) {
        // Without a block there are no variables. An entry that counts some has lost its block:
        // the study opens with the dataset empty, and what writes the dataset out checks first.
        MLostVarCount = count;
        return;
    }
    const FileUtils::TBlockInfo block = MOwner->GetBlock(MVarIndicesID);
    const std::int64_t recordSize = entry.Read_uint16(VarIndexRecordSizeOffset);
    // The block must hold exactly the counted records: 3 variables with records of 200 bytes need
    // 600 bytes, and both 599 and 800 are refused. Checking before the loop keeps a wrong count
    // from driving reads past the block.
    if (count * recordSize != block.GetSizeInFile())
        PalvoroImpl::InvalidFile("Variable indices are corrupted. Estimated block size is differnt from actual size.");
    // The variables read their fields up to the end of the record, so a shorter record cannot
    // hold a variable.
    if (recordSize < MinVarIndexRecordSize)
        PalvoroImpl::InvalidFile("Variable index record size(" + ToString(recordSize) + ") is less than " +
                             ToString(MinVarIndexRecordSize) + " bytes.");
    std::int64_t position = block.GetPositionInFile();
    for (std::int64_t i = 0; i < count; ++i) {
        auto record = std::make_unique<TDataBuffer>(MOwner->GetFile(), position, static_cast<std::int32_t>(recordSize));
        const int id = static_cast<int>(record->Read_uint32(VarIDOffset));
        // Insertion fails if the ID is already in the set, whether it came from this dataset or
        // from an earlier one read with the same set.
        if (!VarIDs.insert(id).second)
            PalvoroImpl::InvalidFile("There exists two variables with ID=" + ToString(id) + ".");
        MVarIndices.push_back(std::move(record));
        // An empty slot means "not loaded". Both vectors grow together, so one index serves for
        // the record and the variable.
        MVars.emplace_back();
        position += recordSize;
    }
    if (static_cast<std::int64_t>(MVarIndices.size()) != count)
        PalvoroImpl::InvalidFile("VarCount doesn't match with actual number of variables in the file.");
}

void TDatasetImpl::CheckVariableIndex() const
{
    // Set by ReadVars when the entry counts variables but names no block. An entry with count 12
    // and block ID 0 fails here, while one with count 0 and block ID 0 is simply an empty dataset
    // and passes.
    if (MLostVarCount != 0)
        PalvoroImpl::InvalidFile("The dataset with ID=" + ToString(MID) + " counts " + ToString(MLostVarCount) +
                                 " variables, but has no variable index block (block ID " + ToString(MVarIndicesID) +
                                 ").");
}

bool TDatasetImpl::IsReadOnly() const
{
    return MOwner->IsReadOnly();
}

// ---------------------------------------------------------------------------------------------
// Lookups

void TDatasetImpl::BuildVarTables() const
{
    // Fills two tables from the records alone, without loading variables: ID to index, and
    // upper-case name to ID. It is const because lookups on a const dataset trigger it.
    MVarNameTable.clear();
    MVarIDTable.clear();
    for (int i = 0; i < VarCount(); ++i) {
        const int id = GetVarID(i);
        // ReadVars refused repeated IDs, so this does not replace an earlier index.
        MVarIDTable[id] = i;
        // Upper-casing makes names unique regardless of case: "Age" and "AGE" in one dataset are a
        // fault.
        const std::string name = ToUpper(GetVarName(i));
        if (!MVarNameTable.emplace(name, id).second) {
            // Left unbuilt, so the next lookup reports the same fault.
            MVarNameTable.clear();
            MVarIDTable.clear();
            PalvoroImpl::InvalidFile("The dataset contains two variables named \"" + name + "\".");
        }
    }
    // Set after the whole loop has succeeded, so a failed build is never taken for a finished one.
    MVarTablesBuilt = true;
}

bool TDatasetImpl::IsVirtualVar(int) const
{
    return false;
}

bool TDatasetImpl::ContainsVar(int ID) const
{
    if (IsVirtualVar(ID))
        return true;
    // The first call builds the tables, so even a plain question about an ID can raise the error
    // for duplicate names.
    if (!MVarTablesBuilt)
        BuildVarTables();
    return MVarIDTable.count(ID) != 0;
}

int TDatasetImpl::GetVarIndex(int ID) const
{
    if (!MVarTablesBuilt)
        BuildVarTables();
    const auto i = MVarIDTable.find(ID);
    // An unknown ID counts as a mistake of the caller, not of the file. Where the ID may be
    // missing, ask ContainsVar first.
    PALVORO_INVARIANT(i!=MVarIDTable.end(), "There does not exist a indexed variable with ID=" + ToString(ID) + ".",
                      "TDatasetImpl::GetVarIndex");
    return i->second;
}

// Hands out the record held in memory. A change made to it reaches the file when
// SaveVarIndexBuffer is called for the same index.
FileUtils::TDataBuffer& TDatasetImpl::GetVarIndexBuffer(int Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<VarCount(), "Variable index(" + ToString(Index) + ") out of bounds.",
                      "TDatasetImpl::GetVarIndexBuffer");
    return *MVarIndices[static_cast<std::size_t>(Index)];
}

const FileUtils::TDataBuffer& TDatasetImpl::GetVarIndexBuffer(int Index) const
{
    // Shares the bounds check of the other overload; the cast does no harm because the record is
    // returned as const.
    return const_cast<TDatasetImpl*>(this)->GetVarIndexBuffer(Index);
}

// Taken from the record, so the variable need not be loaded; the same holds for the class and the
// name below.
int TDatasetImpl::GetVarID(int Index) const
{
    return static_cast<int>(GetVarIndexBuffer(Index).Read_uint32(VarIDOffset));
}

// The stored byte is compared with the TVariable kinds in LoadVar, which refuses unknown values;
// here it is returned unchecked.
int TDatasetImpl::GetVarClass(int Index) const
{
    return GetVarIndexBuffer(Index).Read_uint8(VarKindOffset);
}

std::string TDatasetImpl::GetVarName(int Index) const
{
    // The record stores the name as wide characters in a field of limited length, while the model
    // works with UTF-8.
    return Unicode::WideToUTF8(GetVarIndexBuffer(Index).ReadWCStr(VarNameOffset, VarNameLength));
}

// Written at once, in place: the record keeps its size, so no block update is needed.
void TDatasetImpl::SaveVarIndexBuffer(int Index)
{
    const char* function = "TDatasetImpl::SaveVarIndexBuffer";
    PALVORO_INVARIANT(!IsReadOnly(), "Cannot modify a read-only dataset.", function);
    PALVORO_INVARIANT(Index>=0&&Index<VarCount(), "Variable index(" + ToString(Index) + ") out of bounds.", function);
    // Without a block there is no place in the file for the record.
    PALVORO_INVARIANT(MVarIndicesID>0, "Illegal value of MVarIndicesID.", function);
    const FileUtils::TBlockInfo block = MOwner->GetBlock(MVarIndicesID);
    // Records lie one after another: with the block at 5000 and records of 200 bytes, index 3 is
    // written at 5600. Index is multiplied in 64 bits, so a large block does not overflow.
    const std::int64_t position = block.GetPositionInFile() + static_cast<std::int64_t>(MVarIndexSize) * Index;
    if (!MVarIndices[static_cast<std::size_t>(Index)]->WriteToFile(MOwner->GetFile(), position))
        PalvoroImpl::OutOfDiskSpace();
}

// ---------------------------------------------------------------------------------------------
// Owned parts

void TDatasetImpl::LoadFileDescription()
{
    // A second load would replace an object that callers may still refer to, along with its
    // unsaved changes.
    PALVORO_INVARIANT(MFileDescription==NULL, "File description already loaded.", "TDatasetImpl::LoadFileDescription");
    std::unique_ptr<TFileDescriptionImpl> impl;
    // No stored block means the dataset has no description yet, and an object without an element
    // stands for it.
    if (MFileDescriptionID <= 0)
        impl = std::make_unique<TFileDescriptionImpl>(this);
    else
        impl = std::make_unique<TFileDescriptionImpl>(this, MOwner->ReadXMLBlock(MFileDescriptionID));
    // Assigned after reading has succeeded: if the block is damaged, the member stays null and the
    // next request tries again.
    MFileDescription = std::make_unique<Palvoro::TFileDescription>(std::move(impl));
    // Loading is not a change; without this reset a mere look at the description could cause it to
    // be saved.
    MFileDescriptionChanged = false;
}

void TDatasetImpl::LoadExtendedDatasetInfo()
{
    PALVORO_INVARIANT(MExtendedDatasetInfo==NULL, "Extended dataset info already loaded.",
                      "TDatasetImpl::LoadExtendedDatasetInfo");
    // Cleared before, not after: reading may mend stored table setups and mark the information
    // changed, and a writable study is to save that mend.
    MExtendedDatasetInfoChanged = false;
    try {
        if (MExtendedDatasetInfoID <= 0)
            MExtendedDatasetInfo = std::make_unique<TExtendedDatasetInfo>(this);
        else
            MExtendedDatasetInfo =
                std::make_unique<TExtendedDatasetInfo>(this, MOwner->ReadXMLBlock(MExtendedDatasetInfoID));
    } catch (...) {
        // The object was not created, so a change it may have reported while being read must not
        // remain noted.
        MExtendedDatasetInfoChanged = false;
        throw;
    }
}

Palvoro::TFileDescription& TDatasetImpl::GetFileDescription()
{
    // Loaded on first use, so this getter can raise the errors of reading a damaged block.
    if (!MFileDescription)
        LoadFileDescription();
    return *MFileDescription;
}

TExtendedDatasetInfo& TDatasetImpl::GetExtendedDatasetInfo()
{
    if (!MExtendedDatasetInfo)
        LoadExtendedDatasetInfo();
    return *MExtendedDatasetInfo;
}

// This and the getters below load the extended information if needed, which is why they are not
// const and can fail on a damaged block.
std::set<int> TDatasetImpl::GetWeightVars() { return GetExtendedDatasetInfo().GetWeightVars(); }
int TDatasetImpl::GetDefaultMapVar() { return GetExtendedDatasetInfo().GetDefaultMapVar(); }
std::vector<int> TDatasetImpl::GetRelations() { return GetExtendedDatasetInfo().GetRelations(); }
std::set<int> TDatasetImpl::GetBaseKeys() { return GetExtendedDatasetInfo().GetBaseKeys(); }
std::set<int> TDatasetImpl::GetExternalKeys() { return GetExtendedDatasetInfo().GetExternalKeys(); }

Palvoro::TItemLevelMetadata& TDatasetImpl::GetItemLevelMetadata()
{
    return GetExtendedDatasetInfo().GetItemLevelMetadata();
}

// ---------------------------------------------------------------------------------------------
// Notices and languages

void TDatasetImpl::FileDescriptionChanged()
{
    // CreateNewBlocks and SaveBlocks pass over the description unless this flag is set; telling
    // the study alone would not get it written.
    MFileDescriptionChanged = true;
    SetMetadataModified();
}

void TDatasetImpl::ExtendedDatasetInfoChanged()
{
    // May be called while LoadExtendedDatasetInfo is still constructing the object.
    // MExtendedDatasetInfo is null at that moment, so nothing here may use it.
    MExtendedDatasetInfoChanged = true;
    SetMetadataModified();
}

void TDatasetImpl::SetMetadataModified()
{
    // The study, not the dataset, keeps track of modifications. Metadata, general changes and
    // unsaved data are reported by separate calls.
    MOwner->SetMetadataModified();
}

void TDatasetImpl::SetModified()
{
    MOwner->SetModified();
}

void TDatasetImpl::SetUnsavedData()
{
    MOwner->SetUnsavedData();
}

bool TDatasetImpl::IsDefaultLanguage() const
{
    // Language settings belong to the study and are asked for anew at each call, so no copy here
    // can go stale.
    return MOwner->IsDefaultLanguage();
}

std::string TDatasetImpl::GetLanguage() const
{
    return MOwner->GetLanguage();
}

bool TDatasetImpl::UseDefaultLanguageFallback() const
{
    return MOwner->UseDefaultLanguageFallback();
}

// ---------------------------------------------------------------------------------------------
// Variables

Palvoro::TVariable& TDatasetImpl::GetVar(int ID)
{
    // Goes from ID to index to variable, loading it if needed. An unknown ID fails in GetVarIndex
    // before anything is loaded.
    return GetVarAtIndex(GetVarIndex(ID));
}

Palvoro::TVariable& TDatasetImpl::GetVarAtIndex(int Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<VarCount(), "Variable index(" + ToString(Index) + ") out of bounds.",
                      "TDatasetImpl::GetVarAtIndex");
    // After the first request the same object is returned until the dataset is destroyed, so
    // callers may keep the reference that long.
    if (!MVars[static_cast<std::size_t>(Index)])
        LoadVar(Index);
    return *MVars[static_cast<std::size_t>(Index)];
}

bool TDatasetImpl::IsVarLoaded(int Index) const
{
    // Answers false for an index out of range instead of raising an error, and does not load the
    // variable.
    return Index >= 0 && Index < VarCount() && MVars[static_cast<std::size_t>(Index)] != nullptr;
}

namespace {

// Builds a variable of one kind from its two halves: TVariableImpl for what the kinds share and
// TKindImpl for the rest. If the second constructor throws, the first half is freed by its
// unique_ptr.
template <typename TKind, typename TKindImpl>
std::unique_ptr<Palvoro::TVariable> CreateVar(TDatasetImpl* Dataset, int ID)
{
    // The common part first: it checks the name, which every kind's messages rely on.
    auto common = std::make_unique<TVariableImpl>(Dataset, ID);
    auto kind = std::make_unique<TKindImpl>(Dataset, ID);
    return std::make_unique<TKind>(std::move(kind), std::move(common));
}

// The variable, or an internal error naming how it was asked for.
template <typename TKind>
TKind& AsKind(Palvoro::TVariable& Var, const std::string& Message, const char* Function)
{
    // Casting the pointer gives null for a wrong kind; casting the reference would throw
    // std::bad_cast and lose the message with the ID or index.
    TKind* Converted = dynamic_cast<TKind*>(&Var);
    PALVORO_INVARIANT(Converted!=NULL, Message, Function);
    return *Converted;
}

} // namespace

// Creates the object for an empty slot, choosing its class by the kind byte in the record.
// GetVarAtIndex checks that the slot is empty before calling.
void TDatasetImpl::LoadVar(int Index)
{
    PALVORO_INVARIANT(Index>=0&&Index<VarCount(), "Index(" + ToString(Index) + ") out of bounds.", "TDatasetImpl::LoadVar");
    PALVORO_INVARIANT(MVars.at(Index)==NULL, "Variable has already been loaded.", "TDatasetImpl::LoadVar");
    const int id = GetVarID(Index);
    const int kind = GetVarClass(Index);
    std::unique_ptr<Palvoro::TVariable> var;
    switch (kind) {
    case Palvoro::TVariable::NUMERIC:
        var = CreateVar<Palvoro::TNumericVar, TNumericVarImpl>(this, id);
        break;
    case Palvoro::TVariable::FIXED_STRING:
        var = CreateVar<Palvoro::TFixedStringVar, TFixedStringVarImpl>(this, id);
        break;
    case Palvoro::TVariable::DYNAMIC_STRING:
        var = CreateVar<Palvoro::TDynamicStringVar, TDynamicStringVarImpl>(this, id);
        break;
    case Palvoro::TVariable::DATE:
        var = CreateVar<Palvoro::TDateVar, TDateVarImpl>(this, id);
        break;
    // The kind comes from the file, so an unknown value is reported as an invalid file, not as an
    // internal error.
    default:
        InvalidFile("Unsupported var type(" + ToString(kind) + ").");
    }
    // Stored last: if construction throws, the slot stays empty, IsVarLoaded answers false and a
    // later request tries again.
    MVars[static_cast<std::size_t>(Index)] = std::move(var);
}

// The variable is loaded before its kind is checked, so a request for the wrong kind fails but
// leaves it loaded. The other getters by kind work the same way.
Palvoro::TNumericVar& TDatasetImpl::GetNumericVar(int ID)
{
    return AsKind<Palvoro::TNumericVar>(
        GetVar(ID), "Tried to call GetNumericVar on a non-numeric variable. ID=" + ToString(ID) + ".",
        "TDatasetImpl::GetNumericVar");
}

Palvoro::TNumericVar& TDatasetImpl::GetNumericVarAtIndex(int Index)
{
    return AsKind<Palvoro::TNumericVar>(
        GetVarAtIndex(Index), "Tried to call GetNumericVar on a non-numeric variable. Index=" + ToString(Index) + ".",
        "TDatasetImpl::GetNumericVarAtIndex");
}

Palvoro::TFixedStringVar& TDatasetImpl::GetFixedStringVar(int ID)
{
    return AsKind<Palvoro::TFixedStringVar>(
        GetVar(ID), "Tried to call GetFixedStringVar on a non-FixedString variable. ID=" + ToString(ID) + ".",
        "TDatasetImpl::GetFixedStringVar");
}

Palvoro::TFixedStringVar& TDatasetImpl::GetFixedStringVarAtIndex(int Index)
{
    return AsKind<Palvoro::TFixedStringVar>(
        GetVarAtIndex(Index),
        "Tried to call GetFixedStringVar on a non-FixedString variable. Index=" + ToString(Index) + ".",
        "TDatasetImpl::GetFixedStringVarAtIndex");
}

Palvoro::TDynamicStringVar& TDatasetImpl::GetDynamicStringVar(int ID)
{
    return AsKind<Palvoro::TDynamicStringVar>(
        GetVar(ID), "Tried to call GetDynamicStringVar on a non-DynamicString variable. ID=" + ToString(ID) + ".",
        "TDatasetImpl::GetDynamicStringVar");
}

Palvoro::TDynamicStringVar& TDatasetImpl::GetDynamicStringVarAtIndex(int Index)
{
    return AsKind<Palvoro::TDynamicStringVar>(
        GetVarAtIndex(Index),
        "Tried to call GetDynamicStringVar on a non-DynamicString variable. Index=" + ToString(Index) + ".",
        "TDatasetImpl::GetDynamicStringVarAtIndex");
}

Palvoro::TDateVar& TDatasetImpl::GetDateVar(int ID)
{
    return AsKind<Palvoro::TDateVar>(
        GetVar(ID), "Tried to call GetDateVar on a non-Date variable. ID=" + ToString(ID) + ".",
        "TDatasetImpl::GetDateVar");
}

Palvoro::TDateVar& TDatasetImpl::GetDateVarAtIndex(int Index)
{
    return AsKind<Palvoro::TDateVar>(
        GetVarAtIndex(Index), "Tried to call GetDateVar on a non-Date variable. Index=" + ToString(Index) + ".",
        "TDatasetImpl::GetDateVarAtIndex");
}

// ---------------------------------------------------------------------------------------------
// Saving

void TDatasetImpl::SetFileDescriptionElement(std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(!IsReadOnly(), "Cannot modify a read-only dataset.", "TDatasetImpl::SetFileDescriptionElement");
    // Built before the present description is given up, so if the constructor throws, that one
    // stays in place.
    auto impl = std::make_unique<TFileDescriptionImpl>(this, std::move(Element));
    // Destroys the previous object: references obtained earlier from GetFileDescription are
    // invalid from here on.
    MFileDescription = std::make_unique<Palvoro::TFileDescription>(std::move(impl));
    // Needed although the object is new, since saving looks at the flag. MFileDescriptionID is
    // kept, so the new content goes into the existing block if there is one.
    FileDescriptionChanged();
}

void TDatasetImpl::SetExtendedDatasetInfoElement(std::unique_ptr<XML::TElement> Element)
{
    PALVORO_INVARIANT(!IsReadOnly(), "Cannot modify a read-only dataset.",
                      "TDatasetImpl::SetExtendedDatasetInfoElement");
    // Replaces the information without loading what is stored. References obtained earlier from
    // GetExtendedDatasetInfo or through it end here.
    MExtendedDatasetInfo = std::make_unique<TExtendedDatasetInfo>(this, std::move(Element));
    ExtendedDatasetInfoChanged();
}

// Releases the buffers of the loaded variables. Dynamic strings may have to write changes first,
// so their drop can fail; the loop then stops, with the variables before that one already dropped.
// With SkipDynamicStrings set, the result is true.
bool TDatasetImpl::DropVarBuffers(bool SkipDynamicStrings)
{
    for (std::size_t i = 0; i < MVars.size(); ++i) {
        Palvoro::TVariable* var = MVars[i].get();
        if (!var)
            continue;
        if (auto* numeric = dynamic_cast<Palvoro::TNumericVar*>(var))
            numeric->GetKindImpl()->DropBuffer();
        else if (auto* fixed = dynamic_cast<Palvoro::TFixedStringVar*>(var))
            fixed->GetKindImpl()->DropBuffer();
        else if (auto* date = dynamic_cast<Palvoro::TDateVar*>(var))
            date->GetKindImpl()->DropBuffer();
        else if (auto* dynamic = dynamic_cast<Palvoro::TDynamicStringVar*>(var)) {
            if (!SkipDynamicStrings && !dynamic->GetKindImpl()->DropBuffer())
                return false;
        }
    }
    return true;
}

// One owned part inside the study's update: erase its block when it has nothing to store,
// else give it a block of the size of its compressed element.
bool TDatasetImpl::ReserveOwnedPart(XML::TElement* Element, int& ID, int& NewID, std::string& Data)
{
    // ID keeps naming the stored block until WriteOwnedPart has recorded the new one, so the two
    // can differ between the two steps of saving.
    NewID = ID;
    if (!Element) {
        // Empty data tells WriteOwnedPart that there are no bytes to write.
        Data.clear();
        if (NewID > 0) {
            MOwner->EraseDataBlock(NewID);
            // The 0 later goes into the dataset's entry, where an ID of 0 or less means "no
            // block".
            NewID = 0;
        }
        return true;
    }
    // Compressed now because the block's size must be known; the bytes are kept so that SaveBlocks
    // writes exactly what was measured.
    Data = CompressElement(Element);
    // Block sizes are signed 32-bit numbers, so a larger element cannot be stored and the
    // reservation fails.
    if (Data.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    const auto size = static_cast<std::int32_t>(Data.size());
    // An existing block keeps its ID and merely changes size, so the dataset's entry need not be
    // touched later.
    if (NewID > 0)
        return MOwner->ChangeBlockSize(NewID, size);
    NewID = MOwner->InsertDataBlock(size);
    // IDs start at 1; anything lower means that no block could be inserted.
    return NewID >= 1;
}

bool TDatasetImpl::CreateNewBlocks()
{
    Tracker::TTracker trace("TDatasetImpl::CreateNewBlocks", PALVORO_FILE, __LINE__);
    // A part that was never loaded or not changed keeps its block as it is. The same condition
    // stands in SaveBlocks, so what is reserved here is what gets written there.
    if (MFileDescription && MFileDescriptionChanged &&
        !ReserveOwnedPart(MFileDescription->GetImpl()->GetElement(), MFileDescriptionID, MNewFileDescriptionID,
                          MFileDescriptionData))
        return false;
    if (MExtendedDatasetInfo && MExtendedDatasetInfoChanged &&
        !ReserveOwnedPart(MExtendedDatasetInfo->GetElement(), MExtendedDatasetInfoID, MNewExtendedDatasetInfoID,
                          MExtendedDatasetInfoData))
        return false;
    // Variables that were never loaded cannot have changes, so saving does not load them.
    for (const auto& var : MVars) {
        if (!var)
            continue;
        // Reserves for the part common to all kinds; the part specific to the kind follows. The
        // first failure ends the method, and blocks reserved up to then are not given back here.
        if (!var->GetImpl()->CreateNewBlocks())
            return false;
        bool reserved = true;
        if (auto* numeric = dynamic_cast<Palvoro::TNumericVar*>(var.get()))
            reserved = numeric->GetKindImpl()->CreateNewBlocks();
        else if (auto* fixed = dynamic_cast<Palvoro::TFixedStringVar*>(var.get()))
            reserved = fixed->GetKindImpl()->CreateNewBlocks();
        else if (auto* dynamic = dynamic_cast<Palvoro::TDynamicStringVar*>(var.get()))
            reserved = dynamic->GetKindImpl()->CreateNewBlocks();
        else if (auto* date = dynamic_cast<Palvoro::TDateVar*>(var.get()))
            reserved = date->GetKindImpl()->CreateNewBlocks();
        if (!reserved)
            return false;
    }
    return true;
}

// One owned part after the update: its bytes into its block, and a new block identifier into
// the dataset's entry, written back at once.
void TDatasetImpl::WriteOwnedPart(int& ID, int NewID, std::string& Data, std::int32_t EntryOffset)
{
    if (!Data.empty()) {
        // The position is looked up now, when the reservations are done, instead of being
        // remembered from the time the block was reserved.
        const FileUtils::TBlockInfo block = MOwner->GetBlock(NewID);
        if (!MOwner->GetFile().Write(block.GetPositionInFile(), Data))
            OutOfDiskSpace();
    }
    // The entry is written after the content, so it does not name a block before that has been
    // filled. With ID 0 and a new block 57, the entry receives 57 and ID becomes 57; with 57 on
    // both sides the entry is left alone.
    if (NewID != ID) {
        MOwner->GetDatasetIndexBuffer(MIndex).Write_uint32(EntryOffset, static_cast<std::uint32_t>(NewID));
        MOwner->SaveDatasetIndexBuffer(MIndex);
        ID = NewID;
    }
    // The compressed copy has served its purpose once it is in the file.
    Data.clear();
}

void TDatasetImpl::SaveBlocks()
{
    Tracker::TTracker trace("TDatasetImpl::SaveBlocks", PALVORO_FILE, __LINE__);
    using namespace StudyFormat;
    // Relies on CreateNewBlocks having run with the same flags. A change made between the two
    // steps would be written from old data, or to a block that was not reserved for it.
    if (MFileDescription && MFileDescriptionChanged) {
        WriteOwnedPart(MFileDescriptionID, MNewFileDescriptionID, MFileDescriptionData, FileDescriptionIDOffset);
        // Cleared after the write: if that raises an error, the part still counts as changed.
        MFileDescriptionChanged = false;
    }
    if (MExtendedDatasetInfo && MExtendedDatasetInfoChanged) {
        WriteOwnedPart(MExtendedDatasetInfoID, MNewExtendedDatasetInfoID, MExtendedDatasetInfoData,
                       ExtendedDatasetInfoIDOffset);
        MExtendedDatasetInfoChanged = false;
    }
    for (const auto& var : MVars) {
        if (!var)
            continue;
        // Common part first, then the part of the kind, in the order used for reserving.
        var->GetImpl()->SaveBlocks();
        if (auto* numeric = dynamic_cast<Palvoro::TNumericVar*>(var.get()))
            numeric->GetKindImpl()->SaveBlocks();
        else if (auto* fixed = dynamic_cast<Palvoro::TFixedStringVar*>(var.get()))
            fixed->GetKindImpl()->SaveBlocks();
        else if (auto* date = dynamic_cast<Palvoro::TDateVar*>(var.get()))
            date->GetKindImpl()->SaveBlocks();
        else if (auto* dynamic = dynamic_cast<Palvoro::TDynamicStringVar*>(var.get())) {
            dynamic->GetKindImpl()->SaveBlocks();
            // Its changes were written just now: the drop writes nothing and cannot fail.
            dynamic->GetKindImpl()->DropBuffer();
        }
    }
}

} // namespace PalvoroImpl
