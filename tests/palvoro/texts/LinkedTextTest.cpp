#include <gtest/gtest.h>

#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/XmlText.h"

namespace {

using Testing::ParseElement;
using Testing::WriteElement;

TEST(LinkedText, FreeStandingTextReadsAndWritesItsDefaultText)
{
    Palvoro::TLinkedText text("abc");
    EXPECT_EQ(text.GetText(), "abc");
    EXPECT_EQ(text.GetImpl()->GetText(""), "abc");
    EXPECT_EQ(text.GetImpl()->GetText("NO"), "");
    text.SetText("x");
    EXPECT_EQ(text.GetImpl()->GetText(""), "x");
    EXPECT_TRUE(text.GetImpl()->GetTexts().empty());
}

TEST(LinkedText, ChangeNoticesOnlyForRealChanges)
{
    Testing::TTestOwner<> owner;
    auto text = PalvoroImpl::CreateLinkedText(&owner);
    text->SetText("A");
    text->SetText("A");
    EXPECT_EQ(owner.ChangeCount(), 1);
    text->SetText("");
    text->SetText("");
    EXPECT_EQ(owner.ChangeCount(), 2);
    EXPECT_FALSE(text->HasContent());
}

TEST(LinkedText, RawAccessUsesExactCodes)
{
    Testing::TTestOwner<> owner;
    auto text = PalvoroImpl::CreateLinkedText(&owner);
    text->GetImpl()->SetText("Norsk", "NO");
    EXPECT_EQ(text->GetImpl()->GetText("NO"), "Norsk");
    EXPECT_EQ(text->GetImpl()->GetText("no"), "");
    text->GetImpl()->SetText("norsk", "no");
    EXPECT_EQ(text->GetImpl()->GetLanguages(), (std::set<std::string>{"NO"}));
    EXPECT_EQ(owner.ChangeCount(), 0);
}

TEST(LinkedText, ALinkAloneIsContent)
{
    Palvoro::TLinkedText text;
    text.GetLink()->SetURI("http://example.org");
    EXPECT_TRUE(text.HasContent());
    EXPECT_EQ(text.GetText(), "");
}

TEST(LinkedText, GetterCopiesKeepTheirLanguage)
{
    Testing::TTestOwner<> owner;
    auto text = PalvoroImpl::CreateLinkedText(&owner);
    text->GetImpl()->SetText("English", "");
    text->GetImpl()->SetText("Norsk", "NO");
    owner.UseLanguage("NO");
    const Palvoro::TLinkedText copy(*text);
    owner.UseDefaultLanguage();
    EXPECT_EQ(copy.GetText(), "Norsk");
    EXPECT_EQ(text->GetText(), "English");
}

TEST(LinkedText, AssignmentCopiesEverythingAndNotifiesOnceThroughTheLink)
{
    Testing::TTestOwner<> owner;
    auto text = PalvoroImpl::CreateLinkedText(&owner);
    Palvoro::TLinkedText value("A");
    value.GetImpl()->SetText("B", "NO");
    value.GetLink()->SetURI("u");
    *text = value;
    EXPECT_EQ(owner.ChangeCount(), 1);
    *text = value;
    EXPECT_EQ(owner.ChangeCount(), 2);
    EXPECT_EQ(text->GetImpl()->GetText("NO"), "B");
    EXPECT_EQ(text->GetLink()->GetURI(), "u");
    // The text keeps its owner: the link still reports to it.
    text->GetLink()->SetURI("v");
    EXPECT_EQ(owner.ChangeCount(), 3);
    *text = *text;
    EXPECT_EQ(owner.ChangeCount(), 3);
}

TEST(LinkedText, ConstructorsNeedAnOwner)
{
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::CreateLinkedText(nullptr); }), "Invalid parameter.");
}

// ---- lists

std::string Written(Testing::TTestOwner<>& Owner, const Palvoro::TLinkedTextList& List)
{
    auto parent = PalvoroImpl::NewElement("P");
    PalvoroImpl::InsertLinkedTextList(&Owner, &List, parent.get(), "Item");
    return WriteElement(parent.get());
}

TEST(LinkedTextList, ReadsItemsOfItsNameAndTakesThemOut)
{
    Testing::TTestOwner<> owner;
    auto parent = ParseElement(
        "<P><Item>one<TextML Lang=\"NO\">en</TextML><TextML Lang=\"NO\">ein</TextML></Item><Other/>"
        "<Item/><Item Drop=\"x\">three<ExtLink URI=\"u\"/><Junk/></Item></P>");
    auto list = PalvoroImpl::CreateLinkedTextList(&owner, parent.get(), "Item");
    EXPECT_EQ(WriteElement(parent.get()), "<P><Other/></P>");
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Get(0)->GetImpl()->GetText("NO"), "ein");
    EXPECT_FALSE(list->Get(1)->HasContent());
    EXPECT_EQ(list->Get(2)->GetLink()->GetURI(), "u");
    EXPECT_EQ(owner.ChangeCount(), 0);
    const std::string written = Written(owner, *list);
    EXPECT_EQ(written,
              "<P><Item>one<TextML Lang=\"NO\">ein</TextML></Item><Item>three<ExtLink URI=\"u\"/></Item></P>");
    auto again = ParseElement(written);
    EXPECT_EQ(Written(owner, *PalvoroImpl::CreateLinkedTextList(&owner, again.get(), "Item")), written);
}

TEST(LinkedTextList, ItemsAskTheListsOwner)
{
    Testing::TTestOwner<> owner;
    auto parent = ParseElement("<P><Item>one<TextML Lang=\"NO\">en</TextML></Item></P>");
    auto list = PalvoroImpl::CreateLinkedTextList(&owner, parent.get(), "Item");
    owner.UseLanguage("NO");
    EXPECT_EQ(list->Get(0)->GetText(), "en");
    list->Get(0)->SetText("ett");
    EXPECT_EQ(owner.ChangeCount(), 1);
    const Palvoro::TLinkedTextList copy(*list);
    owner.UseDefaultLanguage();
    EXPECT_EQ(copy.Get(0)->GetText(), "ett");
    EXPECT_EQ(list->Get(0)->GetText(), "one");
}

TEST(LinkedTextList, ContentAndAssignment)
{
    Testing::TTestOwner<> owner;
    auto list = PalvoroImpl::CreateLinkedTextList(&owner);
    EXPECT_FALSE(list->HasContent());
    Palvoro::TLinkedTextList value;
    value.Add(Palvoro::TLinkedText());
    EXPECT_FALSE(value.HasContent());
    value.Add(Palvoro::TLinkedText("b"));
    EXPECT_TRUE(value.HasContent());

    *list = value;
    EXPECT_GE(owner.ChangeCount(), 2);
    EXPECT_EQ(list->Count(), 2);
    owner.ResetChanges();
    *list = Palvoro::TLinkedTextList();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(owner.ChangeCount(), 1);
}

TEST(LinkedTextList, IndexOutsideIsAnInternalError)
{
    Palvoro::TLinkedTextList list;
    list.Add(Palvoro::TLinkedText("a"));
    EXPECT_EQ(Testing::InternalErrorText([&] { list.Get(-1); }), "Index(-1) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { list.Get(1); }), "Index(1) out of bounds.");
}

} // namespace
