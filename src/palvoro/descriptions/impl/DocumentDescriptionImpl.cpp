#include "palvoro/descriptions/impl/DocumentDescriptionImpl.h"

#include "core/Assert.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "xml/Element.h"

namespace Palvoro {

TDocumentDescription::TDocumentDescription(std::unique_ptr<PalvoroImpl::TDocumentDescriptionImpl> Impl) : MImpl(std::move(Impl)) {}

TDocumentDescription::~TDocumentDescription() = default;

} // namespace Palvoro

namespace PalvoroImpl {

TDocumentDescriptionImpl::TDocumentDescriptionImpl(TStudyImpl* Owner) : MOwner(Owner), MSection("DocDesc")
{
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TDocumentDescriptionImpl::TDocumentDescriptionImpl");
}

TDocumentDescriptionImpl::TDocumentDescriptionImpl(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MSection("DocDesc", std::move(Element))
{
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TDocumentDescriptionImpl::TDocumentDescriptionImpl");
}

TDocumentDescriptionImpl::~TDocumentDescriptionImpl() = default;

XML::TElement* TDocumentDescriptionImpl::GetElement()
{
    return MSection.GetElement();
}

void TDocumentDescriptionImpl::Changed()
{
    MOwner->DocumentDescriptionChanged();
}

bool TDocumentDescriptionImpl::IsDefaultLanguage() const
{
    return MOwner->IsDefaultLanguage();
}

std::string TDocumentDescriptionImpl::GetLanguage() const
{
    return MOwner->GetLanguage();
}

bool TDocumentDescriptionImpl::UseDefaultLanguageFallback() const
{
    return MOwner->UseDefaultLanguageFallback();
}

} // namespace PalvoroImpl
