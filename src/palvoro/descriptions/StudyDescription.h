#pragma once
// The study description: citation, scope, methodology and access of the study.
#include <memory>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TStudyDescriptionImpl;
}

namespace Palvoro {

class TStudyDescription : public TCopyProtected {
public:
    explicit TStudyDescription(std::unique_ptr<PalvoroImpl::TStudyDescriptionImpl> Impl);
    ~TStudyDescription() override;

    PalvoroImpl::TStudyDescriptionImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TStudyDescriptionImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TStudyDescriptionImpl> MImpl;
};

} // namespace Palvoro
