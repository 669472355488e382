#pragma once
// The pages of one variable and of one dataset's file description: the variable's information
// (its fixed list of properties), its documentation and a dataset's file description, the last
// two laid out by the template's variable- and dataset-level tab groups.
//
// An item whose binding is not of the level's kind base (a study-level identifier in a variable
// or dataset tab) is skipped instead of ending the program: a template is outside input.
#include <ostream>
#include <string>

#include "pages/PageHelpers.h"
#include "templates/TemplateEditItems.h"
#include "templates/TemplateItemsDesc.h"

namespace Pages {

// VarID must be a variable of the study (an internal error otherwise).
std::string GetVarInfoAsHTML(Templates::TStudyPointer Study, int VarID, const TLabelDBs& DBs = ProgramLabelDBs());
std::string GetVarDocAsHTML(Templates::TStudyPointer Study, int VarID, const Templates::TTemplates& TemplateSet,
                            const Templates::TTemplateItemsDesc& ItemsDesc, const Templates::TItemEditManager& Manager);

void GetFileDescTabContent(std::ostream& Out, Templates::TStudyPointer Study, int DatasetID, const Templates::TTab& Tab,
                           const Templates::TTemplateItemsDesc& ItemsDesc, const Templates::TItemEditManager& Manager);
std::string GetFileDescAsHTML(Templates::TStudyPointer Study, int DatasetID, const Templates::TTemplates& TemplateSet,
                              const Templates::TTemplateItemsDesc& ItemsDesc,
                              const Templates::TItemEditManager& Manager);
// A tab index outside the group raises the group's ETemplatesError.
std::string GetFileDescTabAsHTML(Templates::TStudyPointer Study, int DatasetID, int TabIndex,
                                 const Templates::TTemplates& TemplateSet,
                                 const Templates::TTemplateItemsDesc& ItemsDesc,
                                 const Templates::TItemEditManager& Manager);

} // namespace Pages
