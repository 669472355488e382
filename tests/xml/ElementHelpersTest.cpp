/*
 * Checks the helpers that read, take out and write attributes, child texts and dates of an
 * element. They treat absent and empty alike: reading something missing gives "", and writing ""
 * removes what was there or adds nothing. The later tests settle what counts as content, which
 * decides when an element is considered empty.
 */
#include <gtest/gtest.h>

#include "core/Date.h"
#include "xml/CharData.h"
#include "xml/Element.h"
#include "xml/ElementHelpers.h"

using namespace XML;

TEST(ElementHelpers, ExtractTakesOutWhatItReads)
{
    TElement element("E");
    element.AddAttribute("A", "1");
    element.AddElement("Only", "only text");
    element.AddElement("Kept", "text")->AddAttribute("x", "y");
    EXPECT_EQ(ExtractAttribute(&element, "A"), "1");
    EXPECT_FALSE(HasAttribute(&element, "A"));
    // The second call shows both that the first one removed the attribute and that a missing one
    // reads as "" instead of raising, as TElement::GetAttribute would.
    EXPECT_EQ(ExtractAttribute(&element, "A"), "");
    EXPECT_EQ(ExtractChildText(&element, "Only"), "only text");
    EXPECT_FALSE(element.HasElement("Only"));
    // A child with something besides its text stays, without the text.
    EXPECT_EQ(ExtractChildText(&element, "Kept"), "text");
    ASSERT_TRUE(element.HasElement("Kept"));
    EXPECT_EQ(std::string(element.GetElement("Kept")->GetText()), "");
    EXPECT_EQ(ExtractChildText(&element, "None"), "");
}

TEST(ElementHelpers, UpdateAndInsertWriteOrRemove)
{
    TElement element("E");
    UpdateAttribute(&element, "A", "");
    EXPECT_FALSE(HasAttribute(&element, "A"));
    UpdateAttribute(&element, "A", "x");
    UpdateAttribute(&element, "A", "y");
    EXPECT_EQ(AttributeOf(&element, "A"), "y");
    UpdateAttribute(&element, "A", "");
    // HasAnyContent looks at attributes too, so this also proves that the empty value removed "A"
    // and did not leave it with an empty text.
    EXPECT_FALSE(HasAnyContent(&element));
    InsertChildText("", &element, "T");
    EXPECT_FALSE(HasAnyContent(&element));
    InsertChildText("a", &element, "T");
    // The second insert replaces the text of the existing child; the count below stays 1.
    InsertChildText("b", &element, "T");
    EXPECT_EQ(element.GetElementCount(), 1u);
    EXPECT_EQ(std::string(element.GetElement("T")->GetText()), "b");
    // The copy is deep: the child and its text come along.
    const auto copy = Clone(&element);
    EXPECT_EQ(NameOf(copy.get()), "E");
    EXPECT_EQ(std::string(copy->GetElement("T")->GetText()), "b");
}

TEST(ElementHelpers, DatesReadAsFarAsTheyAreSound)
{
    // A null part means that the attribute is left off, which is not the same as an empty one.
    struct {
        const char* Y;
        const char* M;
        const char* D;
        const char* Expected;
    } const cases[] = {
        {nullptr, "1", "1", ""},   {"2001", nullptr, nullptr, "2001"}, {"2001", "2", nullptr, "2001-02"},
        {"2001", "2", "28", "2001-02-28"}, {"2001", "2", "29", ""}, {"2001", "13", nullptr, ""},
        {"x", nullptr, nullptr, ""},      {"2001", "1x", nullptr, ""},
    };
    for (const auto& c : cases) {
        TElement date("D");
        if (c.Y)
            date.AddAttribute("y", c.Y);
        if (c.M)
            date.AddAttribute("m", c.M);
        if (c.D)
            date.AddAttribute("d", c.D);
        // A missing month or day only shortens the date, but an unsound part voids all of it. 2001
        // is no leap year, so "2001", "2", "29" gives "" and not "2001-02"; month 13 and "1x"
        // likewise lose the year.
        const Utils::TDate read = DateOfElement(&date);
        EXPECT_EQ(read.ToString(), c.Expected) << (c.Y ? c.Y : "-") << (c.M ? c.M : "-") << (c.D ? c.D : "-");
        TElement parent("P");
        // Without a year no child is added. With one, the child must read back at the same
        // precision, so "2001-02" gains no day.
        InsertDate(&parent, "Date", read);
        EXPECT_EQ(parent.HasElement("Date"), read.HasYear());
        if (read.HasYear()) {
            EXPECT_EQ(DateOfElement(parent.GetElement("Date")).ToString(), c.Expected);
        }
    }
}

TEST(ElementHelpers, BlankTextIsNoContent)
{
    TElement element("E");
    element.AddContent(new TCharData("\n  \t\r\n"));
    EXPECT_FALSE(HasAnyContent(&element)) << "only the line breaks of a stored block";
    element.AddContent(new TCharData(" w "));
    EXPECT_TRUE(HasAnyContent(&element));
    TElement parent("P");
    parent.AddContent(new TCharData("\n"));
    parent.AddElement("C");
    EXPECT_TRUE(HasAnyContent(&parent)) << "an empty child is content";
    TElement attributed("A");
    // An attribute counts even when its value is empty.
    attributed.AddAttribute("x", "");
    EXPECT_TRUE(HasAnyContent(&attributed));
}

TEST(ElementHelpers, RemoveBlankTextKeepsWords)
{
    TElement element("E");
    element.AddContent(new TCharData("\n  "));
    element.AddElement("C");
    element.AddContent(new TCharData(" word "));
    element.AddContent(new TCharData("\t"));
    // Of the four items the two blank texts go, while the child and " word " stay.
    RemoveBlankText(&element);
    EXPECT_EQ(element.GetContentCount(), 2u);
    element.RemoveElement("C");
    // The word is now the only item left, and a second pass must still not take it.
    RemoveBlankText(&element);
    EXPECT_TRUE(HasAnyContent(&element));
}
