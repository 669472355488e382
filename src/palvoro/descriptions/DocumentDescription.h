#pragma once
// The document description of a study: who documented it, when and how.
#include <memory>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TDocumentDescriptionImpl;
}

namespace Palvoro {

class TDocumentDescription : public TCopyProtected {
public:
    explicit TDocumentDescription(std::unique_ptr<PalvoroImpl::TDocumentDescriptionImpl> Impl);
    ~TDocumentDescription() override;

    PalvoroImpl::TDocumentDescriptionImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TDocumentDescriptionImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TDocumentDescriptionImpl> MImpl;
};

} // namespace Palvoro
