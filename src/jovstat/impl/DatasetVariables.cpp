// The dataset object's variables and cases: adding, finding and building variables, and the
// data columns that follow the case count and capacity.
#include <algorithm>

#include "core/Assert.h"
#include "core/ToString.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/AddressTable.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExceptionUtils.h"
#include "jovstat/impl/ExtendedDatasetInfo.h"
#include "jovstat/impl/ItemLevelMetadataImpl.h"
#include "jovstat/impl/VarGroupsImpl.h"
#include "jovstat/impl/DateVarImpl.h"
#include "jovstat/impl/DynamicStringVarImpl.h"
#include "jovstat/impl/FixedStringVarImpl.h"
#include "jovstat/impl/MeasureVarImpl.h"
#include "jovstat/impl/NumericVarImpl.h"
#include "jovstat/impl/VariableImpl.h"

using FileUtils::TDataBuffer;
using TypeConversion::ToString;

namespace JovstatImpl {

// ---------------------------------------------------------------------------------------------
// Adding variables

bool TDatasetImpl::AddVariables(const std::vector<Jovstat::TNewVarInfo>& List, bool Fill)
{
    // An empty list succeeds even on a read-only dataset, because this test comes before the
    // read-only check.
    if (List.empty())
        return true;
    CheckNotReadOnly();
    if (!MNameIndexBuilt)
        BuildVarNameIndex();
    // The names of this list count as taken too: two new variables never share a name.
    std::set<std::string> listNames;
    // The whole list is checked before anything is written, so one bad name refuses all the new
    // variables together. Entries without a name are passed over here and get a generated one
    // further down.
    for (const Jovstat::TNewVarInfo& info : List) {
        if (info.Name.empty())
            continue;
        CheckVarName(info.Name);
        // Names are compared in upper case, so "Age" clashes with a stored "AGE" and also with an
        // "age" earlier in the same list, where the insert into listNames reports that nothing was
        // added.
        if (ContainsVariable(info.Name) || !listNames.insert(UpperCase(info.Name)).second)
            InvalidOp("Already contains a variable named '" + info.Name + "'.");
    }
    for (const Jovstat::TNewVarInfo& info : List)
        if (info.Type == Jovstat::TNewVarInfo::FIXEDSTRING)
            PALVORO_ASSERT(info.FixedStringLength >= 1 && info.FixedStringLength <= 255);

    // The index block holds one record of MRecordSize for each variable, old and new. The product
    // is taken in 64 bits because the block functions below receive it as a 32-bit size.
    const std::int64_t newSize = std::int64_t(MVariableIndices.size() + List.size()) * MRecordSize;
    if (newSize > INT32_MAX)
        return false;
    // These three run parallel to List: entry k describes List[k]. They are filled before
    // BeginUpdate, so a column that is too large can be refused with no update to cancel.
    std::vector<std::int32_t> classes, bases;
    std::vector<std::int64_t> columns;
    for (const Jovstat::TNewVarInfo& info : List) {
        std::int32_t base = 0;
        classes.push_back(ChooseVarClass(info, base));
        bases.push_back(base);
        // Columns are sized for the case capacity, not the case count, so that InsertCases can
        // later add cases up to the capacity without resizing a block.
        columns.push_back(ColumnSize(classes.back(), info.FixedStringLength, MCaseCapacity));
        // The address table keeps sizes in 32 bits.
        if (columns.back() > 0xFFFFFFFFLL)
            return false;
    }
    const std::int32_t status = MStatus;
    BeginUpdate();
    // The block ID stays in a local until CommitUpdate has run. A cancelled update therefore
    // leaves MVariableIndicesID as it was.
    std::int32_t indicesID = MVariableIndicesID;
    // An ID below 1 means that there is no index block yet, so one is inserted. Otherwise the
    // existing block is resized to take the old and new records together.
    if (indicesID < 1) {
        indicesID = InsertDataBlock(static_cast<std::int32_t>(newSize));
        if (indicesID < 1) {
            CancelUpdate();
            return false;
        }
    } else if (!ChangeBlockSize(indicesID, static_cast<std::int32_t>(newSize))) {
        CancelUpdate();
        return false;
    }
    // With a capacity of 0 the IDs stay 0, which marks a variable without a column.
    // SetCaseCapacity looks for that 0 and creates the column when the capacity first rises.
    std::vector<std::int32_t> dataIDs(List.size(), 0);
    if (MCaseCapacity > 0) {
        if (!InsertDataBlocks(indicesID, columns, dataIDs)) {
            CancelUpdate();
            return false;
        }
    }
    CommitUpdate();
    MVariableIndicesID = indicesID;

    // Starting from all the given names keeps a generated name from taking one that comes later in
    // the list. With no variables yet and the list {"", "V1"}, the first entry skips V1 and
    // becomes V2.
    std::set<std::string> taken = listNames;
    for (std::size_t k = 0; k < List.size(); ++k) {
        const Jovstat::TNewVarInfo& info = List[k];
        const auto index = static_cast<std::int32_t>(MVariableIndices.size());
        auto record = std::make_unique<TDataBuffer>(MRecordSize);
        // The name index isn't updated inside this loop, so names generated in earlier rounds are
        // known only through taken.
        const std::string name = info.Name.empty() ? NewVariableName(index, taken) : info.Name;
        taken.insert(UpperCase(name));
        const std::int32_t varClass = classes[k];
        record->Write_uint8(Record::Class, varClass);
        record->Write_int32(Record::Base, bases[k]);
        record->Write_uint8(Record::MeasureLevel, 1);
        record->Write_uint32(Record::DataBlock, dataIDs[k]);
        record->WriteCStr(Record::Name, Record::NameSize, name);
        record->Write_uint32(Record::FixedRecord, SysMissInt);
        record->Write_uint32(Record::FixedPosition, SysMissInt);
        record->Write_uint32(Record::FixedWidth, SysMissInt);
        // This range test relies on the numeric classes being numbered without a gap from HalfByte
        // to Double.
        if (varClass >= VarClass::HalfByte && varClass <= VarClass::Double) {
            // The missing values are three doubles side by side, hence the steps of 8 bytes. Range
            // and missing values all start as the system-missing value, meaning that none is set.
            for (std::int32_t offset : {Record::Min, Record::Max, Record::Missing, Record::Missing + 8, Record::Missing + 16})
                record->Write_float8(offset, SysMiss());
            record->Write_uint8(Record::Decimals, 255);
        } else if (varClass == VarClass::FixedString) {
            // The length is kept in one byte, which the assertion on 1 to 255 above makes
            // sufficient.
            record->Write_uint8(Record::StringLength, info.FixedStringLength);
            record->Write_uint8(Record::PlainText, 1);
        } else if (varClass == VarClass::Date) {
            WriteDateValue(*record, Record::Min, Utils::TDate());
            WriteDateValue(*record, Record::Max, Utils::TDate());
        }
        // A record and an empty object slot are added together, because both vectors are addressed
        // by the same variable index. The object itself is built by LoadVar on first use.
        MVariableIndices.push_back(std::move(record));
        MVariables.emplace_back();
    }
    SaveVarIndexBuffers();
    MHeader->Write_uint32(Header::VarCount, static_cast<std::int64_t>(MVariableIndices.size()));
    MHeader->Write_uint32(Header::VariableIndices, MVariableIndicesID);
    WriteHeader();
    // The index is rebuilt before the cases are filled, and from here on the new variables can be
    // found by name.
    BuildVarNameIndex();
    // Cases that already exist need a value in the new columns. Without Fill the other columns
    // keep whatever their blocks contain, but dynamic strings are cleared in any case, since
    // leftover bytes would otherwise count as entries for texts.
    if (MCaseCount > 0) {
        const auto first = static_cast<std::int32_t>(MVariableIndices.size() - List.size());
        for (std::int32_t index = first; index < GetVariableCount(); ++index)
            if (Fill || VarClassOf(index) == VarClass::DynamicString)
                InitVariableCases(index, 0, MCaseCount);
    }
    // The status held on entry is put back first, and only then does MarkModified at the end
    // record the change.
    SetStatus(status);
    // New variables show counts only: no spread, and no range unless they are dates.
    const auto end = static_cast<std::int32_t>(MVariableIndices.size());
    for (auto index = static_cast<std::int32_t>(end - List.size()); index < end; ++index) {
        Jovstat::TVariable& variable = GetVariable(index);
        Jovstat::TStatisticsOptions& options = variable.GetStatisticsOptions();
        if (variable.GetType() != Jovstat::TVariable::DATE) {
            options.SetMin(false);
            options.SetMax(false);
        }
        options.SetMean(false);
        options.SetMeanWeighted(false);
        options.SetStdDev(false);
        options.SetStdDevWeighted(false);
    }
    MarkModified();
    return true;
}

// Refuses a name that a stored or a virtual variable already has, since ContainsVariable looks at
// both. An empty name is a programming error and ends in the assertion.
void TDatasetImpl::CheckVirtualName(const std::string& Name)
{
    PALVORO_ASSERT(!Name.empty());
    if (ContainsVariable(Name))
        InvalidOp("Already contains a variable named '" + Name + "'.");
}

// Takes ownership of the variable and keeps it under its upper-case name. It gets no record, index
// or data column and nothing is written to the file, so there is no read-only check here.
void TDatasetImpl::AddVirtualVariable(const std::string& Name, std::unique_ptr<Jovstat::TVariable> Variable)
{
    CheckVirtualName(Name);
    MVirtualVariables[UpperCase(Name)] = std::move(Variable);
}

bool TDatasetImpl::ContainsVirtualVariable(const std::string& Name) const
{
    return MVirtualVariables.count(UpperCase(Name)) != 0;
}

// ---------------------------------------------------------------------------------------------
// Lookup

bool TDatasetImpl::ContainsVariable(const std::string& Name)
{
    // Virtual variables are tried first, which can save building the name index. That index is
    // built on demand, which is why this method can't be const.
    if (ContainsVirtualVariable(Name))
        return true;
    if (!MNameIndexBuilt)
        BuildVarNameIndex();
    return MNameIndex.count(UpperCase(Name)) != 0;
}

// Finds stored variables only. A virtual variable has no index, so its name is refused here even
// though ContainsVariable returns true for it.
std::int32_t TDatasetImpl::GetVariableIndex(const std::string& Name)
{
    if (!MNameIndexBuilt)
        BuildVarNameIndex();
    const auto found = MNameIndex.find(UpperCase(Name));
    if (found == MNameIndex.end())
        InvalidOp("Variable '" + Name + "' doesn't exist.");
    return found->second;
}

void TDatasetImpl::CheckVariableIndex(std::int32_t Index) const
{
    if (Index < 0 || Index >= GetVariableCount())
        InvalidOp("Variable index(" + ToString(Index) + ") out of bounds.");
}

// Builds the object on first access and keeps it. The slots own their objects through pointers, so
// a returned reference stays valid when AddVariables lengthens the vector, but not after
// DropVariables.
Jovstat::TVariable& TDatasetImpl::GetVariable(std::int32_t Index)
{
    CheckVariableIndex(Index);
    if (!MVariables[static_cast<std::size_t>(Index)])
        LoadVar(Index);
    return *MVariables[static_cast<std::size_t>(Index)];
}

// A virtual variable is found before the stored ones are searched. The typed getters that take a
// name come through here and so reach virtual variables too, while those that take an index do
// not.
Jovstat::TVariable& TDatasetImpl::GetVariable(const std::string& Name)
{
    const auto found = MVirtualVariables.find(UpperCase(Name));
    if (found != MVirtualVariables.end())
        return *found->second;
    return GetVariable(GetVariableIndex(Name));
}

namespace {

// For callers that have already compared GetType(). A failing cast then means that the type and
// the class of the object disagree, which is an internal error and not a wrong call, hence the
// assertion.
template <typename T>
T& Converted(Jovstat::TVariable& Variable)
{
    T* converted = dynamic_cast<T*>(&Variable);
    PALVORO_ASSERT(converted != nullptr);
    return *converted;
}

} // namespace

Jovstat::TNumericVariable& TDatasetImpl::GetNumericVariable(std::int32_t Index)
{
    // The cast itself is the test here, so a class derived from TNumericVariable passes as well.
    // The getters for the other kinds compare GetType() first.
    auto* numeric = dynamic_cast<Jovstat::TNumericVariable*>(&GetVariable(Index));
    if (!numeric)
        InvalidOp("Tried to call GetNumericVariable on a non-numeric variable. Index=" + ToString(Index) + ".");
    return *numeric;
}

Jovstat::TNumericVariable& TDatasetImpl::GetNumericVariable(const std::string& Name)
{
    auto* numeric = dynamic_cast<Jovstat::TNumericVariable*>(&GetVariable(Name));
    if (!numeric)
        InvalidOp("Tried to call GetNumericVariable on a non-numeric variable. Name=" + Name + ".");
    return *numeric;
}

Jovstat::TFixedStringVariable& TDatasetImpl::GetFixedStringVariable(std::int32_t Index)
{
    Jovstat::TVariable& variable = GetVariable(Index);
    if (variable.GetType() != Jovstat::TVariable::FIXEDSTRING)
        InvalidOp("Trying to call GetFixedStringVariable on a non-FixedString variable. Index=" + ToString(Index) + ".");
    return Converted<Jovstat::TFixedStringVariable>(variable);
}

Jovstat::TFixedStringVariable& TDatasetImpl::GetFixedStringVariable(const std::string& Name)
{
    Jovstat::TVariable& variable = GetVariable(Name);
    if (variable.GetType() != Jovstat::TVariable::FIXEDSTRING)
        InvalidOp("Trying to call GetFixedStringVariable on a non-FixedString variable. Name=" + Name + ".");
    return Converted<Jovstat::TFixedStringVariable>(variable);
}

Jovstat::TDynamicStringVariable& TDatasetImpl::GetDynamicStringVariable(std::int32_t Index)
{
    Jovstat::TVariable& variable = GetVariable(Index);
    if (variable.GetType() != Jovstat::TVariable::DYNAMICSTRING)
        InvalidOp("Trying to call GetDynamicStringVariable on a non-String variable. Index=" + ToString(Index) + ".");
    return Converted<Jovstat::TDynamicStringVariable>(variable);
}

Jovstat::TDynamicStringVariable& TDatasetImpl::GetDynamicStringVariable(const std::string& Name)
{
    Jovstat::TVariable& variable = GetVariable(Name);
    if (variable.GetType() != Jovstat::TVariable::DYNAMICSTRING)
        InvalidOp("Trying to call GetDynamicStringVariable on a non-String variable. Name=" + Name + ".");
    return Converted<Jovstat::TDynamicStringVariable>(variable);
}

Jovstat::TDateVariable& TDatasetImpl::GetDateVariable(std::int32_t Index)
{
    Jovstat::TVariable& variable = GetVariable(Index);
    if (variable.GetType() != Jovstat::TVariable::DATE)
        InvalidOp("Trying to call GetDateVariable on a non-Date variable. Index=" + ToString(Index) + ".");
    return Converted<Jovstat::TDateVariable>(variable);
}

Jovstat::TDateVariable& TDatasetImpl::GetDateVariable(const std::string& Name)
{
    Jovstat::TVariable& variable = GetVariable(Name);
    if (variable.GetType() != Jovstat::TVariable::DATE)
        InvalidOp("Trying to call GetDateVariable on a non-Date variable. Name=" + Name + ".");
    return Converted<Jovstat::TDateVariable>(variable);
}

// Reads the class from the record, so asking for it doesn't load the variable object.
std::int32_t TDatasetImpl::VarClassOf(std::int32_t Index) const
{
    return GetVarIndexBuffer(Index).Read_uint8(Record::Class);
}

// Builds the object that fits the class in the record. The slot must still be empty, because
// replacing an object would leave earlier references to it dangling.
void TDatasetImpl::LoadVar(std::int32_t Index)
{
    PALVORO_ASSERT(MVariables.at(static_cast<std::size_t>(Index)) == nullptr);
    const TDataBuffer& record = GetVarIndexBuffer(Index);
    // A nonzero group with role 0 marks the documentation variable of a cube group, as
    // BuildMeasureVariables reads it. Its numeric part is created as read-only.
    const bool readOnly = record.Read_uint32(Record::CubeGroup) != 0 && record.Read_uint8(Record::CubeRole) == 0;
    const std::int32_t varClass = record.Read_uint8(Record::Class);
    auto common = std::make_unique<TVariableImpl>(this, Index, false);
    std::unique_ptr<Jovstat::TVariable> variable;
    if (varClass <= VarClass::Double) {
        auto kind = std::make_unique<TNumericVariableImpl>(this, Index, readOnly);
        // release() passes both parts to the new variable as raw pointers. The same pattern is
        // used for each kind below.
        variable = std::make_unique<Jovstat::TNumericVariable>(kind.release(), common.release());
    } else if (varClass == VarClass::FixedString) {
        auto kind = std::make_unique<TFixedStringVariableImpl>(this, Index);
        variable = std::make_unique<Jovstat::TFixedStringVariable>(kind.release(), common.release());
    } else if (varClass == VarClass::DynamicString) {
        auto kind = std::make_unique<TDynamicStringVariableImpl>(this, Index);
        variable = std::make_unique<Jovstat::TDynamicStringVariable>(kind.release(), common.release());
    } else {
        // This branch takes every class not matched above, so a new class needs its own branch
        // before it or it would be loaded as a date.
        auto kind = std::make_unique<TDateVariableImpl>(this, Index);
        variable = std::make_unique<Jovstat::TDateVariable>(kind.release(), common.release());
    }
    MVariables[static_cast<std::size_t>(Index)] = std::move(variable);
}

// Rebuilds the map from upper-case names to indices out of the records. emplace keeps the first
// entry, so if two records had names equal but for case, at 2 and 5, the name would lead to 2.
void TDatasetImpl::BuildVarNameIndex()
{
    MNameIndex.clear();
    for (std::int32_t i = 0; i < GetVariableCount(); ++i)
        MNameIndex.emplace(UpperCase(GetVarIndexBuffer(i).ReadCStr(Record::Name, Record::NameSize)), i);
    MNameIndexBuilt = true;
}

// ---------------------------------------------------------------------------------------------
// Cube groups

std::int32_t TDatasetImpl::GetMeasureVariableCount()
{
    if (!MMeasureVariablesBuilt)
        BuildMeasureVariables();
    return static_cast<std::int32_t>(MMeasureVariables.size());
}

Jovstat::TMeasureVariable& TDatasetImpl::GetMeasureVariable(std::int32_t Index)
{
    if (!MMeasureVariablesBuilt)
        BuildMeasureVariables();
    if (Index < 0 || Index >= static_cast<std::int32_t>(MMeasureVariables.size()))
        InvalidOp("Measure variable index(" + ToString(Index) + ") out of bounds.");
    return *MMeasureVariables[static_cast<std::size_t>(Index)];
}

// Makes one measure variable for each data variable of a cube group. If group 1 has its
// documentation variable at index 3 and data variables at 1 and 5, its list is {3, 1, 5} and the
// pairs (3, 1) and (3, 5) result. The map orders the measures by group ID, not by the position of
// their variables.
void TDatasetImpl::BuildMeasureVariables()
{
    // A list left by a failed build goes first: every build starts from nothing.
    MMeasureVariables.clear();
    std::map<std::int64_t, std::vector<std::int32_t>> groups;
    // The first pass collects only documentation variables, so each one lands at position 0 of its
    // list. A data variable may stand before it in the dataset, which is why the data variables
    // need a second pass.
    for (std::int32_t i = 0; i < GetVariableCount(); ++i) {
        const TDataBuffer& record = GetVarIndexBuffer(i);
        const std::int64_t group = record.Read_int32(Record::CubeGroup);
        if (group > 0 && record.Read_uint8(Record::CubeRole) == 0) {
            // operator[] creates an empty list for a new group. A list that isn't empty means a
            // second documentation variable with the same group ID.
            if (!groups[group].empty())
                InvalidOp("Duplicating cube groups. GroupID=" + ToString(group) + ".");
            groups[group].push_back(i);
        }
    }
    for (std::int32_t i = 0; i < GetVariableCount(); ++i) {
        const TDataBuffer& record = GetVarIndexBuffer(i);
        const std::int64_t group = record.Read_int32(Record::CubeGroup);
        if (group > 0 && record.Read_uint8(Record::CubeRole) != 0) {
            const auto found = groups.find(group);
            if (found == groups.end())
                InvalidOp("There is no documentation variable for this cube group. GroupID=" + ToString(group) + ".");
            found->second.push_back(i);
        }
    }
    std::vector<std::unique_ptr<Jovstat::TMeasureVariable>> built;
    for (const auto& [group, list] : groups) {
        // Position 0 is the documentation variable, so a shorter list has no data variable to pair
        // it with.
        if (list.size() < 2)
            InvalidOp("There is no data variables for this cube group. GroupID=" + ToString(group) + ".");
        for (std::size_t k = 1; k < list.size(); ++k) {
            const std::int32_t documentation = list[0];
            // Only numeric variables have measures.
            if (VarClassOf(documentation) > VarClass::Double || VarClassOf(list[k]) > VarClass::Double)
                InvalidFile("Cube group " + ToString(group) + " of the dataset " + QuotedName() +
                            " holds a variable that is not numeric.");
            // The first measure of a group takes the name of the documentation variable and later
            // ones that of their data variable. In the example above, the measures are named after
            // variables 3 and 5.
            const std::string name = GetVariable(k == 1 ? documentation : list[k]).GetName();
            auto common = std::make_unique<TVariableImpl>(this, documentation, false);
            // The read-only flag is off here, whereas LoadVar turns it on for the same
            // documentation variable when it is loaded as an ordinary one.
            auto numeric = std::make_unique<TNumericVariableImpl>(this, documentation, false);
            auto measure = std::make_unique<TMeasureVariableImpl>(this, documentation, list[k], name);
            built.push_back(std::make_unique<Jovstat::TMeasureVariable>(measure.release(), numeric.release(),
                                                                        common.release()));
        }
    }
    // The list is handed over only when every group has passed. After a refusal the flag stays
    // false, and the next request builds again.
    MMeasureVariables = std::move(built);
    MMeasureVariablesBuilt = true;
}

void TDatasetImpl::DropMeasureVariables()
{
    // List and flag are reset together. With the flag left at true, the getters would go on with
    // an empty list.
    MMeasureVariables.clear();
    MMeasureVariablesBuilt = false;
}

void TDatasetImpl::DropVariables()
{
    DropMeasureVariables();
    MVariables.clear();
    MVariableIndices.clear();
}

// Tries "V" with the one-based position, then counts up until the name is free both in the dataset
// and in Taken. For N = 4 with V5 in use the result is V6. Taken must hold upper-case names.
std::string TDatasetImpl::NewVariableName(std::int32_t N, const std::set<std::string>& Taken)
{
    std::int64_t k = std::int64_t(N) + 1;
    std::string name = "V" + ToString(k);
    while (ContainsVariable(name) || Taken.count(UpperCase(name)))
        name = "V" + ToString(++k);
    return name;
}

// Carries a new name into the places that refer to a variable by name. The record of the variable
// isn't written here.
void TDatasetImpl::RenameVariable(const std::string& OldName, const std::string& NewName)
{
    // Loaded while the old name still stands: their readers check the names they hold.
    GetVarGroups();
    GetExtendedDatasetInfo();
    // An index that isn't built yet needs no change, because BuildVarNameIndex will read the names
    // from the records.
    if (MNameIndexBuilt) {
        const auto found = MNameIndex.find(UpperCase(OldName));
        if (found == MNameIndex.end())
            InvalidOp("Variable '" + OldName + "' doesn't exist.");
        const std::int32_t index = found->second;
        MNameIndex.erase(found);
        if (MNameIndex.count(UpperCase(NewName)))
            InvalidOp("Variable '" + NewName + "' already exist.");
        MNameIndex.emplace(UpperCase(NewName), index);
    }
    GetVarGroups().GetImpl()->RenameVariable(OldName, NewName);
    // Plausible value groups, jackknife, cell notes and the default map variable.
    GetExtendedDatasetInfo().RenameVariable(OldName, NewName);
    // The cell-marking names kept by each cube group's documentation variable.
    const std::string old = UpperCase(OldName);
    for (std::int32_t m = 0; m < GetMeasureVariableCount(); ++m) {
        Jovstat::TMeasureVariable& measure = GetMeasureVariable(m);
        if (UpperCase(measure.GetCellMarkingDocVar()) == old)
            measure.SetCellMarkingDocVar(NewName);
        if (UpperCase(measure.GetCellMarkingDataVar()) == old)
            measure.SetCellMarkingDataVar(NewName);
    }
}

// ---------------------------------------------------------------------------------------------
// Cases

void TDatasetImpl::CheckCaseIndex(std::int32_t Index) const
{
    if (Index < 0 || Index >= MCaseCount)
        InvalidOp("Case index(" + ToString(Index) + ") out of bounds.");
}

// Opens a gap of Count cases before case At, or appends them when At equals the case count. Misuse
// is reported through InvalidOp, while false means that the total is too large or that buffers or
// capacity could not be dealt with.
bool TDatasetImpl::InsertCases(std::int32_t At, std::int32_t Count, bool Init)
{
    CheckNotReadOnly();
    // At may equal MCaseCount, unlike in CheckCaseIndex, since that is the position for appending.
    if (At < 0 || At > MCaseCount)
        InvalidOp("Case index(" + ToString(At) + ") out of bounds.");
    if (IsUpdating())
        InvalidOp("Cannot add or insert cases when in update mode.");
    // Every variable is checked before anything changes. MoveCases refuses such a variable as
    // well, but by then the case count would be raised and earlier columns already moved.
    for (std::int32_t i = 0; i < GetVariableCount(); ++i)
        if (CodeToDataMode(GetVarIndexBuffer(i).Read_uint8(Record::DataMode)) != 0)
            InvalidOp("Cannot modify data because one or more of the variables isn't in entry mode.");
    PALVORO_ASSERT(Count >= 0);
    const std::int64_t total = std::int64_t(MCaseCount) + Count;
    if (total > INT32_MAX)
        return false;
    // Enough capacity means that the columns are already long enough and only the buffers have to
    // go. Otherwise SetCaseCapacity drops the buffers itself and enlarges the columns to exactly
    // the new total.
    if (MCaseCapacity >= total) {
        if (!DropVarBuffers(false))
            return false;
    } else if (!SetCaseCapacity(static_cast<std::int32_t>(total))) {
        return false;
    }
    const std::int32_t status = MStatus;
    // While the status is Updating, DropVarBuffers leaves it alone, so its call inside MoveCases
    // can't mark the file as saved halfway through.
    SetStatus(Status::Updating);
    const std::int32_t before = MCaseCount;
    // The count must rise before MoveCases, which checks its target against it. Inserting 3 cases
    // at 4 into 10 moves 6 cases from 4 to 7, and these end at 13, beyond the old count.
    MCaseCount = static_cast<std::int32_t>(total);
    MHeader->Write_uint32(Header::CaseCount, MCaseCount);
    WriteHeader();
    if (At < before)
        MoveCases(At, At + Count, before - At);
    for (std::int32_t i = 0; i < GetVariableCount(); ++i) {
        // The gap still holds the old bytes, since moving copies them and clears nothing. Without
        // Init the other classes keep them, but dynamic strings are reset, or two cases would
        // carry the same entry.
        if (Init || VarClassOf(i) == VarClass::DynamicString)
            InitVariableCases(i, At, Count);
    }
    SetStatus(status);
    MarkModified();
    return true;
}

// Resizes the data columns to hold Capacity cases. Shrinking is allowed down to the case count, so
// a capacity of 0 is possible only without cases.
bool TDatasetImpl::SetCaseCapacity(std::int32_t Capacity)
{
    CheckNotReadOnly();
    if (IsUpdating())
        InvalidOp("Cannot set case capacity when in update mode.");
    if (Capacity < MCaseCount)
        InvalidOp("Case capacity is less than case count.");
    if (Capacity == MCaseCapacity)
        return true;
    if (!DropVarBuffers(false))
        return false;
    const std::int32_t status = MStatus;
    // Without an index block there are no columns to resize, and only the number in the header
    // changes.
    if (MVariableIndicesID > 0) {
        std::vector<std::int32_t> resized, erased, needing;
        std::vector<std::int64_t> sizes, newSizes;
        for (std::int32_t i = 0; i < GetVariableCount(); ++i) {
            const TDataBuffer& record = GetVarIndexBuffer(i);
            const std::int32_t varClass = record.Read_uint8(Record::Class);
            // Variables without data, and those not in entry mode, don't have a column that
            // follows the capacity, so their blocks are left as they are.
            if (varClass == VarClass::NoData || CodeToDataMode(record.Read_uint8(Record::DataMode)) != 0)
                continue;
            const std::int64_t size = ColumnSize(varClass, record.Read_uint8(Record::StringLength), Capacity);
            if (size > 0xFFFFFFFFLL)
                return false;
            const auto id = static_cast<std::int32_t>(record.Read_uint32(Record::DataBlock));
            // Going from 100 to 200 cases resizes an existing block, going from 100 to 0 erases
            // it, and going from 0 to 100 creates one for a record whose ID is 0. resized goes
            // with sizes and needing with newSizes, entry by entry.
            if (id > 0 && Capacity > 0) {
                resized.push_back(id);
                sizes.push_back(size);
            } else if (id > 0) {
                erased.push_back(i);
            } else if (Capacity > 0) {
                needing.push_back(i);
                newSizes.push_back(size);
            }
        }
        BeginUpdate();
        EraseDeletedBlocks();
        if (!ChangeBlockSizes(resized, sizes)) {
            CancelUpdate();
            return false;
        }
        std::vector<std::int32_t> erasedIDs;
        for (std::int32_t i : erased)
            erasedIDs.push_back(static_cast<std::int32_t>(GetVarIndexBuffer(i).Read_uint32(Record::DataBlock)));
        if (!erasedIDs.empty())
            EraseDataBlocks(erasedIDs);
        std::vector<std::int32_t> newIDs;
        if (!newSizes.empty() && !InsertDataBlocks(MVariableIndicesID, newSizes, newIDs)) {
            CancelUpdate();
            return false;
        }
        CommitUpdate();
        // The records change only after the commit. If the update is cancelled, they still name
        // the blocks that they named before.
        for (std::int32_t i : erased)
            GetVarIndexBuffer(i).Write_uint32(Record::DataBlock, 0);
        for (std::size_t k = 0; k < needing.size(); ++k)
            GetVarIndexBuffer(needing[k]).Write_uint32(Record::DataBlock, newIDs[k]);
        if (!erased.empty() || !needing.empty())
            SaveVarIndexBuffers();
    }
    MCaseCapacity = Capacity;
    MHeader->Write_uint32(Header::CaseCapacity, Capacity);
    MHeader->Write_uint32(Header::VariableIndices, MVariableIndicesID);
    WriteHeader();
    SetStatus(status);
    return true;
}

// Copies Count cases from From to To in every column and leaves the source as it is, apart from
// any overlap. Both ranges must lie within the current case count.
void TDatasetImpl::MoveCases(std::int32_t From, std::int32_t To, std::int32_t Count)
{
    if (Count <= 0)
        return;
    CheckCaseIndex(From);
    CheckCaseIndex(To);
    if (MCaseCount < std::int64_t(From) + Count)
        InvalidOp("Tried to read cases beyond the end.");
    if (MCaseCount < std::int64_t(To) + Count)
        InvalidOp("Tried to write cases beyond the end.");
    // Except for half-byte columns, the copy is made directly in the file, so values buffered
    // before it would no longer match the columns.
    DropVarBuffers(false);
    for (std::int32_t i = 0; i < GetVariableCount(); ++i) {
        const TDataBuffer& record = GetVarIndexBuffer(i);
        if (CodeToDataMode(record.Read_uint8(Record::DataMode)) != 0)
            InvalidOp("Tried to copy data in a compressed variable.");
        const std::int32_t varClass = record.Read_uint8(Record::Class);
        if (varClass == VarClass::NoData)
            continue;
        // A half-byte value doesn't start on a whole byte for every case, so the byte offsets used
        // below don't work and the values go through the variable. The end of GetValues is
        // inclusive: From 4 with Count 6 reads cases 4 to 9.
        if (varClass == VarClass::HalfByte) {
            Jovstat::TNumericVariable& numeric = GetNumericVariable(i);
            std::vector<double> values;
            numeric.GetValues(From, From + Count - 1, values);
            numeric.SetValues(To, values);
            continue;
        }
        // The bytes that one case takes in the column. For a dynamic string this is its fixed-size
        // entry, so the copy moves entries and not the texts themselves.
        const std::int64_t width =
            varClass == VarClass::FixedString ? ColumnSize(varClass, record.Read_uint8(Record::StringLength), 1)
                                              : GetValueSize(varClass);
        const std::int64_t position = GetBlock(static_cast<std::int32_t>(record.Read_uint32(Record::DataBlock)))
                                          .GetPositionInFile();
        // The whole run is read before any of it is written, so overlapping ranges come out right.
        // With 8-byte values, moving 6 cases from 4 to 7 reads 48 bytes at offset 32 and writes
        // them at offset 56.
        const std::string bytes = MFile->ReadString(position + From * width, Count * width);
        if (!MFile->Write(position + To * width, bytes))
            OutOfDiskSpace();
    }
}

// Gives Count cases from At on the empty value of their class: an empty string, a zero entry, an
// empty date or system-missing. Nothing happens for a Count of 0 or less or for a variable that
// isn't in entry mode.
void TDatasetImpl::InitVariableCases(std::int32_t Index, std::int32_t At, std::int32_t Count)
{
    CheckVariableIndex(Index);
    if (Count <= 0 || CodeToDataMode(GetVarIndexBuffer(Index).Read_uint8(Record::DataMode)) != 0)
        return;
    switch (VarClassOf(Index)) {
    case VarClass::NoData: return;
    case VarClass::FixedString: {
        Jovstat::TFixedStringVariable& variable = GetFixedStringVariable(Index);
        for (std::int32_t k = 0; k < Count; ++k)
            variable.SetValue(At + k, std::string());
        variable.GetFixedStringImpl().DropBuffer();
        return;
    }
    case VarClass::DynamicString: {
        Jovstat::TDynamicStringVariable& variable = GetDynamicStringVariable(Index);
        // The buffer has to go before the entries are overwritten directly in the file, or it
        // would still hold the old ones.
        if (!variable.GetDynamicStringImpl().DropBuffer())
            OutOfDiskSpace();
        const std::int64_t position =
            GetBlock(static_cast<std::int32_t>(GetVarIndexBuffer(Index).Read_uint32(Record::DataBlock)))
                .GetPositionInFile();
        // Each case has a 4-byte entry, so 3 cases from case 10 on are 12 zero bytes at offset 40
        // of the column. The offset is computed in 64 bits because a column can exceed the 32-bit
        // signed range.
        if (!MFile->Write(position + std::int64_t(At) * 4, std::string(std::size_t(Count) * 4, '\0')))
            OutOfDiskSpace();
        return;
    }
    case VarClass::Date: {
        Jovstat::TDateVariable& variable = GetDateVariable(Index);
        for (std::int32_t k = 0; k < Count; ++k)
            variable.SetValue(At + k, Utils::TDate());
        variable.GetDateImpl().DropBuffer();
        return;
    }
    default: {
        // All numeric classes end up here, whatever their storage size. The values are set in one
        // call from a vector that holds a double for each case.
        Jovstat::TNumericVariable& variable = GetNumericVariable(Index);
        variable.SetValues(At, std::vector<double>(static_cast<std::size_t>(Count), SysMiss()));
        variable.GetNumericImpl().DropBuffer();
        return;
    }
    }
}

// Lets go of the buffers of all loaded variables and then brings the status in line. False means
// that a dynamic string buffer could not be dropped; the variables before it have lost theirs by
// then, and the status is unchanged.
bool TDatasetImpl::DropVarBuffers(bool SkipDynamicStrings)
{
    bool textsHeld = false;
    for (auto& variable : MVariables) {
        // An empty slot is a variable that was never loaded, so it has no buffer.
        if (!variable)
            continue;
        if (auto* numeric = dynamic_cast<Jovstat::TNumericVariable*>(variable.get()))
            numeric->GetNumericImpl().DropBuffer();
        else if (auto* fixed = dynamic_cast<Jovstat::TFixedStringVariable*>(variable.get()))
            fixed->GetFixedStringImpl().DropBuffer();
        else if (auto* date = dynamic_cast<Jovstat::TDateVariable*>(variable.get()))
            date->GetDateImpl().DropBuffer();
        else if (auto* dynamic = dynamic_cast<Jovstat::TDynamicStringVariable*>(variable.get())) {
            if (!SkipDynamicStrings && !dynamic->GetDynamicStringImpl().DropBuffer())
                return false;
            // Mostly of use with SkipDynamicStrings, where changed texts stay in memory. One such
            // variable is enough to keep the status as it is.
            textsHeld = textsHeld || dynamic->GetDynamicStringImpl().HasChanges();
        } else
            InvalidOp("Unknown variable class.");
    }
    // Changed texts still in memory keep the file saying so, also when the save that skipped
    // them fails.
    if (textsHeld)
        return true;
    // With the data buffers gone, only metadata can still be pending: BothChanged becomes
    // MetadataChanged, and MetadataChanged stays. Any other status becomes Modified or Saved,
    // depending on MModified.
    const std::int32_t target = MStatus == Status::MetadataChanged || MStatus == Status::BothChanged
                                    ? Status::MetadataChanged
                                    : (MModified ? Status::Modified : Status::Saved);
    // Updating is left in place, because the method that set it, such as InsertCases, restores the
    // earlier status itself.
    if (target != MStatus && MStatus != Status::Updating)
        SetStatus(target);
    return true;
}

} // namespace JovstatImpl
