#pragma once
// The reader of the resource-description template a study carries ("ResDescTemplates" XML):
// items enter the model only when the item-edit manager knows their identifier, with the kind of
// the edit registered for it.
#include <memory>
#include <string>

#include "core/Exceptions.h"

namespace ResDescTemplates {
class TItemEditManager;
class TTemplates;
}

namespace ResDescTemplateIO {

PALVORO_DECLARE_EXCEPTION(EParseError);

extern const char* const FormatVersion;

// EParseError for a faulty document; a template with an empty name is the model's
// ResDescTemplates::ETemplatesError. Nothing is returned then.
std::unique_ptr<ResDescTemplates::TTemplates> ReadTemplates(const std::string& Text,
                                                            const ResDescTemplates::TItemEditManager& Manager);

} // namespace ResDescTemplateIO
