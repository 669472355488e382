/*
 * Gives a category value semantics over an implementation of its own: copies duplicate it, moves
 * hand it over, and the getters forward to it.
 */
#include "palvoro/variables/Category.h"

#include "palvoro/variables/impl/CategoriesImpl.h"

namespace Palvoro {

TCategory::TCategory(PalvoroImpl::TCategoryImpl* Impl) : MImpl(Impl) {}

TCategory::TCategory(const TCategory& Other) : MImpl(std::make_unique<PalvoroImpl::TCategoryImpl>(*Other.MImpl)) {}

TCategory::TCategory(TCategory&& Other) noexcept = default;

TCategory& TCategory::operator=(const TCategory& Other)
{
    // Assigns into the existing implementation, so a pointer from GetImpl stays valid here, while
    // a move assignment replaces the object. Both sides need an implementation, which a moved-from
    // category no longer has.
    if (this != &Other)
        *MImpl = *Other.MImpl;
    return *this;
}

TCategory& TCategory::operator=(TCategory&& Other) noexcept = default;

TCategory::~TCategory() = default;

std::string TCategory::GetValue() const { return MImpl->GetValue(); }
bool TCategory::HasNumericValue() const { return MImpl->HasNumericValue(); }
double TCategory::GetNumericValue() const { return MImpl->GetNumericValue(); }
std::string TCategory::GetLabel() const { return MImpl->GetLabel(); }
std::string TCategory::GetText() const { return MImpl->GetText(); }
std::string TCategory::GetParent() const { return MImpl->GetParent(); }
bool TCategory::GetTransientFlag() const { return MImpl->GetTransientFlag(); }

} // namespace Palvoro
