#pragma once
// The factory of the study item-edit manager: one binding per study template item identifier
// (71 document, 87 study, 12 file-description and 25 variable-documentation items).
#include <memory>

#include "templates/TemplateEditItems.h"

namespace Templates {

// A new manager holding all 195 bindings; the caller owns it.
std::unique_ptr<TItemEditManager> CreateItemEditManager();

} // namespace Templates
