/*
 * Pins down how an element keeps its attributes, children and text. Child elements stand in two
 * lists at once, one of all content and one of elements only, and every way of adding or taking
 * out a child must update both lists and the child's parent pointer. Bad arguments raise
 * EElementError with a fixed message, while calls that would give a node two parents or make the
 * tree a cycle are internal errors. Added nodes belong to the element until a Release call hands
 * them back to the caller.
 */
#include <gtest/gtest.h>

#include "XMLTesting.h"
#include "tests/core/InternalErrorCatcher.h"
#include "xml/Attribute.h"
#include "xml/CdataSection.h"
#include "xml/CharData.h"
#include "xml/Comment.h"
#include "xml/Element.h"
#include "xml/Exceptions.h"
#include "xml/ProcessingInstruction.h"
#include "xml/impl/ElementImpl.h"

using namespace XML;
using Testing::ErrorMessage;

namespace {

// Goes through GetAttribute, so a missing name raises and cannot pass for an empty value.
std::string Value(const TElement& Element, const char* Name) { return Element.GetAttribute(Name)->GetValue(); }

// Index counts all content, comments and texts included, so it is not the index that GetElement
// takes.
bool IsCdata(const TElement& Element, unsigned Index)
{
    return dynamic_cast<const TCdataSection*>(Element.GetImpl()->GetContent(Index)) != nullptr;
}

} // namespace

TEST(ElementAttributes, AddFindRemove)
{
    TElement element("e");
    element.AddAttribute("a", "1");
    element.AddAttribute(new TAttribute("b", "2"));
    EXPECT_EQ(element.GetAttributeCount(), 2u);
    EXPECT_TRUE(element.HasAttribute("a"));
    // Attribute names are case-sensitive.
    EXPECT_FALSE(element.HasAttribute("A"));
    EXPECT_EQ(Value(element, "b"), "2");
    EXPECT_EQ(element.GetImpl()->GetAttribute(0u)->GetName(), TName("a"));

    // A duplicate is refused and does not overwrite: "a" keeps its value "1".
    EXPECT_EQ(ErrorMessage<EElementError>([&] { element.AddAttribute("a", "other"); }), "'Attribute' already exist");
    EXPECT_EQ(Value(element, "a"), "1");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { element.AddAttribute(nullptr); }), "Attribute==NULL");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { element.GetAttribute("zz"); }), "'zz' doesn't exist");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { element.RemoveAttribute("zz"); }), "'zz' doesn't exist");
    // Two attributes occupy 0 and 1, so 2 is the first index out of bounds.
    EXPECT_EQ(ErrorMessage<EElementError>([&] { element.GetImpl()->GetAttribute(2u); }), "'Index' out of bounds");

    // GetAttribute gives the element's own attribute, so setting its value changes the element.
    element.GetAttribute("a")->SetValue("3");
    EXPECT_EQ(Value(element, "a"), "3");
    element.RemoveAttribute("a");
    EXPECT_EQ(element.GetAttributeCount(), 1u);
    EXPECT_FALSE(element.HasAttribute("a"));
}

// Many attributes added by hand: each is tested for a duplicate against all before it, which
// must not cost a scan, and lookups and removals agree with the order of the list whatever its size.
TEST(ElementAttributes, ManyStayUniqueFindableAndInOrder)
{
    // Large enough for a scan per insertion to be felt: 100000 * 99999 / 2 is about five billion
    // name comparisons.
    constexpr unsigned Count = 100000;
    TElement element("e");
    for (unsigned k = 0; k < Count; ++k)
        element.AddAttribute(TName("n" + std::to_string(k)), TAttributeValue(std::to_string(k)));
    ASSERT_EQ(element.GetAttributeCount(), Count);
    EXPECT_EQ(ErrorMessage<EElementError>([&] { element.AddAttribute("n0", "again"); }), "'Attribute' already exist");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { element.AddAttribute("n99999", "again"); }),
              "'Attribute' already exist");
    for (const unsigned k : {0u, 7u, 8u, 50000u, Count - 1})
        EXPECT_EQ(Value(element, ("n" + std::to_string(k)).c_str()), std::to_string(k));
    EXPECT_EQ(element.GetImpl()->GetAttribute(Count - 1)->GetName(), TName("n99999"));
    element.RemoveAttribute("n50000");
    EXPECT_FALSE(element.HasAttribute("n50000"));
    // Removing position 50000 moves every later attribute down by one, so "n50001" now stands
    // there. Whatever lookups use to find an attribute has to follow that shift.
    EXPECT_EQ(element.GetImpl()->GetAttribute(50000u)->GetName(), TName("n50001"));
    // A removed name is free again and must not be mistaken for a duplicate.
    element.AddAttribute("n50000", "back");
    EXPECT_EQ(Value(element, "n50000"), "back");
}

