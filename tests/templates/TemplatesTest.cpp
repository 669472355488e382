// The study templates: the item-edit manager, the nineteen item kinds and their clones, the
// vocabularies, and the model's containers with their faults and value semantics.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/Factory.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/templates/TemplateText.h"

namespace {

using namespace Templates;
using Testing::ItemText;

// Catches E and classes derived from it; any other exception leaves the function and fails the
// test, so the type is checked along with the message. Without an exception the result is "(no
// error)", which none of the expected messages equals.
template <typename E>
std::string MessageOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const E& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(TemplateItemEditManagerTest, IdentifiersMatchExactlyAndEditsAreShared)
{
    TItemEditManager manager;
    EXPECT_FALSE(manager.Contains(""));
    Testing::InstallStub(manager, "VarDoc_Notes", 23);
    EXPECT_EQ(MessageOf<ETemplatesError>([&] { Testing::InstallStub(manager, "VarDoc_Notes", 1); }),
              "An edit item with ID='VarDoc_Notes' already exists.");
    EXPECT_EQ(manager.Get("VarDoc_Notes")->GetKind(), 23) << "the first registration stays";
    Testing::InstallStub(manager, "A", 0);
    // The identifiers come back sorted and not in order of installation: VarDoc_Notes went in
    // first, yet A leads.
    EXPECT_EQ(manager.GetIDs(), (std::vector<std::string>{"A", "VarDoc_Notes"}));
    // One name differs in letter case, one lacks the last letter and one has a trailing blank;
    // none may match.
    for (const char* other : {"vardoc_notes", "VarDoc_Note", "VarDoc_Notes "}) {
        EXPECT_FALSE(manager.Contains(other)) << other;
        EXPECT_EQ(MessageOf<ETemplatesError>([&] { manager.Get(other); }),
                  std::string("There is no edit item with ID='") + other + "'.");
    }
    EXPECT_EQ(MessageOf<ETemplatesError>([&] { manager.Get(""); }), "There is no edit item with ID=''.");
    Memory::TShared<TItemEdit> kept = manager.Get("VarDoc_Notes");
    EXPECT_EQ(kept.Get(), manager.Get("VarDoc_Notes").Get());
    {
        TItemEditManager shortLived;
        // The same edit is now registered with two managers at once, and kept is then replaced by
        // the handle from the second, whose scope ends here.
        shortLived.Install(kept);
        kept = shortLived.Get("VarDoc_Notes");
    }
    EXPECT_EQ(kept->GetID(), "VarDoc_Notes") << "an edit outlives a manager while a caller holds it";
}

// One of each kind, in kind-code order, as a new item has it.
std::vector<std::unique_ptr<TTabItem>> NewItems()
{
    // The position in this vector must equal the kind code, 0 for TBooleanItem up to 18 for
    // TUniverseItem, because the test below takes the index as the expected kind.
    std::vector<std::unique_ptr<TTabItem>> items;
    items.push_back(std::make_unique<TBooleanItem>("i"));
    items.push_back(std::make_unique<TAttributeItem>("i"));
    items.push_back(std::make_unique<TURIItem>("i"));
    items.push_back(std::make_unique<TTextItem>("i"));
    items.push_back(std::make_unique<TLinkedTextItem>("i"));
    items.push_back(std::make_unique<TLinkedTextListItem>("i"));
    items.push_back(std::make_unique<TDateItem>("i"));
    items.push_back(std::make_unique<TProducersItem>("i"));
    items.push_back(std::make_unique<TFundingsItem>("i"));
    items.push_back(std::make_unique<TAuthorsItem>("i"));
    items.push_back(std::make_unique<TAcknowledgmentsItem>("i"));
    items.push_back(std::make_unique<TDistributorsItem>("i"));
    items.push_back(std::make_unique<TContactsItem>("i"));
    items.push_back(std::make_unique<TKeywordsItem>("i"));
    items.push_back(std::make_unique<TTimeSpansItem>("i"));
    items.push_back(std::make_unique<TCountriesItem>("i"));
    items.push_back(std::make_unique<TDataCollectorsItem>("i"));
    items.push_back(std::make_unique<TStorageLocationsItem>("i"));
    items.push_back(std::make_unique<TUniverseItem>("i"));
    return items;
}

TEST(TemplateItemsTest, EveryKindStartsEmptyAndClonesAsItself)
{
    // Indexed by kind code like NewItems, so both lists have to change together. A boolean item
    // starts as true, not false, and a linked text shows '|||' for its four empty fields.
    const char* const initial[] = {
        "default=true",
        "default='' vocab()",
        "default=''",
        "default='' vocab()",
        "default='|||' vocab()",
        "default=list() vocab()",
        "default=date()",
        "default=list()",
        "default=list()",
        "default=list()",
        "default=list()",
        "default=list()",
        "default=list()",
        "default=list() kwvocab(|)",
        "default=spans(0)",
        "default=list()",
        "default=list()",
        "default=list()",
        "default=universe('|||' included) vocab()",
    };
    const auto items = NewItems();
    // An assertion and not an expectation, since the loop runs over the items and would read past
    // the end of initial if that were shorter.
    ASSERT_EQ(items.size(), std::size(initial));
    for (int kind = 0; kind < static_cast<int>(items.size()); ++kind) {
        const TTabItem& item = *items[static_cast<std::size_t>(kind)];
        EXPECT_EQ(ItemText(item), "kind=" + std::to_string(kind) + " id=i label='' description='' " + initial[kind]);
        // CloneItem returns a raw pointer that the caller owns, so it goes into a unique_ptr at
        // once.
        const std::unique_ptr<TTabItem> clone(CloneItem(item));
        EXPECT_NE(clone.get(), &item);
        // Compares the dynamic types. The text comparison would not notice a clone of another
        // class that prints the same, because ItemText also accepts subclasses.
        EXPECT_EQ(typeid(*clone), typeid(item));
        EXPECT_EQ(ItemText(*clone), ItemText(item));
    }
    // An empty ID breaks a precondition of the constructor and is reported as an internal error
    // that quotes the failed condition.
    EXPECT_NE(Testing::InternalErrorText([] { TDateItem(""); }).find("!ID.empty()"), std::string::npos);
}

TEST(TemplateItemsTest, ACloneSharesNothingWithItsSource)
{
    // Held by pointer so that the source can be destroyed while its clone is still in use.
    auto source = std::make_unique<TLinkedTextItem>("Title");
    Palvoro::TLinkedText text("Living conditions");
    text.GetLink()->SetURI("https://example.org/");
    source->SetDefaultValue(text);
    // SetDefaultValue has stored its own copy by now, so the expected text below still says Living
    // conditions.
    text.SetText("changed after SetDefaultValue");
    source->GetCtrlVocab().Add("a");
    source->SetLabel("Title");
    source->SetDescription("The title");
    source->SetFixed(true);
    const std::unique_ptr<TTabItem> clone(CloneItem(*source));
    const std::string before = ItemText(*clone);
    EXPECT_EQ(before, "kind=4 id=Title label='Title' description='The title' fixed "
                      "default='Living conditions|https://example.org/||' vocab(a)");
    // A vocabulary shared with the clone would now print vocab(a|b), and one merely pointed to
    // would be gone after the reset.
    source->GetCtrlVocab().Add("b");
    source->SetLabel("");
    source.reset();
    EXPECT_EQ(ItemText(*clone), before);

    TKeywordsItem keywords("KW");
    Palvoro::TKeywords list;
    list.Add({"health", "ELSST", "https://example.org/elsst"});
    keywords.SetDefaultValue(list);
    TCtrlKeywordsVocabItem* top = keywords.GetKWCtrlVocab().Add("Society");
    // Add returns the new child, so a chained call goes one level down: Sleep lands under Health,
    // while Work, added through top again, lands beside Health.
    top->Add("Health")->Add("Sleep");
    const TCtrlKeywordsVocabItem* work = top->Add("Work");
    EXPECT_EQ(work, &top->Get(1)) << "Add returns the new last child";
    keywords.GetKWCtrlVocab().SetName("Topics");
    const std::unique_ptr<TTabItem> copy(CloneItem(keywords));
    // Added after cloning, so Later must be missing from the text of the copy.
    keywords.GetKWCtrlVocab().Add("Later");
    EXPECT_EQ(ItemText(*copy), "kind=13 id=KW label='' description='' default=list([health|ELSST|https://example.org/elsst]) "
                               "kwvocab(Topics|{Society{Health{Sleep}}{Work}})");
}

TEST(TemplateItemsTest, FactoryMessagesNameTheClass)
{
    // A subclass of an installed class. Cloning goes by the exact dynamic type, so the entry for
    // TDateItem does not serve it, and it is refused rather than cut down to its base.
    class TUninstalled : public TDateItem {
        using TDateItem::TDateItem;
    };
    Factory::TCloneFactory<TTabItem> factory;
    // This factory is separate from the one behind CloneItem and knows a single class, which is
    // why TURIItem is refused here though CloneItem clones it elsewhere.
    factory.Install<TAttributeItem>();
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { factory.Install<TAttributeItem>(); }),
              "Templates::TAttributeItem is already installed in factory.");
    // The temporary unique_ptr lives until the whole expression ends, so the raw pointer stays
    // valid during Clone. The delete would free the result if a clone were returned after all.
    EXPECT_EQ(MessageOf<std::invalid_argument>([&] { delete factory.Clone(std::make_unique<TURIItem>("u").get()); }),
              "Templates::TURIItem is not installed in factory.");
    const TUninstalled odd("x");
    EXPECT_NE(MessageOf<std::invalid_argument>([&] { delete CloneItem(odd); }).find(" is not installed in factory."),
              std::string::npos);
}

