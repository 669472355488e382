#include "palvoro/descriptions/impl/OtherMaterialsImpl.h"

#include "core/Assert.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "xml/Element.h"

namespace Palvoro {

TOtherMaterials::TOtherMaterials(std::unique_ptr<PalvoroImpl::TOtherMaterialsImpl> Impl) : MImpl(std::move(Impl)) {}

TOtherMaterials::~TOtherMaterials() = default;

} // namespace Palvoro

namespace PalvoroImpl {

TOtherMaterialsImpl::TOtherMaterialsImpl(TStudyImpl* Owner) : MOwner(Owner), MSection("OtherMaterials")
{
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TOtherMaterialsImpl::TOtherMaterialsImpl");
}

TOtherMaterialsImpl::TOtherMaterialsImpl(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MSection("OtherMaterials", std::move(Element))
{
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TOtherMaterialsImpl::TOtherMaterialsImpl");
}

TOtherMaterialsImpl::~TOtherMaterialsImpl() = default;

XML::TElement* TOtherMaterialsImpl::GetElement()
{
    return MSection.GetElement();
}

void TOtherMaterialsImpl::Changed()
{
    MOwner->OtherMaterialsChanged();
}

bool TOtherMaterialsImpl::IsDefaultLanguage() const
{
    return MOwner->IsDefaultLanguage();
}

std::string TOtherMaterialsImpl::GetLanguage() const
{
    return MOwner->GetLanguage();
}

bool TOtherMaterialsImpl::UseDefaultLanguageFallback() const
{
    return MOwner->UseDefaultLanguageFallback();
}

} // namespace PalvoroImpl
