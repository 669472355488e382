// The citation and its statements: what each reads and writes back, the change notices they
// send, and dates that cannot be read.
#include <gtest/gtest.h>

#include "palvoro/container/Exceptions.h"
#include "palvoro/descriptions/DistributorStatement.h"
#include "palvoro/descriptions/Holdings.h"
#include "palvoro/descriptions/ProductionStatement.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "palvoro/descriptions/impl/DistributorStatementImpl.h"
#include "palvoro/descriptions/impl/HoldingsImpl.h"
#include "palvoro/descriptions/impl/ProductionStatementImpl.h"
#include "palvoro/descriptions/impl/TitleStatementImpl.h"
#include "palvoro/lists/Acknowledgments.h"
#include "palvoro/lists/Authors.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/lists/Distributors.h"
#include "palvoro/lists/Fundings.h"
#include "palvoro/lists/Producers.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Version.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/descriptions/CitationTesting.h"
#include "tests/palvoro/variables/VarDocTesting.h"

namespace {

using Testing::DateText;
using Testing::MakeDate;
using Testing::Normalized;
using Testing::ParseElement;
using Testing::ReadCitation;
using Testing::Written;

// Parses small XML fragments into a citation or one of its statements, then checks the getters,
// the XML written back and the number of change notices counted by a test owner. Two helpers wrap
// an implementation in its public handle, one from parsed XML and one without any. The owner is
// the shared state: the language set on it decides which text a getter returns, and setters raise
// its count. That count runs on through a test, so each expected number includes the changes made
// before it. Written gives "(null)" for a part that has nothing to store.
template <typename THandle, typename TImpl>
std::unique_ptr<THandle> ReadPart(Testing::TTestOwner<>& Owner, const std::string& Text)
{
    // The implementation goes on using the owner after construction, since a language switched
    // later changes what the getters return. Declare the owner before the part, as the tests do,
    // so that it is destroyed last.
    return std::make_unique<THandle>(std::make_unique<TImpl>(&Owner, ParseElement(Text)));
}

// Uses the constructor that takes the owner alone, so the part starts without content and has
// nothing to write until a setter is called.
template <typename THandle, typename TImpl>
std::unique_ptr<THandle> NewPart(Testing::TTestOwner<>& Owner)
{
    return std::make_unique<THandle>(std::make_unique<TImpl>(&Owner));
}

// Known content is written in a fixed order whatever the input order: attributes Title then IDNo,
// children Title then SubTitle. IDNo is known only as an attribute, so a child of that name counts
// as unknown and moves ahead of the titles. Of the two NO titles "Levekår" stays and "Andre" is
// gone after writing.
TEST(TitleStatementTest, UnknownContentFirstThenTitlesAndTheFirstOfTwoTranslationsWins)
{
    Testing::TTestOwner<> owner;
    auto title = ReadPart<Palvoro::TTitleStatement, PalvoroImpl::TTitleStatementImpl>(
        owner, "<TitleStmt Extra=\"e\" IDNo=\"ID&#10;1\" Title=\"Living\"><Title Lang=\"NO\">Levekår</Title>"
               "<IDNo>child</IDNo><SubTitle Lang=\"DE\">Unter</SubTitle><Title Lang=\"NO\">Andre</Title></TitleStmt>");
    // Reading sends no notices; otherwise merely opening a file would count as an edit.
    EXPECT_EQ(owner.ChangeCount(), 0);
    EXPECT_EQ(Written(*title), "<TitleStmt Extra=\"e\" Title=\"Living\" IDNo=\"ID&#10;1\"><IDNo>child</IDNo>"
                               "<Title Lang=\"NO\">Levekår</Title><SubTitle Lang=\"DE\">Unter</SubTitle></TitleStmt>");
    // The identifier is returned with its line break, while the title getter turns a break into a
    // space.
    EXPECT_EQ(title->GetIDNumber(), "ID\n1");
    owner.UseLanguage("NO");
    EXPECT_EQ(title->GetTitle(), "Levekår");
    // There is neither a NO subtitle nor a default one to fall back on, so the result is empty.
    EXPECT_EQ(title->GetSubTitle(), "");
    // With false, the default text no longer stands in for a missing translation: Title="Living"
    // is present, yet GetTitle gives "" because no DE title exists.
    owner.UseLanguage("DE", false);
    EXPECT_EQ(title->GetTitle(), "");
    EXPECT_EQ(title->GetSubTitle(), "Unter");
}

// The count builds up step by step: the default title makes 1, the equal NO text adds nothing, the
// empty translation makes 2, its removal 3 and the identifier 4.
TEST(TitleStatementTest, TranslationsAreStoredOnlyWhereTheyDifferAndAnEmptyOneIsKept)
{
    Testing::TTestOwner<> owner;
    auto title = NewPart<Palvoro::TTitleStatement, PalvoroImpl::TTitleStatementImpl>(owner);
    EXPECT_FALSE(title->HasContent());
    EXPECT_EQ(Written(*title), "(null)");
    title->SetTitle("Two\r\nlines");
    // Only the getter folds the CR LF pair into one space. The stored text keeps both characters,
    // as the &#13;&#10; in the written attribute shows.
    EXPECT_EQ(title->GetTitle(), "Two lines");
    owner.UseLanguage("NO");
    // This equals the default text that NO falls back on, so no NO entry is made and no notice is
    // sent.
    title->SetTitle("Two\r\nlines");
    EXPECT_EQ(owner.ChangeCount(), 1);
    // An empty translation hides the default text; emptied again it is gone.
    title->SetTitle("");
    EXPECT_EQ(title->GetTitle(), "");
    // Empty and absent are different states: a stored, empty Title element for NO yields "", while
    // no element at all yields the default text.
    EXPECT_EQ(Written(*title), "<TitleStmt Title=\"Two&#13;&#10;lines\"><Title Lang=\"NO\"/></TitleStmt>");
    title->SetTitle("");
    EXPECT_EQ(title->GetTitle(), "Two lines");
    // The identifier has no translations, so a value set while NO is current is also the one read
    // in the default language.
    title->SetIDNumber("X");
    owner.UseDefaultLanguage();
    EXPECT_EQ(title->GetIDNumber(), "X");
    EXPECT_EQ(owner.ChangeCount(), 4);
}

// Translations go in as en, de and come out as de, en. Of two URI entries for the same language
// the first, "u1", is kept and "u2" is dropped.
TEST(HoldingsTest, TextIsTheOwnCharacterDataAndTranslationsAreWrittenInCodeOrder)
{
    Testing::TTestOwner<> owner;
    auto holdings = ReadPart<Palvoro::THoldings, PalvoroImpl::THoldingsImpl>(
        owner, "<Holdings Location=\"Shelf&#10;3\" Other=\"o\"><![CDATA[Two\nlines]]><TextML Lang=\"en\">E</TextML><Unknown/>"
               "<TextML Lang=\"de\">D</TextML><URI Lang=\"de\">u1</URI><URI Lang=\"de\">u2</URI></Holdings>");
    // The holding's own text has a place in the child order: after unknown elements and before the
    // translations. It is written as CDATA again, not as escaped text.
    EXPECT_EQ(Written(*holdings),
              "<Holdings Other=\"o\" Location=\"Shelf&#10;3\"><Unknown/><![CDATA[Two\nlines]]><TextML Lang=\"de\">D</TextML>"
              "<TextML Lang=\"en\">E</TextML><URI Lang=\"de\">u1</URI></Holdings>");
    // The text keeps its line break.
    EXPECT_NE(holdings->GetText().find('\n'), std::string::npos) << holdings->GetText();
    // The location getter gives a space for the line break, although the attribute is still
    // written with &#10;. What a getter returns is therefore not always the stored text.
    EXPECT_EQ(holdings->GetLocation(), "Shelf 3");
    owner.UseLanguage("de");
    EXPECT_EQ(holdings->GetText(), "D");
    EXPECT_EQ(holdings->GetURI(), "u1");
    // Location has no de translation, so the default text is returned; UseLanguage without a
    // second argument allows this fallback.
    EXPECT_EQ(holdings->GetLocation(), "Shelf 3");

    auto unknownOnly = ReadPart<Palvoro::THoldings, PalvoroImpl::THoldingsImpl>(owner, "<Holdings><X/></Holdings>");
    // An unknown child alone counts as content. If it did not, the element would be left out on
    // writing and the foreign data lost.
    EXPECT_TRUE(unknownOnly->HasContent());
    EXPECT_EQ(Written(*unknownOnly), "<Holdings><X/></Holdings>");
    auto empty = NewPart<Palvoro::THoldings, PalvoroImpl::THoldingsImpl>(owner);
    EXPECT_EQ(Written(*empty), "(null)");
}

TEST(ProductionStatementTest, YearOnlyDateListsAndCopyrightInTheirOrder)
{
    Testing::TTestOwner<> owner;
    auto statement = ReadPart<Palvoro::TProductionStatement, PalvoroImpl::TProductionStatementImpl>(
        owner, "<ProdStmt Copyright=\"C\"><Fundings><Funding Agency=\"A\" GrantNumber=\"G\"/></Fundings>"
               "<ProdDate y=\"2001\"/><Copyright Lang=\"NO\">K1</Copyright><Other/><Copyright Lang=\"NO\">K2</Copyright>"
               "<ProdPlace>Here</ProdPlace><Producers/></ProdStmt>");
    EXPECT_EQ(owner.ChangeCount(), 0);
    // A date keeps track of which parts it has, so a year alone reads as "2001" with no month or
    // day filled in.
    EXPECT_EQ(DateText(statement->GetProductionDate()), "2001");
    // An empty list is still returned as an object that can be dereferenced; test HasContent to
    // learn whether it holds anything.
    EXPECT_FALSE(statement->GetProducers()->HasContent());
    EXPECT_EQ(statement->GetFundings()->Get(0).GrantNumber.GetNarrow(), "G");
    EXPECT_EQ(statement->GetProductionPlace().GetText(), "Here");
    // An empty "Producers" child is not written back.
    EXPECT_EQ(Written(*statement), "<ProdStmt Copyright=\"C\"><Other/><Copyright Lang=\"NO\">K1</Copyright>"
                                   "<ProdDate y=\"2001\"/><ProdPlace>Here</ProdPlace>"
                                   "<Fundings><Funding Agency=\"A\" GrantNumber=\"G\"/></Fundings></ProdStmt>");
    owner.UseLanguage("NO");
    EXPECT_EQ(statement->GetCopyright(), "K1");

    // A year-only date equal to the one read sends no notice. The full date that follows differs,
    // so it sends exactly one.
    statement->SetProductionDate(MakeDate(2001));
    EXPECT_EQ(owner.ChangeCount(), 0);
    statement->SetProductionDate(MakeDate(2002, 2, 28));
    EXPECT_EQ(owner.ChangeCount(), 1);
    EXPECT_NE(Written(*statement).find("<ProdDate y=\"2002\" m=\"2\" d=\"28\"/>"), std::string::npos);
}

// The deposit date comes from the Date element inside the DepositDate child, hence 2020-5, and not
// from the attribute, which says 2000. The wrapper is rebuilt from the date alone, so the Note
// beside it is not written back.
TEST(DistributorStatementTest, DepositDateOfYearAndMonthInItsWrapperAfterTheLists)
{
    Testing::TTestOwner<> owner;
    auto statement = ReadPart<Palvoro::TDistributorStatement, PalvoroImpl::TDistributorStatementImpl>(
        owner, "<DistributorStmt DepositDate=\"2000\" DepositorName=\"Dep\"><DepositDate><Date y=\"2020\" m=\"5\"/>"
               "<Note/></DepositDate><Unknown a=\"1\"/><Contacts><Contact EMail=\"e\"/></Contacts>"
               "<Distributors><Distributor Name=\"D\"/></Distributors><DistributionDate/></DistributorStmt>");
    EXPECT_EQ(owner.ChangeCount(), 0);
    EXPECT_EQ(DateText(statement->GetDepositDate()), "2020-5");
    // An empty wrapper reads as an unset date and is no error.
    EXPECT_EQ(DateText(statement->GetDistributionDate()), "unset");
    EXPECT_EQ(statement->GetDepositorName(), "Dep");
    // The attribute of a date's name is unknown content; a wrapper without a date is dropped.
    EXPECT_EQ(Written(*statement),
              "<DistributorStmt DepositDate=\"2000\" DepositorName=\"Dep\"><Unknown a=\"1\"/>"
              "<Distributors><Distributor Name=\"D\"/></Distributors><Contacts><Contact EMail=\"e\"/></Contacts>"
              "<DepositDate><Date y=\"2020\" m=\"5\"/></DepositDate></DistributorStmt>");

    // The depositor texts are one text for every language.
    owner.UseLanguage("NO");
    statement->SetDepositorName("Dep");
    EXPECT_EQ(owner.ChangeCount(), 0);
    statement->SetDepositorAffiliation("Aff");
    owner.UseDefaultLanguage();
    // The affiliation was set while NO was current and is read in the default language. A
    // translated text, such as a title, would still be empty here.
    EXPECT_EQ(statement->GetDepositorAffiliation(), "Aff");
    EXPECT_EQ(owner.ChangeCount(), 1);

    // Emptied lists leave nothing to write.
    auto contactOnly = ReadPart<Palvoro::TDistributorStatement, PalvoroImpl::TDistributorStatementImpl>(
        owner, "<DistributorStmt><Contacts><Contact Name=\"C\"/></Contacts></DistributorStmt>");
    EXPECT_EQ(Written(*contactOnly), "<DistributorStmt><Contacts><Contact Name=\"C\"/></Contacts></DistributorStmt>");
    // Setting an empty list takes away the last content, so the whole DistributorStmt disappears
    // and not just its Contacts child.
    contactOnly->SetContacts(Palvoro::TContacts());
    EXPECT_FALSE(contactOnly->HasContent());
    EXPECT_EQ(Written(*contactOnly), "(null)");
}

TEST(CitationTest, FullCitationWithSeriesAndTwoTitleStatements)
{
    Testing::TCitationTestOwner owner;
    auto citation = ReadCitation(
        owner,
        "<Citation Foreign=\"f\" SeriesName=\"S\" SeriesURI=\"U\"><Notes>N</Notes><SeriesName Lang=\"NO\">SN</SeriesName>"
        "<TitleStmt Title=\"A\"/><Holdings URI=\"h\"/><TitleStmt Title=\"B\"/><Version Type=\"v\"/>"
        "<Authors Own=\"x\"><Author Name=\"au\"/></Authors><SeriesInfo>si</SeriesInfo><BiblCit>b</BiblCit>"
        "<DistributorStmt DepositorName=\"d\"/><ProdStmt Copyright=\"c\"/><SeriesName Lang=\"NO\">second</SeriesName>"
        "<Acknowledgments><Acknowledgment Name=\"ack\"/></Acknowledgments><SeriesURI Lang=\"NO\">SU</SeriesURI>"
        "<!--kept--></Citation>");
    EXPECT_EQ(owner.ChangeCount(), 0);
    // The first TitleStmt supplies the title statement. The second is not merged into it but kept
    // as unknown content.
    EXPECT_EQ(citation->GetTitleStatement()->GetTitle(), "A");
    // Unknown content, here the second TitleStmt and the XML comment, leads in its stored order,
    // and the known children follow in a fixed one. Lists are rebuilt from their entries, so the
    // attribute Own on Authors is lost. A repeated SeriesName for NO is dropped, unlike the
    // repeated TitleStmt.
    EXPECT_EQ(Written(*citation),
              "<Citation Foreign=\"f\" SeriesURI=\"U\" SeriesName=\"S\"><TitleStmt Title=\"B\"/><!--kept-->"
              "<SeriesURI Lang=\"NO\">SU</SeriesURI><SeriesName Lang=\"NO\">SN</SeriesName><TitleStmt Title=\"A\"/>"
              "<ProdStmt Copyright=\"c\"/><Authors><Author Name=\"au\"/></Authors>"
              "<Acknowledgments><Acknowledgment Name=\"ack\"/></Acknowledgments><DistributorStmt DepositorName=\"d\"/>"
              "<SeriesInfo>si</SeriesInfo><Version Type=\"v\"/><BiblCit>b</BiblCit><Holdings URI=\"h\"/>"
              "<Notes>N</Notes></Citation>");
    owner.UseLanguage("NO");
    EXPECT_EQ(citation->GetSeriesName(), "SN");
    EXPECT_EQ(citation->GetSeriesURI(), "SU");
    EXPECT_EQ(citation->GetAuthors()->Get(0).Name.GetNarrow(), "au");
    // Nested parts have no NO texts here, so they answer with their default values through the
    // same owner.
    EXPECT_EQ(citation->GetHoldings()->GetURI(), "h");
    EXPECT_EQ(citation->GetVersion()->GetType(), "v");
    EXPECT_EQ(citation->GetBiblCitation().GetText(), "b");

    Testing::TCitationTestOwner other;
    auto empty = std::make_unique<Palvoro::TCitation>(std::make_unique<PalvoroImpl::TCitationImpl>(&other));
    EXPECT_FALSE(empty->HasContent());
    EXPECT_EQ(Written(*empty), "(null)");
}

// A translation without Lang cannot be assigned to a language, so reading stops with an invalid
// file error instead of guessing one. The rule also holds for fields inside list entries, such as
// Role in a Producer.
TEST(CitationTest, EveryLanguageChildWithoutLangIsADamagedFile)
{
    struct TCase {
        const char* Inner;
        const char* Message;
    };
    // Message holds only the element name that starts the expected text: "Title" stands for "Title
    // element is missing Lang attribute." Rows such as Role and Agency use empty elements, which
    // shows that the attribute is required even where there is no text.
    const TCase cases[] = {
        {"<SeriesURI>x</SeriesURI>", "SeriesURI"},
        {"<SeriesName>x</SeriesName>", "SeriesName"},
        {"<TitleStmt><Title>x</Title></TitleStmt>", "Title"},
        {"<TitleStmt><SubTitle>x</SubTitle></TitleStmt>", "SubTitle"},
        {"<TitleStmt><AltTitle>x</AltTitle></TitleStmt>", "AltTitle"},
        {"<TitleStmt><ParaTitle>x</ParaTitle></TitleStmt>", "ParaTitle"},
        {"<ProdStmt><Copyright>x</Copyright></ProdStmt>", "Copyright"},
        {"<ProdStmt><Producers><Producer><Role/></Producer></Producers></ProdStmt>", "Role"},
        {"<ProdStmt><Fundings><Funding><Agency/></Funding></Fundings></ProdStmt>", "Agency"},
        {"<Authors><Author><Affiliation/></Author></Authors>", "Affiliation"},
        {"<Acknowledgments><Acknowledgment><Name/></Acknowledgment></Acknowledgments>", "Name"},
        {"<DistributorStmt><Distributors><Distributor><URI/></Distributor></Distributors></DistributorStmt>", "URI"},
        {"<DistributorStmt><Contacts><Contact><EMail/></Contact></Contacts></DistributorStmt>", "EMail"},
        {"<Holdings><TextML>x</TextML></Holdings>", "TextML"},
        {"<Holdings><Location>x</Location></Holdings>", "Location"},
        {"<Holdings><CallNumber>x</CallNumber></Holdings>", "CallNumber"},
        {"<Holdings><URI>x</URI></Holdings>", "URI"},
        {"<SeriesInfo><TextML>x</TextML></SeriesInfo>", "TextML"},
    };
    Testing::TCitationTestOwner owner;
    for (const TCase& c : cases) {
        const std::string text = std::string("<Citation>") + c.Inner + "</Citation>";
        // The result of ReadCitation is not needed, as the call has to throw. Streaming the text
        // into the expectation tells which row failed.
        EXPECT_EQ(Testing::InvalidFileMessage([&] { ReadCitation(owner, text); }),
                  std::string(c.Message) + " element is missing Lang attribute.")
            << text;
    }
}

// A wrong element name or a null pointer is a mistake by the caller and is reported as an internal
// error, apart from the invalid file error for damaged content.
TEST(CitationTest, BrokenCallsAreInternalErrors)
{
    Testing::TCitationTestOwner owner;
    Testing::TTestOwner<> parts;
    EXPECT_EQ(Testing::InternalErrorText([&] { ReadCitation(owner, "<Citations/>"); }),
              "Expected 'Citation' element, got 'Citations' element.");
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::TCitationImpl impl(nullptr); }), "Invalid parameter.");
    // The owner is valid here, so it is the null element that is refused. The constructor without
    // an element is the one to use for an empty citation.
    EXPECT_EQ(Testing::InternalErrorText([&] { PalvoroImpl::TCitationImpl impl(&owner, nullptr); }),
              "Invalid parameter.");
    EXPECT_EQ(Testing::InternalErrorText([&] { ReadPart<Palvoro::THoldings, PalvoroImpl::THoldingsImpl>(parts, "<Holding/>"); }),
              "Expected 'Holdings' element, got 'Holding' element.");
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::TTitleStatementImpl impl(nullptr); }), "Invalid parameter.");
    EXPECT_EQ(Testing::InternalErrorText([] { PalvoroImpl::TProductionStatementImpl impl(nullptr); }),
              "Invalid parameter.");
    // A well-formed element of another known statement is refused too, because each implementation
    // checks the name of the element it is given.
    EXPECT_EQ(Testing::InternalErrorText([&] {
                  ReadPart<Palvoro::TDistributorStatement, PalvoroImpl::TDistributorStatementImpl>(parts, "<ProdStmt/>");
              }),
              "Expected 'DistributorStmt' element, got 'ProdStmt' element.");
}

