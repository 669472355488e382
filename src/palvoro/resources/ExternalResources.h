#pragma once
// The external resources of a study: described documents and files outside the study file.
#include <memory>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TExternalResourcesImpl;
}

namespace Palvoro {

class TExternalResources : public TCopyProtected {
public:
    explicit TExternalResources(std::unique_ptr<PalvoroImpl::TExternalResourcesImpl> Impl);
    ~TExternalResources() override;

    PalvoroImpl::TExternalResourcesImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TExternalResourcesImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TExternalResourcesImpl> MImpl;
};

} // namespace Palvoro
