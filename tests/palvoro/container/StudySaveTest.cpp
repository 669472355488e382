// The study's save: the status byte through it, the blocks and second-header identifiers of
// changed sections, rewriting in place, a cancelled save, and the file a failed save leaves.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "palvoro/container/Dataset.h"
#include "palvoro/descriptions/DocumentDescription.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/container/impl/CompressedXML.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/descriptions/impl/DocumentDescriptionImpl.h"
#include "palvoro/descriptions/impl/FileDescriptionImpl.h"
#include "palvoro/descriptions/impl/OtherMaterialsImpl.h"
#include "palvoro/descriptions/impl/StudyDescriptionImpl.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/container/impl/VarGroupsImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/container/SaveTesting.h"
#include "tests/palvoro/StudyTesting.h"
#include "tests/palvoro/XmlText.h"

using namespace PalvoroImpl::StudyFormat;
using Palvoro::TStudy;
using Testing::ParseElement;
using Testing::ReadWholeFile;
using Testing::WriteElement;

namespace {

// The study each test starts from. It has three sections and one dataset with ID 10, and
// deliberately no OtherMaterials or VarGroups, so that tests can add those as sections that have
// no block yet.
const char* const Source = R"(section DocDesc
<DocDesc><Title>Household survey 2024</Title></DocDesc>
end
section StudyDesc
<StudyDesc><Abstract>Living conditions of households.</Abstract></StudyDesc>
end
section ExtStudyInfo
<ExtStudyInfo><Languages Default="EN"><Lang Code="NO"/></Languages></ExtStudyInfo>
end
dataset 10 cases 4
  file-name households.dat
  var 1 numeric hhid
    label Household identifier
end
)";

// Spelled exactly as WriteElement puts it out, because the tests compare the text read back from
// the file with this string.
const char* const Materials = "<OtherMaterials><Material>Questionnaire, both languages</Material></OtherMaterials>";

// Gives each test its own folder with a freshly built study file, so a test may change or spoil
// the file without touching another. Tests usually save in an inner scope and open the file again,
// so that the checks see what was stored and not what was held in memory.
class StudySaveTest : public ::testing::Test {
protected:
    void SetUp() override { Layout = Testing::BuildStudyFile(File, Source); }

    // Reads a four-byte identifier straight from the file's bytes, with Offset counted from byte
    // 27. Zero means that the section has no block.
    std::int32_t HeaderID(const std::string& Disk, std::int32_t Offset) const
    {
        std::int32_t id = 0;
        // The lowest byte is stored first, so the loop starts at the highest: bytes 2A 01 00 00
        // give 0x12A, which is 298. The cast to unsigned char keeps a byte of 0x80 or more from
        // being sign-extended over the bits already gathered. A file that is too short makes at()
        // throw.
        for (int k = 3; k >= 0; --k)
            id = (id << 8) | static_cast<unsigned char>(Disk.at(static_cast<std::size_t>(27 + Offset + k)));
        return id;
    }

    static std::string SectionText(const XML::TElement* Element) { return WriteElement(Element); }

    // Folder has to be declared before File, whose initializer uses it.
    Testing::TScratchFolder Folder;
    std::string File = Folder / "study.Palvoro";
    // ID, position and size of the blocks as they were built, under keys such as "section:DocDesc"
    // and "dataset:10:filedesc". It is filled once in SetUp and does not follow later saves, which
    // makes it the "before" side of the comparisons.
    StudyBuilder::TStudyLayout Layout;
};

TEST_F(StudySaveTest, SavingAnUnchangedStudyWritesNothing)
{
    const std::string before = ReadWholeFile(File);
    // The log starts before the study is opened and is checked after the study is closed, so a
    // write by the open or by the close would be caught as well as one by Save.
    Testing::TWriteLog log;
    {
        TStudy study(File, false);
        // Choosing a language changes nothing that is stored.
        study.SetActiveLang("NO");
        // Having nothing to store counts as success, not as a failed save.
        EXPECT_TRUE(study.Save());
    }
    EXPECT_TRUE(log.Writes.empty());
    EXPECT_EQ(ReadWholeFile(File), before);
}

