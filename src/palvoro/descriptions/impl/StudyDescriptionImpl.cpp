#include "palvoro/descriptions/impl/StudyDescriptionImpl.h"

#include "core/Assert.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "xml/Element.h"

namespace Palvoro {

TStudyDescription::TStudyDescription(std::unique_ptr<PalvoroImpl::TStudyDescriptionImpl> Impl) : MImpl(std::move(Impl)) {}

TStudyDescription::~TStudyDescription() = default;

} // namespace Palvoro

namespace PalvoroImpl {

TStudyDescriptionImpl::TStudyDescriptionImpl(TStudyImpl* Owner) : MOwner(Owner), MSection("StudyDesc")
{
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TStudyDescriptionImpl::TStudyDescriptionImpl");
}

TStudyDescriptionImpl::TStudyDescriptionImpl(TStudyImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MSection("StudyDesc", std::move(Element))
{
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TStudyDescriptionImpl::TStudyDescriptionImpl");
}

TStudyDescriptionImpl::~TStudyDescriptionImpl() = default;

XML::TElement* TStudyDescriptionImpl::GetElement()
{
    return MSection.GetElement();
}

void TStudyDescriptionImpl::Changed()
{
    MOwner->StudyDescriptionChanged();
}

bool TStudyDescriptionImpl::IsDefaultLanguage() const
{
    return MOwner->IsDefaultLanguage();
}

std::string TStudyDescriptionImpl::GetLanguage() const
{
    return MOwner->GetLanguage();
}

bool TStudyDescriptionImpl::UseDefaultLanguageFallback() const
{
    return MOwner->UseDefaultLanguageFallback();
}

} // namespace PalvoroImpl
