#include "itemedits/ResDescItemEdits.h"

#include "itemedits/impl/ResDescInstall.h"

namespace ResDescTemplates {

// A unique_ptr, so that a failed installation frees the manager.
std::unique_ptr<TItemEditManager> CreateItemEditManager()
{
    auto manager = std::make_unique<TItemEditManager>();
    ResDescTemplatesImpl::InstallDatesTitlesBindings(*manager);
    ResDescTemplatesImpl::InstallRelationsBindings(*manager);
    ResDescTemplatesImpl::InstallRightsCoverageBindings(*manager);
    ResDescTemplatesImpl::InstallDisposalBindings(*manager);
    return manager;
}

} // namespace ResDescTemplates