TEST_F(StudySaveTest, TheFileIsInvalidFromTheFirstWriteOfTheSaveToTheLast)
{
    const std::string before = ReadWholeFile(File);
    Testing::TWriteLog log;
    {
        TStudy study(File, false);
        study.GetImpl()->SetSectionElement(ParseElement(Materials));
        ASSERT_TRUE(study.Save());
        EXPECT_EQ(study.GetImpl()->GetStatus(), StatusModified);
    }
    // Starts from the status on disk before the change, so that the list shows the first
    // transition too.
    std::vector<int> statuses{Testing::DiskStatus(before)};
    bool blocksWrittenWhileValid = false;
    bool sizeRecordedWhileInvalid = false;
    log.Replay(before, [&](const std::string& Disk, const Testing::TWrite& Write) {
        const int status = Testing::DiskStatus(Disk);
        // Keeps a status only when it differs from the last one, so many writes under the same
        // status give one entry.
        if (statuses.empty() || statuses.back() != status)
            statuses.push_back(status);
        // Byte 87 is the first one after the 60 header bytes that start at 27. A write from there
        // on touches blocks or the table and must find the file already marked.
        if (Write.Position >= 27 + 60 && status != StatusInvalid)
            blocksWrittenWhileValid = true;
        // A size recorded while blocks move would make the file look truncated, not corrupt.
        const std::int64_t recorded = Testing::DiskRecordedSize(Disk);
        // While the file is INVALID the recorded size may be 0 or the true length at that moment;
        // any other value is counted as an error.
        if (status == StatusInvalid && recorded != 0 && recorded != static_cast<std::int64_t>(Disk.size()))
            sizeRecordedWhileInvalid = true;
    });
    // The change itself, then INVALID through the whole save, then saved.
    EXPECT_EQ(statuses,
              (std::vector<int>{StatusNotModified, StatusUnsavedMetadata, StatusInvalid, StatusModified}));
    EXPECT_FALSE(blocksWrittenWhileValid);
    EXPECT_FALSE(sizeRecordedWhileInvalid);
    const std::string after = ReadWholeFile(File);
    // Once the save is done, the recorded size has to be the real length again.
    EXPECT_EQ(Testing::DiskRecordedSize(after), static_cast<std::int64_t>(after.size()));
}

TEST_F(StudySaveTest, ASectionWithoutBlockGetsOneAheadOfTheTable)
{
    // The test rests on this: a section that already had a block would be rewritten, and nothing
    // would have to be inserted.
    ASSERT_EQ(Layout.count("section:OtherMaterials"), 0u);
    {
        TStudy study(File, false);
        study.GetImpl()->SetSectionElement(ParseElement(Materials));
        ASSERT_TRUE(study.Save());
    }
    const std::string disk = ReadWholeFile(File);
    const std::int32_t id = HeaderID(disk, OtherMaterialsIDOffset);
    ASSERT_GT(id, 0);
    TStudy study(File, true);
    const FileUtils::TBlockInfo block = study.GetImpl()->GetBlock(id);
    std::int64_t table = 0;
    // The table's position takes six bytes, again with the lowest first.
    for (int k = 5; k >= 0; --k)
        table = (table << 8) | static_cast<unsigned char>(disk.at(27 + AddressTableOffset + k));
    // The new block ends exactly where the table begins, so it was put in as the last block before
    // it.
    EXPECT_EQ(block.GetPositionInFile() + block.GetSizeInFile(), table);
    EXPECT_EQ(SectionText(study.GetOtherMaterials().GetImpl()->GetElement()), Materials);
    // Untouched sections keep their blocks.
    EXPECT_EQ(HeaderID(disk, DocumentDescriptionIDOffset), Layout.at("section:DocDesc").ID);
}

TEST_F(StudySaveTest, AnEmptiedSectionLosesItsBlock)
{
    const std::int64_t sizeBefore = static_cast<std::int64_t>(ReadWholeFile(File).size());
    // Copied while the ID is still valid; after the save it serves to show that the block cannot
    // be found.
    const StudyBuilder::TBlockPlace old = Layout.at("section:DocDesc");
    {
        TStudy study(File, false);
        // A root element without content is how a section is emptied; after reopening, the section
        // has no element at all.
        study.GetImpl()->SetSectionElement(ParseElement("<DocDesc/>"));
        ASSERT_TRUE(study.Save());
    }
    const std::string disk = ReadWholeFile(File);
    EXPECT_EQ(HeaderID(disk, DocumentDescriptionIDOffset), 0);
    // The block and its entry of the address table are gone.
    EXPECT_EQ(static_cast<std::int64_t>(disk.size()), sizeBefore - old.Size - 15);
    TStudy study(File, true);
    EXPECT_EQ(study.GetDocumentDescription().GetImpl()->GetElement(), nullptr);
    // The zero in the header alone would not show that the block has gone, so the old ID is looked
    // up as well.
    EXPECT_EQ(Testing::MessageOf<Palvoro::EInvalidFile>([&] { study.GetImpl()->GetBlock(old.ID); }),
              "The Study \"" + File + "\" is corrupt. It has no block with ID=" + std::to_string(old.ID) + ".");
}

