/*
 * Hands the calls on a linked text to its implementation object, which does the language choice
 * and the change notices. Each text has its own such object, and copying duplicates it.
 */
#include "palvoro/texts/LinkedText.h"

#include "palvoro/texts/impl/LinksImpl.h"

namespace Palvoro {

TLinkedText::TLinkedText(std::unique_ptr<PalvoroImpl::TLinkedTextImpl> Impl) : MImpl(std::move(Impl)) {}
TLinkedText::TLinkedText() : MImpl(std::make_unique<PalvoroImpl::TLinkedTextImpl>()) {}
TLinkedText::TLinkedText(const TLinkedText& Other) : MImpl(std::make_unique<PalvoroImpl::TLinkedTextImpl>(*Other.MImpl)) {}

TLinkedText::TLinkedText(const std::string& Text) : TLinkedText()
{
    // Possible here because the delegated default constructor has already made MImpl.
    MImpl->SetText(Text);
}

TLinkedText& TLinkedText::operator=(const TLinkedText& Other)
{
    // The target keeps its implementation object and with it its owner.
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

TLinkedText::~TLinkedText() = default;

void TLinkedText::SetText(const std::string& Text) { MImpl->SetText(Text); }
std::string TLinkedText::GetText() const { return MImpl->GetText(); }
TLink* TLinkedText::GetLink() { return MImpl->GetLink(); }
const TLink* TLinkedText::GetLink() const { return MImpl->GetLink(); }
bool TLinkedText::HasContent() const { return MImpl->HasContent(); }

} // namespace Palvoro
