// The four description blocks of a statistics dataset file: what a new file holds, a file
// filled through every handle written as the golden blocks, reopened and rebuilt byte for byte,
// a writable reopen with one change rewriting only that block, and an emptied block removed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "jovstat/Dataset.h"
#include "jovstat/Descriptions.h"
#include "fileutils/DataBuffer.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "tests/jovstat/DatasetTesting.h"
#include "tests/jovstat/DescriptionFiles.h"
#include "tests/jovstat/DescriptionGolden.h"

using Testing::Compact;
using Testing::Linked;

namespace {

// The index 0 to 3 means the same section here, in Rebuilt and in GoldenBlocks, so the three
// orders must change together.
constexpr std::int32_t Offsets[4] = {JovstatImpl::Header::DocumentDescription, JovstatImpl::Header::StudyDescription,
                                     JovstatImpl::Header::FileDescription, JovstatImpl::Header::OtherMaterials};

// Takes the block number straight from the file header; 0 means that the section has no block.
std::int32_t BlockID(const Jovstat::TDataset& Dataset, int Which)
{
    return static_cast<std::int32_t>(Dataset.GetImpl().GetHeader().Read_uint32(Offsets[Which]));
}

// Shows what is stored in the file, bypassing the description handles. The text for a missing
// block equals what Compact gives for a null element, so both sides compare alike.
std::string Block(const Jovstat::TDataset& Dataset, int Which)
{
    const std::int32_t id = BlockID(Dataset, Which);
    return id > 0 ? Compact(Dataset.GetImpl().ReadXMLBlock(id).get()) : std::string("(none)");
}

// Goes through the public handle, so the result is what the description objects produce rather
// than the stored text. Calling it also makes the dataset load that description.
std::string Rebuilt(Jovstat::TDataset& Dataset, int Which)
{
    switch (Which) {
    case 0: return Compact(Dataset.GetDocumentDescription().GetImpl().GetElement());
    case 1: return Compact(Dataset.GetStudyDescription().GetImpl().GetElement());
    case 2: return Compact(Dataset.GetFileDescription().GetImpl().GetElement());
    default: return Compact(Dataset.GetOtherMaterials().GetImpl().GetElement());
    }
}

// The dataset is destroyed on return, so callers get the name of a file they can open afresh. The
// save is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
std::string MakeFilled(const Testing::TScratchFolder& Folder)
{
    const std::string name = Folder / "filled.jovs";
    // The int 1 creates a dataset, while a bool opens an existing one, with true for read-only.
    // Writing true here would pick the other constructor.
    Jovstat::TDataset dataset(FileUtils::TFileName(name), 1);
    Testing::FillEverything(dataset);
    EXPECT_TRUE(dataset.Save());
    dataset.GetImpl().ClearModified();
    return name;
}

} // namespace

TEST(JovstatDescriptionFile, ANewFileHoldsOnlyTodaysProductionDates)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "new.jovs";
    { Jovstat::TDataset dataset(FileUtils::TFileName(name), 1); }
    // The block above ends the creating dataset before this one opens the same file.
    Jovstat::TDataset dataset(FileUtils::TFileName(name), true);
    const Utils::TDate today = Utils::TDate::Today();
    const std::string date = "<ProdDate y=\"" + std::to_string(today.GetYear()) + "\" m=\"" +
                             std::to_string(today.GetMonth()) + "\" d=\"" + std::to_string(today.GetDay()) + "\"/>";
    EXPECT_EQ(Block(dataset, 0), "<DocDesc><Citation><ProdStmt>" + date + "</ProdStmt></Citation></DocDesc>");
    EXPECT_EQ(Block(dataset, 1), "<StudyDesc><Citation><ProdStmt>" + date + "</ProdStmt></Citation></StudyDesc>");
    EXPECT_EQ(BlockID(dataset, 2), 0);
    EXPECT_EQ(BlockID(dataset, 3), 0);
    // The study block holds just a citation, yet the scope handle is there and its abstract reads
    // as empty text.
    EXPECT_EQ(dataset.GetStudyDescription().GetStudyScope()->GetAbstract().GetText(), "");
}

