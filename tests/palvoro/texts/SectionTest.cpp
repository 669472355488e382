// The common pattern of description sections, shown on a small section built from the shared
// pieces (kept element, multilingual fields, linked text, a part with owners of several classes).
#include <gtest/gtest.h>

#include "palvoro/container/Exceptions.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/TestSection.h"
#include "tests/palvoro/XmlText.h"

namespace {

using Testing::ParseElement;
using Testing::TTestSectionImpl;
using Testing::WriteElement;

TEST(Section, NewSectionWithoutContentHasNoElement)
{
    Testing::TTestOwner<> owner;
    TTestSectionImpl section(&owner);
    EXPECT_FALSE(section.HasContent());
    EXPECT_EQ(section.GetElement(), nullptr);
    section.SetTitle("T");
    EXPECT_EQ(owner.ChangeCount(), 1);
    EXPECT_EQ(WriteElement(section.GetElement()), "<TestSection Title=\"T\"/>");
}

TEST(Section, UnknownContentIsWrittenBackFirstAndKnownChildrenInTheirOrder)
{
    Testing::TTestOwner<> owner;
    const std::string stored =
        "<TestSection Extra=\"1\"><Universe IncludedInUniverse=\"FALSE\">Adults</Universe><!--note-->"
        "<Abstract>Summary<TextML Lang=\"NO\">Samandrag</TextML></Abstract><Title Lang=\"NO\">Tittel</Title>"
        "<Unknown>u</Unknown><Desc>About</Desc></TestSection>";
    TTestSectionImpl section(&owner, ParseElement(stored));
    EXPECT_EQ(owner.ChangeCount(), 0);
    EXPECT_EQ(WriteElement(section.GetElement()),
              "<TestSection Extra=\"1\"><!--note--><Unknown>u</Unknown><Desc>About</Desc>"
              "<Title Lang=\"NO\">Tittel</Title><Abstract><TextML Lang=\"NO\">Samandrag</TextML>Summary</Abstract>"
              "<Universe IncludedInUniverse=\"FALSE\">Adults</Universe></TestSection>");

    // Read again, the built element gives the same element.
    TTestSectionImpl again(&owner, ParseElement(WriteElement(section.GetElement())));
    EXPECT_EQ(WriteElement(again.GetElement()), WriteElement(section.GetElement()));
}

TEST(Section, OnlyUnknownContentIsStillContent)
{
    Testing::TTestOwner<> owner;
    TTestSectionImpl section(&owner, ParseElement("<TestSection><Future a=\"b\"/></TestSection>"));
    EXPECT_TRUE(section.HasContent());
    EXPECT_EQ(WriteElement(section.GetElement()), "<TestSection><Future a=\"b\"/></TestSection>");
}

TEST(Section, SecondChildOfAKnownNameStaysAndReceivesTheText)
{
    Testing::TTestOwner<> owner;
    TTestSectionImpl section(&owner, ParseElement("<TestSection><Universe>A</Universe><Universe>B</Universe>"
                                                  "<Abstract>one</Abstract><Abstract Kind=\"k\">two</Abstract>"
                                                  "</TestSection>"));
    EXPECT_EQ(section.GetAbstract().GetText(), "one");
    EXPECT_EQ(WriteElement(section.GetElement()),
              "<TestSection><Universe>B</Universe><Abstract Kind=\"k\">one</Abstract>"
              "<Universe IncludedInUniverse=\"TRUE\">A</Universe></TestSection>");
}

TEST(Section, BuiltElementIsCachedUntilAChangeAnywhereBelow)
{
    Testing::TTestOwner<> owner;
    TTestSectionImpl section(&owner, ParseElement("<TestSection Title=\"T\"/>"));
    XML::TElement* first = section.GetElement();
    EXPECT_EQ(section.GetElement(), first);

    section.SetAbstract(Palvoro::TLinkedText("a"));
    EXPECT_EQ(owner.ChangeCount(), 1);
    EXPECT_EQ(WriteElement(section.GetElement()), "<TestSection Title=\"T\"><Abstract>a</Abstract></TestSection>");

    section.GetElement();
    section.GetUniverse()->SetIncludedInUniverse(false);
    EXPECT_EQ(owner.ChangeCount(), 2);
    EXPECT_EQ(WriteElement(section.GetElement()),
              "<TestSection Title=\"T\"><Abstract>a</Abstract><Universe IncludedInUniverse=\"FALSE\"/></TestSection>");
}

TEST(Section, PartsAskTheirLanguageThroughTheSection)
{
    Testing::TTestOwner<> owner;
    TTestSectionImpl section(&owner, ParseElement("<TestSection><Desc>About</Desc><DescML Lang=\"NO\">Om</DescML>"
                                                  "<Abstract>S<TextML Lang=\"NO\">N</TextML></Abstract>"
                                                  "<Universe>All<TextML Lang=\"NO\">Alle</TextML></Universe>"
                                                  "</TestSection>"));
    owner.UseLanguage("NO");
    EXPECT_EQ(section.GetDesc(), "Om");
    EXPECT_EQ(section.GetAbstract().GetText(), "N");
    EXPECT_EQ(section.GetUniverse()->GetText().GetText(), "Alle");
    owner.UseDefaultLanguage();
    EXPECT_EQ(section.GetDesc(), "About");
    EXPECT_EQ(section.GetUniverse()->GetText().GetText(), "All");
}

TEST(Section, ChildTextFieldsKeepLineBreaksAttributeFieldsDoNot)
{
    Testing::TTestOwner<> owner;
    TTestSectionImpl section(&owner);
    section.SetTitle("a\nb");
    section.SetDesc("a\nb");
    EXPECT_EQ(section.GetTitle(), "a b");
    EXPECT_EQ(section.GetDesc(), "a\nb");
}

TEST(Section, TranslationWithoutLangIsADamagedFile)
{
    Testing::TTestOwner<> owner;
    for (const auto& [xml, message] :
         {std::pair{"<TestSection><Title>x</Title></TestSection>", "Title element is missing Lang attribute."},
          std::pair{"<TestSection><DescML>x</DescML></TestSection>", "Desc element is missing Lang attribute."}}) {
        try {
            TTestSectionImpl section(&owner, ParseElement(xml));
            ADD_FAILURE() << xml;
        } catch (const Palvoro::EInvalidFile& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST(Section, WrappedPartsAreTakenOutWithTheirWrapper)
{
    PalvoroImpl::TSectionElement element(
        ParseElement("<S><DocSource Kind=\"k\"><Note/><Citation a=\"1\"/></DocSource><Topics/><Keep/></S>"));
    std::unique_ptr<XML::TElement> citation = element.TakeWrapped("DocSource", "Citation");
    ASSERT_NE(citation, nullptr);
    EXPECT_EQ(WriteElement(citation.get()), "<Citation a=\"1\"/>");
    EXPECT_EQ(element.TakeWrapped("Topics", "Keywords"), nullptr);
    EXPECT_EQ(element.TakeWrapped("Missing", "Keywords"), nullptr);
    EXPECT_EQ(WriteElement(element.GetKept()), "<S><Keep/></S>");

    XML::TElement* built = element.StartBuild();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(element.StartBuild(), nullptr);
    PalvoroImpl::AppendWrapped(built, "DocSource", citation.get());
    EXPECT_EQ(WriteElement(element.GetBuilt()), "<S><Keep/><DocSource><Citation a=\"1\"/></DocSource></S>");
    EXPECT_EQ(WriteElement(element.GetKept()), "<S><Keep/></S>");
}

TEST(Section, WrongNameOfANestedElementIsAnInternalError)
{
    Testing::TTestOwner<> owner;
    EXPECT_EQ(Testing::InternalErrorText([&] { TTestSectionImpl section(&owner, ParseElement("<testsection/>")); }),
              "Expected 'TestSection' element, got 'testsection' element.");
}

// The root of a stored block comes from the file: a wrong name is a damaged file, not the end of
// the program.
TEST(Section, WrongNameOfATopSectionIsADamagedFile)
{
    Testing::TTestOwner<> owner;
    try {
        TTestSectionImpl section(&owner, ParseElement("<StudyDesc/>"), true);
        FAIL();
    } catch (const Palvoro::EInvalidFile& error) {
        EXPECT_STREQ(error.what(), "Expected 'TestSection' element, got 'StudyDesc' element.");
    }
}

} // namespace
