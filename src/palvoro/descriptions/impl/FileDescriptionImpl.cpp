#include "palvoro/descriptions/impl/FileDescriptionImpl.h"

#include "core/Assert.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "xml/Element.h"

namespace Palvoro {

TFileDescription::TFileDescription(std::unique_ptr<PalvoroImpl::TFileDescriptionImpl> Impl)
    : MImpl(std::move(Impl))
{
}

TFileDescription::~TFileDescription() = default;

std::string TFileDescription::GetFileName() const
{
    return MImpl->GetFileName();
}

} // namespace Palvoro

namespace PalvoroImpl {

TFileDescriptionImpl::TFileDescriptionImpl(TDatasetImpl* Owner) : MOwner(Owner), MSection("FileDesc")
{
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TFileDescriptionImpl::TFileDescriptionImpl");
}

TFileDescriptionImpl::TFileDescriptionImpl(TDatasetImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MSection("FileDesc", std::move(Element))
{
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TFileDescriptionImpl::TFileDescriptionImpl");
}

TFileDescriptionImpl::~TFileDescriptionImpl() = default;

std::string TFileDescriptionImpl::GetFileName() const
{
    const XML::TElement* kept = MSection.GetKept();
    if (!kept->HasElement("FileName"))
        return std::string();
    return kept->GetElement("FileName")->GetText();
}

XML::TElement* TFileDescriptionImpl::GetElement()
{
    return MSection.GetElement();
}

void TFileDescriptionImpl::Changed()
{
    MOwner->FileDescriptionChanged();
}

bool TFileDescriptionImpl::IsDefaultLanguage() const
{
    return MOwner->IsDefaultLanguage();
}

std::string TFileDescriptionImpl::GetLanguage() const
{
    return MOwner->GetLanguage();
}

bool TFileDescriptionImpl::UseDefaultLanguageFallback() const
{
    return MOwner->UseDefaultLanguageFallback();
}

} // namespace PalvoroImpl
