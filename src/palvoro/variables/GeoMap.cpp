/*
 * Wraps a map reference as a value that can be returned and stored, each copy holding its own
 * implementation.
 */
#include "palvoro/variables/GeoMap.h"

#include "palvoro/variables/impl/CategoriesImpl.h"

namespace Palvoro {

TGeoMap::TGeoMap(PalvoroImpl::TGeoMapImpl* Impl) : MImpl(Impl) {}

TGeoMap::TGeoMap(const TGeoMap& Other) : MImpl(std::make_unique<PalvoroImpl::TGeoMapImpl>(*Other.MImpl)) {}

TGeoMap::TGeoMap(TGeoMap&& Other) noexcept = default;

TGeoMap& TGeoMap::operator=(const TGeoMap& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

// Takes over Other's implementation and leaves Other with null, so Other must be move-assigned
// before its getters are used again.
TGeoMap& TGeoMap::operator=(TGeoMap&& Other) noexcept = default;

TGeoMap::~TGeoMap() = default;

std::string TGeoMap::GetURI() const { return MImpl->GetURI(); }
std::string TGeoMap::GetFormat() const { return MImpl->GetFormat(); }
std::string TGeoMap::GetDescription() const { return MImpl->GetDescription(); }

} // namespace Palvoro
