/*
 * Forwards queries on a variable's categories to the implementation it owns; the lookups by number
 * first turn the number into text, so both kinds of lookup end in the same search by value.
 */
#include "palvoro/variables/Categories.h"

#include <cmath>
#include <limits>

#include "core/TypeConversion.h"
#include "palvoro/variables/impl/CategoriesImpl.h"

namespace Palvoro {

namespace {

// A case without a value: the largest double, and any NaN read from a file.
bool IsSysMissing(double Value) { return std::isnan(Value) || Value == std::numeric_limits<double>::max(); }

} // namespace

TCategories::TCategories(PalvoroImpl::TCategoriesImpl* Impl) : MImpl(Impl) {}

// Defined here, where TCategoriesImpl is complete, because unique_ptr must see the whole type to
// delete it.
TCategories::~TCategories() = default;

std::int32_t TCategories::Count() const { return MImpl->Count(); }

bool TCategories::Contains(const std::string& Value) const { return MImpl->Contains(Value); }

bool TCategories::Contains(double Value) const
{
    // NaN is unequal to every number, itself included, so the test needs more than a comparison
    // with the largest double; either form is turned away before it becomes text.
    if (IsSysMissing(Value))
        return false;
    return MImpl->Contains(TypeConversion::DoubleToString(Value));
}

const TCategory& TCategories::Get(std::int32_t Index) const { return MImpl->Get(Index); }

const TCategory& TCategories::Get(const std::string& Value) const { return MImpl->Get(Value); }

const TCategory& TCategories::Get(double Value) const { return MImpl->Get(TypeConversion::DoubleToString(Value)); }

bool TCategories::IsHierarchical() const { return MImpl->IsHierarchical(); }

std::int32_t TCategories::ChildCount(const std::string& Value) const { return MImpl->ChildCount(Value); }

const TCategory& TCategories::GetChild(const std::string& Value, std::int32_t Index) const
{
    return MImpl->GetChild(Value, Index);
}

std::int32_t TCategories::GetLevel(const std::string& Value) const { return MImpl->GetLevel(Value); }

const TCategoryLevelDescriptions& TCategories::GetLevelDescriptions() const { return MImpl->GetLevelDescriptions(); }

} // namespace Palvoro
