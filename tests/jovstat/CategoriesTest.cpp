// Categories of statistics dataset variables: single categories, geographic maps, level
// descriptions and the list with its hierarchy rules, read from and written to their elements.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <sstream>
#include <vector>

#include "jovstat/Categories.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/CategoriesImpl.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/palvoro/XmlText.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/CompressedXML.h"
#include "xml/Parser.h"

using namespace Jovstat;
using JovstatImpl::TCategoriesImpl;
using Testing::MessageOf;

namespace {

// Counts the change notices a list sends to its owner. The list gets a plain pointer to it, so the
// tests declare the owner before the list and it is destroyed after it.
struct TOwner : JovstatImpl::ACategoriesOwner {
    // The tests set this back to 0 after building their starting list, so that just the steps
    // under test are counted.
    int Changes = 0;
    // Does nothing, so this owner never refuses a change.
    void CheckCategoriesModifiable() override {}
    void CategoriesChanged() override { ++Changes; }
};

// Counts the same changes through the public event, to be compared with the owner's count.
struct TListener : TCategories::AOnChangedEvent {
    int Calls = 0;
    void OnChanged(TCategories&) override { ++Calls; }
};

// Parses the text and builds the list from the element. Errors in the content are thrown from
// here, which is what the tests of damaged input wait for. Without an owner the list has nobody to
// notify.
std::unique_ptr<TCategories> Read(const std::string& Xml, JovstatImpl::ACategoriesOwner* Owner = nullptr)
{
    return std::make_unique<TCategories>(new TCategoriesImpl(Owner, Testing::ParseElement(Xml)));
}

// "value:parent" of every category in order.
std::string Order(const TCategories& Categories)
{
    std::string order;
    for (std::int32_t k = 0; k < Categories.Count(); ++k) {
        const TCategory& category = Categories.Get(k);
        order += (k ? " " : "") + category.GetValue();
        // A category without a parent shows its value alone: A, then B below A, then C gives "A
        // B:A C".
        if (!category.GetParent().empty())
            order += ":" + category.GetParent();
    }
    return order;
}

// Asks the list for its children of Value, while Order reads the parent kept in each category.
// Checking both shows that the two views of the hierarchy agree.
std::string Children(const TCategories& Categories, const std::string& Value)
{
    std::string children;
    for (std::int32_t k = 0; k < Categories.ChildCount(Value); ++k)
        children += (k ? " " : "") + Categories.GetChild(Value, k).GetValue();
    return children;
}

// The parent is just a text at this point; whether it exists is checked when the category enters a
// list. An empty label means SetLabel is not called.
TCategory Child(const std::string& Value, const std::string& Parent, const std::string& Label = std::string())
{
    TCategory category(Value);
    category.SetParent(Parent);
    if (!Label.empty())
        category.SetLabel(Label);
    return category;
}

} // namespace