TEST_F(StudySaveTest, AChangedSectionOfTheSameSizeIsRewrittenInPlace)
{
    // The same letters in another order compress to the same length.
    const std::string changed = "<StudyDesc><Abstract>Living conditions of housedolhs.</Abstract></StudyDesc>";
    // Checks the premise first. If the two texts compressed to different lengths, the block could
    // not be overwritten where it stands and the checks below would mean nothing.
    ASSERT_EQ(PalvoroImpl::CompressElement(ParseElement(changed).get()).size(),
              static_cast<std::size_t>(Layout.at("section:StudyDesc").Size));
    const std::string before = ReadWholeFile(File);
    {
        TStudy study(File, false);
        study.GetImpl()->SetSectionElement(ParseElement(changed));
        ASSERT_TRUE(study.Save());
    }
    const std::string after = ReadWholeFile(File);
    // Equal lengths are asserted before the loop because it indexes both strings with the same i.
    ASSERT_EQ(after.size(), before.size());
    const StudyBuilder::TBlockPlace block = Layout.at("section:StudyDesc");
    for (std::size_t i = 0; i < before.size(); ++i) {
        const bool inBlock = static_cast<std::int64_t>(i) >= block.Position &&
                             static_cast<std::int64_t>(i) < block.Position + block.Size;
        // The status byte is left out since the save rightly changes it. All other bytes outside
        // the block, the address table included, must be the same as before.
        if (!inBlock && i != 27 + StatusOffset) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i << " outside the section's block";
        }
    }
    // The section keeps its old identifier too, so the header needs no change.
    EXPECT_EQ(HeaderID(after, StudyDescriptionIDOffset), block.ID);
    TStudy study(File, true);
    EXPECT_EQ(SectionText(study.GetStudyDescription().GetImpl()->GetElement()), changed);
}

TEST_F(StudySaveTest, ADatasetsChangedFileDescriptionGoesIntoItsEntry)
{
    {
        TStudy study(File, false);
        PalvoroImpl::TDatasetImpl& dataset = *study.GetDatasetAtIndex(0).GetImpl();
        // Read, not changed: nothing to store.
        EXPECT_EQ(study.GetDatasetAtIndex(0).GetFileDescription().GetFileName(), "households.dat");
        // The file description already has a block and the extended info has none, so one save
        // covers both a rewritten and a new block of the same dataset.
        dataset.SetFileDescriptionElement(ParseElement("<FileDesc><FileName>homes.dat</FileName></FileDesc>"));
        dataset.SetExtendedDatasetInfoElement(ParseElement("<ExtDatasetInfo><Weighting/></ExtDatasetInfo>"));
        ASSERT_TRUE(study.Save());
    }
    TStudy study(File, true);
    EXPECT_EQ(study.GetDatasetAtIndex(0).GetFileDescription().GetFileName(), "homes.dat");
    const FileUtils::TDataBuffer& entry = study.GetImpl()->GetDatasetIndexBuffer(0);
    // The changed description is stored under its old ID, while the extended info gets an ID where
    // there was none.
    EXPECT_EQ(static_cast<std::int32_t>(entry.Read_uint32(FileDescriptionIDOffset)),
              Layout.at("dataset:10:filedesc").ID);
    EXPECT_GT(static_cast<std::int32_t>(entry.Read_uint32(ExtendedDatasetInfoIDOffset)), 0);
}

TEST_F(StudySaveTest, AnEmptiedFileDescriptionLosesItsBlockAndItsEntryField)
{
    const StudyBuilder::TBlockPlace old = Layout.at("dataset:10:filedesc");
    {
        TStudy study(File, false);
        study.GetDatasetAtIndex(0).GetImpl()->SetFileDescriptionElement(ParseElement("<FileDesc/>"));
        ASSERT_TRUE(study.Save());
    }
    TStudy study(File, true);
    // Both sides have to go together: an entry that still named the erased block would point to an
    // ID that the table no longer holds.
    EXPECT_EQ(study.GetImpl()->GetDatasetIndexBuffer(0).Read_uint32(FileDescriptionIDOffset), 0u);
    // A dataset without a file description answers with an empty name and raises nothing.
    EXPECT_EQ(study.GetDatasetAtIndex(0).GetFileDescription().GetFileName(), "");
    EXPECT_NE(Testing::MessageOf<Palvoro::EInvalidFile>([&] { study.GetImpl()->GetBlock(old.ID); }), "<none>");
}

