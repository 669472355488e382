#pragma once
// The installers of the study bindings, one per level.
#include "templates/TemplateEditItems.h"

namespace TemplatesImpl {

void InstallDocumentDescriptionEdits(Templates::TItemEditManager& Manager);
void InstallStudyDescriptionEdits(Templates::TItemEditManager& Manager);
void InstallFileDescriptionEdits(Templates::TItemEditManager& Manager);
void InstallVarDocEdits(Templates::TItemEditManager& Manager);

} // namespace TemplatesImpl