// Setters follow two rules. Plain strings and dates are compared with the current value, while
// linked texts and lists count as changed unless the list passed in is the very object already
// held.
TEST(CitationTest, ChangeNoticesReachTheOwnerOnceAndOnlyForRealChanges)
{
    Testing::TCitationTestOwner owner;
    auto citation = ReadCitation(
        owner, "<Citation SeriesName=\"S\"><TitleStmt Title=\"T\"/><ProdStmt><ProdDate y=\"2000\"/></ProdStmt>"
               "<DistributorStmt DepositorName=\"D\"><DepositDate><Date y=\"2001\"/></DepositDate></DistributorStmt>"
               "<Holdings Location=\"L\"/><Notes>N</Notes></Citation>");
    EXPECT_EQ(owner.ChangeCount(), 0);

    // Equal strings and dates: nothing.
    citation->SetSeriesName("S");
    citation->GetTitleStatement()->SetTitle("T");
    citation->GetProductionStatement()->SetProductionDate(MakeDate(2000));
    citation->GetDistributorStatement()->SetDepositorName("D");
    citation->GetDistributorStatement()->SetDepositDate(MakeDate(2001));
    citation->GetHoldings()->SetLocation("L");
    // The file has no Version element, yet GetVersion returns a usable object. Setting an unset
    // date on it changes nothing.
    citation->GetVersion()->SetDate(Utils::TDate());
    EXPECT_EQ(owner.ChangeCount(), 0);

    // Linked texts and lists: always one, also for an equal value.
    citation->SetNotes(citation->GetNotes());
    // The explicit copy matters: it has equal content but is another object, so it counts as a
    // change.
    citation->SetAuthors(Palvoro::TAuthors(*citation->GetAuthors()));
    citation->SetAcknowledgments(Palvoro::TAcknowledgments());
    citation->GetProductionStatement()->SetProducers(Palvoro::TProducers(*citation->GetProductionStatement()->GetProducers()));
    citation->GetProductionStatement()->SetProductionPlace(Palvoro::TLinkedText());
    citation->GetDistributorStatement()->SetDistributors(Palvoro::TDistributors());
    // One notice each for the notes, authors, acknowledgments, producers, production place and
    // distributors.
    EXPECT_EQ(owner.ChangeCount(), 6);
    // A list given itself is no change.
    citation->SetAuthors(*citation->GetAuthors());
    // GetAuthors is dereferenced without a copy here, so the setter receives its own list and the
    // count stays at 6.
    EXPECT_EQ(owner.ChangeCount(), 6);

    // A change three levels down reaches the owner once and every element on its way is built anew.
    const std::string before = Written(*citation);
    Palvoro::TContacts contacts;
    // Only the name is filled in; the three empty fields lead to no attributes in the written
    // Contact.
    contacts.Add(Palvoro::TContact{"C", "", "", ""});
    citation->GetDistributorStatement()->SetContacts(contacts);
    EXPECT_EQ(owner.ChangeCount(), 7);
    EXPECT_EQ(Written(*citation->GetDistributorStatement()),
              "<DistributorStmt DepositorName=\"D\"><Contacts><Contact Name=\"C\"/></Contacts>"
              "<DepositDate><Date y=\"2001\"/></DepositDate></DistributorStmt>");
    EXPECT_NE(Written(*citation), before);
    EXPECT_NE(Written(*citation).find("<Contacts><Contact Name=\"C\"/></Contacts>"), std::string::npos);
}

