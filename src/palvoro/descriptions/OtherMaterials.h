#pragma once
// The other materials of a study: documents and files that belong to it.
#include <memory>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TOtherMaterialsImpl;
}

namespace Palvoro {

class TOtherMaterials : public TCopyProtected {
public:
    explicit TOtherMaterials(std::unique_ptr<PalvoroImpl::TOtherMaterialsImpl> Impl);
    ~TOtherMaterials() override;

    PalvoroImpl::TOtherMaterialsImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TOtherMaterialsImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TOtherMaterialsImpl> MImpl;
};

} // namespace Palvoro
