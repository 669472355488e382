/*
 * Hands the calls on a universe to the implementation object it owns, made here, passed in or
 * duplicated from another universe. No two universes share one.
 */
#include "palvoro/texts/Universe.h"

#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/impl/UniverseImpl.h"

namespace Palvoro {

TUniverse::TUniverse(std::unique_ptr<PalvoroImpl::TUniverseImpl> Impl) : MImpl(std::move(Impl)) {}
TUniverse::TUniverse() : MImpl(std::make_unique<PalvoroImpl::TUniverseImpl>()) {}
TUniverse::TUniverse(const TUniverse& Other) : MImpl(std::make_unique<PalvoroImpl::TUniverseImpl>(*Other.MImpl)) {}

TUniverse& TUniverse::operator=(const TUniverse& Other)
{
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

// Defined here because std::unique_ptr needs the complete TUniverseImpl to delete it, and the
// header merely declares that class.
TUniverse::~TUniverse() = default;

void TUniverse::SetText(const TLinkedText& Text) { MImpl->SetText(Text); }
void TUniverse::SetIncludedInUniverse(bool Included) { MImpl->SetIncludedInUniverse(Included); }
bool TUniverse::HasContent() const { return MImpl->HasContent(); }
TLinkedText TUniverse::GetText() const { return MImpl->GetText(); }
bool TUniverse::IsIncludedInUniverse() const { return MImpl->IsIncludedInUniverse(); }

} // namespace Palvoro