// Around the size where lookups change from a scan to the index, both ways.
TEST(ElementAttributes, LookupsHoldWhileGrowingAndShrinking)
{
    TElement element("e");
    auto name = [](int K) { return TName("a" + std::to_string(K)); };
    for (int k = 0; k < 20; ++k) {
        element.AddAttribute(name(k), TAttributeValue(std::to_string(k)));
        // After each addition every name so far is looked up, so a fault in the change of lookup
        // method shows at the exact size where it happens; k and j are printed for that.
        for (int j = 0; j <= k; ++j)
            ASSERT_EQ(element.GetAttribute(name(j))->GetValue().GetNarrow(), std::to_string(j)) << k << " " << j;
        EXPECT_FALSE(element.HasAttribute(name(k + 1)));
        // k / 2 is never above k, so this name is already there; for k = 0 it is the one just
        // added.
        EXPECT_ANY_THROW(element.AddAttribute(name(k / 2), "twice"));
    }
    // Removal goes from the end, so no remaining attribute changes its position here; the test
    // above covers the shift.
    for (int k = 19; k >= 0; --k) {
        element.RemoveAttribute(name(k));
        EXPECT_FALSE(element.HasAttribute(name(k))) << k;
        for (int j = 0; j < k; ++j)
            ASSERT_TRUE(element.HasAttribute(name(j))) << k << " " << j;
    }
    EXPECT_EQ(element.GetAttributeCount(), 0u);
}

TEST(ElementChildren, FirstOfSameNameWins)
{
    TElement root("r");
    TElement* first = root.AddElement("x", "1");
    root.AddElement("y");
    TElement* second = root.AddElement("x", "2");
    // Unlike attributes, children may share a name. Lookup and removal by name both act on the
    // first in document order, so removing "x" once brings the second one into view.
    EXPECT_EQ(root.GetElement("x"), first);
    root.RemoveElement("x");
    EXPECT_EQ(root.GetElement("x"), second);
    root.RemoveElement("x");
    EXPECT_FALSE(root.HasElement("x"));
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.RemoveElement("x"); }), "'x' doesn't exist");
    EXPECT_EQ(root.GetElementCount(), 1u);
}

TEST(ElementChildren, IndexBounds)
{
    TElement root("r");
    // An empty element has no valid index, not even 0.
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.GetElement(0u); }), "'Index' out of bounds");
    root.AddElement("a");
    root.AddElement("b");
    EXPECT_EQ(root.GetElement(1u)->GetName(), TName("b"));
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.GetElement(root.GetElementCount()); }), "'Index' out of bounds");
    // A negative index must be refused as well, not wrapped round to an existing child.
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.RemoveElement(-1); }), "'Index' out of bounds");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.ReleaseElement(5u); }), "'Index' out of bounds");
    // Removing the first child moves "b" from index 1 to 0.
    root.RemoveElement(0);
    EXPECT_EQ(root.GetElement(0u)->GetName(), TName("b"));
}

