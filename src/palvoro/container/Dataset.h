#pragma once
// A dataset of a study: a table of cases by variables, with its file description.
#include <memory>
#include <set>
#include <vector>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TDatasetImpl;
}

namespace Palvoro {

class TDateVar;
class TDynamicStringVar;
class TFileDescription;
class TFixedStringVar;
class TItemLevelMetadata;
class TNumericVar;
class TVariable;

class TDataset : public TCopyProtected {
public:
    explicit TDataset(std::unique_ptr<PalvoroImpl::TDatasetImpl> Impl);
    ~TDataset() override;

    int GetID() const;
    int GetIndex() const;
    int VarCount() const;
    int CaseCount() const;
    // A dataset whose entry counts variables but has lost their index block opens without
    // variables. This raises Palvoro::EInvalidFile saying so, for what writes the dataset out (its
    // exports, the codebook), which would otherwise leave the variables out without a word; for
    // any other dataset it does nothing.
    void CheckVariableIndex() const;
    bool ContainsVar(int ID) const;
    // Variables by ID and by index (0 to VarCount() - 1); a variable is created on first use,
    // and a damaged record raises Palvoro::EInvalidFile each time it is asked for. The typed
    // forms require a variable of that kind.
    TVariable& GetVar(int ID);
    const TVariable& GetVar(int ID) const;
    TVariable& GetVarAtIndex(int Index);
    const TVariable& GetVarAtIndex(int Index) const;
    TNumericVar& GetNumericVar(int ID);
    const TNumericVar& GetNumericVar(int ID) const;
    TNumericVar& GetNumericVarAtIndex(int Index) const;
    TFixedStringVar& GetFixedStringVar(int ID) const;
    TFixedStringVar& GetFixedStringVarAtIndex(int Index) const;
    TDynamicStringVar& GetDynamicStringVar(int ID) const;
    TDynamicStringVar& GetDynamicStringVarAtIndex(int Index) const;
    TDateVar& GetDateVar(int ID) const;
    TDateVar& GetDateVarAtIndex(int Index) const;
    TFileDescription& GetFileDescription();
    const TFileDescription& GetFileDescription() const;
    // The extended dataset information, read on the first question; a damaged one raises
    // Palvoro::EInvalidFile each time it is asked for.
    std::set<int> GetWeightVars() const;
    int GetDefaultMapVar() const;
    std::vector<int> GetRelations() const;
    std::set<int> GetBaseKeys() const;
    std::set<int> GetExternalKeys() const;
    TItemLevelMetadata& GetItemLevelMetadata() const;

    PalvoroImpl::TDatasetImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TDatasetImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TDatasetImpl> MImpl;
};

} // namespace Palvoro
