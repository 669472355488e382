#pragma once
// The "ExtDatasetInfo" element of a dataset: its weighting variables, default map variable,
// relations to other datasets, base and external keys, cell notes and table setups. Read and
// checked against the dataset and the study when constructed; what the reader does not
// understand is written back ahead of what it builds.
#include <memory>
#include <set>
#include <vector>

#include "core/CopyProtected.h"
#include "palvoro/extinfo/impl/CubeSetupImpl.h"

namespace XML {
class TElement;
}

namespace Palvoro {
class TCubeSetups;
class TItemLevelMetadata;
}

namespace PalvoroImpl {

class TDatasetImpl;
class TVarList;

class TExtendedDatasetInfo : public TCopyProtected, public TCubeSetupsOwner {
public:
    explicit TExtendedDatasetInfo(TDatasetImpl* Owner);
    // Damaged content, a root of another name included, raises Palvoro::EInvalidFile.
    TExtendedDatasetInfo(TDatasetImpl* Owner, std::unique_ptr<XML::TElement> Element);
    ~TExtendedDatasetInfo() override;

    int GetDefaultMapVar() const { return MDefaultMapVar; }
    std::set<int> GetWeightVars() const;
    std::vector<int> GetRelations() const { return MRelations; }
    std::set<int> GetBaseKeys() const { return MBaseKeys; }
    std::set<int> GetExternalKeys() const { return MExternalKeys; }
    Palvoro::TItemLevelMetadata& GetItemLevelMetadata() { return *MItemLevelMetadata; }
    Palvoro::TCubeSetups& GetCubeSetups() { return *MCubeSetups; }

    // The "ExtDatasetInfo" element to store, owned here; null when it holds nothing.
    XML::TElement* GetElement();

    // Drops the built element and tells the dataset that its extended information changed; the
    // table setups call it for every change, also while they are read.
    void Changed() override;

    // A damaged file when FromFile is set, an internal error otherwise.
    void CheckRelation(int DatasetID, bool FromFile) const;
    void CheckVar(int VarID, bool FromFile) const;

private:
    void Initialize();
    void ReadWeighting();
    void ReadMap();
    std::vector<int> ReadRelations();
    std::set<int> ReadVarSet(const char* Name);
    void BuildElement();

    TDatasetImpl* MOwner;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    int MDefaultMapVar = 0;
    std::unique_ptr<TVarList> MWeighting;
    std::vector<int> MRelations;
    std::set<int> MBaseKeys;
    std::set<int> MExternalKeys;
    std::unique_ptr<Palvoro::TItemLevelMetadata> MItemLevelMetadata;
    std::unique_ptr<Palvoro::TCubeSetups> MCubeSetups;
};

} // namespace PalvoroImpl
