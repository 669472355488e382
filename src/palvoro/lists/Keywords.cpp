/*
 * Forwards the public keyword list to the TKeywordsImpl object it owns; copying a list builds a
 * new implementation from the other's.
 */
#include "palvoro/lists/Keywords.h"

#include "palvoro/lists/impl/KeywordsImpl.h"

namespace Palvoro {

TKeywords::TKeywords(std::unique_ptr<PalvoroImpl::TKeywordsImpl> Impl) : MImpl(std::move(Impl)) {}
TKeywords::TKeywords() : MImpl(std::make_unique<PalvoroImpl::TKeywordsImpl>()) {}
TKeywords::TKeywords(const TKeywords& Other) : MImpl(std::make_unique<PalvoroImpl::TKeywordsImpl>(*Other.MImpl)) {}

TKeywords& TKeywords::operator=(const TKeywords& Other)
{
    // Assigning into the existing implementation keeps its owner and lets it report the change;
    // self-assignment reports nothing.
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

TKeywords::~TKeywords() = default;

void TKeywords::Add(const TKeyword& Keyword) { MImpl->Add(Keyword); }
bool TKeywords::HasContent() const { return MImpl->HasContent(); }
int TKeywords::Count() const { return MImpl->Count(); }
TKeyword TKeywords::Get(int Index) const { return MImpl->Get(Index); }

} // namespace Palvoro
