#include "templates/ResDescTemplates.h"


#include "core/Assert.h"
#include "core/Factory.h"
#include "core/TypeConversion.h"
#include "templates/ResDescTemplateEditItems.h"

namespace ResDescTemplates {

namespace {

[[noreturn]] void InvalidOp(const std::string& Message, const char* Function)
{
    throw ETemplatesError(PALVORO_EXCEPTION_INFO(Message, Function));
}

void TestIndex(int Index, int Count, const char* Function)
{
    if (Index < 0 || Index >= Count)
        InvalidOp("Index(" + TypeConversion::ToString<int>(Index) + ") out of bounds.", Function);
}

// Filled on first use: a static initialiser of a static library may be dropped from the link.
const Factory::TCloneFactory<TTabItem>& ItemFactory()
{
    static const Factory::TCloneFactory<TTabItem> factory = [] {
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
    return ItemFactory().Clone(&Item);
}

TTab::TTab(const TTab& Other) : MName(Other.MName)
{
    for (const TSharedTabItem& item : Other.MItems)
        MItems.push_back(TSharedTabItem(CloneItem(*item)));
}

TSharedTabItem TTab::Get(int Index) const
{
    TestIndex(Index, Count(), "TTabImpl::InvalidOp");
    return MItems[static_cast<std::size_t>(Index)];
}

TTabGroup::TTabGroup(const TTabGroup& Other)
{
    for (const auto& tab : Other.MTabs)
        MTabs.push_back(std::make_unique<TTab>(*tab));
}

TTab& TTabGroup::Get(int Index)
{
    TestIndex(Index, Count(), "TTabGroupImpl::InvalidOp");
    return *MTabs[static_cast<std::size_t>(Index)];
}

const TTab& TTabGroup::Get(int Index) const
{
    TestIndex(Index, Count(), "TTabGroupImpl::InvalidOp");
    return *MTabs[static_cast<std::size_t>(Index)];
}

TTemplate::TTemplate(const std::string& Name) : MName(Name), MCreated(Utils::TDate::Today()), MModified(MCreated) {}

void TTemplates::Add(const TTemplate& Template)
{
    if (Template.GetName().empty())
        InvalidOp("Template name cannot be empty.", "TTemplatesImpl::InvalidOp");
    if (Contains(Template.GetName()))
        InvalidOp("There is already a template named '" + Template.GetName() + "'.", "TTemplatesImpl::InvalidOp");
    MTemplates.push_back(std::make_unique<TTemplate>(Template));
}

void TTemplates::SetDefault(const std::string& Name)
{
    if (!Name.empty() && !Contains(Name))
        InvalidOp("There is no template named '" + Name + "'.", "TTemplatesImpl::InvalidOp");
    MDefaultName = Name;
}

bool TTemplates::Contains(const std::string& Name) const
{
    for (const auto& t : MTemplates)
        if (t->GetName() == Name)
            return true;
    return false;
}

TTemplate& TTemplates::Get(int Index)
{
    TestIndex(Index, Count(), "TTemplatesImpl::InvalidOp");
    return *MTemplates[static_cast<std::size_t>(Index)];
}

const TTemplate& TTemplates::Get(int Index) const
{
    TestIndex(Index, Count(), "TTemplatesImpl::InvalidOp");
    return *MTemplates[static_cast<std::size_t>(Index)];
}

// ---------------------------------------------------------------------------------------------
// The item-edit manager

class TItemEditManagerImpl : public TCopyProtected {
public:
    std::map<std::string, Memory::TShared<TItemEdit>> MEdits;
};

TItemEditManager::TItemEditManager() : MImpl(std::make_unique<TItemEditManagerImpl>()) {}
TItemEditManager::~TItemEditManager() = default;

void TItemEditManager::Install(const Memory::TShared<TItemEdit>& ItemEdit)
{
    const std::string id = ItemEdit->GetID();
    if (MImpl->MEdits.count(id))
        InvalidOp("An edit item with ID='" + id + "' already exists.", "InvalidOp");
    MImpl->MEdits.emplace(id, ItemEdit);
}

bool TItemEditManager::Contains(const std::string& ID) const
{
    return MImpl->MEdits.count(ID) != 0;
}

Memory::TShared<TItemEdit> TItemEditManager::Get(const std::string& ID) const
{
    const auto found = MImpl->MEdits.find(ID);
    if (found == MImpl->MEdits.end())
        InvalidOp("There is no edit item with ID='" + ID + "'.", "InvalidOp");
    return found->second;
}

std::vector<std::string> TItemEditManager::GetIDs() const
{
    std::vector<std::string> ids;
    for (const auto& [id, edit] : MImpl->MEdits)
        ids.push_back(id);
    return ids;
}

} // namespace ResDescTemplates
