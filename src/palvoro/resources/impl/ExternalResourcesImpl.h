#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "palvoro/resources/ExternalResources.h"

namespace XML {
class TElement;
}

namespace PalvoroImpl {

class TStudyImpl;
class TExternalResourcesImpl;

class TExtResImpl {
public:
    explicit TExtResImpl(Palvoro::TExtResDef* Def);
    ~TExtResImpl();
    void SetDef(Palvoro::TExtResDef* Def);
    Palvoro::TExtResDef* GetDef() const { return MDef; }

private:
    Palvoro::TExtResDef* MDef;
};

class TExtResGroupImpl {
public:
    explicit TExtResGroupImpl(Palvoro::TExtResGroupDef* Def);
    ~TExtResGroupImpl();
    void SetDef(Palvoro::TExtResGroupDef* Def);
    Palvoro::TExtResGroupDef* GetDef() const { return MDef; }

private:
    Palvoro::TExtResGroupDef* MDef;
};

class TExtResGroupDefImpl : public TCopyProtected {
public:
    TExtResGroupDefImpl() = default;
    ~TExtResGroupDefImpl() override;

    void SetContainer(TExternalResourcesImpl* Container) { MContainer = Container; }
    void Changed();
    void IncUsageCount() { ++MUsageCount; }
    void DecUsageCount();

    // Empties the lists, last entry first.
    void ClearExtResGroups();
    void ClearExtRes();

    TExternalResourcesImpl* MContainer = nullptr;
    std::string MLabel;
    std::string MText;
    int MUsageCount = 0;
    std::vector<Palvoro::TExtResGroup> MGroups;
    std::vector<Palvoro::TExternalResource> MResources;
};

class TExtResDefImpl : public TCopyProtected {
public:
    TExtResDefImpl(std::int32_t ResID, std::int32_t FileID);
    ~TExtResDefImpl() override;

    void SetContainer(TExternalResourcesImpl* Container) { MContainer = Container; }
    TExternalResourcesImpl* GetContainer() const { return MContainer; }
    // Marks the definition modified and tells the container.
    void Changed();
    void IncUsageCount() { ++MUsageCount; }
    void DecUsageCount();
    bool IsModified() const { return MModified; }
    bool IsDescriptionLoaded() const { return MDescription.IsSet(); }
    std::int32_t GetResID() const { return MResID; }
    std::int32_t GetFileID() const { return MFileID; }
    std::int32_t GetPendingID() const { return MPendingID; }

    Palvoro::TResourceDescriptionPointer GetResourceDescription();
    // Inside the study's update: the compressed description and a block of its size. False when
    // the block cannot be had.
    bool SaveDescription();
    // After the update: the description into its block.
    void AfterSave();

    std::string MLabel;
    int MUsageCount = 0;

private:
    void LoadDescription();
    void NewDescription();

    TExternalResourcesImpl* MContainer = nullptr;
    Palvoro::TResourceDescriptionPointer MDescription;
    std::int32_t MResID;
    std::int32_t MPendingID;
    bool MModified = false;
    std::string MPendingData;
    std::int32_t MFileID;
};

class TExternalResourcesImpl : public TCopyProtected {
public:
    // An empty container. Study may be null (a container of no study tells nobody of changes).
    explicit TExternalResourcesImpl(TStudyImpl* Study);
    // Reads the container from its element; damage is Palvoro::EInvalidFile. The study is told
    // nothing while the container reads itself.
    TExternalResourcesImpl(TStudyImpl* Study, std::unique_ptr<XML::TElement> Element);
    ~TExternalResourcesImpl() override;

    TStudyImpl* GetStudy() const { return MStudy; }

    void AddExtResGroupDef(std::unique_ptr<Palvoro::TExtResGroupDef> Def);
    int ExtResGroupDefCount() const { return static_cast<int>(MExtResGroupDefs.size()); }
    Palvoro::TExtResGroupDef* GetExtResGroupDef(int Index) const;
    bool ContainsExtResGroupDef(const Palvoro::TExtResGroupDef* Def) const;
    void AddExtResDef(std::unique_ptr<Palvoro::TExtResDef> Def);
    int ExtResDefCount() const { return static_cast<int>(MExtResDefs.size()); }
    Palvoro::TExtResDef* GetExtResDef(int Index) const;
    bool ContainsExtResDef(const Palvoro::TExtResDef* Def) const;

    void AddExtRes(const Palvoro::TExternalResource& Resource);
    int ExtResCount() const { return static_cast<int>(MResources.size()); }
    Palvoro::TExternalResource& GetExtRes(int Index);
    void AddExtResGroup(const Palvoro::TExtResGroup& Group);
    int ExtResGroupCount() const { return static_cast<int>(MGroups.size()); }
    Palvoro::TExtResGroup& GetExtResGroup(int Index);

    // Drops the built element and tells the study.
    void Changed();

    // The "ExternalResources" element to store, built once after each change and owned by the
    // container; null when it holds no definition.
    XML::TElement* GetElement();
    // Save phase 1: drops the definitions nothing uses (with their blocks), then prepares every
    // description. False at the first that cannot get its block.
    bool SaveDescriptions();
    // Save phase 2: writes the prepared descriptions; a refused write raises EOutOfDiskSpace.
    void AfterSave();

    void PurgeUnusedExtResGroupDefs();
    void PurgeUnusedExtResDefs();

private:
    void Load(std::unique_ptr<XML::TElement> Element);
    void TestNesting(const std::map<std::string, Palvoro::TExtResGroupDef*>& IDs,
                     const std::vector<const Palvoro::TExtResGroupDef*>& TopLevel) const;
    void BuildElement();
    // Empties the container, uses before definitions; it tells the study nothing.
    void Clear();

    TStudyImpl* MStudy;
    std::unique_ptr<XML::TElement> MElement;
    std::vector<std::unique_ptr<Palvoro::TExtResGroupDef>> MExtResGroupDefs;
    std::vector<std::unique_ptr<Palvoro::TExtResDef>> MExtResDefs;
    std::vector<Palvoro::TExtResGroup> MGroups;
    std::vector<Palvoro::TExternalResource> MResources;
};

} // namespace PalvoroImpl
