// The sample study's extended dataset information: its setups are stored in the library's own
// form, so reading them mends nothing, and its cell notes and roles read as the source says.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/StudyFormat.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "fileutils/DataBuffer.h"
#include "palvoro/extinfo/CubeSetup.h"
#include "palvoro/extinfo/CubeUtils.h"
#include "palvoro/extinfo/ItemLevelMetadata.h"
#include "palvoro/extinfo/impl/CubeSetupImpl.h"
#include "palvoro/extinfo/impl/ExtendedDatasetInfo.h"
#include "tests/palvoro/XmlText.h"
#include "xml/Element.h"

using Palvoro::TStudy;

TEST(SampleExtInfoTest, StoredSetupsAreInTheWritersFormAndReadWithoutAMend)
{
    TStudy study(PALVORO_DEMO_STUDY, true);
    for (int d = 0; d < study.DatasetCount(); ++d) {
        PalvoroImpl::TDatasetImpl& dataset = *study.GetDatasetAtIndex(d).GetImpl();
        // The block number comes straight from the dataset's index record, so the stored XML can
        // be fetched without going through the dataset object under test.
        const int block = static_cast<int>(
            study.GetImpl()->GetDatasetIndexBuffer(d).Read_uint32(PalvoroImpl::StudyFormat::ExtendedDatasetInfoIDOffset));
        // Stops the test before a number that isn't positive is used to read a block.
        ASSERT_GT(block, 0);
        // The element as it lies in the study, kept apart from the one the dataset builds so that
        // the two can be compared.
        const std::unique_ptr<XML::TElement> stored = study.GetImpl()->ReadXMLBlock(block);
        // Called for its effect alone, as the result is dropped: the change flag checked next has
        // to be still clear after it. A repair made on reading would set the flag and mark an
        // untouched study as changed.
        dataset.GetWeightVars();
        EXPECT_FALSE(dataset.IsExtendedDatasetInfoChanged()) << d;
        EXPECT_EQ(Testing::WriteElement(dataset.GetExtendedDatasetInfo().GetElement()), Testing::WriteElement(stored.get()))
            << d;
        // Checked a second time because building the element for the comparison above mustn't
        // count as a change either.
        EXPECT_FALSE(dataset.IsExtendedDatasetInfoChanged()) << d;
    }
    PalvoroImpl::TCubeSetupsImpl& setups = *study.GetDatasetAtIndex(0).GetImpl()->GetExtendedDatasetInfo().GetCubeSetups().GetImpl();
    // Get(1) below needs two setups, so a different count ends the test here.
    ASSERT_EQ(setups.Count(), 2);
    // The setup called "first" sits at index 1, the last of the two, so don't take its index from
    // its name.
    const PalvoroImpl::TCubeSetupImpl& first = setups.Get(1);
    EXPECT_EQ(first.GetIDNo(), "VSDA-0412-T1");
    EXPECT_EQ(first.GetTitle().Texts.at("NO").GetNarrow(), "Husholdningens inntekt etter skatt etter fylke og kjønn");
    EXPECT_FALSE(first.IsMeasureSelected(101));
    // Vector equality also fixes the order and the number of the codes, so a reordered subset
    // fails.
    EXPECT_EQ(first.GetDimensionSelection(109)->GetSubset(), (std::vector<std::string>{"5", "51", "52", "53"}));
    EXPECT_EQ(first.GetDimensionSelection(111)->GetUseSubset(), 0);
}

TEST(SampleExtInfoTest, CellNotesAndRolesReadAsTheSourceSays)
{
    TStudy study(PALVORO_DEMO_STUDY, true);
    Palvoro::TDataset& persons = study.GetDatasetAtIndex(0);
    Palvoro::TDataset& followup = study.GetDatasetAtIndex(1);
    // HHINC marks cells with HHSIZE (document) and INCABR (data): neither takes a role.
    EXPECT_EQ(Palvoro::FindCellMarkingVars(persons), (std::set<int>{110, 126}));
    // Fetched while the study still answers in its initial language and asked again after the
    // switch below, so the same note object has to follow the study's active language.
    Palvoro::TCellNote& note = *followup.GetItemLevelMetadata().Get(0);
    EXPECT_TRUE(note.IsValid());
    EXPECT_EQ(note.GetDimension(204)->GetValues(), (std::vector<std::string>{"6", "7"}));
    // A search backwards from position 0 can match only at the start, so this tests that the text
    // begins with the given words and leaves its remainder open.
    EXPECT_EQ(note.GetText().rfind("Diaries kept on a Saturday", 0), 0u);
    // Set on the study, not on the dataset or the note, and it still reaches the text the note
    // gives.
    study.SetActiveLang("NO");
    EXPECT_EQ(note.GetText().rfind("Det er få dagbøker", 0), 0u);
    EXPECT_EQ(persons.GetItemLevelMetadata().Count(), 1);
}
