#include "templates/Templates.h"

#include "core/Assert.h"
#include "core/Factory.h"

namespace Templates {

namespace {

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

} // namespace Templates
