/*
 * Checks a single keyword list through its public handle, comparing what it returns and the XML it
 * would store with fixed texts. Lists start empty or are read from an XML string, and in both
 * cases get the address of a test owner that has to outlive them. That owner supplies the language
 * state used by Add and Get and counts the changes the list reports. Tests therefore set the
 * language first, then make the call that depends on it, and look at the count afterwards. Copies
 * and free-standing lists are covered as well, since they answer without following that owner.
 */
#include <gtest/gtest.h>

#include "palvoro/lists/Keywords.h"
#include "palvoro/lists/impl/KeywordsImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/variables/VarDocTesting.h"

using Testing::ElementText;
using Testing::Normalized;
using Testing::ParseElement;

namespace {

using TOwner = Testing::TTestOwner<PalvoroImpl::TKeywordsOwner>;

Palvoro::TKeyword Keyword(const std::string& Text, const std::string& Vocab = "", const std::string& URI = "")
{
    return Palvoro::TKeyword{Text, Vocab, URI};
}

// Reading happens while the list is constructed, so damaged input throws from this call and not
// from a later Get.
std::unique_ptr<Palvoro::TKeywords> ReadList(TOwner& Owner, const std::string& Text)
{
    return std::make_unique<Palvoro::TKeywords>(std::make_unique<PalvoroImpl::TKeywordsImpl>(&Owner, ParseElement(Text)));
}

std::unique_ptr<Palvoro::TKeywords> NewList(TOwner& Owner)
{
    return std::make_unique<Palvoro::TKeywords>(std::make_unique<PalvoroImpl::TKeywordsImpl>(&Owner));
}

// Meant for lists with content: an empty list has a null element, which the tests compare with
// nullptr directly.
std::string Written(Palvoro::TKeywords& List)
{
    return ElementText(List.GetImpl()->GetElement());
}

TEST(KeywordsTest, AddWritesDefaultTextsAsAttributesAndOtherLanguagesAsChildren)
{
    TOwner owner;
    auto list = NewList(owner);
    EXPECT_FALSE(list->HasContent());
    EXPECT_EQ(list->GetImpl()->GetElement(), nullptr);

    list->Add(Keyword("income"));
    owner.UseLanguage("DE");
    list->Add(Keyword("Einkommen", "", "urn:x"));
    // A keyword without any text is still an item: it counts as a change, takes a place in the
    // list and is written as an empty "kw".
    list->Add(Keyword(""));
    EXPECT_EQ(owner.ChangeCount(), 3);
    EXPECT_EQ(list->Count(), 3);

    EXPECT_EQ(Written(*list), Normalized("<Keywords><kw Text=\"income\"/>"
                                         "<kw><Text Lang=\"DE\">Einkommen</Text><VocabURI Lang=\"DE\">urn:x</VocabURI></kw>"
                                         "<kw/></Keywords>"));
    // The built element is kept until the next change.
    EXPECT_EQ(list->GetImpl()->GetElement(), list->GetImpl()->GetElement());

    EXPECT_EQ(list->Get(1).Text.GetNarrow(), "Einkommen");
    EXPECT_EQ(list->Get(1).VocabURI.GetNarrow(), "urn:x");
    // No German text: the default one.
    EXPECT_EQ(list->Get(0).Text.GetNarrow(), "income");
    // With fallback off, item 0 has no German text and reads empty, though its default text is
    // still stored.
    owner.UseLanguage("DE", false);
    EXPECT_EQ(list->Get(0).Text.GetNarrow(), "");
    owner.UseDefaultLanguage();
    // Fallback runs one way only. Item 1 has just a German text, and the default language doesn't
    // borrow it.
    EXPECT_EQ(list->Get(1).Text.GetNarrow(), "");
    EXPECT_EQ(list->Get(0).Vocab.GetNarrow(), "");
}

TEST(KeywordsTest, ReadsEveryChildAsAnItemAndWritesItBackWhole)
{
    TOwner owner;
    // The line breaks are given as character references because an XML parser turns a literal line
    // break in an attribute into a space, and the list would then have nothing to flatten.
    const std::string stored = "<Keywords Extra=\"dropped\"><Keyword Text=\"a\" Other=\"1\"><Note>kept</Note>"
                               "<Vocab Lang=\"FR\">v1</Vocab><Vocab Lang=\"FR\">v2</Vocab></Keyword>"
                               "<kw Text=\"line&#10;break&#13;\"><Text Lang=\"FR\">&#13;</Text></kw></Keywords>";
    auto list = ReadList(owner, stored);
    // Reading isn't a change, so opening a file doesn't mark its owner as modified.
    EXPECT_EQ(owner.ChangeCount(), 0);
    ASSERT_EQ(list->Count(), 2);

    owner.UseLanguage("FR");
    // Of two texts for one language the later wins; a text of carriage returns only is missing.
    EXPECT_EQ(list->Get(0).Vocab.GetNarrow(), "v2");
    // The French text is a lone carriage return and counts as missing, so the default text
    // answers. In it the line feed becomes a space and the trailing carriage return disappears,
    // which gives "line break".
    EXPECT_EQ(list->Get(1).Text.GetNarrow(), "line break");

    list->Add(Keyword("new"));
    // Items that were read go out as they came: both "Vocab" texts, the unknown attribute and
    // child, and the line breaks that Get flattens. Only the attribute of the list element itself
    // is lost.
    EXPECT_EQ(Written(*list), Normalized("<Keywords><Keyword Text=\"a\" Other=\"1\"><Note>kept</Note>"
                                         "<Vocab Lang=\"FR\">v1</Vocab><Vocab Lang=\"FR\">v2</Vocab></Keyword>"
                                         "<kw Text=\"line&#10;break&#13;\"><Text Lang=\"FR\">&#13;</Text></kw>"
                                         "<kw><Text Lang=\"FR\">new</Text></kw></Keywords>"));
}

TEST(KeywordsTest, DamagedListElementsAreInvalidFiles)
{
    TOwner owner;
    EXPECT_EQ(Testing::InvalidFileMessage([&] { ReadList(owner, "<Keywords><kw><VocabURI>x</VocabURI></kw></Keywords>"); }),
              "VocabURI element is missing Lang attribute.");
}

TEST(KeywordsTest, BrokenCallsAreInternalErrors)
{
    TOwner owner;
    auto list = NewList(owner);
    // With one item, 0 is the only valid index, so -1 and 1 are the nearest wrong ones on either
    // side.
    list->Add(Keyword("a"));
    EXPECT_EQ(Testing::InternalErrorText([&] { list->Get(-1); }), "Index(-1) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([&] { list->Get(1); }), "Index(1) out of bounds.");
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::TKeywordsImpl impl(nullptr); }), "Invalid parameter.");
    EXPECT_EQ(Testing::InternalErrorText([&] { PalvoroImpl::TKeywordsImpl impl(&owner, nullptr); }),
              "Invalid parameter.");
    // Owners hand over only a child they found as "Keywords": the wrapper is a broken call.
    EXPECT_EQ(Testing::InternalErrorText([&] { ReadList(owner, "<Topics><Keywords/></Topics>"); }),
              "Expected 'Keywords' element, got 'Topics' element.");
}

