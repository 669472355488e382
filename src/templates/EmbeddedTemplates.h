#pragma once
// The two templates a study carries as program-specific data, read for the browser and the tools.
#include <memory>
#include <optional>
#include <string>

#include "palvoro/container/Study.h"
#include "templates/ResDescTemplateEditItems.h"
#include "templates/ResDescTemplates.h"
#include "templates/TemplateEditItems.h"
#include "templates/Templates.h"

namespace Templates {

inline constexpr const char* TemplateKey = "PALVORO_TAVRANE_EMBEDDED_TEMPLATE";
inline constexpr const char* ResDescTemplateKey = "PALVORO_TAVRANE_EMBEDDED_RESDESC_TEMPLATE";

// The entry's text up to its first zero byte; nothing when the study has no such entry or the text
// is empty. An entry of zero bytes is damage: Palvoro::EInvalidFile.
std::optional<std::string> EmbeddedTemplateText(Palvoro::TStudy& Study, const std::string& ID);

// Null when the study carries none. The reader's errors pass through (EParseError, the model's
// ETemplatesError); damage of the study is Palvoro::EInvalidFile.
std::unique_ptr<Templates::TTemplates> LoadStudyTemplate(Palvoro::TStudy& Study,
                                                         const Templates::TItemEditManager& Manager);
std::unique_ptr<ResDescTemplates::TTemplates> LoadResDescTemplate(Palvoro::TStudy& Study,
                                                                  const ResDescTemplates::TItemEditManager& Manager);

} // namespace Templates
