/*
 * Hands the calls on a link to the implementation object it owns alone. Copying makes a second
 * such object, so later changes to one link do not reach the other.
 */
#include "palvoro/texts/Link.h"

#include "palvoro/texts/impl/LinksImpl.h"

namespace Palvoro {

TLink::TLink(std::unique_ptr<PalvoroImpl::TLinkImpl> Impl) : MImpl(std::move(Impl)) {}
TLink::TLink() : MImpl(std::make_unique<PalvoroImpl::TLinkImpl>()) {}
TLink::TLink(const TLink& Other) : MImpl(std::make_unique<PalvoroImpl::TLinkImpl>(*Other.MImpl)) {}

TLink& TLink::operator=(const TLink& Other)
{
    // Assigns into the existing object instead of replacing it, so this link keeps its own owner.
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

TLink::~TLink() = default;

void TLink::SetTitle(const std::string& Value) { MImpl->SetTitle(Value); }
void TLink::SetRole(const std::string& Value) { MImpl->SetRole(Value); }
void TLink::SetURI(const std::string& Value) { MImpl->SetURI(Value); }
std::string TLink::GetTitle() const { return MImpl->GetTitle(); }
std::string TLink::GetRole() const { return MImpl->GetRole(); }
std::string TLink::GetURI() const { return MImpl->GetURI(); }
bool TLink::HasContent() const { return MImpl->HasContent(); }

} // namespace Palvoro
