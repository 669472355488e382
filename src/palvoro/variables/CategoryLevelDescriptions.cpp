/*
 * Answers questions about a hierarchy level by passing the level number unchanged to the owned
 * implementation, with no range check of its own.
 */
#include "palvoro/variables/CategoryLevelDescriptions.h"

#include "palvoro/variables/impl/CategoriesImpl.h"

namespace Palvoro {

TCategoryLevelDescriptions::TCategoryLevelDescriptions(PalvoroImpl::TCategoryLevelDescriptionsImpl* Impl)
    : MImpl(Impl)
{
}

// The implementation's type is only declared in the header, so its deletion has to be compiled
// here.
TCategoryLevelDescriptions::~TCategoryLevelDescriptions() = default;

std::string TCategoryLevelDescriptions::GetLabel(std::int32_t Level) const { return MImpl->GetLabel(Level); }
bool TCategoryLevelDescriptions::HasGeoMap(std::int32_t Level) const { return MImpl->HasGeoMap(Level); }
TGeoMap TCategoryLevelDescriptions::GetGeoMap(std::int32_t Level) const { return MImpl->GetGeoMap(Level); }

} // namespace Palvoro
