#include "palvoro/resources/impl/ExternalResourcesImpl.h"

#include "core/Assert.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "xml/Element.h"

namespace Palvoro {

TExternalResources::TExternalResources(std::unique_ptr<PalvoroImpl::TExternalResourcesImpl> Impl) : MImpl(std::move(Impl)) {}

TExternalResources::~TExternalResources() = default;

} // namespace Palvoro

namespace PalvoroImpl {

TExternalResourcesImpl::TExternalResourcesImpl(TStudyImpl* Owner) : MOwner(Owner), MSection("ExternalResources")
{
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TExternalResourcesImpl::TExternalResourcesImpl");
}

TExternalResourcesImpl::TExternalResourcesImpl(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MSection("ExternalResources", std::move(Element))
{
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TExternalResourcesImpl::TExternalResourcesImpl");
}

TExternalResourcesImpl::~TExternalResourcesImpl() = default;

XML::TElement* TExternalResourcesImpl::GetElement()
{
    return MSection.GetElement();
}

void TExternalResourcesImpl::Changed()
{
    MOwner->ExternalResourcesChanged();
}

bool TExternalResourcesImpl::IsDefaultLanguage() const
{
    return MOwner->IsDefaultLanguage();
}

std::string TExternalResourcesImpl::GetLanguage() const
{
    return MOwner->GetLanguage();
}

bool TExternalResourcesImpl::UseDefaultLanguageFallback() const
{
    return MOwner->UseDefaultLanguageFallback();
}

bool TExternalResourcesImpl::SaveDescriptions()
{
    return true;
}

void TExternalResourcesImpl::AfterSave() {}

} // namespace PalvoroImpl
