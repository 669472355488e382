// Links, linked texts, their lists and the universe: change reports to the owner, content
// tests, and their XML forms read and written back.
#include <gtest/gtest.h>

#include <sstream>

#include "jovstat/Exceptions.h"
#include "jovstat/Link.h"
#include "jovstat/impl/LinkImpl.h"
#include "xml/Attribute.h"
#include "xml/Element.h"

using namespace JovstatImpl;

namespace {

// Counts the reports that texts, links and lists send to their owner. Tests set Changes back to 0
// before a step to count that step alone.
struct TCountingOwner : TLinkManager {
    int Changes = 0;
    void Changed() override { ++Changes; }
};

// Writes the element into a string that the tests compare whole, so the order of attributes, child
// elements and text counts too.
std::string Text(const XML::TElement& Element)
{
    std::ostringstream out;
    Element.Write(out, std::string(), true, false);
    return out.str();
}

} // namespace

TEST(JovstatLinks, ChangesReachTheOwnerOnlyWhenSomethingChanged)
{
    TCountingOwner owner;
    std::unique_ptr<Jovstat::TLinkedText> text = CreateLinkedText(&owner);
    EXPECT_FALSE(text->HasContent());
    // The text is already empty, so setting it to empty again reports nothing.
    text->SetText("");
    EXPECT_EQ(owner.Changes, 0);
    text->SetText("Adults");
    EXPECT_EQ(owner.Changes, 1);
    EXPECT_TRUE(text->HasContent());
    // The first call changes the URI and reports. The second sets the same URI and does not, so
    // the count goes from 1 to 2.
    text->GetLink().SetURI("http://example.org");
    text->GetLink().SetURI("http://example.org");
    EXPECT_EQ(owner.Changes, 2);

    std::unique_ptr<Jovstat::TLinkedTextList> list = CreateLinkedTextList(&owner);
    owner.Changes = 0;
    list->Add(*text);
    // The item's link assignment reports once, the list once more.
    EXPECT_EQ(owner.Changes, 2);
    EXPECT_EQ(list->Get(0).GetText(), "Adults");
    // Valid indexes run from 0 to the count less one. With one item, both -1 and 1 are refused.
    EXPECT_THROW(list->Get(-1), Jovstat::ELinkedTextListError);
    EXPECT_THROW(list->Get(1), Jovstat::ELinkedTextListError);
    // A copy has no owner.
    Jovstat::TLinkedText copy(*text);
    owner.Changes = 0;
    copy.SetText("Other");
    EXPECT_EQ(owner.Changes, 0);
    EXPECT_THROW(TLinkImpl(nullptr), Jovstat::ELinkError);
    EXPECT_THROW(TLinkImpl(&owner, std::make_unique<XML::TElement>("Link")), Jovstat::ELinkError);
}

TEST(JovstatLinks, LinkedTextsReadAndWriteTheirElements)
{
    TCountingOwner owner;
    XML::TElement parent("P");
    // Notes gets more than a linked text can hold: a text, an attribute and two links. That
    // separates what the reader takes from what it leaves.
    XML::TElement* child = parent.AddElement("Notes", "note text");
    child->AddAttribute("Keep", "1");
    XML::TElement* first = child->AddElement("ExtLink");
    first->AddAttribute("Title", "T");
    child->AddElement("ExtLink")->AddAttribute("URI", "second");
    // Reading takes the text and the first ExtLink out of the parent's tree.
    std::unique_ptr<Jovstat::TLinkedText> read = ReadLinkedText(&owner, parent, "Notes");
    EXPECT_EQ(read->GetText(), "note text");
    EXPECT_TRUE(read->GetLink().HasContent());
    // The kept child holds what no reader took: its attribute and the second link.
    EXPECT_EQ(Text(parent), "<P><Notes Keep=\"1\"><ExtLink URI=\"second\"/></Notes></P>");
    // An empty title on a freshly read link leaves the title in place.
    read->GetLink().SetTitle("");
    // Writing goes into the Notes element that is still there, so Keep and the second link
    // survive. The link that was read comes back after the kept one.
    WriteLinkedText(&owner, read.get(), &parent, "Notes");
    EXPECT_EQ(Text(parent),
              "<P><Notes Keep=\"1\"><ExtLink URI=\"second\"/><ExtLink Title=\"T\"/>note text</Notes></P>");

    Jovstat::TLinkedTextList list;
    Jovstat::TLinkedText item;
    item.SetText("one");
    list.Add(item);
    // An item without content stays in the list but is not written: three items go in and two Item
    // elements come out.
    list.Add(Jovstat::TLinkedText());
    // The list keeps its own copy of an added item, so reusing this one leaves "one" in the first
    // entry.
    item.SetText("");
    item.GetLink().SetURI("u");
    list.Add(item);
    XML::TElement out("Out");
    WriteLinkedTextList(&owner, &list, &out, "Item");
    EXPECT_EQ(Text(out), "<Out><Item>one</Item><Item><ExtLink URI=\"u\"/></Item></Out>");
    // Reading the list back removes the Item elements and must leave this one alone.
    out.AddElement("Other");
    std::unique_ptr<Jovstat::TLinkedTextList> back = CreateLinkedTextList(&owner, out, "Item");
    EXPECT_EQ(back->Count(), 2);
    EXPECT_TRUE(back->Get(1).GetLink().HasContent());
    EXPECT_EQ(Text(out), "<Out><Other/></Out>");
}

TEST(JovstatUniverse, WrittenWhenItHasContentWithTheStrictFlag)
{
    Jovstat::TUniverse universe;
    EXPECT_FALSE(universe.HasContent());
    // Setting the flag to false is content in itself, even with no text.
    universe.SetIncludedInUniverse(false);
    EXPECT_TRUE(universe.HasContent());
    EXPECT_EQ(Text(*universe.GetImpl().BuildElement()), "<Universe IncludedInUniverse=\"false\"/>");
    Jovstat::TLinkedText text;
    text.SetText("Persons");
    universe.SetText(text);
    universe.SetIncludedInUniverse(true);
    EXPECT_EQ(Text(*universe.GetImpl().BuildElement()), "<Universe IncludedInUniverse=\"true\">Persons</Universe>");

    // The element's name is not checked here, and a missing flag attribute reads as true.
    XML::TElement element("NotUniverse", "Households");
    element.AddElement("ExtLink")->AddAttribute("URI", "u");
    TUniverseImpl read(element);
    EXPECT_EQ(read.Text().GetText(), "Households");
    EXPECT_TRUE(read.MIncludedInUniverse);
    EXPECT_TRUE(read.Text().GetLink().HasContent());
    XML::TElement wrong("Universe");
    // The flag's letter case matters: the writer gives "true", and "TRUE" is refused.
    wrong.AddAttribute("IncludedInUniverse", "TRUE");
    EXPECT_THROW(TUniverseImpl{wrong}, Jovstat::EDatasetError);
}
