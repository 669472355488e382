#include "templates/Templates.h"

#include "core/Assert.h"
#include "core/Factory.h"
#include "core/TypeConversion.h"

namespace Templates {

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
        f.Install<TAttributeItem>();
        f.Install<TURIItem>();
        f.Install<TTextItem>();
        f.Install<TLinkedTextItem>();
        f.Install<TLinkedTextListItem>();
        f.Install<TBooleanItem>();
        f.Install<TDateItem>();
        f.Install<TUniverseItem>();
        f.Install<TKeywordsItem>();
        f.Install<TAcknowledgmentsItem>();
        f.Install<TDistributorsItem>();
        f.Install<TContactsItem>();
        f.Install<TCountriesItem>();
        f.Install<TDataCollectorsItem>();
        f.Install<TStorageLocationsItem>();
        f.Install<TTimeSpansItem>();
        f.Install<TProducersItem>();
        f.Install<TFundingsItem>();
        f.Install<TAuthorsItem>();
        return f;
    }();
    return factory;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Keyword vocabularies

TCtrlKeywordsVocabItem::TCtrlKeywordsVocabItem(const TCtrlKeywordsVocabItem& Other) : MValue(Other.MValue)
{
    MChildren.reserve(Other.MChildren.size());
    for (const auto& child : Other.MChildren)
        MChildren.push_back(std::make_unique<TCtrlKeywordsVocabItem>(*child));
}

// A tree is no deeper than the template document it came from, which the XML parser bounds, so
// freeing it level by level stays within the stack.
TCtrlKeywordsVocabItem::~TCtrlKeywordsVocabItem() = default;

TCtrlKeywordsVocabItem* TCtrlKeywordsVocabItem::Add(const std::string& Value)
{
    MChildren.push_back(std::make_unique<TCtrlKeywordsVocabItem>());
    MChildren.back()->SetValue(Value);
    return MChildren.back().get();
}

// ---------------------------------------------------------------------------------------------
// Items and containers

TTabItem::TTabItem(const std::string& ID) : MID(ID)
{
    PALVORO_ASSERT(!ID.empty());
}

TTabItem* CloneItem(const TTabItem& Item)
{
    return ItemFactory().Clone(&Item);
}

TTab::TTab(const TTab& Other)
{
    MItems.reserve(Other.MItems.size());
    for (const TSharedTabItem& item : Other.MItems) {
        std::unique_ptr<TTabItem> clone(CloneItem(*item));
        MItems.push_back(TSharedTabItem(clone.release()));
    }
    MName = Other.MName;
}

TSharedTabItem TTab::Get(int Index) const
{
    TestIndex(Index, Count(), "TTabImpl::InvalidOp");
    return MItems[static_cast<std::size_t>(Index)];
}

TTabGroup::TTabGroup(const TTabGroup& Other) : MCustomLabel(Other.MCustomLabel)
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

TTemplate::TTemplate(const std::string& Name)
    : MName(Name), MCreated(Utils::TDate::Today()), MModified(Utils::TDate::Today())
{
}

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

} // namespace Templates
