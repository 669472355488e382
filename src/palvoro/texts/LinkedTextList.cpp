/*
 * Hands the calls on a list of linked texts to the implementation object that holds the items.
 * Copying a list copies its items too, so no item is shared between two lists.
 */
#include "palvoro/texts/LinkedTextList.h"

#include "palvoro/texts/impl/LinksImpl.h"

namespace Palvoro {

TLinkedTextList::TLinkedTextList(std::unique_ptr<PalvoroImpl::TLinkedTextListImpl> Impl) : MImpl(std::move(Impl)) {}
TLinkedTextList::TLinkedTextList() : MImpl(std::make_unique<PalvoroImpl::TLinkedTextListImpl>()) {}
TLinkedTextList::TLinkedTextList(const TLinkedTextList& Other)
    : MImpl(std::make_unique<PalvoroImpl::TLinkedTextListImpl>(*Other.MImpl))
{
}

TLinkedTextList& TLinkedTextList::operator=(const TLinkedTextList& Other)
{
    // The implementation object stays in place, so pointers from GetImpl remain valid, while those
    // from Get do not.
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

TLinkedTextList::~TLinkedTextList() = default;

void TLinkedTextList::Add(const TLinkedText& Text) { MImpl->Add(Text); }
bool TLinkedTextList::HasContent() const { return MImpl->HasContent(); }
int TLinkedTextList::Count() const { return MImpl->Count(); }
TLinkedText* TLinkedTextList::Get(int Index) { return MImpl->Get(Index); }
const TLinkedText* TLinkedTextList::Get(int Index) const { return MImpl->Get(Index); }

} // namespace Palvoro
