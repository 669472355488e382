#include "pages/TabContent.h"

#include "core/Tracker.h"
#include "pages/PageHelpers.h"
#include "pages/TabContentTests.h"

namespace Pages {

bool HasTabContent(Palvoro::TStudy& Study, const Templates::TTab& Tab, const Templates::TItemEditManager& Manager)
{
    PALVORO_TRACE("HasTabContent");
    TBorrowed<Palvoro::TStudy> study(Study);
    return HasTabContent(study.Get(), Tab, Manager);
}

bool HasFileDescTabContent(Palvoro::TStudy& Study, int DatasetID, const Templates::TTab& Tab,
                           const Templates::TItemEditManager& Manager)
{
    PALVORO_TRACE("HasFileDescTabContent");
    TBorrowed<Palvoro::TStudy> study(Study);
    return HasFileDescTabContent(study.Get(), DatasetID, Tab, Manager);
}

bool HasTabContent(Palvoro::TResourceDescriptionPointer ResDesc, const ResDescTemplates::TTab& Tab,
                   const ResDescTemplates::TItemEditManager& Manager)
{
    PALVORO_TRACE("HasTabContent");
    return HasResDescTabContent(ResDesc, Tab, Manager);
}

} // namespace Pages
