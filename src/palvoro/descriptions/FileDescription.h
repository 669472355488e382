#pragma once
// The description of one dataset's data file.
#include <memory>
#include <string>

#include "core/CopyProtected.h"

namespace PalvoroImpl {
class TFileDescriptionImpl;
}

namespace Palvoro {

class TFileDescription : public TCopyProtected {
public:
    explicit TFileDescription(std::unique_ptr<PalvoroImpl::TFileDescriptionImpl> Impl);
    ~TFileDescription() override;

    // The name of the data file; empty when not given.
    std::string GetFileName() const;

    PalvoroImpl::TFileDescriptionImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TFileDescriptionImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TFileDescriptionImpl> MImpl;
};

} // namespace Palvoro
