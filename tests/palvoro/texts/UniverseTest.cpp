/*
 * Checks how a universe text and its inclusion flag are read from XML, changed, copied and built
 * into XML again. Where change notices matter, a counting owner is handed to the implementation,
 * and the tests compare its count after the setters have run. Expected XML is compared as whole
 * strings, so the order of attributes and children is part of what is checked. Damaged XML has to
 * end in EInvalidFile from the constructor, while null arguments are internal errors.
 */
#include <gtest/gtest.h>

#include "palvoro/container/Exceptions.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/texts/impl/UniverseImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/XmlText.h"

namespace {

using Testing::ParseElement;
using Testing::WriteElement;
using TUniverseOwner = Testing::TTestOwner<PalvoroImpl::TUniverseOwner>;

// The implementation gets the address of Owner, so the owner must outlive the universe. The tests
// declare the owner first, and locals are destroyed in reverse order.
Palvoro::TUniverse Owned(TUniverseOwner& Owner)
{
    return Palvoro::TUniverse(std::make_unique<PalvoroImpl::TUniverseImpl>(&Owner));
}

std::string Built(const Palvoro::TUniverse& Universe)
{
    return WriteElement(Universe.GetImpl()->BuildElement().get());
}

TEST(Universe, ExcludedAloneIsContent)
{
    TUniverseOwner owner;
    Palvoro::TUniverse universe = Owned(owner);
    EXPECT_FALSE(universe.HasContent());
    EXPECT_TRUE(universe.IsIncludedInUniverse());
    // The flag is already true, so setting it again is no change and the count stays at 0.
    universe.SetIncludedInUniverse(true);
    EXPECT_EQ(owner.ChangeCount(), 0);
    // A universe without text but with the flag off differs from a new one. It therefore counts as
    // content, although there is nothing to show as text.
    universe.SetIncludedInUniverse(false);
    EXPECT_TRUE(universe.HasContent());
    EXPECT_EQ(owner.ChangeCount(), 1);
    universe.SetIncludedInUniverse(true);
    EXPECT_FALSE(universe.HasContent());
    EXPECT_EQ(owner.ChangeCount(), 2);
}

TEST(Universe, SetTextReportsAlsoAnEqualText)
{
    TUniverseOwner owner;
    Palvoro::TUniverse universe = Owned(owner);
    universe.SetText(Palvoro::TLinkedText("Adults"));
    // Texts are not compared with the stored one, unlike the flag: two equal calls give two
    // notices.
    universe.SetText(Palvoro::TLinkedText("Adults"));
    EXPECT_EQ(owner.ChangeCount(), 2);
    EXPECT_EQ(universe.GetText().GetText(), "Adults");
}

TEST(Universe, BuildsTextAttributeTranslationsAndLink)
{
    Palvoro::TUniverse universe;
    EXPECT_EQ(Built(universe), "<Universe IncludedInUniverse=\"TRUE\"/>");
    Palvoro::TLinkedText text("Adults");
    // The entries go in as SV, EN, DE, no and come out as EN, SV, no. They are sorted by language
    // code with upper case before lower case, and the empty DE text gives no element.
    text.GetImpl()->SetText("Vuxna", "SV");
    text.GetImpl()->SetText("Grown-ups", "EN");
    text.GetImpl()->SetText("", "DE");
    text.GetImpl()->SetText("voksne", "no");
    text.GetLink()->SetURI("http://x");
    universe.SetText(text);
    universe.SetIncludedInUniverse(false);
    EXPECT_EQ(Built(universe), "<Universe IncludedInUniverse=\"FALSE\">Adults<TextML Lang=\"EN\">Grown-ups</TextML>"
                               "<TextML Lang=\"SV\">Vuxna</TextML><TextML Lang=\"no\">voksne</TextML>"
                               "<ExtLink URI=\"http://x\"/></Universe>");
}

TEST(Universe, ReadTakesOnlyTheLinkOutAndReadsBackWhatItBuilt)
{
    TUniverseOwner owner;
    auto element = ParseElement("<Universe IncludedInUniverse=\"FALSE\" Other=\"o\">Adults"
                                "<TextML Lang=\"NO\">A</TextML><TextML Lang=\"NO\">B</TextML>"
                                "<ExtLink Title=\"t\"/><Note/></Universe>");
    // The test keeps ownership of the element and can look at it afterwards. Reading removes the
    // ExtLink child from it but leaves Other, Note and both translations in place.
    Palvoro::TUniverse universe(std::make_unique<PalvoroImpl::TUniverseImpl>(&owner, element.get()));
    EXPECT_EQ(owner.ChangeCount(), 0);
    EXPECT_EQ(WriteElement(element.get()), "<Universe IncludedInUniverse=\"FALSE\" Other=\"o\">Adults"
                                           "<TextML Lang=\"NO\">A</TextML><TextML Lang=\"NO\">B</TextML><Note/></Universe>");
    EXPECT_FALSE(universe.IsIncludedInUniverse());
    // The language is asked of the owner when the text is read, so it can be switched after
    // construction. Of the two NO entries the later one, B, answers.
    owner.UseLanguage("NO");
    EXPECT_EQ(universe.GetText().GetText(), "B");
    EXPECT_EQ(universe.GetText().GetLink()->GetTitle(), "t");

    const std::string built = Built(universe);
    EXPECT_EQ(built, "<Universe IncludedInUniverse=\"FALSE\">Adults<TextML Lang=\"NO\">B</TextML>"
                     "<ExtLink Title=\"t\"/></Universe>");
    // The built XML has lost Other, Note and the translation A. Reading it once more must lose
    // nothing further, so building again gives the same string.
    auto again = ParseElement(built);
    EXPECT_EQ(Built(Palvoro::TUniverse(std::make_unique<PalvoroImpl::TUniverseImpl>(again.get()))), built);
}

TEST(Universe, DamagedElements)
{
    auto element = ParseElement("<Universe/>");
    EXPECT_TRUE(Palvoro::TUniverse(std::make_unique<PalvoroImpl::TUniverseImpl>(element.get())).IsIncludedInUniverse());
    // Damage is reported by the constructor, not at first use. The values are case-sensitive (TRUE
    // is legal, true is not), an empty Lang counts as a missing one, and the last case shows that
    // the link's children are checked too.
    for (const auto& [xml, message] :
         {std::pair{"<Universe IncludedInUniverse=\"true\"/>", "\"true\" is not a legal value for a boolean attribute."},
          std::pair{"<Universe><TextML>x</TextML></Universe>", "TextML element is missing Lang attribute."},
          std::pair{"<Universe><TextML Lang=\"\">x</TextML></Universe>", "TextML element is missing Lang attribute."},
          std::pair{"<Universe><ExtLink><Role/></ExtLink></Universe>", "Role element is missing Lang attribute."}}) {
        auto damaged = ParseElement(xml);
        try {
            PalvoroImpl::TUniverseImpl universe(damaged.get());
            // Reached only when the constructor accepted the damaged element. The XML is printed
            // to tell which pair failed.
            ADD_FAILURE() << xml;
        } catch (const Palvoro::EInvalidFile& error) {
            EXPECT_EQ(std::string(error.what()), message) << xml;
        }
    }
}

TEST(Universe, CopiesAreFreeStandingAndAssignmentKeepsTheOwner)
{
    TUniverseOwner owner;
    Palvoro::TUniverse universe = Owned(owner);
    universe.SetText(Palvoro::TLinkedText("Adults"));
    owner.ResetChanges();
    // The copy has no tie to the owner: its two setters leave the count at 0 and the original
    // unchanged.
    Palvoro::TUniverse copy(universe);
    copy.SetIncludedInUniverse(false);
    copy.SetText(Palvoro::TLinkedText("Children"));
    EXPECT_EQ(owner.ChangeCount(), 0);
    EXPECT_TRUE(universe.IsIncludedInUniverse());

    universe = copy;
    // Assignment must report at least one change. How many notices one assignment sends is left
    // open, hence no exact number.
    EXPECT_GE(owner.ChangeCount(), 1);
    EXPECT_EQ(universe.GetText().GetText(), "Children");
    EXPECT_FALSE(universe.IsIncludedInUniverse());
    universe.SetIncludedInUniverse(true);
    EXPECT_GE(owner.ChangeCount(), 2);
}

TEST(Universe, ConstructorPreconditionsAreInternalErrors)
{
    // The cast picks the constructor. A bare nullptr would fit both the owner pointer and the
    // element pointer.
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::TUniverseImpl universe(static_cast<PalvoroImpl::TUniverseOwner*>(nullptr)); }),
              "Invalid parameter.");
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::TUniverseImpl universe(static_cast<XML::TElement*>(nullptr)); }),
              "Invalid parameter.");
}

} // namespace
