// Datasets: their index entries, the variable index records read at open, the lookups by
// identifier and the damaged files they refuse.
#include <string>

#include <gtest/gtest.h>

#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/descriptions/impl/FileDescriptionImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/StudyTesting.h"

using namespace PalvoroImpl::StudyFormat;
using Palvoro::EInvalidFile;
using Palvoro::TStudy;
using Testing::LE;
using Testing::MessageOf;
using Testing::Poke;

namespace {

// Gives each test a freshly built study of two datasets, 10 with the variables 1 to 3 and 20 with
// two variables, along with the positions of its blocks, so that single fields can be overwritten
// on disk.
class DatasetTest : public ::testing::Test {
protected:
    // The position of a field of dataset entry Index (30-byte entries).
    std::int64_t EntryField(int Index, std::int32_t Offset) const
    {
        // Entries follow one another without gaps: a field at offset 4 of entry 1 lies 34 bytes
        // after the start of the index.
        return Layout.at("dataset-index").Position + 30 * Index + Offset;
    }

    std::string OpenError()
    {
        return MessageOf<EInvalidFile>([&] { TStudy study(File, true); });
    }

    // The order of these three members matters, as they are initialised from top to bottom: File
    // needs Folder, and Layout is the result of writing to File.
    Testing::TScratchFolder Folder;
    std::string File = Folder / "study.Palvoro";
    // Describes the study built here. A test that builds another one over File leaves these
    // positions as they were, so it must not use them for the new file.
    StudyBuilder::TStudyLayout Layout = Testing::BuildStudyFile(File, Testing::GoodStudySource());
};

TEST_F(DatasetTest, EntriesAndRecords)
{
    TStudy study(File, true);
    const Palvoro::TDataset& households = study.GetDatasetAtIndex(0);
    EXPECT_EQ(households.GetID(), 10);
    EXPECT_EQ(households.GetIndex(), 0);
    EXPECT_EQ(households.CaseCount(), 250);
    EXPECT_EQ(households.VarCount(), 3);
    EXPECT_EQ(households.GetFileDescription().GetFileName(), "households.dat");
    const PalvoroImpl::TDatasetImpl& impl = *households.GetImpl();
    EXPECT_EQ(impl.GetCaseCapacity(), 300);
    EXPECT_EQ(impl.GetVarName(1), "region");
    EXPECT_EQ(impl.GetVarClass(1), 1);
    // Identifiers and indexes are different numbers: the variable with ID 3 is the third record,
    // index 2.
    EXPECT_EQ(impl.GetVarIndex(3), 2);
    EXPECT_TRUE(households.ContainsVar(1));
    // Another dataset's variable is not this one's.
    EXPECT_FALSE(households.ContainsVar(4));
    EXPECT_TRUE(study.GetDatasetAtIndex(1).ContainsVar(4));
    // Asking for a variable that is not there is a mistake of the caller and ends in an internal
    // error, unlike damage in the file, which raises EInvalidFile. With three variables the last
    // valid index is 2, so 3 is already out of bounds.
    EXPECT_EQ(Testing::InternalErrorText([&] { impl.GetVarIndex(4); }),
              "There does not exist a indexed variable with ID=4.");
    EXPECT_EQ(Testing::InternalErrorText([&] { impl.GetVarIndexBuffer(3); }), "Variable index(3) out of bounds.");
}

TEST_F(DatasetTest, DatasetWithoutDescriptionOrVariables)
{
    Testing::BuildStudyFile(File, "dataset 7 cases 5\nend\n");
    TStudy study(File, true);
    Palvoro::TDataset& dataset = study.GetDatasetAtIndex(0);
    EXPECT_EQ(dataset.VarCount(), 0);
    EXPECT_EQ(dataset.GetFileDescription().GetFileName(), "");
    // A missing description still gives a usable object with an empty file name; its element
    // pointer is null, so code that goes to the element has to test it.
    EXPECT_EQ(dataset.GetFileDescription().GetImpl()->GetElement(), nullptr);
    EXPECT_EQ(MessageOf<EInvalidFile>([&] { dataset.CheckVariableIndex(); }), "<none>");
}

// An entry that counts variables but names no index block opens as a dataset without them, the
// rest of the study as it is; only the check that its writers run names what was lost.
TEST_F(DatasetTest, AnEntryThatLostItsVariableIndexOpensWithoutVariables)
{
    // The block ID is a signed number, so the bytes of 0x80000000 read as -2147483648 and count as
    // no block, just like 0. A positive ID that the table lacks is another matter and stops the
    // study from opening.
    const struct {
        const char* Name;
        int Entry;
        std::string Bytes;
        std::string Error;
    } cases[] = {
        {"block ID 0", 0, LE(0, 4), "The dataset with ID=10 counts 3 variables, but has no variable index block (block ID 0)."},
        {"negative block ID", 1, LE(0x80000000u, 4),
         "The dataset with ID=20 counts 2 variables, but has no variable index block (block ID -2147483648)."},
    };
    const std::string good = Testing::ReadWholeFile(File);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Testing::WriteWholeFile(File, good);
        Poke(File, EntryField(c.Entry, VarIndexIDOffset), c.Bytes);
        TStudy study(File, true);
        const Palvoro::TDataset& lost = study.GetDatasetAtIndex(c.Entry);
        // With two datasets, 1 minus the damaged entry's index is the index of the intact one.
        const Palvoro::TDataset& other = study.GetDatasetAtIndex(1 - c.Entry);
        EXPECT_EQ(lost.VarCount(), 0);
        EXPECT_FALSE(lost.ContainsVar(c.Entry == 0 ? 1 : 4));
        EXPECT_EQ(lost.GetFileDescription().GetFileName(), c.Entry == 0 ? "households.dat" : "persons.dat");
        EXPECT_EQ(other.VarCount(), c.Entry == 0 ? 2 : 3);
        // VarCount already reports 0, yet the check still quotes the count stored in the entry, so
        // that number has to be kept apart from the number of variables loaded.
        EXPECT_EQ(MessageOf<EInvalidFile>([&] { lost.CheckVariableIndex(); }), c.Error);
        EXPECT_EQ(MessageOf<EInvalidFile>([&] { other.CheckVariableIndex(); }), "<none>");
    }
}