TEST(JovstatCategory, NumericReadingOfValueTexts)
{
    // A blank before the number is accepted and one after it is not. A decimal comma, a number too
    // large for a double and the words nan and inf make the value non-numeric rather than raising
    // an error on construction.
    struct {
        const char* Value;
        bool Numeric;
        double Number;
    } const cases[] = {
        {"7", true, 7},        {" 7", true, 7},         {"7 ", false, 0},   {"seven", false, 0},
        {"1,5", false, 0},     {"1e3", true, 1000},     {"-3.5", true, -3.5}, {"1e999", false, 0},
        {"-1e999", false, 0},  {"nan", false, 0},       {"inf", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        const TCategory category{std::string(c.Value)};
        EXPECT_EQ(category.HasNumericValue(), c.Numeric);
        // Number has no meaning for a non-numeric text, where the getter throws instead.
        if (c.Numeric)
            EXPECT_EQ(category.GetNumericValue(), c.Number);
        else
            EXPECT_EQ(MessageOf<ECategoryError>([&] { category.GetNumericValue(); }), "This is not a numeric category.");
    }
    // Read from an element, an empty value is accepted and reads as 0.
    const TCategory empty(new JovstatImpl::TCategoryImpl(Testing::ParseElement(R"(<Category Value=""/>)")));
    EXPECT_TRUE(empty.HasNumericValue());
    EXPECT_EQ(empty.GetNumericValue(), 0);
    // The constructor refuses what the element above was allowed to hold. The braces matter: with
    // parentheses the statement would declare a function and nothing would be thrown.
    EXPECT_EQ(MessageOf<ECategoryError>([] { TCategory refused{std::string()}; }), "Value can not be empty.");
}

TEST(JovstatCategory, NumbersGiveTheirShortText)
{
    // A whole number loses its decimal point in the text.
    EXPECT_EQ(TCategory(2.0, "Two").GetValue(), "2");
    EXPECT_EQ(Testing::WriteElement(TCategory(2.0, "Two").GetImpl().GetElement()), R"(<Category Value="2" Label="Two"/>)");
    EXPECT_EQ(TCategory(0.1, "").GetValue(), "0.1");
    // The text is cut to 15 digits, yet the number comes back exactly equal to 1.0 / 3. It
    // therefore cannot have been read back from the text, which stands for a slightly different
    // double.
    const TCategory third(1.0 / 3, "");
    EXPECT_EQ(third.GetValue(), "0.333333333333333");
    EXPECT_EQ(third.GetNumericValue(), 1.0 / 3);
    // Size is no reason for refusal: 1e300 passes, while DBL_MAX is refused as the missing value.
    EXPECT_NO_THROW(TCategory(1e300, ""));
    EXPECT_EQ(MessageOf<ECategoryError>([] { TCategory(DBL_MAX, ""); }), "Value can not be SYSMISS.");
}

TEST(JovstatCategory, LabelsHoldAtMost255UTF16Units)
{
    // One character of four UTF-8 bytes, which takes two units in UTF-16.
    const std::string emoji = "\xf0\x9f\x98\x80";
    // The limit counts neither bytes nor characters. 255 two-byte letters are 510 bytes but 255
    // units and pass; 253 letters and the emoji make 253 + 2 = 255 and pass; 254 letters and the
    // emoji are 255 characters but 256 units and are refused.
    struct {
        std::string Label;
        bool Accepted;
    } const cases[] = {
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
        {[] { std::string s; for (int k = 0; k < 255; ++k) s += "\xc3\xa6"; return s; }(), true},
        {std::string(253, 'a') + emoji, true},
        {std::string(254, 'a') + emoji, false},
    };
    for (const auto& c : cases) {
        TCategory category("1");
        // Gives the refused cases a label that must survive the failed call.
        category.SetLabel("old");
        if (c.Accepted) {
            category.SetLabel(c.Label);
            EXPECT_EQ(category.GetLabel(), c.Label);
        } else {
            EXPECT_EQ(MessageOf<ECategoryError>([&] { category.SetLabel(c.Label); }), "Label longer than 255 characters.");
            EXPECT_EQ(category.GetLabel(), "old");
        }
    }
    // Labels from numbers and from elements are not measured.
    EXPECT_EQ(TCategory(1, std::string(300, 'x')).GetLabel().size(), 300u);
}

TEST(JovstatCategory, ElementsAreKeptUntilAChange)
{
    // Extra and More are the parts a category does not know; they show whether the element was
    // kept or built anew.
    const std::string read = R"(<Category Value="1" Label="One" Extra="x"><Text>T</Text><More/></Category>)";
    TCategory category(new JovstatImpl::TCategoryImpl(Testing::ParseElement(read)));
    EXPECT_EQ(category.GetParent(), "");
    EXPECT_EQ(Testing::WriteElement(category.GetImpl().GetElement()), read);
    // A copy takes the known fields and not the element, so Extra and More are gone from what it
    // writes.
    TCategory copy(category);
    EXPECT_EQ(Testing::WriteElement(copy.GetImpl().GetElement()), R"(<Category Value="1" Label="One"><Text>T</Text></Category>)");
    // A change has the same effect on the category itself: its element is made again from the
    // fields, and the unknown parts are lost.
    category.SetParent("0");
    EXPECT_EQ(Testing::WriteElement(category.GetImpl().GetElement()),
              R"(<Category Value="1" Label="One" Parent="0"><Text>T</Text></Category>)");
    // Equality compares the four texts, not the transient flag or the numeric reading.
    copy.SetTransientFlag(true);
    // The right side still has the unknown parts in its element, so they do not count in the
    // comparison either.
    EXPECT_TRUE(copy == TCategory(new JovstatImpl::TCategoryImpl(Testing::ParseElement(read))));
    // Both read as the number 1, but their texts differ.
    EXPECT_FALSE(TCategory("1") == TCategory("1.0"));
    EXPECT_EQ(MessageOf<ECategoryError>([] { JovstatImpl::TCategoryImpl(Testing::ParseElement("<Cat Value=\"1\"/>")); }),
              "Expected 'Category' element, got 'Cat' element.");
    // A missing attribute is an error, whereas an empty one is accepted when read.
    EXPECT_EQ(MessageOf<ECategoryError>([] { JovstatImpl::TCategoryImpl(Testing::ParseElement("<Category/>")); }),
              "'Category' element is missing attribute 'Value'.");
}

TEST(JovstatGeoMap, EditsItsElementAndCopiesDeeply)
{
    TGeoMap map("maps/a.svg");
    EXPECT_EQ(Testing::WriteElement(&map.GetImpl().GetElement()), R"(<GeoMap URI="maps/a.svg"/>)");
    map.SetFormat("svg");
    map.SetDescription("first");
    // The second call must replace the Desc element, not add another one.
    map.SetDescription("second");
    EXPECT_EQ(Testing::WriteElement(&map.GetImpl().GetElement()), R"(<GeoMap URI="maps/a.svg" Format="svg"><Desc>second</Desc></GeoMap>)");
    TGeoMap copy(map);
    // Setting an empty text removes the attribute or the Desc element instead of leaving it empty.
    copy.SetFormat("");
    copy.SetDescription("");
    EXPECT_EQ(Testing::WriteElement(&copy.GetImpl().GetElement()), R"(<GeoMap URI="maps/a.svg"/>)");
    // The copy was cleared above; had it shared the element, the format would be gone here too.
    EXPECT_EQ(map.GetFormat(), "svg");
    // Assigning a map to itself must not drop its content before it is copied.
    map = map;
    EXPECT_EQ(map.GetDescription(), "second");
    // Braces again, since parentheses would make this a function declaration.
    EXPECT_EQ(MessageOf<EGeoMapError>([] { TGeoMap refused{std::string()}; }), "URI can not be empty.");
    EXPECT_EQ(MessageOf<EGeoMapError>([] { JovstatImpl::TGeoMapImpl(Testing::ParseElement("<Map URI=\"x\"/>")); }),
              "Expected 'GeoMap' element, got 'Map' element.");
}

TEST(JovstatCategories, SequencesKeepOrderParentsChildrenAndNotices)
{
    // Each sequence starts from A, B (child of A), C.
    struct {
        const char* Name;
        // Runs on a freshly built list, so the cases do not depend on each other.
        std::function<void(TCategories&)> Steps;
        // The expected result of Order. A child that loses its parent moves to the end: adding a
        // new A to "A B:A C" removes the old one, which frees B and leaves "C B", and then appends
        // A, giving "C B A". Giving A the new value D instead keeps its place, and B follows as
        // "B:D".
        const char* Order;
        // Compared only if A is still in the list after the steps.
        const char* ChildrenOfA;
        // Counted from the end of the setup, and the same for owner and listener. A step that
        // changes several categories still gives one notice.
        int Notices;
    } const cases[] = {
        {"nothing", [](TCategories&) {}, "A B:A C", "B", 0},
        {"a new A gives up its place", [](TCategories& c) { c.Add(TCategory("A")); }, "C B A", "", 1},
        {"label only keeps the place", [](TCategories& c) { c.Set("C", Child("C", "", "Sea")); }, "A B:A C", "B", 1},
        {"transient flag only is no change",
         [](TCategories& c) {
             // Equality ignores the transient flag, so this category equals the one held and Set
             // has nothing to report.
             TCategory same("C");
             same.SetTransientFlag(true);
             c.Set("C", same);
         },
         "A B:A C", "B", 0},
        {"re-key carries the children", [](TCategories& c) { c.Set("A", TCategory("D")); }, "D B:D C", "", 1},
        {"a new parent moves to the end",
         [](TCategories& c) {
             // A changed parent moves a category to the end but leaves its children with it. The
             // first step gives "B:A C A:C"; the second takes the parent away again and gives "B:A
             // C A".
             c.Set("A", Child("A", "C"));
             c.Set("A", TCategory("A"));
         },
         "B:A C A", "B", 2},
        {"erase frees the children",
         [](TCategories& c) {
             // The list is now "A B:A C E:A". Erasing A frees B and E, which go behind C in their
             // old order.
             c.Add(Child("E", "A"));
             c.Erase(std::string("A"));
         },
         "C B E", "", 2},
        {"erase by number and position",
         [](TCategories& c) {
             // The argument's type picks the overload. The list is "A B:A C 2"; 2.0 erases the
             // category whose number is 2, and the integer 2 then erases the one at position 2,
             // which is C.
             c.Add(TCategory(2, ""));
             c.Erase(2.0);
             c.Erase(2);
         },
         "A B:A", "B", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwner owner;
        TCategories categories(new TCategoriesImpl(&owner));
        categories.Add(TCategory("A"));
        categories.Add(Child("B", "A"));
        categories.Add(TCategory("C"));
        TListener listener;
        categories.OnChanged.Attach(&listener);
        // The three categories added above were reported to the owner too, while the listener was
        // attached after them.
        owner.Changes = 0;
        c.Steps(categories);
        EXPECT_EQ(Order(categories), c.Order);
        // A was erased or given another value in some cases, and there are no children to ask for
        // then.
        if (categories.Contains(std::string("A"))) {
            EXPECT_EQ(Children(categories, "A"), c.ChildrenOfA);
        }
        EXPECT_EQ(owner.Changes, c.Notices);
        EXPECT_EQ(listener.Calls, c.Notices);
    }
}

TEST(JovstatCategories, RefusedChangesLeaveTheListAsItWas)
{
    TOwner owner;
    TCategories categories(new TCategoriesImpl(&owner));
    categories.Add(TCategory("A"));
    categories.Add(Child("B", "A"));
    // Makes a chain of three levels, A above B above C, so that a cycle can run through more than
    // one parent.
    categories.Add(Child("C", "B"));
    owner.Changes = 0;
    struct {
        // The steps share one list. That works because each is refused and leaves nothing behind
        // for the next.
        std::function<void()> Step;
        // Putting A below C closes the circle A, C, B, A. Replacing A by a D whose parent is A
        // fails differently: once A has become D, no A is left to be the parent. Position 3 is the
        // first one past the three categories.
        const char* Message;
    } const cases[] = {
        {[&] { categories.Add(Child("D", "X")); }, "There is no value=X."},
        {[&] { categories.Add(Child("D", "D")); }, "Value='D' appeared more than once in the same branch. Cycle in the hierarchy."},
        {[&] { categories.Set("A", Child("A", "C")); }, "Value='A' appeared more than once in the same branch. Cycle in the hierarchy."},
        {[&] { categories.Set("A", TCategory("B")); }, "A category with value='B' already exist."},
        {[&] { categories.Set("Z", TCategory("Z")); }, "There is no value=Z."},
        {[&] { categories.Set("A", Child("D", "A")); }, "There is no value=A."},
        {[&] { categories.Get(3); }, "Index(3) out of bounds."},
        {[&] { categories.Erase(std::string("Q")); }, "There is no value=Q."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf<ECategoriesError>(c.Step), c.Message);
        // Checked after each refusal, so a change that was half done before the exception would be
        // seen here.
        EXPECT_EQ(Order(categories), "A B:A C:B");
        EXPECT_EQ(Children(categories, "A"), "B");
        EXPECT_EQ(owner.Changes, 0);
    }
    // Re-added below its former grandchild is no cycle: its children lost it as parent first.
    categories.Add(Child("A", "C"));
    // Removing the old A frees B, which moves behind C; the new A is then appended below C. C now
    // stands before its parent B, so list order does not promise parents first.
    EXPECT_EQ(Order(categories), "C:B B A:C");
    // The number the constructor refuses is simply not found here; asking for it does not throw.
    EXPECT_FALSE(categories.Contains(DBL_MAX));
    EXPECT_TRUE(categories.Contains(std::string("A")));
}

TEST(JovstatCategories, ReadsInDocumentOrderAndRefusesDamage)
{
    // Kept and Unknown mean nothing to the list and are there to show that they survive reading
    // and writing.
    auto read = Read(R"(<Categories Kept="1"><Unknown/><Category Value="A"/><Category Value="B" Parent="A"/>)"
                     R"(<Category Value="C"/></Categories>)");
    EXPECT_EQ(Order(*read), "A B:A C");
    EXPECT_EQ(Children(*read, "A"), "B");
    // What the list does not read goes back first.
    EXPECT_EQ(Testing::WriteElement(read->GetImpl().GetElement()),
              R"(<Categories Kept="1"><Unknown/><Category Value="A"/><Category Value="B" Parent="A"/>)"
              R"(<Category Value="C"/></Categories>)");
    // In the second text A and B are each other's parent while Z is a proper root, so finding a
    // root is not enough to accept a list. The cycle is reported by A, its first member in the
    // document.
    struct {
        const char* Xml;
        const char* Message;
    } const refused[] = {
        {R"(<Categories><Category Value="B" Parent="X"/></Categories>)", "There is no value=X."},
        {R"(<Categories><Category Value="Z"/><Category Value="A" Parent="B"/><Category Value="B" Parent="A"/></Categories>)",
         "Value='A' appeared more than once in the same branch. Cycle in the hierarchy."},
        {R"(<Other/>)", "Expected 'Categories' element, got 'Other' element."},
    };
    for (const auto& c : refused)
        EXPECT_EQ(MessageOf<ECategoriesError>([&] { Read(c.Xml); }), c.Message);
    // A duplicate value is reported as an invalid file, unlike the hierarchy errors above.
    EXPECT_EQ(MessageOf<EInvalidFile>([] { Read(R"(<Categories><Category Value="1"/><Category Value="1"/></Categories>)"); }),
              "Value='1' appeared more than once in the 'Categories' element.");
}

TEST(JovstatCategories, ADeepChainReadsInLinearTime)
{
    const int depth = 100000;
    std::string xml = "<Categories>";
    // Category 0 is the root and category k names k - 1 as its parent, which makes a single branch
    // as long as the list.
    for (int k = 0; k < depth; ++k)
        xml += "<Category Value=\"" + std::to_string(k) + "\"" + (k ? " Parent=\"" + std::to_string(k - 1) + "\"" : "") + "/>";
    xml += "</Categories>";
    // A check that walks each branch from its start would take hours here; the single walk over
    // all branches reads it in well under a second.
    auto read = Read(xml);
    EXPECT_EQ(read->Count(), depth);
    // The last category is 99999 and its parent 99998, so both order and parents came through.
    EXPECT_EQ(read->Get(depth - 1).GetParent(), std::to_string(depth - 2));
}

// A whole list with its hierarchy set at once: one change, the children in list order, a child
// before its parent included; a refused list leaves the one held as it was.
TEST(JovstatCategories, AnAssignedListReplacesTheCategoriesInOneChange)
{
    TOwner owner;
    TCategories categories(new TCategoriesImpl(&owner));
    categories.Add(TCategory("old"));
    // Level descriptions are not part of an assigned list and have to outlive it.
    categories.GetLevelDescriptions().SetLabel(1, "Top");
    TListener listener;
    categories.OnChanged.Attach(&listener);
    owner.Changes = 0;
    // Here b comes before its parent a. Add would refuse that, as the parent must already be in
    // the list, but Assign looks at the whole list at once.
    categories.Assign({Child("b", "a"), TCategory("a"), Child("c", "a"), Child("d", "b"), TCategory("e")});
    // The order is the one given; nothing moves to the end as it does when parents are changed one
    // at a time.
    EXPECT_EQ(Order(categories), "b:a a c:a d:b e");
    EXPECT_EQ(Children(categories, "a"), "b c");
    EXPECT_EQ(Children(categories, "b"), "d");
    EXPECT_FALSE(categories.Contains(std::string("old")));
    EXPECT_EQ(categories.GetLevelDescriptions().GetLabel(1), "Top");
    // Five categories came in and one went out, all reported as a single change.
    EXPECT_EQ(owner.Changes, 1);
    EXPECT_EQ(listener.Calls, 1);
    // The last case differs from Add: a repeated value is refused here, where Add lets the new
    // category replace the old one.
    struct {
        std::vector<TCategory> List;
        const char* Message;
    } const refused[] = {
        {{TCategory("x"), Child("y", "z")}, "There is no value=z."},
        {{Child("x", "y"), Child("y", "x")}, "Value='x' appeared more than once in the same branch. Cycle in the hierarchy."},
        {{Child("x", "x")}, "Value='x' appeared more than once in the same branch. Cycle in the hierarchy."},
        {{TCategory("x"), TCategory("x")}, "A category with value='x' already exist."},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(MessageOf<ECategoriesError>([&] { categories.Assign(c.List); }), c.Message);
        EXPECT_EQ(Order(categories), "b:a a c:a d:b e");
        EXPECT_EQ(Children(categories, "a"), "b c");
        // Still the one notice of the accepted list.
        EXPECT_EQ(owner.Changes, 1);
    }
    categories.OnChanged.Detach(&listener);
}

TEST(JovstatCategories, AnAssignedDeepChainOrWideTreeTakesLinearTime)
{
    const int count = 100000;
    // The two extreme shapes: a chain with one child below each category but the last, and a
    // single root with 99999 children. Each would expose a different kind of repeated walking.
    for (const bool chain : {true, false}) {
        std::vector<TCategory> list;
        list.reserve(count);
        for (int k = 0; k < count; ++k)
            list.push_back(k == 0 ? TCategory("0") : Child(std::to_string(k), std::to_string(chain ? k - 1 : 0)));
        // Added and then given their parents one by one, these take minutes; at once, well
        // under a second.
        TCategories categories;
        categories.Assign(list);
        EXPECT_EQ(categories.Count(), count);
        // In the chain 0 has just the category 1 below it; in the wide tree it has the other
        // 99999.
        EXPECT_EQ(categories.ChildCount("0"), chain ? 1 : count - 1);
        EXPECT_EQ(categories.Get(count - 1).GetParent(), std::to_string(chain ? count - 2 : 0));
    }
}

TEST(JovstatCategoryLevels, LabelsAndMapsPerLevel)
{
    TOwner owner;
    TCategories categories(new TCategoriesImpl(&owner));
    TCategoryLevelDescriptions& levels = categories.GetLevelDescriptions();
    levels.SetLabel(2, "Region");
    EXPECT_EQ(Testing::WriteElement(levels.GetImpl().GetElement()), R"(<LevelsDesc><LevelDesc ID="2" Label="Region"/></LevelsDesc>)");
    // The same label again is no change, so the count stays at 1.
    levels.SetLabel(2, "Region");
    EXPECT_EQ(owner.Changes, 1);
    levels.SetLabel(2, "");
    // The label was all that level 2 had. Without it the level is dropped, and with no level and
    // no category left, neither part has an element to write.
    EXPECT_EQ(levels.GetImpl().GetElement(), nullptr);
    EXPECT_EQ(categories.GetImpl().GetElement(), nullptr);
    // The variable's own map at level -1 is saved also without categories.
    levels.SetGeoMap(-1, TGeoMap("whole.svg"));
    levels.SetLabel(-1, "All");
    levels.SetGeoMap(-1, TGeoMap("second.svg"));
    // The level keeps its entry this time, because it still has a map.
    levels.SetLabel(-1, "");
    EXPECT_TRUE(levels.HasGeoMap(-1));
    EXPECT_EQ(levels.GetGeoMap(-1).GetURI(), "second.svg");
    EXPECT_EQ(Testing::WriteElement(categories.GetImpl().GetElement()),
              R"(<Categories><LevelsDesc><LevelDesc ID="-1"><GeoMap URI="second.svg"/></LevelDesc></LevelsDesc></Categories>)");
    // Asking for a map that is not there throws, so HasGeoMap is the way to find out first.
    EXPECT_EQ(MessageOf<ECategoriesError>([&] { levels.GetGeoMap(3); }), "There doesn't exist a GeoMap at level 3.");
    // A copy describes the same levels and tells only its own owner.
    TCategories copy(categories);
    copy.GetLevelDescriptions().SetLabel(1, "Top");
    EXPECT_EQ(levels.GetLabel(1), "");
    EXPECT_EQ(copy.GetLevelDescriptions().GetGeoMap(-1).GetURI(), "second.svg");
    // Level 2 gave two notices, for setting and clearing its label, and level -1 gave four, for
    // two maps and two label changes. The label set in the copy added none.
    EXPECT_EQ(owner.Changes, 6);
}

TEST(JovstatCategoryLevels, ReadingRefusesDamage)
{
    auto read = Read(R"(<Categories><LevelsDesc><Other/><LevelDesc ID="1" Label="Top" X="y"/></LevelsDesc></Categories>)");
    // Removes the Label attribute from the element that was read and leaves Other and X in place.
    // A category behaves differently: its element is made anew on a change and loses what it does
    // not know.
    read->GetLevelDescriptions().SetLabel(1, "");
    EXPECT_EQ(Testing::WriteElement(read->GetImpl().GetElement()),
              R"(<Categories><LevelsDesc><Other/><LevelDesc ID="1" X="y"/></LevelsDesc></Categories>)");
    // The kind of exception depends on the damage: a missing ID is a categories error, while an ID
    // that is no number or appears twice makes the file invalid.
    EXPECT_EQ(MessageOf<ECategoriesError>([] { Read("<Categories><LevelsDesc><LevelDesc/></LevelsDesc></Categories>"); }),
              "'LevelDesc' element is missing attribute 'ID'.");
    EXPECT_EQ(MessageOf<EInvalidFile>([] { Read(R"(<Categories><LevelsDesc><LevelDesc ID="x"/></LevelsDesc></Categories>)"); }),
              "The string \"x\" couldn't be converted to a variable of type int.");
    EXPECT_EQ(MessageOf<EInvalidFile>([] {
                  Read(R"(<Categories><LevelsDesc><LevelDesc ID="1"/><LevelDesc ID="1"/></LevelsDesc></Categories>)");
              }),
              "More than one 'LevelDesc' element has the ID 1.");
    // The map's own error comes through unchanged, not wrapped in one of the list's.
    EXPECT_EQ(MessageOf<EGeoMapError>([] {
                  Read(R"(<Categories><LevelsDesc><LevelDesc ID="1"><GeoMap/></LevelDesc></LevelsDesc></Categories>)");
              }),
              "'GeoMap' element is missing attribute 'URI'.");
}

// A copy reads the same categories as its source until either changes; a change of one never
// shows in the other, whichever of the two changes and however.
TEST(JovstatCategories, CopiesShareTheirCategoriesUntilOneChanges)
{
    // One entry for each way of changing a list: adding, a new label, a new value, a new parent,
    // erasing by position and assigning another list. A new way of changing it belongs here as
    // well.
    const std::function<void(TCategories&)> changes[] = {
        [](TCategories& c) { c.Add(TCategory(3, "three")); },
        [](TCategories& c) { c.Set("1", TCategory(1, "uno")); },
        [](TCategories& c) { c.Set("1", TCategory(9, "nine")); },
        [](TCategories& c) { c.Set("2", Child("2", "1", "two")); },
        [](TCategories& c) { c.Erase(0); },
        [](TCategories& c) { c = TCategories(); },
    };
    for (std::size_t k = 0; k < std::size(changes); ++k) {
        // Either side may be the one that changes, so both must let go of the shared categories
        // first.
        for (const bool changeCopy : {true, false}) {
            SCOPED_TRACE(std::to_string(k) + (changeCopy ? " copy" : " source"));
            TCategories source;
            source.Add(TCategory(1, "one"));
            source.Add(TCategory(2, "two"));
            TCategories copy(source);
            // The same address, not just equal content: this shows that the copy really shares.
            EXPECT_EQ(&copy.Get(0), &source.Get(0));
            changes[k](changeCopy ? copy : source);
            // The list that was left alone, which must still look as it did before the change.
            const TCategories& kept = changeCopy ? source : copy;
            EXPECT_EQ(Order(kept), "1 2");
            EXPECT_EQ(kept.Get("1").GetLabel(), "one");
            // Aimed at the change that puts 2 below 1: the parent links must be separated too, not
            // just the categories.
            EXPECT_EQ(Children(kept, "1"), "");
        }
    }
    // A copy carries no element: what a category read does not know is not copied.
    auto read = Read(R"(<Categories><Category Value="A" Odd="x"/></Categories>)");
    TCategories copy(*read);
    // Sharing covers the categories as the list understands them; the element with Odd stays with
    // the list that read it.
    EXPECT_EQ(Testing::WriteElement(copy.GetImpl().GetElement()), R"(<Categories><Category Value="A"/></Categories>)");
}

// The block is written category by category, and it is the block of the whole element.
TEST(JovstatCategories, TheBlockIsThatOfTheElement)
{
    TCategories built;
    built.Add(TCategory(1, "one & <1>"));
    TCategory text("2");
    // Puts a line break into the text, next to the escaped characters in the label above.
    text.SetText("a text\nof two lines");
    built.Add(text);
    built.Add(Child("3", "2", "three"));
    // Written from the fields, not from an element: every character the attribute escapes or
    // drops, an empty label, and a parent that needs escaping.
    TCategory escaped("a\"&<b>");
    escaped.SetLabel("tab\tline\nreturn\r\x01 \"q\" 'a' >");
    // Has to be added before the category below, which names it as its parent.
    built.Add(escaped);
    built.Add(TCategory("no label"));
    built.Add(Child("c", "a\"&<b>", ""));
    built.GetLevelDescriptions().SetLabel(1, "Top");
    // Covers the different sources of a block: unknown parts beside the categories, an unknown
    // attribute within one, a copy that has no element and is written from its fields, and an
    // empty list.
    const std::unique_ptr<TCategories> lists[] = {
        Read(R"(<Categories Kept="1"><Unknown/><Category Value="A"/></Categories>)"),
        Read(R"(<Categories Kept="1"><Category Value="A" Odd="x"/><Category Value="B" Parent="A"/></Categories>)"),
        std::make_unique<TCategories>(built),
        std::make_unique<TCategories>(),
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(Order(*list));
        // Asked first: once the element is built, the block is made of it.
        const std::string block = list->GetImpl().GetBlock();
        const XML::TElement* element = list->GetImpl().GetElement();
        // A list with nothing to write has no element, and its block must then be an empty string.
        EXPECT_EQ(block, element ? XML::CompressElement(element) : std::string());
    }
}
