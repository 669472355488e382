// The three citations of the demo study's source, read as the document and study descriptions
// will read them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "palvoro/descriptions/DistributorStatement.h"
#include "palvoro/descriptions/Holdings.h"
#include "palvoro/descriptions/ProductionStatement.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "palvoro/lists/Acknowledgments.h"
#include "palvoro/lists/Authors.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/lists/Distributors.h"
#include "palvoro/lists/Fundings.h"
#include "palvoro/lists/Producers.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Version.h"
#include "tests/palvoro/descriptions/CitationTesting.h"

namespace {

using Testing::DateText;
using Testing::ReadCitation;
using Testing::Written;

// Reads citations cut out of the demo study's source XML and checks their fields in English and
// Norwegian. For each citation the source file is parsed anew, one element is released from its
// document, and the citation is built on a test owner. That owner supplies the current language
// and counts change notices, so one UseLanguage call switches every part read through it, and the
// count must stay at zero while tests only read or write out. The last test looks at stability
// instead: text written from a citation must read back to the same text.
std::unique_ptr<XML::TElement> DemoCitation(std::initializer_list<const char*> Path)
{
    return Testing::DemoSourceElement(Path);
}

TEST(DemoCitations, StudyCitationReadsInBothLanguages)
{
    // Declared before the citation, which is built with its address, so the owner is destroyed
    // after it.
    Testing::TCitationTestOwner owner;
    auto citation = ReadCitation(owner, DemoCitation({"StudyDesc", "Citation"}));
    // Building the citation from an element must not count as a change; the same check at the end
    // covers the getters and the language switch.
    EXPECT_EQ(owner.ChangeCount(), 0);
    // Both statements are taken by reference while English is current and used again after the
    // switch to Norwegian. The later checks therefore also show that a part looks up its text when
    // asked, not when it was fetched.
    const Palvoro::TProductionStatement& production = *citation->GetProductionStatement();
    const Palvoro::TDistributorStatement& distribution = *citation->GetDistributorStatement();

    EXPECT_EQ(citation->GetTitleStatement()->GetTitle(), "Survey of Living Conditions and Everyday Life 2023");
    EXPECT_EQ(citation->GetTitleStatement()->GetIDNumber(), "VSDA-0412");
    EXPECT_EQ(citation->GetSeriesName(), "Vestrian Living Conditions Surveys");
    // ASSERT ends the test here on a wrong count, before Get(1) asks for a second producer.
    ASSERT_EQ(production.GetProducers()->Count(), 2);
    EXPECT_EQ(production.GetProducers()->Get(1).Role.GetNarrow(), "Data collection");
    EXPECT_EQ(production.GetFundings()->Get(1).GrantNumber.GetNarrow(), "VRF 2022/0388");
    // DateText does not pad its numbers, so the fifteenth of March reads "2024-3-15" and not
    // "2024-03-15".
    EXPECT_EQ(DateText(production.GetProductionDate()), "2024-3-15");
    EXPECT_EQ(citation->GetAuthors()->Count(), 3);
    EXPECT_EQ(citation->GetAcknowledgments()->Get(1).Name.GetNarrow(), "Reference group for social indicators");
    EXPECT_EQ(distribution.GetDistributors()->Get(0).URI.GetNarrow(), "https://vsda.example.org");
    EXPECT_EQ(distribution.GetContacts()->Get(0).EMail.GetNarrow(), "data@vsda.example.org");
    EXPECT_EQ(distribution.GetDepositorAbbreviation(), "VBSS");
    EXPECT_EQ(DateText(distribution.GetDepositDate()), "2024-4-2");
    EXPECT_EQ(DateText(distribution.GetDistributionDate()), "2024-5-14");
    EXPECT_EQ(DateText(citation->GetVersion()->GetDate()), "2024-9-30");
    EXPECT_EQ(citation->GetHoldings()->GetCallNumber(), "VSDA-0412");

    owner.UseLanguage("NO");
    EXPECT_EQ(citation->GetTitleStatement()->GetTitle(), "Undersøkelse om levekår og hverdagsliv 2023");
    EXPECT_EQ(citation->GetTitleStatement()->GetAlternativeTitle(), "LHU 2023");
    EXPECT_EQ(citation->GetSeriesName(), "Vestriske levekårsundersøkelser");
    EXPECT_EQ(citation->GetSeriesURI(), "https://vsda.example.org/serie/lku");
    // Only a fragment is compared, because the notice holds more than the name; npos would mean
    // that the name is missing.
    EXPECT_NE(production.GetCopyright().find("Vestrias byrå for samfunnsstatistikk"), std::string::npos);
    EXPECT_EQ(production.GetProducers()->Get(0).Affiliation.GetNarrow(), "Avdeling for sosialstatistikk");
    EXPECT_EQ(production.GetFundings()->Get(0).Agency.GetNarrow(), "Departementet for velferd og inkludering");
    EXPECT_EQ(production.GetFundings()->Get(0).GrantNumber.GetNarrow(), "MWSI 2021/114");
    EXPECT_EQ(citation->GetAuthors()->Get(2).Affiliation.GetNarrow(), "Universitetet i Ravnås, Institutt for sosiologi");
    EXPECT_EQ(citation->GetAcknowledgments()->Get(0).Role.GetNarrow(), "Utvalgsplan og vekting");
    EXPECT_EQ(distribution.GetContacts()->Get(0).URI.GetNarrow(), "https://vsda.example.org/kontakt");
    // The same address was expected in English above: switching the language must not lose a value
    // that is alike in both.
    EXPECT_EQ(distribution.GetContacts()->Get(0).EMail.GetNarrow(), "data@vsda.example.org");
    EXPECT_EQ(citation->GetHoldings()->GetLocation(), "Vestrias samfunnsvitenskapelige dataarkiv, Vardnes");
    EXPECT_NE(citation->GetHoldings()->GetText().find("Datafiler, kodebok"), std::string::npos);
    EXPECT_EQ(citation->GetVersion()->GetType(), "Korrigert utgave");
    EXPECT_EQ(owner.ChangeCount(), 0);
}

TEST(DemoCitations, DocumentCitationAndSourceRead)
{
    Testing::TCitationTestOwner owner;
    auto document = ReadCitation(owner, DemoCitation({"DocDesc", "Citation"}));
    // DemoSourceElement parses the file on every call, so taking this citation out cannot disturb
    // the one read before it. Both share one owner, and a single UseLanguage below switches the
    // two together.
    auto source = ReadCitation(owner, DemoCitation({"DocDesc", "DocSource", "Citation"}));
    EXPECT_EQ(document->GetTitleStatement()->GetIDNumber(), "VSDA-0412-CB");
    EXPECT_EQ(document->GetProductionStatement()->GetProducers()->Get(0).Abbreviation.GetNarrow(), "VSDA");
    // This date has a year and month but no day, and DateText leaves the unset part out: "2024-3".
    EXPECT_EQ(DateText(source->GetProductionStatement()->GetProductionDate()), "2024-3");
    EXPECT_EQ(source->GetProductionStatement()->GetProducers()->Get(0).Role.GetNarrow(), "");

    owner.UseLanguage("NO");
    EXPECT_EQ(document->GetTitleStatement()->GetTitle(), "Kodebok: Undersøkelse om levekår og hverdagsliv 2023");
    EXPECT_EQ(document->GetAuthors()->Get(0).Affiliation.GetNarrow(), "Vestrias samfunnsvitenskapelige dataarkiv");
    EXPECT_EQ(document->GetVersion()->GetType(), "Kodebok");
    EXPECT_EQ(source->GetProductionStatement()->GetProducers()->Get(0).Abbreviation.GetNarrow(), "VBS");
    // A title stored over several lines reads as one.
    EXPECT_EQ(source->GetTitleStatement()->GetTitle().find('\n'), std::string::npos);
}

TEST(DemoCitations, WritingAndReadingAgainIsStable)
{
    for (const auto& path : {std::initializer_list<const char*>{"StudyDesc", "Citation"},
                             std::initializer_list<const char*>{"DocDesc", "Citation"},
                             std::initializer_list<const char*>{"DocDesc", "DocSource", "Citation"}}) {
        Testing::TCitationTestOwner owner;
        auto first = ReadCitation(owner, DemoCitation(path));
        // The first written text is the reference, not the sample file itself, since reading may
        // already drop or reorder content. From here on nothing more may change: once, twice and
        // the third writing must be equal.
        const std::string once = Written(*first);
        auto second = ReadCitation(owner, once);
        const std::string twice = Written(*second);
        EXPECT_EQ(twice, once);
        auto third = ReadCitation(owner, twice);
        EXPECT_EQ(Written(*third), twice);
        // All three citations report to this owner, so a notice from any reading or writing would
        // show here.
        EXPECT_EQ(owner.ChangeCount(), 0);
    }
}

} // namespace
