#include "palvoro/extinfo/impl/ExtendedDatasetInfo.h"

#include "core/Assert.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "xml/Element.h"

namespace PalvoroImpl {

TExtendedDatasetInfo::TExtendedDatasetInfo(TDatasetImpl* Owner) : MOwner(Owner), MSection("ExtDatasetInfo")
{
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TExtendedDatasetInfo::TExtendedDatasetInfo");
}

TExtendedDatasetInfo::TExtendedDatasetInfo(TDatasetImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MSection("ExtDatasetInfo", std::move(Element))
{
    PALVORO_INVARIANT(Owner != NULL, "Invalid parameter.", "TExtendedDatasetInfo::TExtendedDatasetInfo");
}

TExtendedDatasetInfo::~TExtendedDatasetInfo() = default;

XML::TElement* TExtendedDatasetInfo::GetElement()
{
    return MSection.GetElement();
}

void TExtendedDatasetInfo::Changed()
{
    MOwner->ExtendedDatasetInfoChanged();
}

} // namespace PalvoroImpl
