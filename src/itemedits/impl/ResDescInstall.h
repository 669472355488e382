#pragma once
// The installation steps of the resource-description bindings, one per group of fields.
#include "templates/ResDescTemplateEditItems.h"

namespace ResDescTemplatesImpl {

void InstallDatesTitlesBindings(ResDescTemplates::TItemEditManager& Manager);
void InstallRelationsBindings(ResDescTemplates::TItemEditManager& Manager);
void InstallRightsCoverageBindings(ResDescTemplates::TItemEditManager& Manager);
void InstallDisposalBindings(ResDescTemplates::TItemEditManager& Manager);

} // namespace ResDescTemplatesImpl