TEST(TemplateVocabularyTest, ValuesKeepOrderAndCopiesAreIndependent)
{
    TControlledVocabulary flat;
    // An empty value and a repeated one are both kept, in the order they were added; the
    // vocabulary does not work as a set.
    for (const char* value : {"a", "", "a"})
        flat.Add(value);
    const TControlledVocabulary flatCopy(flat);
    flat.Add("b");
    EXPECT_EQ(flatCopy.GetValues(), (std::vector<std::string>{"a", "", "a"}));

    auto tree = std::make_unique<TCtrlKeywordsVocab>();
    EXPECT_EQ(Testing::VocabularyText(*tree), " kwvocab(|)");
    tree->SetURI("https://example.org/v");
    // Each Add goes one level deeper, giving 1, then 1.1 within it, then 1.1.1. The next line
    // starts again from the root, so 2 becomes a sibling of 1.
    tree->Add("1")->Add("1.1")->Add("1.1.1");
    tree->Add("2");
    const TCtrlKeywordsVocab copy(*tree);
    // The original goes before the copy is read, so a copy that still pointed to the old nodes
    // would read freed memory.
    tree.reset();
    EXPECT_EQ(Testing::VocabularyText(copy), " kwvocab(|https://example.org/v{1{1.1{1.1.1}}}{2})");
}

