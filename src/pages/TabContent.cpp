#include "pages/TabContent.h"

#include "core/Tracker.h"

namespace Pages {

bool HasTabContent(Palvoro::TStudy&, const Templates::TTab& Tab, const Templates::TItemEditManager&)
{
    PALVORO_TRACE("HasTabContent");
    return Tab.Count() > 0;
}

bool HasFileDescTabContent(Palvoro::TStudy&, int, const Templates::TTab& Tab, const Templates::TItemEditManager&)
{
    PALVORO_TRACE("HasFileDescTabContent");
    return Tab.Count() > 0;
}

bool HasTabContent(Palvoro::TResourceDescriptionPointer, const ResDescTemplates::TTab& Tab,
                   const ResDescTemplates::TItemEditManager&)
{
    PALVORO_TRACE("HasTabContent");
    return Tab.Count() > 0;
}

} // namespace Pages
