/*
 * Fetches a template's text from a study's program-specific data under a fixed key and passes it
 * to the matching reader. Both loaders share one text lookup; a missing result becomes a null
 * pointer, while exceptions from the lookup or the reader pass through to the caller.
 */
#include "templates/EmbeddedTemplates.h"

#include "fileutils/DataBuffer.h"
#include "palvoro/container/Exceptions.h"
#include "templates/ResDescTemplateIO.h"
#include "templates/TemplateIO.h"

namespace Templates {

std::optional<std::string> EmbeddedTemplateText(Palvoro::TStudy& Study, const std::string& ID)
{
    if (!Study.HasProgramSpecificData(ID, 0, 0))
        return std::nullopt;
    const Memory::TShared<FileUtils::TDataBuffer> buffer = Study.GetProgramSpecificData(ID);
    // Size is tested before the text is read, because an entry of no bytes must raise an error,
    // whereas one that starts with a zero byte has a size but yields empty text and counts as no
    // template.
    if (buffer->GetSize() <= 0)
        throw Palvoro::EInvalidFile(
            PALVORO_EXCEPTION_INFO("The template entry '" + ID + "' is empty.", "EmbeddedTemplateText"));
    std::string text = buffer->ReadCStr(0, buffer->GetSize());
    if (text.empty())
        return std::nullopt;
    return text;
}

std::unique_ptr<Templates::TTemplates> LoadStudyTemplate(Palvoro::TStudy& Study,
                                                         const Templates::TItemEditManager& Manager)
{
    const std::optional<std::string> text = EmbeddedTemplateText(Study, TemplateKey);
    if (!text)
        return nullptr;
    return TemplateIO::ReadTemplates(*text, Manager);
}

std::unique_ptr<ResDescTemplates::TTemplates> LoadResDescTemplate(Palvoro::TStudy& Study,
                                                                  const ResDescTemplates::TItemEditManager& Manager)
{
    const std::optional<std::string> text = EmbeddedTemplateText(Study, ResDescTemplateKey);
    if (!text)
        return nullptr;
    return ResDescTemplateIO::ReadTemplates(*text, Manager);
}

} // namespace Templates
