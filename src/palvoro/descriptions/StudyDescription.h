#pragma once
// The study description: the study's citation, scope, methodology, access conditions and other
// study materials. It has no field of its own: its content is changed through its sections.
#include <memory>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TStudyDescriptionImpl;
}

namespace Palvoro {

class TAccessConditions;
class TCitation;
class TMethodology;
class TOtherStudyMaterials;
class TStudyScope;

class TStudyDescription : public TCopyProtected {
public:
    explicit TStudyDescription(std::unique_ptr<PalvoroImpl::TStudyDescriptionImpl> Impl);
    ~TStudyDescription() override;

    // Never null.
    TCitation* GetCitation();
    const TCitation* GetCitation() const;
    TStudyScope* GetScope();
    const TStudyScope* GetScope() const;
    TMethodology* GetMethodology();
    const TMethodology* GetMethodology() const;
    TAccessConditions* GetAccessConditions();
    const TAccessConditions* GetAccessConditions() const;
    TOtherStudyMaterials* GetOtherStudyMaterials();
    const TOtherStudyMaterials* GetOtherStudyMaterials() const;

    PalvoroImpl::TStudyDescriptionImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TStudyDescriptionImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TStudyDescriptionImpl> MImpl;
};

} // namespace Palvoro
