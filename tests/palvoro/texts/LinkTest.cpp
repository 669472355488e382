#include <gtest/gtest.h>

#include "palvoro/container/Exceptions.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/XmlText.h"

namespace {

using Testing::ParseElement;
using Testing::WriteElement;

Palvoro::TLink ReadLink(Testing::TTestOwner<>& Owner, const std::string& Xml)
{
    return Palvoro::TLink(std::make_unique<PalvoroImpl::TLinkImpl>(&Owner, ParseElement(Xml)));
}

std::string Stored(const Palvoro::TLink& Link)
{
    return WriteElement(Link.GetImpl()->GetElement());
}

TEST(Link, DefaultValueLivesInAnAttributeThatAnEmptyValueRemoves)
{
    Testing::TTestOwner<> owner;
    Palvoro::TLink link(std::make_unique<PalvoroImpl::TLinkImpl>(&owner));
    EXPECT_FALSE(link.HasContent());
    link.SetURI("http://example.org/a");
    EXPECT_TRUE(link.HasContent());
    EXPECT_EQ(Stored(link), "<ExtLink URI=\"http://example.org/a\"/>");
    link.SetURI("");
    EXPECT_FALSE(link.HasContent());
    EXPECT_EQ(owner.ChangeCount(), 2);
    link.SetURI("");
    EXPECT_EQ(owner.ChangeCount(), 2);
}

TEST(Link, ContentItDoesNotReadStaysInPlace)
{
    Testing::TTestOwner<> owner;
    Palvoro::TLink link = ReadLink(owner, "<ExtLink Kind=\"web\"><!--kept--><Note>n</Note></ExtLink>");
    EXPECT_TRUE(link.HasContent());
    EXPECT_EQ(link.GetTitle(), "");
    EXPECT_EQ(link.GetRole(), "");
    EXPECT_EQ(link.GetURI(), "");
    link.SetRole("manual");
    owner.UseLanguage("NO");
    link.SetRole("manual-no");
    EXPECT_EQ(Stored(link),
              "<ExtLink Kind=\"web\" Role=\"manual\"><!--kept--><Note>n</Note><Role Lang=\"NO\">manual-no</Role></ExtLink>");
}

TEST(Link, TranslationsAreChildrenAddedAndRemovedInPlace)
{
    Testing::TTestOwner<> owner;
    Palvoro::TLink link = ReadLink(owner, "<ExtLink Title=\"A\" URI=\"u\"/>");
    owner.UseLanguage("NO");
    link.SetTitle("A");
    EXPECT_EQ(owner.ChangeCount(), 0);
    link.SetTitle("B");
    EXPECT_EQ(Stored(link), "<ExtLink Title=\"A\" URI=\"u\"><Title Lang=\"NO\">B</Title></ExtLink>");
    link.SetTitle("C");
    EXPECT_EQ(Stored(link), "<ExtLink Title=\"A\" URI=\"u\"><Title Lang=\"NO\">C</Title></ExtLink>");
    link.SetTitle("");
    EXPECT_EQ(Stored(link), "<ExtLink Title=\"A\" URI=\"u\"/>");
    EXPECT_EQ(link.GetTitle(), "A");
    EXPECT_EQ(owner.ChangeCount(), 3);
}

TEST(Link, FirstSetterReadsTheElementBeforeComparing)
{
    Testing::TTestOwner<> owner;
    Palvoro::TLink link = ReadLink(owner, "<ExtLink Title=\"A\"/>");
    link.SetTitle("");
    EXPECT_FALSE(link.HasContent());
    EXPECT_EQ(owner.ChangeCount(), 1);
}

TEST(Link, GettersFlattenLineBreaks)
{
    Palvoro::TLink link;
    link.SetTitle("a\nb\r\nc");
    EXPECT_EQ(link.GetTitle(), "a b c");
}

TEST(Link, AssignmentReplacesTheStoreAndReadsItAgain)
{
    Testing::TTestOwner<> owner;
    Palvoro::TLink link = ReadLink(owner, "<ExtLink Title=\"Old\"><Title Lang=\"NO\">Gammel</Title></ExtLink>");
    owner.UseLanguage("NO");
    EXPECT_EQ(link.GetTitle(), "Gammel");
    Palvoro::TLink other;
    other.SetTitle("New");
    link = other;
    EXPECT_EQ(owner.ChangeCount(), 1);
    EXPECT_EQ(link.GetTitle(), "New");
    EXPECT_EQ(Stored(link), "<ExtLink Title=\"New\"/>");
}

TEST(Link, CopyKeepsTheLanguageOfTheMomentAndTellsNobody)
{
    Testing::TTestOwner<> owner;
    Palvoro::TLink link = ReadLink(owner, "<ExtLink Title=\"A\"><Title Lang=\"NO\">B</Title></ExtLink>");
    owner.UseLanguage("NO");
    Palvoro::TLink copy(link);
    owner.UseDefaultLanguage();
    EXPECT_EQ(copy.GetTitle(), "B");
    EXPECT_EQ(link.GetTitle(), "A");
    copy.SetTitle("C");
    EXPECT_EQ(owner.ChangeCount(), 0);
    EXPECT_EQ(link.GetTitle(), "A");
}

// A damaged link is refused while its owner reads it, as a damaged file, so that no getter can
// fail later while a page is shown.
TEST(Link, TranslationWithoutLangIsRefusedWhenRead)
{
    Testing::TTestOwner<> owner;
    for (const char* name : {"Title", "Role", "URI"}) {
        const std::string xml = std::string("<ExtLink Title=\"t\"><") + name + ">x</" + name + "></ExtLink>";
        try {
            ReadLink(owner, xml);
            ADD_FAILURE() << xml;
        } catch (const Palvoro::EInvalidFile& error) {
            EXPECT_EQ(std::string(error.what()), std::string(name) + " element is missing Lang attribute.");
        }
    }
}

TEST(Link, ConstructorPreconditionsAreInternalErrors)
{
    Testing::TTestOwner<> owner;
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::TLinkImpl link(nullptr); }), "Invalid parameter.");
    EXPECT_EQ(Testing::InternalErrorText([&] { PalvoroImpl::TLinkImpl link(&owner, nullptr); }), "Invalid parameter.");
    EXPECT_EQ(Testing::InternalErrorText([&] { PalvoroImpl::TLinkImpl link(&owner, ParseElement("<Link/>")); }),
              "Expected 'ExtLink' element, got 'Link' element.");
}

} // namespace
