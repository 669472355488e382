// Weights: the variables a variable or the dataset is weighted by, and the use counts that
// mark a variable as a weight. Every check runs before any count or set moves.
#include <set>
#include <string>

#include "core/Assert.h"
#include "jovstat/Dataset.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExceptionUtils.h"
#include "jovstat/impl/ExtendedDatasetInfo.h"
#include "jovstat/impl/ExtendedVarInfo.h"
#include "jovstat/impl/VarList.h"
#include "jovstat/impl/VariableImpl.h"

namespace JovstatImpl {

// ---------------------------------------------------------------------------------------------
// A variable's weights

bool TVariableImpl::IsWeightVariable()
{
    if (MIsVirtual)
        return false;
    if (GetExtendedInfo().GetUsedAsWeightCount() >= 1)
        return true;
    return MOwner->GetWeightVariables().count(MName) > 0;
}

std::set<std::string> TVariableImpl::GetWeightVariables()
{
    return MIsVirtual ? std::set<std::string>() : GetExtendedInfo().GetWeights();
}

void TVariableImpl::SetWeightVariables(const std::set<std::string>& Names)
{
    PALVORO_ASSERT(!MIsVirtual);
    // Only held weights can show the call changes nothing: an unread block goes through the
    // checks, so a weight variable refuses even an empty set.
    if (MExtendedInfo && MExtendedInfo->GetWeights() == Names)
        return;
    CheckModifiable();
    if (IsWeightVariable())
        InvalidOp("Variable '" + MName + "' can not have weights because it is a weight variable.");
    // The list's own tests (virtual, absent, not numeric) first, on a list thrown away.
    TVarList(&MOwner->GetOwner()).SetVars(Names);
    for (const std::string& name : Names) {
        if (UpperCase(name) == UpperCase(MName))
            InvalidOp("Variable '" + name + "' cannot be used as a weight for itself.");
        if (!MOwner->GetVariable(name).GetCommonImpl().GetWeightVariables().empty())
            InvalidOp("Variable '" + name + "' cannot be used as a weight variable because it has weights.");
    }
    const std::set<std::string> current = GetExtendedInfo().GetWeights();
    MOwner->CheckWeightCounts(current);
    MOwner->ReleaseWeightVariables(current);
    MOwner->UseWeightVariables(Names);
    GetExtendedInfo().SetWeights(Names);
}

void TVariableImpl::RenameWeightVariable(const std::string& OldName, const std::string& NewName)
{
    PALVORO_ASSERT(!MIsVirtual);
    GetExtendedInfo().RenameWeightVariable(OldName, NewName);
}

// ---------------------------------------------------------------------------------------------
// The dataset's weights and the helpers both levels share

void TDatasetImpl::CheckWeightCounts(const std::set<std::string>& Names)
{
    for (const std::string& name : Names)
        if (ContainsVirtualVariable(name) || !ContainsVariable(name) ||
            GetVariable(name).GetCommonImpl().GetExtendedInfo().GetUsedAsWeightCount() < 1)
            InvalidFile("The weight variable '" + name + "' is not counted as a weight.");
}

void TDatasetImpl::ReleaseWeightVariables(const std::set<std::string>& Names)
{
    for (const std::string& name : Names)
        GetVariable(name).GetCommonImpl().GetExtendedInfo().DecUsedAsWeightCount();
}

void TDatasetImpl::UseWeightVariables(const std::set<std::string>& Names)
{
    for (const std::string& name : Names)
        GetVariable(name).GetCommonImpl().GetExtendedInfo().IncUsedAsWeightCount();
}

void TDatasetImpl::SetWeightVariables(const std::set<std::string>& Names)
{
    CheckNotReadOnly();
    TExtendedDatasetInfo& info = GetExtendedDatasetInfo();
    if (info.GetWeightVariables() == Names)
        return;
    TVarList(MOwner).SetVars(Names);
    for (const std::string& name : Names)
        if (!GetVariable(name).GetCommonImpl().GetWeightVariables().empty())
            InvalidOp("Variable '" + name + "' cannot be used as a weight variable because it has weights.");
    const std::set<std::string> current = info.GetWeightVariables();
    CheckWeightCounts(current);
    ReleaseWeightVariables(current);
    UseWeightVariables(Names);
    info.SetWeightVariables(Names);
}

std::set<std::string> TDatasetImpl::GetWeightVariables()
{
    return GetExtendedDatasetInfo().GetWeightVariables();
}

void TDatasetImpl::RenameWeightReferences(const std::string& OldName, const std::string& NewName)
{
    GetExtendedDatasetInfo().RenameWeightVariable(OldName, NewName);
    for (std::int32_t i = 0; i < GetVariableCount(); ++i)
        GetVariable(i).GetCommonImpl().RenameWeightVariable(OldName, NewName);
}

} // namespace JovstatImpl
