#pragma once
// The pages of an other material's resource description: the resource itself (a link only where
// a click may open it, platform::IsOpenableLink), then the tabs of the resource-description
// template, each item by its kind.
#include <ostream>
#include <string>

#include "pages/PageHelpers.h"
#include "palvoro/resources/ResDescDate.h"
#include "palvoro/resources/ResourceDescription.h"
#include "templates/ResDescTemplateEditItems.h"
#include "templates/ResDescTemplateItemsDesc.h"
#include "templates/ResDescTemplates.h"

namespace Pages {

// StudyFileName: the open study's full file name.
std::string GetResDescAsHTML(const std::string& StudyFileName, Palvoro::TResourceDescriptionPointer ResDesc,
                             const ResDescTemplates::TTabGroup& Group,
                             const ResDescTemplates::TTemplateItemsDesc& ItemsDesc,
                             const ResDescTemplates::TItemEditManager& Manager,
                             const TLabelDBs& DBs = ProgramLabelDBs());
// A tab index outside the group raises the group's ETemplatesError.
std::string GetResDescTabAsHTML(Palvoro::TResourceDescriptionPointer ResDesc, const ResDescTemplates::TTabGroup& Group,
                                int TabIndex, const ResDescTemplates::TTemplateItemsDesc& ItemsDesc,
                                const ResDescTemplates::TItemEditManager& Manager);
void GetResDescTabContent(std::ostream& Out, Palvoro::TResourceDescriptionPointer ResDesc,
                          const ResDescTemplates::TTab& Tab, const ResDescTemplates::TTemplateItemsDesc& ItemsDesc,
                          const ResDescTemplates::TItemEditManager& Manager);

// 2009-03-19T14:05, 2009-03-01 for a year and month, 2009-01-01 for a year; the date must be set.
std::string DateToString(const Palvoro::TDate& Date);

} // namespace Pages
