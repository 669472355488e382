#pragma once
// The related materials of a study description, in four lists of other materials: related
// materials, related studies, related publications and references.
#include <memory>

namespace PalvoroImpl {
class TOtherStudyMaterialsImpl;
}

namespace Palvoro {

class TOtherMaterials;

class TOtherStudyMaterials {
public:
    explicit TOtherStudyMaterials(std::unique_ptr<PalvoroImpl::TOtherStudyMaterialsImpl> Impl);
    TOtherStudyMaterials(const TOtherStudyMaterials&) = delete;
    TOtherStudyMaterials& operator=(const TOtherStudyMaterials&) = delete;
    ~TOtherStudyMaterials();

    bool HasContent() const;

    // Never null.
    TOtherMaterials* GetRelatedMaterials();
    const TOtherMaterials* GetRelatedMaterials() const;
    TOtherMaterials* GetRelatedStudies();
    const TOtherMaterials* GetRelatedStudies() const;
    TOtherMaterials* GetRelatedPublications();
    const TOtherMaterials* GetRelatedPublications() const;
    TOtherMaterials* GetReferences();
    const TOtherMaterials* GetReferences() const;

    PalvoroImpl::TOtherStudyMaterialsImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TOtherStudyMaterialsImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TOtherStudyMaterialsImpl> MImpl;
};

} // namespace Palvoro