TEST(TemplateModelTest, Faults)
{
    TTemplates set;
    TTab tab;
    TTabGroup group;
    // All three containers are empty, so even index 0 is out of range; -1 covers the lower bound.
    for (const int index : {0, -1, 1}) {
        const std::string expected = "Index(" + std::to_string(index) + ") out of bounds.";
        EXPECT_EQ(MessageOf<ETemplatesError>([&] { set.Get(index); }), expected);
        EXPECT_EQ(MessageOf<ETemplatesError>([&] { group.Get(index); }), expected);
        EXPECT_EQ(MessageOf<ETemplatesError>([&] { tab.Get(index); }), expected);
    }
    EXPECT_EQ(MessageOf<ETemplatesError>([&] { set.Add(TTemplate("")); }), "Template name cannot be empty.");
    // The empty name is accepted although the set has no templates, while an unknown name that is
    // not empty is refused further down.
    set.SetDefault("");
    set.Add(TTemplate("A"));
    // Names are compared with letter case, so this is a second template and not a duplicate.
    set.Add(TTemplate("a"));
    EXPECT_EQ(MessageOf<ETemplatesError>([&] { set.Add(TTemplate("A")); }), "There is already a template named 'A'.");
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.Contains("a"));
    EXPECT_FALSE(set.Contains("A "));
    set.SetDefault("a");
    EXPECT_EQ(MessageOf<ETemplatesError>([&] { set.SetDefault("B"); }), "There is no template named 'B'.");
    EXPECT_EQ(set.GetDefaultName(), "a") << "a refused default keeps the previous one";
    EXPECT_EQ(set.Get(0).GetName(), "A");
    // With two templates stored the valid indexes are 0 and 1, so the count itself is already out
    // of bounds.
    EXPECT_EQ(MessageOf<ETemplatesError>([&] { set.Get(2); }), "Index(2) out of bounds.");
}