TEST(ElementChildren, ListsStayInStep)
{
    TElement root("r");
    root.AddContent(new TCharData("t"));
    TElement* child = root.AddElement("c");
    root.AddContent(new TComment("k"));
    auto* viaContent = new TElement("d");
    // An element added as plain content must also enter the element list and get its parent, just
    // as AddElement does it. The content is now text, "c", comment, "d": four items, two of them
    // elements.
    root.AddContent(viaContent);
    EXPECT_EQ(root.GetContentCount(), 4u);
    EXPECT_EQ(root.GetElementCount(), 2u);
    EXPECT_EQ(viaContent->GetParent(), &root);
    EXPECT_EQ(child->GetParent(), &root);

    // Taking the child out through the content list must drop it from the element list too: 4
    // becomes 3 and 2 becomes 1.
    root.GetImpl()->RemoveContent(child);
    EXPECT_EQ(root.GetContentCount(), 3u);
    EXPECT_EQ(root.GetElementCount(), 1u);
    EXPECT_EQ(root.GetElement(0u), viaContent);

    // Release clears the parent and leaves both lists, and the caller becomes the owner.
    std::unique_ptr<TElement> released(root.ReleaseElement("d"));
    EXPECT_EQ(released->GetParent(), nullptr);
    EXPECT_EQ(root.GetContentCount(), 2u);
    EXPECT_FALSE(root.GetImpl()->HasContent(released.get()));
    EXPECT_FALSE(root.GetImpl()->HasElement(released.get()));

    TElement other("o");
    // Only an element without a parent can be adopted, so this works because the release above
    // cleared it. The unique_ptr gives up ownership in the same step.
    other.AddElement(released.release());
    EXPECT_EQ(other.GetElement(0u)->GetParent(), &other);
}

TEST(ElementChildren, AllOfOneNameLeaveInOnePassInDocumentOrder)
{
    TElement root("r");
    // Each round adds a text, a "c" and a "k". With the closing comment that makes ten content
    // items, six of them elements.
    for (int i = 0; i < 3; ++i) {
        root.AddContent(new TCharData("\n"));
        root.AddElement("c")->AddAttribute("n", std::to_string(i));
        root.AddElement("k");
    }
    root.AddContent(new TComment("end"));
    // Element 0 is the first "c", so this is the first "k".
    TElement* kept = root.GetElement(1u);

    std::vector<std::unique_ptr<TElement>> taken = root.ReleaseElements("c");
    ASSERT_EQ(taken.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Value(*taken[static_cast<std::size_t>(i)], "n"), std::to_string(i));
        EXPECT_EQ(taken[static_cast<std::size_t>(i)]->GetParent(), nullptr);
    }
    // Everything else stays, in its order, in both lists.
    ASSERT_EQ(root.GetElementCount(), 3u);
    EXPECT_EQ(root.GetElement(0u), kept);
    // Ten items less the three "c" elements.
    EXPECT_EQ(root.GetContentCount(), 7u);
    // The content now starts with a line break followed by the first "k", so "k" has moved from
    // content index 2 to 1.
    EXPECT_EQ(root.GetImpl()->GetContent(1), kept);
    EXPECT_FALSE(root.HasElement("c"));
    // Having nothing to release gives an empty vector, whereas RemoveElement raises for a missing
    // name.
    EXPECT_TRUE(root.ReleaseElements("c").empty());

    root.RemoveElements("k");
    EXPECT_EQ(root.GetElementCount(), 0u);
    EXPECT_EQ(root.GetContentCount(), 4u);
    // Three line breaks are left before the comment, which puts it at index 3.
    EXPECT_NE(dynamic_cast<const TComment*>(root.GetImpl()->GetContent(3)), nullptr);
}

TEST(ElementChildren, PointerOperationErrors)
{
    TElement root("r");
    // These two locals are never attached. The calls have to refuse them without destroying them,
    // since they live on the stack.
    TElement stranger("s");
    TComment comment("c");
    // The cast picks the pointer overload, as AddElement also accepts a name.
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.AddElement(static_cast<TElement*>(nullptr)); }), "Element==NULL");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.AddContent(nullptr); }), "Content==NULL");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.RemoveElement(&stranger); }), "'Element' doesn't exist");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.RemoveElement(static_cast<TElement*>(nullptr)); }),
              "Element==NULL");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.GetImpl()->ReleaseElement(&stranger); }),
              "'Element' doesn't exist");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.GetImpl()->RemoveContent(&comment); }),
              "'Content' doesn't exist");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.GetImpl()->ReleaseContent(nullptr); }), "Content==NULL");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.GetImpl()->HasContent(nullptr); }), "Content==NULL");
    EXPECT_EQ(ErrorMessage<EElementError>([&] { root.GetImpl()->GetContent(0); }), "'Index' out of bounds");

    auto* item = new TComment("x");
    root.AddContent(item);
    // The caller owns the comment again and has to destroy it.
    std::unique_ptr<TElementContent> back(root.GetImpl()->ReleaseContent(item));
    EXPECT_EQ(root.GetContentCount(), 0u);
}

