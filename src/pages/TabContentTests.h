#pragma once
// Whether a template tab has anything to show: the study tree leaves out the tabs that have not.
// Each test stops at the first item with content. An item whose binding is not of the kind base
// its kind needs at the tab's level never counts (a template is outside input).
#include "palvoro/resources/ResourceDescription.h"
#include "templates/ResDescTemplateEditItems.h"
#include "templates/ResDescTemplates.h"
#include "templates/TemplateEditItems.h"
#include "templates/Templates.h"

namespace Pages {

// A tab of the document- or study-description group; a Boolean item always counts.
bool HasTabContent(Templates::TStudyPointer Study, const Templates::TTab& Tab,
                   const Templates::TItemEditManager& Manager);
// A tab of the file-description group, for one dataset: attributes, linked texts and dates.
bool HasFileDescTabContent(Templates::TStudyPointer Study, int DatasetID, const Templates::TTab& Tab,
                           const Templates::TItemEditManager& Manager);
// A tab of the resource-description template, for one description.
bool HasResDescTabContent(Palvoro::TResourceDescriptionPointer ResDesc, const ResDescTemplates::TTab& Tab,
                          const ResDescTemplates::TItemEditManager& Manager);

} // namespace Pages