// An update that is cancelled marks the file INVALID and then gives it back the status of the
// flags; the table and its position stay as they are.
TEST_F(StudySaveTest, ACancelledUpdateWritesOnlyTheStatus)
{
    const std::string before = ReadWholeFile(File);
    TStudy study(File, false);
    PalvoroImpl::TStudyImpl& root = *study.GetImpl();
    // Created after the study is open, so that it holds the writes of the update alone.
    Testing::TWriteLog log;
    root.BeginUpdate();
    ASSERT_GT(root.InsertDataBlock(100), 0);
    root.CancelUpdate();
    std::vector<int> statuses{Testing::DiskStatus(before)};
    log.Replay(before, [&](const std::string& Disk, const Testing::TWrite& Write) {
        // All writes stay below byte 87, so the 100 bytes of the inserted block never reach the
        // disk.
        EXPECT_LT(Write.Position, 27 + 60);
        if (statuses.back() != Testing::DiskStatus(Disk))
            statuses.push_back(Testing::DiskStatus(Disk));
    });
    EXPECT_EQ(statuses, (std::vector<int>{StatusNotModified, StatusInvalid, StatusNotModified}));
    EXPECT_EQ(ReadWholeFile(File), before);
}

TEST_F(StudySaveTest, ClosingAWritableStudySavesIt)
{
    {
        // There is no call of Save: leaving the scope has to store the change.
        TStudy study(File, false);
        study.GetImpl()->SetSectionElement(ParseElement(Materials));
    }
    EXPECT_EQ(Testing::OpenOutcome(File), "OK");
    TStudy study(File, true);
    EXPECT_EQ(SectionText(study.GetOtherMaterials().GetImpl()->GetElement()), Materials);
}

// The file cannot grow for the second new section: the first one's block goes again, the file
// keeps its size, the changes stay marked, and a save with room to grow writes them all.
TEST_F(StudySaveTest, ACancelledSaveRestoresTheFileAndKeepsTheChanges)
{
    // The 400 chapters differ, which keeps the compressed block much larger than the spare room
    // left below.
    std::string large = "<OtherMaterials>";
    for (int i = 0; i < 400; ++i)
        large += "<Material>Interviewer manual, chapter " + std::to_string(i) + "</Material>";
    large += "</OtherMaterials>";
    const char* const groups = R"(<VarGroups><VarGroupDefs><VarGroupDef DEFID="G"><Description Type="subject"/>)"
                               R"(</VarGroupDef></VarGroupDefs><VarGroup DEFREF="G"/></VarGroups>)";
    const std::int64_t size = static_cast<std::int64_t>(ReadWholeFile(File).size());
    const std::int64_t first = static_cast<std::int64_t>(PalvoroImpl::CompressElement(ParseElement(groups).get()).size());
    // The limit leaves room for the small block, two table entries of 15 bytes and 100 bytes more.
    // With a file of 2000 bytes and a small block of 150, that is 2280: enough for the groups, too
    // little for the materials. The lambda reports through its result, where an empty string means
    // success.
    Testing::RunWithSoftFileSizeLimit(size + first + 2 * 15 + 100, [&]() -> std::string {
        TStudy study(File, false);
        PalvoroImpl::TStudyImpl& root = *study.GetImpl();
        root.SetSectionElement(ParseElement(groups));
        root.SetSectionElement(ParseElement(large));
        // Taken after the two changes, because marking them has already written a new status to
        // the file. Compared with the file as built, even a perfect rollback would look like a
        // difference.
        const std::string changed = ReadWholeFile(File);
        // Running out of room is reported by false, not by an exception.
        if (study.Save())
            return "the save did not fail";
        if (ReadWholeFile(File) != changed)
            return "the cancelled save left the file changed";
        if (root.GetStatus() != StatusUnsavedMetadata)
            return "the flags changed";
        // The same open study is saved again, which shows that the pending changes outlived the
        // cancelled save.
        Testing::LiftFileSizeLimit();
        if (!study.Save())
            return "the save with room failed";
        return std::string();
    });
    TStudy study(File, true);
    EXPECT_EQ(SectionText(study.GetVarGroups().GetImpl()->GetElement()), groups);
    EXPECT_EQ(SectionText(study.GetOtherMaterials().GetImpl()->GetElement()), large);
}

TEST_F(StudySaveTest, SaveAndSectionChangesRefuseAReadOnlyStudy)
{
    TStudy study(File, true);
    // Saving is refused even with nothing to save: the call itself is the caller's mistake, so it
    // raises an internal error and does not return false.
    EXPECT_EQ(Testing::InternalErrorText([&] { study.Save(); }), "Cannot modify a read-only study.");
    EXPECT_EQ(Testing::InternalErrorText([&] { study.GetImpl()->SetSectionElement(ParseElement(Materials)); }),
              "Cannot modify a read-only study.");
}

TEST_F(StudySaveTest, AnUnknownSectionElementIsABrokenCall)
{
    // Opened for writing, so that the refusal comes from the element's name and not from the
    // read-only check.
    TStudy study(File, false);
    EXPECT_EQ(Testing::InternalErrorText([&] { study.GetImpl()->SetSectionElement(ParseElement("<Codebook/>")); }),
              "There is no section with the root element 'Codebook'.");
}

} // namespace
