#pragma once
// The document- and study-description pages laid out by the study's metadata template: one tab's
// items (GetTabContent), a whole tab group and a single tab in the page frame.
//
// A template is outside input: an item whose binding is not of the study-level kind base of the
// item's kind (a dataset- or variable-level identifier in a study tab) is skipped, heading and
// all, instead of ending the program.
#include <ostream>
#include <string>

#include "pages/PageHelpers.h"
#include "templates/TemplateEditItems.h"
#include "templates/TemplateItemsDesc.h"

namespace Pages {

void GetTabContent(std::ostream& Out, Templates::TStudyPointer Study, const Templates::TTab& Tab,
                   const Templates::TTemplateItemsDesc& ItemsDesc, const Templates::TItemEditManager& Manager,
                   const TLabelDBs& DBs = ProgramLabelDBs());
std::string GetTabGroupAsHTML(Templates::TStudyPointer Study, const Templates::TTabGroup& Group,
                              const Templates::TTemplateItemsDesc& ItemsDesc,
                              const Templates::TItemEditManager& Manager, const TLabelDBs& DBs = ProgramLabelDBs());
// An index outside the group raises the group's ETemplatesError.
std::string GetTabAsHTML(Templates::TStudyPointer Study, const Templates::TTabGroup& Group, int TabIndex,
                         const Templates::TTemplateItemsDesc& ItemsDesc, const Templates::TItemEditManager& Manager,
                         const TLabelDBs& DBs = ProgramLabelDBs());

} // namespace Pages
