// The resource-description template reader on any text, with the real item-edit manager: a set
// of templates or one of the reader's exceptions (EParseError, or the model's ETemplatesError for
// an empty name), never a crash or an internal error. Every set that is read is copied whole.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "itemedits/ResDescItemEdits.h"
#include "templates/ResDescTemplateIO.h"
#include "templates/ResDescTemplates.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static const auto manager = ResDescTemplates::CreateItemEditManager();
    std::unique_ptr<ResDescTemplates::TTemplates> set;
    try {
        set = ResDescTemplateIO::ReadTemplates(std::string(reinterpret_cast<const char*>(Data), Size), *manager);
    } catch (const ResDescTemplateIO::EParseError&) {
        return 0;
    } catch (const ResDescTemplates::ETemplatesError&) {
        return 0;
    }
    for (int t = 0; t < set->Count(); ++t) {
        const ResDescTemplates::TTemplate copy(set->Get(t));
        if (copy.GetTabGroup().Count() != set->Get(t).GetTabGroup().Count())
            std::abort();
    }
    return 0;
}
