/*
 * Pins down the helpers that move linked texts, attributes, child texts and dates between XML
 * elements and values. The extracting calls take what they read out of the element, so the tests
 * compare both the returned value and the XML that is left; what remains is content the reader did
 * not understand. The inserting and updating calls are checked by the exact text they produce,
 * including the order of children. Values that cannot be read raise an invalid-file error, except
 * for dates, which come back empty.
 */
#include <gtest/gtest.h>

#include "core/Date.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/XmlText.h"

namespace {

using namespace PalvoroImpl;
using Testing::ParseElement;
using Testing::WriteElement;

// Returns the message of the invalid-file exception thrown by Action, or a marker that matches
// none of the expected messages. Exceptions of other types pass through and fail the test.
template <typename TAction>
std::string InvalidFileText(TAction Action)
{
    try {
        Action();
    } catch (const Palvoro::EInvalidFile& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(ExtractLinkedText, TakesTextTranslationsAndLinkOut)
{
    Testing::TTestOwner<> owner;
    auto parent = ParseElement(
        "<P><Title>Hello<TextML Lang=\"nor\">Hei</TextML><ExtLink URI=\"http://x\"/></Title><Other/></P>");
    auto text = ExtractLinkedText(&owner, parent.get(), "Title");
    EXPECT_EQ(text->GetImpl()->GetText(""), "Hello");
    EXPECT_EQ(text->GetImpl()->GetText("nor"), "Hei");
    EXPECT_EQ(text->GetLink()->GetURI(), "http://x");
    // The title is gone altogether, because nothing was left in it once its text, translation and
    // link were taken.
    EXPECT_EQ(WriteElement(parent.get()), "<P><Other/></P>");
    // Reading must not count as a change, although it alters the element.
    EXPECT_EQ(owner.ChangeCount(), 0);
}

TEST(ExtractLinkedText, WhatIsNotReadStays)
{
    Testing::TTestOwner<> owner;
    auto parent = ParseElement("<P><Title Kind=\"k\">Hello<Note>n</Note><TextML Lang=\"NO\" X=\"1\">Hei<B/></TextML></Title></P>");
    auto text = ExtractLinkedText(&owner, parent.get(), "Title");
    EXPECT_EQ(text->GetImpl()->GetText("NO"), "Hei");
    // The translation goes as a whole, with its unread attribute X and child B. The title itself
    // stays, since its own attribute and the note are still there.
    EXPECT_EQ(WriteElement(parent.get()), "<P><Title Kind=\"k\"><Note>n</Note></Title></P>");

    auto missing = ParseElement("<P><Other/></P>");
    EXPECT_FALSE(ExtractLinkedText(&owner, missing.get(), "Title")->HasContent());
    EXPECT_EQ(WriteElement(missing.get()), "<P><Other/></P>");
}

TEST(ExtractLinkedText, FirstTranslationOfACodeWins)
{
    Testing::TTestOwner<> owner;
    auto parent = ParseElement("<P><T><TextML Lang=\"NO\">A</TextML><TextML Lang=\"NO\">B</TextML></T></P>");
    EXPECT_EQ(ExtractLinkedText(&owner, parent.get(), "T")->GetImpl()->GetText("NO"), "A");
}

// An empty code would overwrite the default text; it is refused like a missing one.
TEST(ExtractLinkedText, TranslationWithoutCodeIsADamagedFile)
{
    Testing::TTestOwner<> owner;
    // The default text D is present in both cases, so it does not excuse a translation without a
    // code.
    for (const char* xml : {"<P><T>D<TextML>x</TextML></T></P>", "<P><T>D<TextML Lang=\"\">x</TextML></T></P>"}) {
        auto parent = ParseElement(xml);
        EXPECT_EQ(InvalidFileText([&] { ExtractLinkedText(&owner, parent.get(), "T"); }),
                  "TextML element is missing Lang attribute.")
            << xml;
    }
}

TEST(ExtractLinkedText, DamagedLinkIsADamagedFile)
{
    Testing::TTestOwner<> owner;
    // The link's own translations need a code too, and the error names the URI element rather than
    // the text around it.
    auto parent = ParseElement("<P><T>D<ExtLink><URI>x</URI></ExtLink></T></P>");
    EXPECT_EQ(InvalidFileText([&] { ExtractLinkedText(&owner, parent.get(), "T"); }),
              "URI element is missing Lang attribute.");
}

// Sets the codes out of alphabetical order and gives one of them an empty text, so that a writer's
// sorting and its skipping of empty translations both show in the output.
Palvoro::TLinkedText SampleText()
{
    Palvoro::TLinkedText text("D");
    text.GetImpl()->SetText("Norsk", "nor");
    text.GetImpl()->SetText("English", "eng");
    text.GetImpl()->SetText("", "SV");
    text.GetLink()->SetURI("http://x");
    return text;
}

TEST(InsertLinkedText, WritesTranslationsLinkThenText)
{
    Testing::TTestOwner<> owner;
    const Palvoro::TLinkedText text = SampleText();
    auto parent = NewElement("P");
    InsertLinkedText(&owner, &text, parent.get(), "T");
    // Codes are written as stored: a lower-case code is not lost.
    EXPECT_EQ(WriteElement(parent.get()),
              "<P><T><TextML Lang=\"eng\">English</TextML><TextML Lang=\"nor\">Norsk</TextML>"
              "<ExtLink URI=\"http://x\"/>D</T></P>");

    Palvoro::TLinkedTextList list;
    list.Add(text);
    auto listParent = NewElement("P");
    // The list writer puts the default text first, ahead of the translations and the link, whereas
    // the single text above ends with it. The two orders must not be merged.
    InsertLinkedTextList(&owner, &list, listParent.get(), "T");
    EXPECT_EQ(WriteElement(listParent.get()),
              "<P><T>D<TextML Lang=\"eng\">English</TextML><TextML Lang=\"nor\">Norsk</TextML>"
              "<ExtLink URI=\"http://x\"/></T></P>");
}

TEST(InsertLinkedText, ReadBackGivesTheSameText)
{
    Testing::TTestOwner<> owner;
    const Palvoro::TLinkedText text = SampleText();
    auto parent = NewElement("P");
    InsertLinkedText(&owner, &text, parent.get(), "T");
    // Must be taken before the read, which empties the parent.
    const std::string written = WriteElement(parent.get());
    auto read = ExtractLinkedText(&owner, parent.get(), "T");
    auto again = NewElement("P");
    InsertLinkedText(&owner, read.get(), again.get(), "T");
    EXPECT_EQ(WriteElement(again.get()), written);
}

TEST(InsertLinkedText, NothingForATextWithoutContentAndReusesAnExistingChild)
{
    Testing::TTestOwner<> owner;
    auto parent = NewElement("P");
    const Palvoro::TLinkedText empty;
    InsertLinkedText(&owner, &empty, parent.get(), "T");
    EXPECT_EQ(WriteElement(parent.get()), "<P/>");

    // An existing child of that name is filled instead of a second one being added, so content
    // kept from an earlier read survives.
    auto kept = ParseElement("<P><T Kind=\"k\"/></P>");
    const Palvoro::TLinkedText text("x");
    InsertLinkedText(&owner, &text, kept.get(), "T");
    EXPECT_EQ(WriteElement(kept.get()), "<P><T Kind=\"k\">x</T></P>");
}

TEST(XMLIO, BooleanAttributes)
{
    // Only the exact text "FALSE" reads as false; "false", "0" and an empty value all count as
    // true. The default passed for each present attribute is the opposite of the expected result,
    // which proves that it is not used.
    auto element = ParseElement("<E a=\"FALSE\" b=\"false\" c=\"0\" d=\"\" e=\"TRUE\"/>");
    EXPECT_FALSE(ExtractBooleanAttribute(element.get(), "a", true));
    EXPECT_TRUE(ExtractBooleanAttribute(element.get(), "b", false));
    EXPECT_TRUE(ExtractBooleanAttribute(element.get(), "c", false));
    EXPECT_TRUE(ExtractBooleanAttribute(element.get(), "d", false));
    EXPECT_TRUE(ExtractBooleanAttribute(element.get(), "e", false));
    EXPECT_FALSE(ExtractBooleanAttribute(element.get(), "missing", false));
    EXPECT_EQ(WriteElement(element.get()), "<E/>");
    EXPECT_EQ(BooleanToString(true), "TRUE");
    EXPECT_EQ(BooleanToString(false), "FALSE");
    EXPECT_FALSE(StringToBoolean("FALSE"));
    // The strict conversion differs from the attribute reader above: it refuses any case but
    // upper.
    EXPECT_EQ(InvalidFileText([] { StringToBoolean("true"); }), "\"true\" is not a legal value for a boolean attribute.");
}

TEST(XMLIO, NumberAttributes)
{
    struct TCase {
        const char* Value;
        bool Good;
        std::int32_t Number;
    };
    // Leading blanks and a plus sign are accepted, but anything after the digits is refused, even
    // a blank. 99999999999 is above 2147483647, the largest 32-bit value, and is an error rather
    // than a clipped number.
    for (const TCase& c : {TCase{"12", true, 12}, TCase{" 12", true, 12}, TCase{"+5", true, 5}, TCase{"12 ", false, 0},
                           TCase{"", false, 0}, TCase{"12a", false, 0}, TCase{"99999999999", false, 0}}) {
        auto element = ParseElement("<E n=\"" + std::string(c.Value) + "\"/>");
        if (c.Good) {
            EXPECT_EQ(ExtractIntegerAttribute(element.get(), "n", -1), c.Number) << c.Value;
            EXPECT_FALSE(HasAttribute(element.get(), "n"));
        } else {
            EXPECT_EQ(InvalidFileText([&] { ExtractIntegerAttribute(element.get(), "n", -1); }),
                      "The string '" + std::string(c.Value) + "' could not be converted to a integer.");
            // A failed conversion leaves the attribute in place; it is removed only once its value
            // has been read.
            EXPECT_TRUE(HasAttribute(element.get(), "n")) << c.Value;
        }
    }
    auto element = ParseElement("<E x=\"1.5\" y=\"abc\"/>");
    EXPECT_EQ(ExtractDoubleAttribute(element.get(), "x", 0), 1.5);
    EXPECT_EQ(ExtractDoubleAttribute(element.get(), "missing", 2.5), 2.5);
    EXPECT_EQ(InvalidFileText([&] { ExtractDoubleAttribute(element.get(), "y", 0); }),
              "The string 'abc' could not be converted to a double.");
}

TEST(XMLIO, AttributesAndChildTexts)
{
    auto element = ParseElement("<E a=\"1\"><C k=\"v\">text<D/></C><F>f</F></E>");
    EXPECT_EQ(ExtractAttribute(element.get(), "a"), "1");
    // The second read finds nothing, because the first one removed the attribute.
    EXPECT_EQ(ExtractAttribute(element.get(), "a"), "");
    EXPECT_EQ(ExtractChildText(element.get(), "C"), "text");
    EXPECT_EQ(ExtractChildText(element.get(), "F"), "f");
    EXPECT_EQ(ExtractChildText(element.get(), "F"), "");
    // F had only its text and disappears, while C stays for its attribute and its child D.
    EXPECT_EQ(WriteElement(element.get()), "<E><C k=\"v\"><D/></C></E>");

    UpdateAttribute(element.get(), "b", "2");
    UpdateAttribute(element.get(), "b", "3");
    // C already exists, so the text is added to it behind D. The empty text for G creates no
    // element.
    InsertChildText("x", element.get(), "C");
    InsertChildText("", element.get(), "G");
    UpdateChildText(element.get(), "H", "h");
    EXPECT_EQ(WriteElement(element.get()), "<E b=\"3\"><C k=\"v\"><D/>x</C><H>h</H></E>");
    UpdateAttribute(element.get(), "b", "");
    // Updating with an empty text removes the whole child, here including its attribute and D.
    // Inserting an empty text, as in the next line, leaves an existing child as it was.
    UpdateChildText(element.get(), "C", "");
    InsertChildText("", element.get(), "H");
    EXPECT_EQ(WriteElement(element.get()), "<E><H>h</H></E>");
}

TEST(XMLIO, LanguageTexts)
{
    auto element = ParseElement("<E><T Lang=\"EN\">e</T><T Lang=\"NO\">n</T></E>");
    // A matching language is replaced where it stands, a new one goes to the end, and an empty
    // text for an unknown language adds nothing.
    UpdateLangText(element.get(), "T", "NO", "m");
    UpdateLangText(element.get(), "T", "SV", "s");
    UpdateLangText(element.get(), "T", "DE", "");
    EXPECT_EQ(WriteElement(element.get()),
              "<E><T Lang=\"EN\">e</T><T Lang=\"NO\">m</T><T Lang=\"SV\">s</T></E>");
    // For a language that is present, an empty text removes its element.
    UpdateLangText(element.get(), "T", "EN", "");
    InsertLangText(element.get(), "T", "FI", "");
    EXPECT_EQ(WriteElement(element.get()), "<E><T Lang=\"NO\">m</T><T Lang=\"SV\">s</T></E>");
}

TEST(XMLIO, Dates)
{
    struct TCase {
        const char* Attributes;
        const char* Read;
    };
    // One bad part spoils the whole date: a month of 13 gives an empty date, not just "2004".
    // Missing parts only shorten it, but a month without a year is nothing. 2004 is a leap year,
    // so February 29 is good and 30 is not.
    for (const TCase& c : {TCase{"y=\"2004\" m=\"2\" d=\"29\"", "2004-02-29"}, TCase{"y=\"2004\" m=\"2\" d=\"30\"", ""},
                           TCase{"y=\"1600\"", ""}, TCase{"y=\"2004\" m=\"13\"", ""}, TCase{"y=\"2004\"", "2004"},
                           TCase{"y=\"2004\" m=\"7\"", "2004-07"}, TCase{"y=\"2004x\"", ""},
                           TCase{"y=\"2004\" m=\"x\"", ""}, TCase{"m=\"2\"", ""}}) {
        auto element = ParseElement(std::string("<E><Date ") + c.Attributes + " extra=\"1\"/><Other/></E>");
        EXPECT_EQ(ExtractDate(element.get()).ToString(), c.Read) << c.Attributes;
        // The element is removed in every case, also when the date was unreadable or it had an
        // extra attribute.
        EXPECT_EQ(WriteElement(element.get()), "<E><Other/></E>") << c.Attributes;
    }
    auto kept = ParseElement("<E><Start y=\"2001\"/></E>");
    // Passing false leaves the element in the document.
    EXPECT_EQ(ExtractDate(kept.get(), "Start", false).ToString(), "2001");
    EXPECT_EQ(WriteElement(kept.get()), "<E><Start y=\"2001\"/></E>");

    auto written = NewElement("E");
    Utils::TDate date;
    // The date is still empty here, so no element is written; the final text shows only "End",
    // without a day attribute.
    InsertDate(written.get(), date);
    date.SetYear(2004);
    date.SetMonth(2);
    InsertDate(written.get(), "End", date);
    EXPECT_EQ(WriteElement(written.get()), "<E><End y=\"2004\" m=\"2\"/></E>");
}

} // namespace
