#pragma once
// A study's other materials. Definitions hold the content: a resource definition its label and
// resource description, a group definition its label, text, resources and nested groups. Uses
// (TExternalResource, TExtResGroup) place definitions in the structure; one definition may be
// used in several places, and each definition counts its uses, so that a save can drop the
// definitions nothing uses any more.
#include <memory>
#include <string>

#include "core/CopyProtected.h"
#include "palvoro/resources/ResourceDescription.h"

namespace PalvoroImpl {
class TExtResDefImpl;
class TExtResGroupDefImpl;
class TExtResImpl;
class TExtResGroupImpl;
class TExternalResourcesImpl;
}

namespace Palvoro {

class TExtResDef;
class TExtResGroupDef;

// A use of a resource definition; copies are further uses of the same definition.
class TExternalResource {
public:
    explicit TExternalResource(TExtResDef* Def);
    TExternalResource(const TExternalResource& Other);
    TExternalResource& operator=(const TExternalResource& Other);
    ~TExternalResource();

    TExtResDef* GetDef() const;

private:
    std::unique_ptr<PalvoroImpl::TExtResImpl> MImpl;
};

// A use of a group definition.
class TExtResGroup {
public:
    explicit TExtResGroup(TExtResGroupDef* Def);
    TExtResGroup(const TExtResGroup& Other);
    TExtResGroup& operator=(const TExtResGroup& Other);
    ~TExtResGroup();

    TExtResGroupDef* GetDef() const;

private:
    std::unique_ptr<PalvoroImpl::TExtResGroupImpl> MImpl;
};

class TExtResGroupDef : public TCopyProtected {
public:
    TExtResGroupDef();
    ~TExtResGroupDef() override;

    // An equal text (byte for byte) changes nothing.
    void SetLabel(const std::string& Label);
    void SetText(const std::string& Text);
    std::string GetLabel() const;
    std::string GetText() const;
    int GetUsageCount() const;

    void AddExtRes(const TExternalResource& Resource);
    void EraseExtRes(int Index);
    int ExtResCount() const;
    TExternalResource& GetExtRes(int Index);
    const TExternalResource& GetExtRes(int Index) const;

    void AddExtResGroup(const TExtResGroup& Group);
    void EraseExtResGroup(int Index);
    int ExtResGroupCount() const;
    TExtResGroup& GetExtResGroup(int Index);
    const TExtResGroup& GetExtResGroup(int Index) const;

    PalvoroImpl::TExtResGroupDefImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TExtResGroupDefImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TExtResGroupDefImpl> MImpl;
};

class TExtResDef : public TCopyProtected {
public:
    explicit TExtResDef(std::unique_ptr<PalvoroImpl::TExtResDefImpl> Impl);
    ~TExtResDef() override;

    void SetLabel(const std::string& Label);
    std::string GetLabel() const;
    // Read from its block on the first request (an empty one when it has none); the pointer
    // shares the definition's description and sees it go with the definition.
    TResourceDescriptionPointer GetResourceDescription();
    int GetUsageCount() const;

    PalvoroImpl::TExtResDefImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TExtResDefImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TExtResDefImpl> MImpl;
};

// The study's container: read access for everyone, the changes and the save through GetImpl.
class TExternalResources : public TCopyProtected {
public:
    explicit TExternalResources(std::unique_ptr<PalvoroImpl::TExternalResourcesImpl> Impl);
    ~TExternalResources() override;

    int ExtResDefCount() const;
    int ExtResCount() const;
    TExternalResource& GetExtRes(int Index);
    const TExternalResource& GetExtRes(int Index) const;
    int ExtResGroupCount() const;
    TExtResGroup& GetExtResGroup(int Index);
    const TExtResGroup& GetExtResGroup(int Index) const;

    PalvoroImpl::TExternalResourcesImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TExternalResourcesImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TExternalResourcesImpl> MImpl;
};

} // namespace Palvoro
