/*
 * Forms the public face of a dataset: a TDataset owns one TDatasetImpl, made in its constructor
 * and told of its handle, and passes nearly all calls on to it. The code that does more than
 * forward adds virtual variables, wrapping a caller's evaluator in the matching variable type,
 * appends cases by inserting at the end, and lists the names between two variables. Free functions
 * beside the class supply and test the markers for missing values, one test per data type.
 */
#include "jovstat/Dataset.h"

#include "fileutils/File.h"

#include <algorithm>

#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExtendedDatasetInfo.h"
#include "jovstat/impl/DateVarImpl.h"
#include "jovstat/impl/DynamicStringVarImpl.h"
#include "jovstat/impl/FixedStringVarImpl.h"
#include "jovstat/impl/NumericVarImpl.h"
#include "jovstat/impl/VariableImpl.h"

namespace Jovstat {

// The marker to store for a missing number; IsSysMiss tests against the same source, so callers
// need not know the value.
double GetSysMiss()
{
    return JovstatImpl::SysMiss();
}

std::int32_t GetSysMissInt()
{
    return JovstatImpl::SysMissInt;
}

bool IsSysMissInt(std::int32_t Value)
{
    return Value == JovstatImpl::SysMissInt;
}

// An exact comparison without tolerance: a number that is merely close to the marker is an
// ordinary value. A NaN equals nothing, so it is not reported as missing either.
bool IsSysMiss(double Value)
{
    return Value == JovstatImpl::SysMiss();
}

// Strings have no marker of their own, so a missing string and an empty one cannot be told apart.
// A single blank is a value.
bool IsSysMissString(const std::string& Value)
{
    return Value.empty();
}

// A default-constructed date plays the part of the missing marker.
bool IsSysMissDate(const Utils::TDate& Value)
{
    return Value == Utils::TDate();
}

// The type of the second argument picks the constructor: true selects this one, while the integer
// 1 selects the one with a Type. The implementation receives this while the handle is still being
// built, so its constructor may keep the pointer but must not call back through it, as MImpl is
// not set yet.
TDataset::TDataset(const FileUtils::TFileName& FileName, bool ReadOnly)
    : MImpl(std::make_unique<JovstatImpl::TDatasetImpl>(this, FileName, ReadOnly))
{
}

TDataset::TDataset(const FileUtils::TFileName& FileName, std::int32_t Type)
    : MImpl(std::make_unique<JovstatImpl::TDatasetImpl>(this, FileName, Type))
{
}

// Takes over an already existing file object; the caller's pointer is empty afterwards.
TDataset::TDataset(std::unique_ptr<FileUtils::TFile> File, std::int32_t Type)
    : MImpl(std::make_unique<JovstatImpl::TDatasetImpl>(this, std::move(File), Type))
{
}

// Defaulted here, where DatasetImpl.h is included and the implementation can be deleted as a
// complete type.
TDataset::~TDataset() = default;

bool TDataset::Save()
{
    return MImpl->Save();
}

void TDataset::WriteTableOnSave()
{
    MImpl->WriteTableOnSave();
}

bool TDataset::DropEmptyParts()
{
    return MImpl->DropEmptyParts();
}

FileUtils::TFileName TDataset::GetFileName() const
{
    return MImpl->GetFileName();
}

std::int32_t TDataset::GetType() const
{
    return MImpl->GetType();
}

bool TDataset::IsReadOnly() const
{
    return MImpl->IsReadOnly();
}

TDocumentDescription& TDataset::GetDocumentDescription()
{
    return MImpl->GetDocumentDescription();
}

TStudyDescription& TDataset::GetStudyDescription()
{
    return MImpl->GetStudyDescription();
}

TFileDescription& TDataset::GetFileDescription()
{
    return MImpl->GetFileDescription();
}

TOtherMaterials& TDataset::GetOtherMaterials()
{
    return MImpl->GetOtherMaterials();
}

TVarGroups& TDataset::GetVarGroups()
{
    return MImpl->GetVarGroups();
}

TItemLevelMetadata& TDataset::GetItemLevelMetadata()
{
    return MImpl->GetItemLevelMetadata();
}

// Unlike its neighbours, this takes a detour: the groups are kept in the extended dataset info and
// not in the implementation directly.
TPlausibleValueGroups& TDataset::GetPlausibleValueGroups()
{
    return MImpl->GetExtendedDatasetInfo().GetPlausibleValueGroups();
}

void TDataset::SetWeightVariables(const std::set<std::string>& Names)
{
    MImpl->SetWeightVariables(Names);
}

std::set<std::string> TDataset::GetWeightVariables() const
{
    return MImpl->GetWeightVariables();
}

void TDataset::SetDefaultMapVariable(const std::string& Name)
{
    MImpl->SetDefaultMapVariable(Name);
}

std::string TDataset::GetDefaultMapVariable() const
{
    return MImpl->GetDefaultMapVariable();
}

void TDataset::SetJackKnifeZone(const std::string& Name)
{
    MImpl->SetJackKnifeZone(Name);
}

void TDataset::SetJackKnifeRep(const std::string& Name)
{
    MImpl->SetJackKnifeRep(Name);
}

void TDataset::SetJackKnifeWeight(const std::string& Name)
{
    MImpl->SetJackKnifeWeight(Name);
}

std::string TDataset::GetJackKnifeZone() const
{
    return MImpl->GetJackKnifeZone();
}

std::string TDataset::GetJackKnifeRep() const
{
    return MImpl->GetJackKnifeRep();
}

std::string TDataset::GetJackKnifeWeight() const
{
    return MImpl->GetJackKnifeWeight();
}

std::string TDataset::GetCaseDocumentation(std::int32_t CaseIndex) const
{
    return MImpl->GetCaseDocumentation(CaseIndex);
}

std::int32_t TDataset::GetMeasureVariableCount() const
{
    return MImpl->GetMeasureVariableCount();
}

TMeasureVariable& TDataset::GetMeasureVariable(std::int32_t Index)
{
    return MImpl->GetMeasureVariable(Index);
}

bool TDataset::AddVariables(const std::vector<TNewVarInfo>& NewVarInfoList, bool Fill)
{
    return MImpl->AddVariables(NewVarInfoList, Fill);
}

namespace {

// Builds a virtual variable from its two halves: the part for the data type, which receives the
// evaluator, and the part common to all types, which receives the name. The handle takes over
// both. Kind has to fit the template arguments, which nothing here checks: the callers below pass
// 0 for numeric, 1 for fixed string, 2 for dynamic string and 3 for date.
template <typename THandle, typename TKind, typename TEvaluator>
std::unique_ptr<TVariable> Virtual(JovstatImpl::TDatasetImpl& Dataset, const std::string& Name, TEvaluator* Evaluator,
                                   std::int32_t Kind)
{
    // Held by a unique_ptr until the handle is made, so that it is freed if building the common
    // part throws.
    auto kind = std::make_unique<TKind>(&Dataset, Evaluator);
    auto common = std::make_unique<JovstatImpl::TVariableImpl>(&Dataset, Name, Kind);
    return std::make_unique<THandle>(kind.release(), common.release());
}

} // namespace

// The evaluator must come from new, and it belongs to the dataset from the moment of the call,
// even when the call fails: the caller must not delete it. The evaluator's type selects the
// overload and thereby the type of the variable; the other three follow the same steps.
void TDataset::AddVirtualVariable(const std::string& Name, TNumericEvaluator* Evaluator)
{
    // Ownership is taken before anything can throw, so a refused name still frees the evaluator.
    std::unique_ptr<TNumericEvaluator> owned(Evaluator);
    // No result is looked at, so a name is refused by an exception. The check has to come before
    // the release below, while owned can still clean up.
    MImpl->CheckVirtualName(Name);
    // The name is needed twice, once to register the variable in the dataset and once inside the
    // variable itself.
    MImpl->AddVirtualVariable(
        Name, Virtual<TNumericVariable, JovstatImpl::TNumericVariableImpl>(*MImpl, Name, owned.release(), 0));
}

void TDataset::AddVirtualVariable(const std::string& Name, TFixedStringEvaluator* Evaluator)
{
    std::unique_ptr<TFixedStringEvaluator> owned(Evaluator);
    MImpl->CheckVirtualName(Name);
    MImpl->AddVirtualVariable(
        Name, Virtual<TFixedStringVariable, JovstatImpl::TFixedStringVariableImpl>(*MImpl, Name, owned.release(), 1));
}

void TDataset::AddVirtualVariable(const std::string& Name, TDynamicStringEvaluator* Evaluator)
{
    std::unique_ptr<TDynamicStringEvaluator> owned(Evaluator);
    MImpl->CheckVirtualName(Name);
    MImpl->AddVirtualVariable(
        Name, Virtual<TDynamicStringVariable, JovstatImpl::TDynamicStringVariableImpl>(*MImpl, Name, owned.release(), 2));
}

void TDataset::AddVirtualVariable(const std::string& Name, TDateEvaluator* Evaluator)
{
    std::unique_ptr<TDateEvaluator> owned(Evaluator);
    MImpl->CheckVirtualName(Name);
    MImpl->AddVirtualVariable(Name,
                              Virtual<TDateVariable, JovstatImpl::TDateVariableImpl>(*MImpl, Name, owned.release(), 3));
}

bool TDataset::ContainsVirtualVariable(const std::string& Name) const
{
    return MImpl->ContainsVirtualVariable(Name);
}

bool TDataset::ContainsVariable(const std::string& Name) const
{
    return MImpl->ContainsVariable(Name);
}

std::int32_t TDataset::GetVariableCount() const
{
    return MImpl->GetVariableCount();
}

std::int32_t TDataset::GetVariableIndex(const std::string& Name) const
{
    return MImpl->GetVariableIndex(Name);
}

TVariable::TType TDataset::GetVariableType(std::int32_t Index) const
{
    return MImpl->GetVariable(Index).GetType();
}

TVariable::TType TDataset::GetVariableType(const std::string& Name) const
{
    return MImpl->GetVariable(Name).GetType();
}

// True for the numeric type alone; string and date variables give false. The index goes through
// GetVariable, so a wrong one is treated just as it is there.
bool TDataset::IsNumericVariable(std::int32_t Index) const
{
    return GetVariableType(Index) == TVariable::NUMERIC;
}

bool TDataset::IsNumericVariable(const std::string& Name) const
{
    return GetVariableType(Name) == TVariable::NUMERIC;
}

AVariable& TDataset::GetVariable(std::int32_t Index)
{
    return MImpl->GetVariable(Index);
}

const AVariable& TDataset::GetVariable(std::int32_t Index) const
{
    return MImpl->GetVariable(Index);
}

AVariable& TDataset::GetVariable(const std::string& Name)
{
    return MImpl->GetVariable(Name);
}

const AVariable& TDataset::GetVariable(const std::string& Name) const
{
    return MImpl->GetVariable(Name);
}

// The typed getters leave it to the caller to know the variable's type; where it is not known, ask
// GetVariableType first.
TNumericVariable& TDataset::GetNumericVariable(std::int32_t Index)
{
    return MImpl->GetNumericVariable(Index);
}

const TNumericVariable& TDataset::GetNumericVariable(std::int32_t Index) const
{
    return MImpl->GetNumericVariable(Index);
}

TNumericVariable& TDataset::GetNumericVariable(const std::string& Name)
{
    return MImpl->GetNumericVariable(Name);
}

const TNumericVariable& TDataset::GetNumericVariable(const std::string& Name) const
{
    return MImpl->GetNumericVariable(Name);
}

TFixedStringVariable& TDataset::GetFixedStringVariable(std::int32_t Index)
{
    return MImpl->GetFixedStringVariable(Index);
}

const TFixedStringVariable& TDataset::GetFixedStringVariable(std::int32_t Index) const
{
    return MImpl->GetFixedStringVariable(Index);
}

TFixedStringVariable& TDataset::GetFixedStringVariable(const std::string& Name)
{
    return MImpl->GetFixedStringVariable(Name);
}

const TFixedStringVariable& TDataset::GetFixedStringVariable(const std::string& Name) const
{
    return MImpl->GetFixedStringVariable(Name);
}

// By index, dynamic string and date variables are offered here for a non-const dataset; a const
// one reaches them by name.
TDynamicStringVariable& TDataset::GetDynamicStringVariable(std::int32_t Index)
{
    return MImpl->GetDynamicStringVariable(Index);
}

TDynamicStringVariable& TDataset::GetDynamicStringVariable(const std::string& Name)
{
    return MImpl->GetDynamicStringVariable(Name);
}

const TDynamicStringVariable& TDataset::GetDynamicStringVariable(const std::string& Name) const
{
    return MImpl->GetDynamicStringVariable(Name);
}

TDateVariable& TDataset::GetDateVariable(std::int32_t Index)
{
    return MImpl->GetDateVariable(Index);
}

TDateVariable& TDataset::GetDateVariable(const std::string& Name)
{
    return MImpl->GetDateVariable(Name);
}

const TDateVariable& TDataset::GetDateVariable(const std::string& Name) const
{
    return MImpl->GetDateVariable(Name);
}

bool TDataset::AddCases(std::int32_t Count, bool Init)
{
    // Appending is inserting at the position just past the last case: with 10 cases, AddCases(5,
    // Init) becomes InsertCases(10, 5, Init) and leaves the cases before it in place.
    return MImpl->InsertCases(MImpl->GetCaseCount(), Count, Init);
}

bool TDataset::InsertCases(std::int32_t At, std::int32_t Count, bool Init)
{
    return MImpl->InsertCases(At, Count, Init);
}

std::int32_t TDataset::GetCaseCount() const
{
    return MImpl->GetCaseCount();
}

std::int32_t TDataset::GetCaseCapacity() const
{
    return MImpl->GetCaseCapacity();
}

bool TDataset::SetCaseCapacity(std::int32_t Capacity)
{
    return MImpl->SetCaseCapacity(Capacity);
}

// Returns the names from First to Last, both included, in dataset order whichever of the two comes
// first. Both should be variables of the dataset, as their indexes bound the loop. With First at
// index 5 and Last at 2, the ends are swapped and the names at 2, 3, 4 and 5 come back; the same
// name twice gives a list of one.
std::vector<std::string> GetVariableRange(const TDataset& Dataset, const std::string& First, const std::string& Last)
{
    std::int32_t i = Dataset.GetVariableIndex(First);
    std::int32_t j = Dataset.GetVariableIndex(Last);
    // Without the swap, a range given backwards would yield an empty list, since the loop counts
    // upwards.
    if (j < i)
        std::swap(i, j);
    std::vector<std::string> names;
    for (std::int32_t k = i; k <= j; ++k)
        names.push_back(Dataset.GetVariable(k).GetName());
    return names;
}

} // namespace Jovstat