TEST_F(DatasetTest, DamagedEntriesAndVariableIndexes)
{
    struct TCase {
        const char* Name;
        std::int64_t Position;
        std::string Bytes;
        std::string Error;
    };
    // The variable's identifier is the first field of its record, so writing at the start of the
    // block changes the first variable of dataset 20.
    const std::int64_t records = Layout.at("dataset:20:var-index").Position;
    // The counts sit next to their limits: 301 cases against a capacity of 300, and 4 or 2
    // variables against a block of three records, as its size must match exactly in both
    // directions. The count of 2^31 is reported as a positive number, so it must be checked before
    // it is narrowed to a signed one.
    const TCase cases[] = {
        {"second dataset takes the first one's identifier", EntryField(1, DatasetIDOffset), LE(10, 4),
         "There exists two datasets with ID=10."},
        {"case count above capacity", EntryField(0, CaseCountOffset), LE(301, 4),
         "Case capacity is less than case count."},
        {"case count of 2^31", EntryField(0, CaseCountOffset), LE(0x80000000u, 4),
         "Case count(2147483648) is out of range."},
        {"one variable more than the block holds", EntryField(0, VarCountOffset), LE(4, 4),
         "Variable indices are corrupted. Estimated block size is differnt from actual size."},
        {"one variable fewer", EntryField(0, VarCountOffset), LE(2, 4),
         "Variable indices are corrupted. Estimated block size is differnt from actual size."},
        {"a variable of the second dataset takes an identifier of the first", records, LE(2, 4),
         "There exists two variables with ID=2."},
        {"variable index block the table does not hold", EntryField(1, VarIndexIDOffset), LE(500, 4),
         "The Study \"" + File + "\" is corrupt. It has no block with ID=500."},
    };
    const std::string good = Testing::ReadWholeFile(File);
    for (const TCase& c : cases) {
        // Restoring the good bytes first keeps the damage of one case from reaching the next, so
        // each error has a single cause.
        Testing::WriteWholeFile(File, good);
        Poke(File, c.Position, c.Bytes);
        EXPECT_EQ(OpenError(), c.Error) << c.Name;
    }
    // Equal case count and capacity are fine.
    Testing::WriteWholeFile(File, good);
    Poke(File, EntryField(0, CaseCountOffset), LE(300, 4));
    EXPECT_EQ(OpenError(), "<none>");
}