TEST(TemplateModelTest, ANewTemplateHasTodayAndAllFlagsSet)
{
    const TTemplate t("T");
    const std::string today = Utils::TDate::Today().ToString();
    // A name is all a template needs: the version starts as 1.0, both dates as the current day,
    // and each group exists from the start but holds no tabs.
    EXPECT_EQ(Testing::TemplateText(t), "template 'T' version='1.0' organization='' author='' description='' created=date(" +
                                            today + ") modified=date(" + today +
                                            ") flags=truetruetruetrue\n"
                                            "group label=''\ngroup label=''\ngroup label=''\ngroup label=''\n");
}

// A template with one item in a tab of each group.
TTemplate Filled()
{
    TTemplate t("Full");
    t.SetVersion("2.0");
    // An empty date replaces today's and prints as date(); the modified date is not touched.
    t.SetCreated(Utils::TDate());
    t.SetCellNotesVisible(false);
    // The getters return references into t, so filling the groups through these pointers changes
    // the template itself.
    TTabGroup* groups[] = {&t.GetDocDesc(), &t.GetStudyDesc(), &t.GetFileDesc(), &t.GetVarDesc()};
    int n = 0;
    for (TTabGroup* group : groups) {
        TTab tab;
        tab.SetName("Tab " + std::to_string(n));
        // The counter rises here, after the tab has used it, so tab and item share a number: Tab 0
        // holds Item0 and Tab 3 holds Item3.
        auto item = std::make_unique<TAttributeItem>("Item" + std::to_string(n++));
        item->SetDefaultValue("default");
        // release hands the item over to the shared pointer, which from then on is its owner;
        // keeping the unique_ptr's hold as well would delete it twice.
        tab.Add(TSharedTabItem(item.release()));
        group->SetCustomLabel("Group");
        group->Add(tab);
    }
    return t;
}

TEST(TemplateModelTest, CopiesAtEveryLevelCloneTheirItems)
{
    TTemplate source = Filled();
    const std::string text = Testing::TemplateText(source);
    const TTemplate copy(source);
    EXPECT_EQ(Testing::TemplateText(copy), text);
    // Equal text does not show that the items are separate, so the addresses are compared too.
    EXPECT_NE(copy.GetVarDesc().Get(0).Get(0).Get(), source.GetVarDesc().Get(0).Get(0).Get());
    // Item, group and template are each changed once, so a copy that shares any of these levels
    // gives a different text.
    source.GetVarDesc().Get(0).Get(0)->SetLabel("changed");
    source.GetVarDesc().SetCustomLabel("changed");
    source.SetVersion("3");
    EXPECT_EQ(Testing::TemplateText(copy), text) << "changing the source leaves the copy";

    // A group stores a copy of the caller's tab; a tab shares the caller's item.
    TTab tab;
    const TSharedTabItem item(new TBooleanItem("B"));
    tab.Add(item);
    EXPECT_EQ(tab.Get(0).Get(), item.Get());
    TTabGroup group;
    group.Add(tab);
    tab.SetName("renamed");
    tab.Add(TSharedTabItem(new TDateItem("D")));
    EXPECT_EQ(group.Get(0).Count(), 1);
    EXPECT_EQ(group.Get(0).GetName(), "");
    // Adding the tab to the group copied it, and copying a tab clones its items, so the group's
    // item is a different object from the caller's.
    EXPECT_NE(group.Get(0).Get(0).Get(), item.Get());
    // Reading twice gives the same object: items are cloned when a tab is copied, not when one is
    // fetched.
    EXPECT_EQ(group.Get(0).Get(0).Get(), group.Get(0).Get(0).Get());
    const TTab empty;
    EXPECT_EQ(TTab(empty).Count(), 0);

    // The set stores a copy, and an item obtained from it outlives the set.
    TSharedTabItem kept(new TBooleanItem("x"));
    {
        TTemplates set;
        set.Add(source);
        // Changes the caller's template after Add, so the stored one must still have the old tab
        // name.
        source.GetDocDesc().Get(0).SetName("after Add");
        EXPECT_EQ(set.Get(0).GetDocDesc().Get(0).GetName(), "Tab 0");
        // The handle shares ownership of the stored item, so the item stays alive when the set is
        // destroyed at the end of this block.
        kept = set.Get(0).GetDocDesc().Get(0).Get(0);
    }
    EXPECT_EQ(ItemText(*kept), "kind=1 id=Item0 label='' description='' default='default' vocab()");
}

} // namespace
