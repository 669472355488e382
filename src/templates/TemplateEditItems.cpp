/*
 * Implements the item-edit manager by passing each call to a registry object that it creates on
 * construction and owns.
 */
#include "templates/TemplateEditItems.h"

#include "templates/Templates.h"
#include "templates/impl/ItemEditRegistry.h"

namespace Templates {

class TItemEditManagerImpl : public TCopyProtected,
                             public TemplatesImpl::TItemEditRegistry<TItemEdit, ETemplatesError> {};

TItemEditManager::TItemEditManager() : MImpl(std::make_unique<TItemEditManagerImpl>()) {}
// The destructor stands here because deleting the registry through the unique_ptr needs
// TItemEditManagerImpl to be a complete type.
TItemEditManager::~TItemEditManager() = default;

void TItemEditManager::Install(const Memory::TShared<TItemEdit>& ItemEdit)
{
    MImpl->Install(ItemEdit);
}

bool TItemEditManager::Contains(const std::string& ID) const
{
    return MImpl->Contains(ID);
}

Memory::TShared<TItemEdit> TItemEditManager::Get(const std::string& ID) const
{
    return MImpl->Get(ID);
}

std::vector<std::string> TItemEditManager::GetIDs() const
{
    return MImpl->GetIDs();
}

} // namespace Templates