TEST_F(DatasetTest, RecordsShorterThanAVariableNeeds)
{
    // One byte below the minimum of 160. The longer records of 200 bytes are accepted, and the
    // name b is found only if the reader steps by the size stored in the file and not by 160.
    Testing::BuildStudyFile(File, "dataset 1 cases 2 record-size 159\n  var 1 numeric a\nend\n");
    EXPECT_EQ(OpenError(), "Variable index record size(159) is less than 160 bytes.");
    Testing::BuildStudyFile(File, "dataset 1 cases 2 record-size 200\n  var 1 numeric a\n  var 2 date b\nend\n");
    TStudy study(File, true);
    EXPECT_EQ(study.GetDatasetAtIndex(0).GetImpl()->GetVarName(1), "b");
}

TEST_F(DatasetTest, NamesEqualButForCaseFailEveryLookupByIdentifier)
{
    // Opening and reading by index still work here. A lookup by identifier fails even for variable
    // 3, whose own name is unique.
    Testing::BuildStudyFile(File, "dataset 1 cases 2\n  var 1 numeric age\n  var 2 numeric AGE\n  var 3 numeric x\nend\n");
    TStudy study(File, true);
    const PalvoroImpl::TDatasetImpl& impl = *study.GetDatasetAtIndex(0).GetImpl();
    EXPECT_EQ(impl.GetVarName(1), "AGE");
    // The second round makes sure that a failed first lookup leaves nothing behind that would let
    // a later one succeed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(MessageOf<EInvalidFile>([&] { impl.ContainsVar(3); }),
                  "The dataset contains two variables named \"AGE\".");
        EXPECT_EQ(MessageOf<EInvalidFile>([&] { impl.GetVarIndex(1); }),
                  "The dataset contains two variables named \"AGE\".");
    }
}

TEST_F(DatasetTest, NameOfThirtyTwoUnitsIsReadWhole)
{
    const std::string name(32, 'q');
    Testing::BuildStudyFile(File, "dataset 1 cases 2\n  var 1 numeric " + name + "\nend\n");
    TStudy study(File, true);
    EXPECT_EQ(study.GetDatasetAtIndex(0).GetImpl()->GetVarName(0), name);
}

TEST_F(DatasetTest, RecordsAreWrittenBackInPlaceOnlyByAWritableStudy)
{
    {
        TStudy study(File, true);
        PalvoroImpl::TDatasetImpl& impl = *study.GetDatasetAtIndex(1).GetImpl();
        // The refusal comes from the save, and as an internal error, because writing through a
        // study opened read-only is a mistake of the caller.
        EXPECT_EQ(Testing::InternalErrorText([&] { impl.SaveVarIndexBuffer(0); }),
                  "Cannot modify a read-only dataset.");
    }
    const std::string before = Testing::ReadWholeFile(File);
    {
        TStudy study(File, false);
        PalvoroImpl::TDatasetImpl& impl = *study.GetDatasetAtIndex(1).GetImpl();
        // This changes the buffer in memory; the file gets the new value through the save that
        // follows, which names the same record.
        impl.GetVarIndexBuffer(1).Write_uint32(141, 7);
        impl.SaveVarIndexBuffer(1);
    }
    // Read after the writing study has been closed by the end of its scope.
    const std::string after = Testing::ReadWholeFile(File);
    // The record at index 1 starts 160 bytes into the block, and the changed field 141 bytes
    // further, 301 bytes in all. The checks below compare the bytes before and after these four,
    // so a save that touches a neighbouring record or changes the file's length fails.
    const std::int64_t field = Layout.at("dataset:20:var-index").Position + 160 + 141;
    EXPECT_EQ(after.substr(field, 4), LE(7, 4));
    EXPECT_EQ(after.substr(0, field), before.substr(0, field));
    EXPECT_EQ(after.substr(field + 4), before.substr(field + 4));
}

TEST_F(DatasetTest, FileDescriptionOfAnotherNameIsADamagedFile)
{
    Testing::BuildStudyFile(File, "dataset 1 cases 2\n  filedesc\n<Desc/>\nend\nend\n");
    TStudy study(File, true);
    // The study opens despite the wrong root element, since the name is checked when the
    // description is asked for. The second attempt must fail in the same way and not return a
    // half-read description.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(MessageOf<EInvalidFile>([&] { study.GetDatasetAtIndex(0).GetFileDescription(); }),
                  "Expected 'FileDesc' element, got 'Desc' element.");
}

} // namespace
