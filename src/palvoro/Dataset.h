#pragma once
// A dataset of a study: a table of cases by variables, with its file description.
#include <memory>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TDatasetImpl;
}

namespace Palvoro {

class TFileDescription;

class TDataset : public TCopyProtected {
public:
    explicit TDataset(std::unique_ptr<PalvoroImpl::TDatasetImpl> Impl);
    ~TDataset() override;

    int GetID() const;
    int GetIndex() const;
    int VarCount() const;
    int CaseCount() const;
    bool ContainsVar(int ID) const;
    TFileDescription& GetFileDescription();
    const TFileDescription& GetFileDescription() const;

    PalvoroImpl::TDatasetImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TDatasetImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TDatasetImpl> MImpl;
};

} // namespace Palvoro
