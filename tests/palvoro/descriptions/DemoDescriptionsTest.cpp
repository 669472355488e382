// The sample study's document description and file descriptions, read from the built sample
// file in both of its languages, and the scope and methodology of the sample's source.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/descriptions/Methodology.h"
#include "palvoro/descriptions/StudyScope.h"
#include "palvoro/descriptions/SummaryDataDescription.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "palvoro/descriptions/impl/MethodologyImpl.h"
#include "palvoro/descriptions/impl/StudyScopeImpl.h"
#include "palvoro/lists/Countries.h"
#include "palvoro/lists/DataCollectors.h"
#include "palvoro/lists/Keywords.h"
#include "palvoro/lists/TimeSpans.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Version.h"
#include "study-dump/StudyDump.h"
#include "tests/palvoro/descriptions/CitationTesting.h"

namespace {

using Testing::DateText;

// Checks the descriptions of the demo study along three routes. The document and file descriptions
// are read through an opened study, whose active language is switched with SetActiveLang. Scope
// and methodology are built directly from elements of the source XML on a test owner, switched
// with UseLanguage, and also written and read again. The last test runs the dump tool's code and
// compares its printed lines with fixed ones and with those of its items mode. Long texts are
// matched by a fragment through Holds, short ones in full.
bool Holds(const std::string& Text, const std::string& Part)
{
    // An empty Part is found in any text, so a check says something only when the expected
    // fragment has characters.
    return Text.find(Part) != std::string::npos;
}

TEST(DemoDescriptions, DocumentDescriptionReadsInBothLanguages)
{
    // The second argument is true in the tests here that merely read; the tests that call Save
    // open their study with false.
    Palvoro::TStudy study(PALVORO_DEMO_STUDY, true);
    // The reference is kept across the language switch below. The same description object must
    // then answer in Norwegian, without being fetched again.
    const Palvoro::TDocumentDescription& doc = study.GetDocumentDescription();
    EXPECT_EQ(doc.GetCitation()->GetTitleStatement()->GetIDNumber(), "VSDA-0412-CB");
    // GetDocSource gives the citation inside the source's wrapper directly. Its number differs
    // from that of the document's own citation, so mixing up the two would fail here.
    EXPECT_EQ(doc.GetDocSource()->GetTitleStatement()->GetIDNumber(), "VBSS Notes 2024/7");
    EXPECT_TRUE(Holds(doc.GetGuide().GetText(), "arranged in groups")) << doc.GetGuide().GetText();
    EXPECT_TRUE(Holds(doc.GetStatus().GetText(), "Complete. Reviewed by the producer"));
    EXPECT_TRUE(Holds(doc.GetNotes().GetText(), "the study's default language"));

    study.SetActiveLang("NO");
    EXPECT_EQ(doc.GetCitation()->GetTitleStatement()->GetTitle(), "Kodebok: Undersøkelse om levekår og hverdagsliv 2023");
    EXPECT_TRUE(Holds(doc.GetDocSource()->GetTitleStatement()->GetTitle(), "Dokumentasjonsrapport"));
    EXPECT_TRUE(Holds(doc.GetGuide().GetText(), "Variablene er ordnet i grupper"));
    // Compared in full, so a leftover of the English text or a stray line break would fail, which
    // Holds would let through.
    EXPECT_EQ(doc.GetStatus().GetText(), "Fullstendig. Gjennomgått av produsenten i september 2024.");
    EXPECT_TRUE(Holds(doc.GetNotes().GetText(), "studiens standardspråk"));
}

TEST(DemoDescriptions, BothFileDescriptionsReadInBothLanguages)
{
    Palvoro::TStudy study(PALVORO_DEMO_STUDY, true);
    // Stops the test before index 1 is used if the sample does not have two datasets.
    ASSERT_EQ(study.DatasetCount(), 2);
    const Palvoro::TFileDescription& persons = study.GetDatasetAtIndex(0).GetFileDescription();
    // Indexes count from 0 here, while the dump prints the same dataset as "dataset=2".
    const Palvoro::TFileDescription& followup = study.GetDatasetAtIndex(1).GetFileDescription();
    EXPECT_EQ(persons.GetFileName(), "persons");
    EXPECT_EQ(followup.GetFileName(), "followup");
    EXPECT_TRUE(Holds(persons.GetFileContents().GetText(), "24 107 persons"));
    EXPECT_TRUE(Holds(persons.GetProductionPlace().GetText(), "Vestrian Bureau of Social Statistics, Vardnes"));
    EXPECT_TRUE(Holds(persons.GetProcessingChecks().GetText(), "Range checks"));
    EXPECT_TRUE(Holds(persons.GetMissingData().GetText(), "system-missing"));
    EXPECT_TRUE(Holds(followup.GetProcessingStatus().GetText(), "Final."));
    EXPECT_TRUE(Holds(followup.GetNotes().GetText(), "fixed-column format"));
    EXPECT_EQ(persons.GetVersion()->GetType(), "Corrected edition");
    // DateText prints the numbers without padding, "2024-9-30"; the dump writes the date of the
    // first dataset's version as "2024-09-30".
    EXPECT_EQ(DateText(followup.GetVersion()->GetDate()), "2024-9-30");

    // Switching the study reaches the descriptions of both datasets, whose references were taken
    // before it.
    study.SetActiveLang("NO");
    EXPECT_TRUE(Holds(persons.GetFileContents().GetText(), "Én enhet per deltaker"));
    EXPECT_EQ(persons.GetProcessingStatus().GetText(), "Endelig.");
    EXPECT_EQ(persons.GetNotes().GetText(), "Ikke sortert; rekkefølgen på enhetene har ingen betydning.");
    EXPECT_TRUE(Holds(followup.GetMissingData().GetText(), "kodet 9999"));
    EXPECT_EQ(followup.GetVersion()->GetType(), "Første utgave");
    EXPECT_TRUE(Holds(followup.GetVersion()->GetText().GetText(), "første utgivelse av dagbokfilen"));
}


TEST(DemoDescriptions, ScopeOfTheSourceReadsInBothLanguages)
{
    // No study is opened here: the owner stands in for it, giving the language and counting
    // changes. It is declared first so that it outlives the scope built with its address.
    Testing::TTestOwner<> owner;
    Palvoro::TStudyScope scope(
        std::make_unique<PalvoroImpl::TStudyScopeImpl>(&owner, Testing::DemoSourceElement({"StudyDesc", "Scope"})));
    // Fetched once and used in both languages, so the lists inside it must follow the owner's
    // language too.
    const Palvoro::TSummaryDataDescription& data = *scope.GetSummaryDataDescription();
    // The two counts guard the indexes below: Get(4) is the last of five topic classifications.
    ASSERT_EQ(scope.GetKeywords()->Count(), 10);
    ASSERT_EQ(scope.GetTopicClassifications()->Count(), 5);
    EXPECT_EQ(scope.GetKeywords()->Get(0).Text.GetNarrow(), "living conditions");
    EXPECT_EQ(scope.GetKeywords()->Get(0).VocabURI.GetNarrow(), "https://vsda.example.org/thesaurus");
    EXPECT_EQ(scope.GetTopicClassifications()->Get(4).Text.GetNarrow(), "Time use");
    EXPECT_TRUE(Holds(scope.GetAbstract().GetText(), "describes how people aged 16 to 79"));
    EXPECT_EQ(scope.GetAbstract().GetLink()->GetTitle(), "Study page");
    // Two periods and three collection dates are asserted before they are indexed; GetCycle(2)
    // below reads the last of the three.
    ASSERT_EQ(data.GetTimePeriods()->Count(), 2);
    ASSERT_EQ(data.GetCollectionDates()->Count(), 3);
    EXPECT_EQ(DateText(data.GetTimePeriods()->GetStart(0)), "2023-1-1");
    // The register data's income year: a span given by its year only.
    EXPECT_EQ(DateText(data.GetTimePeriods()->GetStart(1)), "2022");
    // The end carries the year alone as well. DateText gives just "2022", which shows that month
    // and day stay unset instead of becoming 1.
    EXPECT_EQ(DateText(data.GetTimePeriods()->GetEnd(1)), "2022");
    EXPECT_EQ(data.GetCollectionDates()->GetCycle(2), "Time-use diaries");
    EXPECT_EQ(data.GetCountries()->Get(0).Abbreviation.GetNarrow(), "VS");
    EXPECT_EQ(data.GetGeographicUnit()->Count(), 2);
    EXPECT_EQ(data.GetUniverse()->Count(), 2);
    EXPECT_TRUE(Holds(data.GetDataKind().GetText(), "Survey data linked with register data"));
    EXPECT_TRUE(Holds(scope.GetNotes().GetText(), "income year 2022"));

    // From here the same indexes are read again. Keyword 0 turns from "living conditions" into
    // "levekår", so entries keep their place when the language changes.
    owner.UseLanguage("NO");
    EXPECT_EQ(scope.GetKeywords()->Get(0).Text.GetNarrow(), "levekår");
    EXPECT_EQ(scope.GetTopicClassifications()->Get(4).Text.GetNarrow(), "Tidsbruk");
    EXPECT_EQ(scope.GetAbstract().GetLink()->GetTitle(), "Studieside");
    EXPECT_EQ(data.GetTimePeriods()->GetCycle(0), "Runde 6 i serien");
    EXPECT_EQ(data.GetTimePeriods()->GetCycle(1), "Inntektsåret for registerdataene");
    EXPECT_EQ(data.GetCollectionDates()->GetCycle(1), "Høstens feltarbeid");
    EXPECT_EQ(data.GetCountries()->Get(0).Name.GetNarrow(), "Vestrike");
    EXPECT_EQ(data.GetGeographicUnit()->Get(1)->GetText(), "Landsdel (grupper av fylker)");
    EXPECT_TRUE(Holds(data.GetAnalysisUnit().GetText(), "Kjennetegn ved husholdningen"));
    EXPECT_TRUE(Holds(scope.GetNotes().GetText(), "inntektsåret 2022"));
    // Neither building the scope, nor reading it, nor switching the language may be reported as a
    // change.
    EXPECT_EQ(owner.ChangeCount(), 0);
}

TEST(DemoDescriptions, MethodologyOfTheSourceReadsInBothLanguages)
{
    Testing::TTestOwner<> owner;
    // The methodology takes ownership of its implementation, which in turn takes the element
    // released from the parsed document; only the owner stays with the test.
    Palvoro::TMethodology methodology(std::make_unique<PalvoroImpl::TMethodologyImpl>(
        &owner, Testing::DemoSourceElement({"StudyDesc", "Methodology"})));
    // Both lists are read at index 1 below, so each must hold two entries before the test goes on.
    ASSERT_EQ(methodology.GetDataCollectors()->Count(), 2);
    ASSERT_EQ(methodology.GetSampling()->Count(), 2);
    EXPECT_EQ(methodology.GetDataCollectors()->Get(1).Affiliation.GetNarrow(), "Vestrian Bureau of Social Statistics");
    EXPECT_TRUE(Holds(methodology.GetTimeMethod().GetText(), "Cross-section"));
    EXPECT_TRUE(Holds(methodology.GetCollectionMethod().GetText(), "Mixed mode"));
    EXPECT_TRUE(Holds(methodology.GetMinimizeLossActions().GetText(), "Two written reminders"));
    EXPECT_TRUE(Holds(methodology.GetSamplingErrorEstimates().GetText(), "0.4 percentage points"));
    EXPECT_TRUE(Holds(methodology.GetStudyClass().GetText(), "Official statistics survey."));

    // The first collector is now checked by abbreviation and the second by name, and the second
    // sampling text by a fragment, so the switch must reach each entry of a list.
    owner.UseLanguage("NO");
    EXPECT_EQ(methodology.GetDataCollectors()->Get(0).Abbreviation.GetNarrow(), "FFA");
    EXPECT_EQ(methodology.GetDataCollectors()->Get(1).Name.GetNarrow(), "Intervjuenheten");
    EXPECT_EQ(methodology.GetFrequency().GetText(), "Hvert tredje år.");
    EXPECT_TRUE(Holds(methodology.GetSampling()->Get(1)->GetText(), "Til tidsbruksoppfølgingen"));
    EXPECT_EQ(methodology.GetControlOperations().GetText(), "Ti prosent av telefonintervjuene ble medlyttet av en veileder.");
    // The decimal comma belongs to the stored Norwegian text; the value is text, not a formatted
    // number.
    EXPECT_TRUE(Holds(methodology.GetResponseRate().GetText(), "61,2 prosent"));
    EXPECT_EQ(methodology.GetStudyClass().GetText(), "Offisiell statistikkundersøkelse.");
    EXPECT_EQ(owner.ChangeCount(), 0);
}

TEST(DemoDescriptions, SectionsOfTheSourceWriteWhatTheyReadAgain)
{
    Testing::TTestOwner<> owner;
    Palvoro::TStudyScope scope(
        std::make_unique<PalvoroImpl::TStudyScopeImpl>(&owner, Testing::DemoSourceElement({"StudyDesc", "Scope"})));
    // Writing the source's scope once gives the reference. Comparing with the raw sample would be
    // too strict, as reading may normalize it, but reading the reference and writing it again must
    // change nothing.
    const std::string once = Testing::Written(scope);
    Palvoro::TStudyScope again(std::make_unique<PalvoroImpl::TStudyScopeImpl>(&owner, Testing::ParseElement(once)));
    EXPECT_EQ(Testing::Written(again), once);
    Palvoro::TMethodology methodology(std::make_unique<PalvoroImpl::TMethodologyImpl>(
        &owner, Testing::DemoSourceElement({"StudyDesc", "Methodology"})));
    const std::string first = Testing::Written(methodology);
    // Parsed from the text just written, so a child that is written but not read back would be
    // missing from the second text.
    Palvoro::TMethodology second(std::make_unique<PalvoroImpl::TMethodologyImpl>(&owner, Testing::ParseElement(first)));
    EXPECT_EQ(Testing::Written(second), first);
}

TEST(DemoDescriptions, TheDumpPrintsEveryFieldUnderItsItemIdentifier)
{
    EXPECT_NE(std::string(StudyDump::HelpText).find("--desc"), std::string::npos);
    StudyDump::TDumpOptions options;
    // Both options are collected in the same object, which then asks for the descriptions in
    // Norwegian.
    ASSERT_TRUE(StudyDump::ParseDumpOption("--desc", "", options));
    ASSERT_TRUE(StudyDump::ParseDumpOption("--lang", "NO", options));
    std::ostringstream dump;
    // Zero means success. On any other result the output so far is shown, and the test stops
    // before it searches an incomplete dump.
    ASSERT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, dump), 0) << dump.str();
    const std::string text = dump.str();
    // Each expected text ends in a line break, so nothing may follow the value on its line. The
    // producers entry spans two lines and thus also requires item [0] to come right after its
    // count. Dates are padded and leave out unset parts, as in "2024-03", datasets count from 1,
    // and a line break within a value is printed as a backslash and n.
    for (const char* line : {
             "item DocumentDescription_Citation_TitleStatement_IDNumber \"VSDA-0412-CB\"\n",
             "item DocumentDescription_Citation_ProductionStatement_Producers count=1\n"
             "item DocumentDescription_Citation_ProductionStatement_Producers[0] "
             "Name=\"Vestrias samfunnsvitenskapelige dataarkiv\" Abbreviation=\"VSD\" Affiliation=\"\" "
             "Role=\"Dokumentasjon\"\n",
             "item DocumentDescription_Status \"Fullstendig. Gjennomgått av produsenten i september 2024.\" "
             "link-uri=\"\" link-title=\"\" link-role=\"\"\n",
             "item DocumentDescription_DocSource_ProductionStatement_ProductionDate 2024-03\n",
             "item dataset=1 FileDescription_Version_Date 2024-09-30\n",
             "item dataset=2 FileDescription_Version_Type \"Første utgave\"\n",
             "item DocumentDescription_DocSource_Authors[0] Name=\"Karsten Vold\" "
             "Affiliation=\"Vestrias byrå for samfunnsstatistikk\"\n",
             // A single text keeps the line break the sample gives it.
             "item DocumentDescription_Citation_DistributorStatement_DepositorAffiliation "
             "\"Vestrian Social Science Data Archive\\nDocumentation section\"\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line << text;

    // The item lines are those of --items for the same identifiers, empty ones too.
    StudyDump::TDumpOptions itemsOptions;
    // Sets the fields directly instead of parsing options, with the same language as the first
    // dump, since otherwise the texts could not be equal.
    itemsOptions.Items = true;
    itemsOptions.Language = "NO";
    std::ostringstream items;
    ASSERT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, itemsOptions, items), 0);
    // Collects the item lines of a dump into one string. Selected false keeps all of them; true
    // keeps only those whose identifiers belong to the descriptions.
    const auto itemLines = [](const std::string& Text, bool Selected) {
        std::string lines;
        std::istringstream in(Text);
        for (std::string line; std::getline(in, line);) {
            // rfind with position 0 tests the start of the line. File descriptions need a plain
            // search, because the dataset number stands between "item" and the identifier, as in
            // "item dataset=2 FileDescription_Version_Type".
            const bool described = line.rfind("item DocumentDescription_", 0) == 0 ||
                                   line.rfind("item StudyDescription_Citation_", 0) == 0 ||
                                   line.rfind("item StudyDescription_AccessConditions_", 0) == 0 ||
                                   line.find(" FileDescription_") != std::string::npos;
            if (line.rfind("item ", 0) == 0 && (!Selected || described))
                lines += line + "\n";
        }
        return lines;
    };
    // The description dump is not filtered and the items dump is. An item of another group printed
    // by --desc would therefore fail just like a missing one, and the order of the lines counts
    // too.
    EXPECT_EQ(itemLines(text, false), itemLines(items.str(), true));

    // The line break of a one-line attribute reads as a blank.
    options.Language.clear();
    // The options still ask for descriptions; with the language cleared, the dump is expected in
    // English.
    std::ostringstream english;
    ASSERT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, english), 0);
    EXPECT_NE(english.str().find("item DocumentDescription_Citation_TitleStatement_SubTitle "
                                 "\"Variables, categories and question texts\"\n"),
              std::string::npos);
}

} // namespace
