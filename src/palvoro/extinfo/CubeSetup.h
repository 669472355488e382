#pragma once
// A dataset's stored table setups: which variables are a table's dimensions and measures, which
// categories and measures are chosen, where each dimension stands (rows, columns, sections or
// filters; -1 is the dimension of the measures) and the texts that document the table. Kept in
// line with the dataset's variables whenever the setups are read or stored.
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TCubeSetupImpl;
class TCubeSetupsImpl;
class TDimensionSelectionImpl;
class TMeasureSelectionImpl;
}

namespace Palvoro {

// The categories chosen of one dimension: by subset, or by level.
class TDimensionSelection : public TCopyProtected {
public:
    explicit TDimensionSelection(PalvoroImpl::TDimensionSelectionImpl* Impl);
    ~TDimensionSelection() override;

    void SetUseSubset(int Flag);
    int GetUseSubset() const;
    // Level must be 0 or more.
    void SetSelectByLevel(int Level);
    int GetSelectByLevel() const;
    // Reports a change even when the value is there already.
    void AddToSubset(const std::string& Value);
    // The value must be in the subset.
    void RemoveFromSubset(const std::string& Value);
    std::vector<std::string> GetSubset() const;
    void SetFilter(const std::string& Value);
    std::string GetFilter() const;

    PalvoroImpl::TDimensionSelectionImpl* GetImpl() { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TDimensionSelectionImpl> MImpl;
};

// The measures chosen of a setup, and the one in the filter (-1: none).
class TMeasureSelection : public TCopyProtected {
public:
    explicit TMeasureSelection(PalvoroImpl::TMeasureSelectionImpl* Impl);
    ~TMeasureSelection() override;

    // Reports a change even when the ID is there already.
    void AddToSubset(int ID);
    // The ID must be in the subset.
    void RemoveFromSubset(int ID);
    std::vector<int> GetSubset() const;
    void SetFilter(int ID);
    int GetFilter() const;

    PalvoroImpl::TMeasureSelectionImpl* GetImpl() { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TMeasureSelectionImpl> MImpl;
};

class TCubeSetup : public TCopyProtected {
public:
    explicit TCubeSetup(PalvoroImpl::TCubeSetupImpl* Impl);
    ~TCubeSetup() override;

    PalvoroImpl::TCubeSetupImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TCubeSetupImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TCubeSetupImpl> MImpl;
};

class TCubeSetups : public TCopyProtected {
public:
    explicit TCubeSetups(PalvoroImpl::TCubeSetupsImpl* Impl);
    ~TCubeSetups() override;

    PalvoroImpl::TCubeSetupsImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TCubeSetupsImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TCubeSetupsImpl> MImpl;
};

} // namespace Palvoro
