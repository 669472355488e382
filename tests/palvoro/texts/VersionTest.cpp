/*
 * Checks the version part of a document: what a TVersion reads from its element, when its setters
 * report a change, and in which order the fields are written back. ReadVersion builds a version
 * from XML text with a counting owner, and Written turns the element it yields back into text for
 * comparison. The owner also supplies the active language, which decides whether the type and
 * affiliation are answered from a translation or from the attribute. Several tests therefore
 * switch the language between reading and setting.
 */
#include <gtest/gtest.h>

#include "core/Date.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Version.h"
#include "palvoro/texts/impl/VersionImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/variables/VarDocTesting.h"

using Testing::ElementText;
using Testing::Normalized;
using Testing::ParseElement;

namespace {

using TOwner = Testing::TTestOwner<PalvoroImpl::TVersionOwner>;

// Exceptions raised while reading pass straight through to the caller, which the test of damaged
// elements relies on.
std::unique_ptr<Palvoro::TVersion> ReadVersion(TOwner& Owner, const std::string& Text)
{
    return std::make_unique<Palvoro::TVersion>(std::make_unique<PalvoroImpl::TVersionImpl>(&Owner, ParseElement(Text)));
}

// A version without content yields a null element, so that case is checked on the pointer and not
// through this function.
std::string Written(Palvoro::TVersion& Version)
{
    return ElementText(Version.GetImpl()->GetElement());
}

// Without a month, or with one that is not positive, only the year is set: Date(2004) is written
// as y="2004" with no m attribute.
Utils::TDate Date(int Year, int Month = -1)
{
    Utils::TDate date;
    date.SetYear(Year);
    if (Month > 0)
        date.SetMonth(Month);
    return date;
}

TEST(VersionTest, NewVersionHasNoContentAndWritesNothing)
{
    TOwner owner;
    Palvoro::TVersion version(std::make_unique<PalvoroImpl::TVersionImpl>(&owner));
    EXPECT_FALSE(version.HasContent());
    EXPECT_EQ(version.GetImpl()->GetElement(), nullptr);

    // The first value gives the version something to store, so the element that was null before is
    // now built.
    version.SetDate(Date(2004));
    EXPECT_EQ(owner.ChangeCount(), 1);
    EXPECT_EQ(Written(version), Normalized("<Version><Date y=\"2004\"/></Version>"));
}

TEST(VersionTest, RoundTripKeepsUnknownContentFirstAndOrdersTheFields)
{
    TOwner owner;
    auto version = ReadVersion(owner,
                               "<Version Odd=\"1\" Affiliation=\"Uni\" Type=\"final\">"
                               "<Notes>n<TextML Lang=\"EN\">n-en</TextML></Notes>"
                               "<Type Lang=\"EN\">final-en</Type><Type Lang=\"DE\">endgueltig</Type>"
                               "<Type Lang=\"DE\">second</Type>"
                               "<Unknown a=\"b\">u</Unknown><Date y=\"2001\" m=\"2\" d=\"3\"/>"
                               "<Text>v2</Text><VersionResp>team</VersionResp>"
                               "<Affiliation Lang=\"EN\">University</Affiliation></Version>");
    EXPECT_EQ(owner.ChangeCount(), 0);
    EXPECT_EQ(version->GetText().GetText(), "v2");
    EXPECT_EQ(version->GetDate().GetDay(), 3);
    // Reading for DE finds a Type child but no Affiliation child, so the type is translated and
    // the affiliation falls back to its attribute, Uni.
    owner.UseLanguage("DE");
    // The first of two children for one language wins.
    EXPECT_EQ(version->GetType(), "endgueltig");
    EXPECT_EQ(version->GetAffiliation(), "Uni");

    // Known fields leave the order of the source: Text, Date, VersionResp, Notes, then the
    // translations sorted by language. The second DE type is dropped because only the first was
    // kept, and inside Notes the translation is written ahead of the plain text.
    EXPECT_EQ(Written(*version),
              Normalized("<Version Odd=\"1\" Type=\"final\" Affiliation=\"Uni\"><Unknown a=\"b\">u</Unknown>"
                         "<Text>v2</Text><Date y=\"2001\" m=\"2\" d=\"3\"/><VersionResp>team</VersionResp>"
                         "<Notes><TextML Lang=\"EN\">n-en</TextML>n</Notes>"
                         "<Type Lang=\"DE\">endgueltig</Type><Type Lang=\"EN\">final-en</Type>"
                         "<Affiliation Lang=\"EN\">University</Affiliation></Version>"));

    // Only unknown content is still content.
    auto odd = ReadVersion(owner, "<Version><Odd/></Version>");
    EXPECT_TRUE(odd->HasContent());
    EXPECT_EQ(Written(*odd), Normalized("<Version><Odd/></Version>"));
}

TEST(VersionTest, TranslationRulesOfTypeAndAffiliation)
{
    TOwner owner;
    auto version = ReadVersion(owner, "<Version Type=\"A\"/>");
    owner.UseLanguage("DE");

    // The new value is compared with what is read now. DE has no entry and falls back to A, so
    // setting A changes nothing and stores no translation.
    version->SetType("A");
    EXPECT_EQ(owner.ChangeCount(), 0);
    EXPECT_EQ(version->GetType(), "A");

    // An empty translation is stored and read as empty, fallback or not.
    version->SetType("");
    EXPECT_EQ(owner.ChangeCount(), 1);
    EXPECT_EQ(version->GetType(), "");
    EXPECT_EQ(Written(*version), Normalized("<Version Type=\"A\"><Type Lang=\"DE\"/></Version>"));

    // Setting an empty text over an entry that is already empty removes the entry. It counts as a
    // change, the second, and the fallback answers A again. With the fallback switched off below,
    // the missing entry reads as empty.
    version->SetType("");
    EXPECT_EQ(owner.ChangeCount(), 2);
    EXPECT_EQ(version->GetType(), "A");
    owner.UseLanguage("DE", false);
    EXPECT_EQ(version->GetType(), "");

    // The pair of carriage return and line feed becomes one space, not two.
    version->SetAffiliation("two\r\nlines");
    EXPECT_EQ(version->GetAffiliation(), "two lines");
}

TEST(VersionTest, EqualValuesKeepTheBuiltElementButLinkedTextsAlwaysChange)
{
    TOwner owner;
    auto version = ReadVersion(owner, "<Version Type=\"t\"><Date y=\"1999\" m=\"5\"/><Text>x</Text></Version>");
    // The address is kept to show that equal values do not make the version discard its built
    // element and build another.
    const XML::TElement* built = version->GetImpl()->GetElement();
    version->SetType("t");
    version->SetDate(Date(1999, 5));
    EXPECT_EQ(owner.ChangeCount(), 0);
    EXPECT_EQ(version->GetImpl()->GetElement(), built);

    // Even the version's own text, set back unchanged, is reported. A caller that wants to avoid
    // needless notices has to compare first.
    version->SetText(version->GetText());
    EXPECT_EQ(owner.ChangeCount(), 1);
    version->SetNotes(Palvoro::TLinkedText("note"));
    EXPECT_EQ(owner.ChangeCount(), 2);
    EXPECT_EQ(version->GetNotes().GetText(), "note");
}

TEST(VersionTest, DamagedAndWrongElements)
{
    TOwner owner;
    EXPECT_EQ(Testing::InvalidFileMessage([&] { ReadVersion(owner, "<Version><Type>x</Type></Version>"); }),
              "Type element is missing Lang attribute.");
    EXPECT_EQ(Testing::InvalidFileMessage([&] { ReadVersion(owner, "<Version><Affiliation/></Version>"); }),
              "Affiliation element is missing Lang attribute.");
    EXPECT_EQ(Testing::InvalidFileMessage([&] { ReadVersion(owner, "<Version><Notes><TextML/></Notes></Version>"); }),
              "TextML element is missing Lang attribute.");
    // Bad content inside a Version is an invalid file, but handing over an element of another name
    // is the caller's mistake and thus an internal error.
    EXPECT_EQ(Testing::InternalErrorText([&] { ReadVersion(owner, "<Citation/>"); }),
              "Expected 'Version' element, got 'Citation' element.");
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::TVersionImpl impl(nullptr); }), "Invalid parameter.");
}

} // namespace