TEST(ElementChildren, AdoptingAnAttachedElementOrAnAncestorIsAnInternalError)
{
    TElement root("r");
    TElement* child = root.AddElement("c");
    TElement other("o");
    // Were this allowed, both parents would own the child and destroy it.
    EXPECT_EQ(Testing::InternalErrorText([&] { other.AddElement(child); }), "The element already has a parent.");
    // The root has no parent, so the check for an attached element does not catch this one; the
    // ancestors of the receiving element have to be looked at.
    EXPECT_EQ(Testing::InternalErrorText([&] { child->AddElement(&root); }), "An element cannot hold itself.");
    // A refused adoption must leave both trees as they were.
    EXPECT_EQ(root.GetElementCount(), 1u);
    EXPECT_EQ(other.GetElementCount(), 0u);
}

TEST(ElementText, CharDataOrCdata)
{
    struct TCase {
        std::string Text;
        bool Cdata;
        // What GetText gives back, which differs from Text where char data was collapsed.
        std::string Stored;
    };
    // A line feed or two white space characters in a row call for CDATA, because collapsing would
    // lose them. A lone tab or carriage return does not and turns into a blank, and blanks at the
    // ends do not either, so " lead and trail " is stored trimmed.
    const TCase cases[] = {
        {"plain words", false, "plain words"},
        {" lead and trail ", false, "lead and trail"},
        {"tab\there", false, "tab here"},
        {"cr\rhere", false, "cr here"},
        {"two  blanks", true, "two  blanks"},
        {"line\nfeed", true, "line\nfeed"},
        {"blank\t tab", true, "blank\t tab"},
        {"\xc3\xa9t\xc3\xa9 ok", false, "\xc3\xa9t\xc3\xa9 ok"},
    };
    for (const TCase& c : cases) {
        TElement element("e", c.Text);
        ASSERT_EQ(element.GetContentCount(), 1u) << c.Text;
        EXPECT_EQ(IsCdata(element, 0), c.Cdata) << c.Text;
        EXPECT_EQ(element.GetText(), c.Stored) << c.Text;
        // NeedsCdataSection must agree with the choice that the constructor makes.
        EXPECT_EQ(NeedsCdataSection(c.Text), c.Cdata) << c.Text;
    }
}

TEST(ElementText, SetTextReplacesOnlyCharData)
{
    TElement element("e", "");
    // An empty text adds no content item at all.
    EXPECT_EQ(element.GetContentCount(), 0u);
    EXPECT_EQ(element.GetText(), "");

    element.SetText("first");
    element.AddElement("child", "inner");
    element.AddContent(new TComment("c"));
    element.AddContent(new TCdataSection("more"));
    // Char data and CDATA are joined in document order, and the child and the comment between them
    // are passed over.
    EXPECT_EQ(element.GetText(), "firstmore");

    element.SetText("second");
    // Both texts go, the child and the comment stay, and the new text is put at the end: four
    // items become three, with the text at index 2.
    EXPECT_EQ(element.GetContentCount(), 3u);
    EXPECT_EQ(element.GetText(), "second");
    EXPECT_EQ(element.GetElementCount(), 1u);
    EXPECT_NE(dynamic_cast<TCharData*>(element.GetImpl()->GetContent(2)), nullptr);

    // Here the old text is removed and nothing takes its place.
    element.SetText("");
    EXPECT_EQ(element.GetContentCount(), 2u);
    EXPECT_EQ(element.GetText(), "");
}

TEST(ElementText, TextOfChildrenIsNotIncluded)
{
    TElement element("e");
    element.AddElement("a", "x");
    element.AddContent(new TProcessingInstruction("t", "d"));
    EXPECT_EQ(element.GetText(), "");
    // An empty char data node added by hand does count as an item, unlike the empty text given to
    // the constructor.
    element.AddContent(new TCharData(""));
    EXPECT_EQ(element.GetContentCount(), 3u);
}
