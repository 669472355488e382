/*
 * Implements item copying through a clone factory and the item-edit manager through a hidden
 * registry. CloneItem reaches the factory by way of ItemFactory, which builds it on the first
 * call. The manager's methods pass straight on to the registry object it owns.
 */
#include "templates/ResDescTemplates.h"


#include "core/Assert.h"
#include "core/Factory.h"
#include "templates/ResDescTemplateEditItems.h"
#include "templates/impl/ItemEditRegistry.h"

namespace ResDescTemplates {

namespace {

// Filled on first use: a static initialiser of a static library may be dropped from the link.
const Factory::TCloneFactory<TTabItem>& ItemFactory()
{
    static const Factory::TCloneFactory<TTabItem> factory = [] {
        // Each of the eight item classes of the header has its line here; a new kind needs one
        // too, or CloneItem has no prototype class for it.
        Factory::TCloneFactory<TTabItem> f;
        f.Install<TSingleLineItem>();
        f.Install<TMultiLineItem>();
        f.Install<TSingleLineListItem>();
        f.Install<TMultiLineListItem>();
        f.Install<TDateItem>();
        f.Install<TDateListItem>();
        f.Install<TDateRangeItem>();
        f.Install<TDatePeriodsItem>();
        return f;
    }();
    return factory;
}

} // namespace

TTabItem::TTabItem(const std::string& ID) : MID(ID)
{
    PALVORO_ASSERT(!ID.empty());
}

TTabItem* CloneItem(const TTabItem& Item)
{
    // The result is a raw pointer to a new item, which the caller must take into ownership.
    return ItemFactory().Clone(&Item);
}

// ---------------------------------------------------------------------------------------------
// The item-edit manager

class TItemEditManagerImpl : public TCopyProtected,
                             public TemplatesImpl::TItemEditRegistry<TItemEdit, ETemplatesError> {};

TItemEditManager::TItemEditManager() : MImpl(std::make_unique<TItemEditManagerImpl>()) {}
// Defined here, where TItemEditManagerImpl is complete, because the unique_ptr needs the full type
// to delete it.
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

} // namespace ResDescTemplates