TEST(KeywordsTest, CopiesKeepTheirLanguageAndAssignmentAlwaysReportsAChange)
{
    TOwner owner;
    auto list = ReadList(owner, "<Keywords><kw Text=\"tax\"><Text Lang=\"NO\">skatt</Text></kw></Keywords>");
    owner.UseLanguage("NO");
    // Copied while Norwegian is active, and that language stays with the copy. The owner's later
    // switch changes the answer of the list but not of the copy.
    Palvoro::TKeywords copy(*list);
    owner.UseDefaultLanguage();
    EXPECT_EQ(copy.Get(0).Text.GetNarrow(), "skatt");
    EXPECT_EQ(list->Get(0).Text.GetNarrow(), "tax");

    // Equal content still counts as a change; the target keeps following its owner.
    *list = copy;
    EXPECT_EQ(owner.ChangeCount(), 1);
    EXPECT_EQ(list->Get(0).Text.GetNarrow(), "tax");
    *list = *list;
    // Assigning a list to itself is the exception: nothing is reported, and the count stays at 1.
    EXPECT_EQ(owner.ChangeCount(), 1);

    *list = Palvoro::TKeywords();
    EXPECT_EQ(owner.ChangeCount(), 2);
    EXPECT_FALSE(list->HasContent());
    EXPECT_EQ(list->GetImpl()->GetElement(), nullptr);
    // A free-standing list stores default texts.
    Palvoro::TKeywords free;
    // Without an owner there is no active language to ask, so the texts go into attributes.
    free.Add(Keyword("x", "v"));
    EXPECT_EQ(ElementText(free.GetImpl()->GetElement()), Normalized("<Keywords><kw Text=\"x\" Vocab=\"v\"/></Keywords>"));
}

} // namespace
