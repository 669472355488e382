#pragma once
// The reader of the study template a study carries ("Templates" XML): items enter the model only
// when the item-edit manager knows their identifier, as the item class its edit's kind selects.
#include <memory>
#include <string>

#include "core/Exceptions.h"

namespace Templates {
class TItemEditManager;
class TTemplates;
}

namespace TemplateIO {

PALVORO_DECLARE_EXCEPTION(EParseError);

// EParseError for a faulty document; a template with an empty name is the model's
// Templates::ETemplatesError. Nothing is returned then. The manager is only queried.
std::unique_ptr<Templates::TTemplates> ReadTemplates(const std::string& Text,
                                                     const Templates::TItemEditManager& Manager);

// Raises EParseError with Message, from the function "ParseError".
[[noreturn]] void ParseError(const std::string& Message);

// Exactly "TRUE" or "FALSE"; EParseError for any other text.
bool ReadBooleanAttribute(const std::string& Value);

} // namespace TemplateIO
