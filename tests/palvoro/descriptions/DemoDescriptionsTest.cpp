// The sample study's document description and file descriptions, read from the built sample
// file in both of its languages.
#include <gtest/gtest.h>

#include <string>

#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/descriptions/TitleStatement.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Version.h"
#include "tests/palvoro/descriptions/CitationTesting.h"

namespace {

using Testing::DateText;

bool Holds(const std::string& Text, const std::string& Part)
{
    return Text.find(Part) != std::string::npos;
}

TEST(DemoDescriptions, DocumentDescriptionReadsInBothLanguages)
{
    Palvoro::TStudy study(PALVORO_DEMO_STUDY, true);
    const Palvoro::TDocumentDescription& doc = study.GetDocumentDescription();
    EXPECT_EQ(doc.GetCitation()->GetTitleStatement()->GetIDNumber(), "VSDA-0412-CB");
    EXPECT_EQ(doc.GetDocSource()->GetTitleStatement()->GetIDNumber(), "VBSS Notes 2024/7");
    EXPECT_TRUE(Holds(doc.GetGuide().GetText(), "arranged in groups")) << doc.GetGuide().GetText();
    EXPECT_TRUE(Holds(doc.GetStatus().GetText(), "Complete. Reviewed by the producer"));
    EXPECT_TRUE(Holds(doc.GetNotes().GetText(), "the study's default language"));

    study.SetActiveLang("NO");
    EXPECT_EQ(doc.GetCitation()->GetTitleStatement()->GetTitle(), "Kodebok: Undersøkelse om levekår og hverdagsliv 2023");
    EXPECT_TRUE(Holds(doc.GetDocSource()->GetTitleStatement()->GetTitle(), "Dokumentasjonsrapport"));
    EXPECT_TRUE(Holds(doc.GetGuide().GetText(), "Variablene er ordnet i grupper"));
    EXPECT_EQ(doc.GetStatus().GetText(), "Fullstendig. Gjennomgått av produsenten i september 2024.");
    EXPECT_TRUE(Holds(doc.GetNotes().GetText(), "studiens standardspråk"));
}

TEST(DemoDescriptions, BothFileDescriptionsReadInBothLanguages)
{
    Palvoro::TStudy study(PALVORO_DEMO_STUDY, true);
    ASSERT_EQ(study.DatasetCount(), 2);
    const Palvoro::TFileDescription& persons = study.GetDatasetAtIndex(0).GetFileDescription();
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
    EXPECT_EQ(DateText(followup.GetVersion()->GetDate()), "2024-9-30");

    study.SetActiveLang("NO");
    EXPECT_TRUE(Holds(persons.GetFileContents().GetText(), "Én enhet per deltaker"));
    EXPECT_EQ(persons.GetProcessingStatus().GetText(), "Endelig.");
    EXPECT_EQ(persons.GetNotes().GetText(), "Ikke sortert; rekkefølgen på enhetene har ingen betydning.");
    EXPECT_TRUE(Holds(followup.GetMissingData().GetText(), "kodet 9999"));
    EXPECT_EQ(followup.GetVersion()->GetType(), "Første utgave");
    EXPECT_TRUE(Holds(followup.GetVersion()->GetText().GetText(), "første utgivelse av dagbokfilen"));
}

} // namespace
