#pragma once
// The dataset-wide settings kept in the "ExtDatasetInfo" element: plausible value groups,
// the default map variable, the jackknife variables, the statistics-update flag, the cube
// request and builder set-up texts and the item-level metadata. What the reader does not
// consume is carried through to the next save.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "jovstat/ItemLevelMetadata.h"
#include "jovstat/PlausibleValueGroups.h"

namespace XML {
class TElement;
}

namespace Jovstat {
class TDataset;
}

namespace JovstatImpl {

class TExtendedDatasetInfo;
class TVarList;

class TPlausibleValueGroupImpl {
public:
    explicit TPlausibleValueGroupImpl(TPlausibleValueGroupsImpl* Owner) : MOwner(Owner) {}
    TPlausibleValueGroupImpl() = default;
    TPlausibleValueGroupImpl& operator=(const TPlausibleValueGroupImpl& Other);

    [[noreturn]] static void InvalidOp(const std::string& Message);
    void SetLabel(const std::string& Label);
    const std::string& GetLabel() const { return MLabel; }
    void AddVariable(const std::string& Name);
    void SetVariable(std::int32_t Index, const std::string& Name);
    std::int32_t GetVariableCount() const { return static_cast<std::int32_t>(MVariables.size()); }
    const std::string& GetVariable(std::int32_t Index) const;
    void Changed();
    void CheckVariable(const std::string& Name) const;
    void CheckVariables(const std::vector<std::string>& Names) const;
    void CheckIndex(std::int32_t Index) const;
    const std::vector<std::string>& Variables() const { return MVariables; }

private:
    TPlausibleValueGroupsImpl* MOwner = nullptr;
    std::string MLabel;
    std::set<std::string> MVariableSet;
    std::vector<std::string> MVariables;
};

class TPlausibleValueGroupsImpl {
public:
    explicit TPlausibleValueGroupsImpl(TExtendedDatasetInfo* Owner) : MOwner(Owner) {}
    ~TPlausibleValueGroupsImpl() { Clear(); }

    [[noreturn]] static void InvalidOp(const std::string& Message);
    void Clear() { MGroups.clear(); }
    void Add(const Jovstat::TPlausibleValueGroup& Group);
    std::int32_t GetCount() const { return static_cast<std::int32_t>(MGroups.size()); }
    Jovstat::TPlausibleValueGroup& Get(std::int32_t Index) const;
    void Changed();
    void CheckIndex(std::int32_t Index) const;
    TExtendedDatasetInfo* GetOwner() const { return MOwner; }

private:
    TExtendedDatasetInfo* MOwner;
    std::vector<std::unique_ptr<Jovstat::TPlausibleValueGroup>> MGroups;
};

class TExtendedDatasetInfo : public TCopyProtected {
public:
    using TNotify = std::function<void()>;

    // Changed is told of every change made after construction.
    TExtendedDatasetInfo(Jovstat::TDataset* Dataset, TNotify Changed);
    // Reads Element, taken over; damage ends the construction.
    TExtendedDatasetInfo(Jovstat::TDataset* Dataset, TNotify Changed, std::unique_ptr<XML::TElement> Element);
    ~TExtendedDatasetInfo() override;

    [[noreturn]] static void InvalidOp(const std::string& Message);

    void SetDefaultMapVariable(const std::string& Name);
    const std::string& GetDefaultMapVariable() const { return MDefaultMapVariable; }
    void SetJackKnifeZone(const std::string& Name) { SetName(MJackKnifeZone, Name); }
    void SetJackKnifeRep(const std::string& Name) { SetName(MJackKnifeRep, Name); }
    void SetJackKnifeWeight(const std::string& Name) { SetName(MJackKnifeWeight, Name); }
    const std::string& GetJackKnifeZone() const { return MJackKnifeZone; }
    const std::string& GetJackKnifeRep() const { return MJackKnifeRep; }
    const std::string& GetJackKnifeWeight() const { return MJackKnifeWeight; }
    bool GetNeedsUpdate() const { return MNeedsUpdate; }
    const std::string& GetDefaultCubeRequest() const { return MDefaultCubeRequest; }
    const std::string& GetCubeBuilderSetup() const { return MCubeBuilderSetup; }
    // The dataset's weight variables; the list tests the names, the dataset the counts.
    void SetWeightVariables(const std::set<std::string>& Names);
    std::set<std::string> GetWeightVariables() const;
    void RenameWeightVariable(const std::string& OldName, const std::string& NewName);
    Jovstat::TPlausibleValueGroups& GetPlausibleValueGroups() { return *MPlausibleValueGroups; }
    Jovstat::TItemLevelMetadata& GetItemLevelMetadata() { return *MItemLevelMetadata; }
    Jovstat::TDataset& GetDataset() const { return *MDataset; }

    // The element to save, owned by this object until the next change; null when nothing is
    // to be written.
    const XML::TElement* GetElement();
    void Changed();
    // Carries a stored variable's new name into every name held here (letter case ignored).
    void RenameVariable(const std::string& OldName, const std::string& NewName);

private:
    void Load();
    void LoadPlausibleValueGroups();
    void BuildElement();
    void WritePlausibleValueGroups(XML::TElement& Root) const;
    void SetName(std::string& Field, const std::string& Name);
    void CheckVar(const std::string& Name) const;
    void MakeItemLevelMetadata(std::unique_ptr<XML::TElement> Element);

    Jovstat::TDataset* MDataset;
    TNotify MOwner;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MCachedElement;
    bool MLoading = false;
    bool MNeedsUpdate = false;
    std::string MDefaultMapVariable;
    std::string MDefaultCubeRequest;
    std::string MCubeBuilderSetup;
    std::unique_ptr<TVarList> MWeightVariables;
    std::unique_ptr<Jovstat::TPlausibleValueGroups> MPlausibleValueGroups;
    std::string MJackKnifeZone;
    std::string MJackKnifeRep;
    std::string MJackKnifeWeight;
    std::unique_ptr<Jovstat::TItemLevelMetadata> MItemLevelMetadata;
};

} // namespace JovstatImpl
