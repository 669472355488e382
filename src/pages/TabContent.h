#pragma once
// Whether a template tab has anything to show for a study or a resource description: the study
// tree leaves out the tabs that have not. The study tree holds its study by reference; these
// hand it on to the tests of TabContentTests.h through a borrowed safe pointer.
#include "palvoro/container/Study.h"
#include "palvoro/resources/ResourceDescription.h"
#include "templates/ResDescTemplateEditItems.h"
#include "templates/ResDescTemplates.h"
#include "templates/TemplateEditItems.h"
#include "templates/Templates.h"

namespace Pages {

// A tab of the document- or study-description group.
bool HasTabContent(Palvoro::TStudy& Study, const Templates::TTab& Tab, const Templates::TItemEditManager& Manager);
// A tab of the file-description group, for one dataset.
bool HasFileDescTabContent(Palvoro::TStudy& Study, int DatasetID, const Templates::TTab& Tab,
                           const Templates::TItemEditManager& Manager);
// A tab of a resource-description template, for one resource's description.
bool HasTabContent(Palvoro::TResourceDescriptionPointer ResDesc, const ResDescTemplates::TTab& Tab,
                   const ResDescTemplates::TItemEditManager& Manager);

} // namespace Pages
