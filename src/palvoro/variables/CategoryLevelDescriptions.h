#pragma once
// Labels and geographic maps of the levels of a category hierarchy. Level 1 is the top level;
// level -1 stands for the variable as a whole.
#include <cstdint>
#include <memory>
#include <string>

#include "palvoro/variables/GeoMap.h"

namespace PalvoroImpl {
class TCategoryLevelDescriptionsImpl;
}

namespace Palvoro {

class TCategoryLevelDescriptions {
public:
    // Takes ownership of the implementation.
    explicit TCategoryLevelDescriptions(PalvoroImpl::TCategoryLevelDescriptionsImpl* Impl);
    TCategoryLevelDescriptions(const TCategoryLevelDescriptions&) = delete;
    TCategoryLevelDescriptions& operator=(const TCategoryLevelDescriptions&) = delete;
    ~TCategoryLevelDescriptions();

    std::string GetLabel(std::int32_t Level) const;
    bool HasGeoMap(std::int32_t Level) const;
    // Only for a level that has a map; the caller owns the copy.
    TGeoMap GetGeoMap(std::int32_t Level) const;

    PalvoroImpl::TCategoryLevelDescriptionsImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TCategoryLevelDescriptionsImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TCategoryLevelDescriptionsImpl> MImpl;
};

} // namespace Palvoro