// Mended: a date that could not be read was dropped at the next save, a month of 13 taking the
// year with it. It now stays as it was stored until a new date is set.
TEST(CitationTest, UnreadableDatesSurviveUntilANewDateIsSet)
{
    Testing::TCitationTestOwner owner;
    // Each date fails in its own way: a month of 13, the year 1600, 30 February and a year that is
    // not a number. None of them makes reading fail, unlike a missing Lang.
    const std::string stored =
        "<Citation><ProdStmt><ProdDate y=\"2020\" m=\"13\"/></ProdStmt>"
        "<DistributorStmt><DepositDate><Date y=\"1600\"/></DepositDate><DistributionDate><Date y=\"2001\" m=\"2\" "
        "d=\"30\"/></DistributionDate></DistributorStmt><Version><Date y=\"x\"/></Version></Citation>";
    auto citation = ReadCitation(owner, stored);
    EXPECT_EQ(DateText(citation->GetProductionStatement()->GetProductionDate()), "unset");
    EXPECT_EQ(DateText(citation->GetDistributorStatement()->GetDepositDate()), "unset");
    EXPECT_EQ(DateText(citation->GetVersion()->GetDate()), "unset");
    // The getters report "unset", but the stored elements are still written, so an unset date does
    // not mean that the file holds none.
    EXPECT_EQ(Written(*citation), Normalized(stored));

    // The new dates have a year, a year and month, or all three parts, so each form is checked as
    // it replaces an unreadable one.
    citation->GetProductionStatement()->SetProductionDate(MakeDate(2021));
    citation->GetDistributorStatement()->SetDepositDate(MakeDate(2022, 3));
    citation->GetDistributorStatement()->SetDistributionDate(MakeDate(2022, 4, 1));
    citation->GetVersion()->SetDate(MakeDate(2023, 12, 31));
    const std::string written = Written(*citation);
    // Nothing of the old values remains: the production date is written with y="2021" alone,
    // without the former m="13".
    EXPECT_EQ(written, "<Citation><ProdStmt><ProdDate y=\"2021\"/></ProdStmt><DistributorStmt>"
                       "<DepositDate><Date y=\"2022\" m=\"3\"/></DepositDate>"
                       "<DistributionDate><Date y=\"2022\" m=\"4\" d=\"1\"/></DistributionDate></DistributorStmt>"
                       "<Version><Date y=\"2023\" m=\"12\" d=\"31\"/></Version></Citation>");

    // Reading the written text again shows that each date keeps its precision: 2022-3 returns
    // without a day.
    auto reloaded = ReadCitation(owner, written);
    EXPECT_EQ(DateText(reloaded->GetProductionStatement()->GetProductionDate()), "2021");
    EXPECT_EQ(DateText(reloaded->GetDistributorStatement()->GetDepositDate()), "2022-3");
    EXPECT_EQ(DateText(reloaded->GetDistributorStatement()->GetDistributionDate()), "2022-4-1");
    EXPECT_EQ(DateText(reloaded->GetVersion()->GetDate()), "2023-12-31");
}

} // namespace
