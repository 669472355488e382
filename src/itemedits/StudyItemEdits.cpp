#include "itemedits/StudyItemEdits.h"

#include "itemedits/impl/StudyInstall.h"

namespace Templates {

// A unique_ptr, so that a failed installation frees the manager.
std::unique_ptr<TItemEditManager> CreateItemEditManager()
{
    auto manager = std::make_unique<TItemEditManager>();
    TemplatesImpl::InstallDocumentDescriptionEdits(*manager);
    TemplatesImpl::InstallStudyDescriptionEdits(*manager);
    TemplatesImpl::InstallFileDescriptionEdits(*manager);
    TemplatesImpl::InstallVarDocEdits(*manager);
    return manager;
}

} // namespace Templates