TEST(JovstatDescriptionFile, EveryFieldIsSavedAsTheGoldenBlocksAndRebuiltUnchanged)
{
    Testing::TScratchFolder folder;
    const std::string name = MakeFilled(folder);
    // The bytes are kept from before the reopen, so the last check catches a write that reading or
    // closing might cause.
    const std::string before = Testing::ReadWholeFile(name);
    {
        Jovstat::TDataset dataset(FileUtils::TFileName(name), true);
        for (int which = 0; which < 4; ++which) {
            // The stored block is compared first and the rebuilt one second, so a failure tells a
            // writing error from a reading error.
            EXPECT_EQ(Block(dataset, which), Testing::GoldenBlocks[which]) << which;
            EXPECT_EQ(Rebuilt(dataset, which), Testing::GoldenBlocks[which]) << which;
        }
        EXPECT_EQ(dataset.GetStudyDescription().GetStudyScope()->GetAbstract().GetText(),
                  "Sammendrag \"med\" anførsel");
        EXPECT_FALSE(dataset.GetImpl().IsModified());
    }
    EXPECT_EQ(Testing::ReadWholeFile(name), before);
}

TEST(JovstatDescriptionFile, AWritableReopenRewritesOnlyTheChangedBlock)
{
    Testing::TScratchFolder folder;
    const std::string name = MakeFilled(folder);
    std::int32_t ids[4];
    {
        Jovstat::TDataset dataset(FileUtils::TFileName(name), false);
        for (int which = 0; which < 4; ++which) {
            ids[which] = BlockID(dataset, which);
            // The result is dropped on purpose. The call loads the description, so the save below
            // has four loaded sections and must still leave three of them alone.
            Rebuilt(dataset, which);
        }
        EXPECT_FALSE(dataset.GetImpl().IsModified()) << "reading marks nothing";
        dataset.GetFileDescription().SetNotes(Linked("Nytt notat"));
        EXPECT_TRUE(dataset.Save());
    }
    Jovstat::TDataset dataset(FileUtils::TFileName(name), true);
    for (int which : {0, 1, 3}) {
        // An unchanged block number shows that the block was not replaced; equal text alone would
        // not show that.
        EXPECT_EQ(BlockID(dataset, which), ids[which]) << which;
        EXPECT_EQ(Block(dataset, which), Testing::GoldenBlocks[which]) << which;
    }
    // The expected text is the golden block with its 8-character note swapped, so a difference
    // elsewhere in the block still fails.
    std::string file = Testing::GoldenBlocks[2];
    file.replace(file.find("Filnotat"), 8, "Nytt notat");
    EXPECT_EQ(Block(dataset, 2), file);
}

TEST(JovstatDescriptionFile, AnEmptiedStudyDescriptionLosesItsBlock)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "empty.jovs";
    { Jovstat::TDataset dataset(FileUtils::TFileName(name), 1); }
    {
        Jovstat::TDataset dataset(FileUtils::TFileName(name), false);
        ASSERT_GT(BlockID(dataset, 1), 0);
        // The production date is the only content of a new study description. Unsetting it empties
        // the statement, the citation and then the whole section, so the save sets the header
        // entry back to 0.
        dataset.GetStudyDescription().GetCitation()->GetProductionStatement()->SetProductionDate(Utils::TDate());
        EXPECT_TRUE(dataset.Save());
    }
    Jovstat::TDataset dataset(FileUtils::TFileName(name), true);
    EXPECT_EQ(BlockID(dataset, 1), 0);
    // The document block has a production date of its own and must survive.
    EXPECT_GT(BlockID(dataset, 0), 0);
}

TEST(JovstatDescriptionFile, AReadOnlyDatasetRefusesDescriptionChanges)
{
    Testing::TScratchFolder folder;
    const std::string name = MakeFilled(folder);
    const std::string before = Testing::ReadWholeFile(name);
    {
        Jovstat::TDataset dataset(FileUtils::TFileName(name), true);
        // The refusal comes from the setter itself, before any save is asked for.
        EXPECT_THROW(dataset.GetFileDescription().SetNotes(Linked("x")), Jovstat::EDatasetError);
    }
    EXPECT_EQ(Testing::ReadWholeFile(name), before);
}
