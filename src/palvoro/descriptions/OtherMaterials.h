#pragma once
// Other materials of a study: references to documents, related studies, publications and the
// like, each with a URI, a title, a description and notes in every study language. They come in
// lists: the study-level list, and the four lists of the study description's other study
// materials.
#include <memory>
#include <string>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TOtherMaterialImpl;
class TOtherMaterialsImpl;
}

namespace Palvoro {

class TOtherMaterial {
public:
    explicit TOtherMaterial(std::unique_ptr<PalvoroImpl::TOtherMaterialImpl> Impl);
    // A free-standing, empty item; assigning an item to it makes a copy that keeps answering in
    // the language that item had at the moment of the copy.
    TOtherMaterial();
    TOtherMaterial(const TOtherMaterial&) = delete;
    // Copies everything but the list the item belongs to, and reports a change to that list.
    TOtherMaterial& operator=(const TOtherMaterial& Other);
    ~TOtherMaterial();

    // In the active language; URI and title on one line, description and notes as stored.
    std::string GetURI() const;
    std::string GetTitle() const;
    std::string GetDescription() const;
    std::string GetNotes() const;

    PalvoroImpl::TOtherMaterialImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TOtherMaterialImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TOtherMaterialImpl> MImpl;
};

class TOtherMaterials : public TCopyProtected {
public:
    explicit TOtherMaterials(std::unique_ptr<PalvoroImpl::TOtherMaterialsImpl> Impl);
    ~TOtherMaterials() override;

    bool HasContent() const;
    int Count() const;
    // Index from 0 in document order; one outside the list is an internal error.
    TOtherMaterial* Get(int Index);
    const TOtherMaterial* Get(int Index) const;

    PalvoroImpl::TOtherMaterialsImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TOtherMaterialsImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TOtherMaterialsImpl> MImpl;
};

} // namespace Palvoro
