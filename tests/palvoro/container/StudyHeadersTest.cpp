// The status byte and the header writes of an open study, and what a read-only study never does.
#include <string>

#include <gtest/gtest.h>

#include "palvoro/container/ModelErrors.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/palvoro/StudyTesting.h"

using namespace PalvoroImpl::StudyFormat;
using Testing::LE;
using Testing::Poke;
using Testing::SecondHeaderField;

namespace {

// Each fixture test builds a small study file, changes it through the study's implementation
// object and rereads the file from disk to see what was written. The status byte in the second
// header is the main witness: it reads 1 after SetModified, 4 after SetMetadataModified and 2
// while the study is marked invalid. Tests that compare whole files let the study go out of scope
// first, so that closing it is covered too. The last test needs no file and checks what the error
// raisers record.
class StudyHeadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A longer second header whose uninterpreted bytes are not zero.
        Testing::BuildStudyFile(File, std::string("second-header-size 64\n") + Testing::GoodStudySource() +
                                          "patch file 17 0102030405060708\n"
                                          "patch file 51 AABBCCDD\n"
                                          "patch file 75 11223344\n"
                                          "patch file 87 55667788\n");
    }

    // Rereads the file on every call, so it shows what has reached the disk while the study is
    // still open, not the status held in memory. The second header starts at byte 27, and the cast
    // keeps a byte above 127 from reading as negative.
    int StoredStatus() const { return static_cast<unsigned char>(Testing::ReadWholeFile(File)[27 + StatusOffset]); }

    // Must stay declared before File, whose initializer uses it.
    Testing::TScratchFolder Folder;
    std::string File = Folder / "study.Palvoro";
};

TEST_F(StudyHeadersTest, FirstChangesWriteTheirStatusOnce)
{
    Palvoro::TStudy study(File, false);
    PalvoroImpl::TStudyImpl& root = *study.GetImpl();
    EXPECT_EQ(StoredStatus(), 0);
    root.SetModified();
    EXPECT_EQ(StoredStatus(), 1);
    root.SetMetadataModified();
    EXPECT_EQ(StoredStatus(), 4);
    root.IncInvalid();
    EXPECT_EQ(StoredStatus(), 2);
    // Nested: only the first raise and the last release write.
    Poke(File, SecondHeaderField(StatusOffset), "\x09");
    // The 9 was put on disk behind the study's back, so it survives only while nothing writes.
    // Going from one raise to two and back leaves it alone; the last release then writes 4, the
    // status that held before the first raise.
    root.IncInvalid();
    root.DecInvalid();
    EXPECT_EQ(StoredStatus(), 9);
    root.DecInvalid();
    EXPECT_EQ(StoredStatus(), 4);
    EXPECT_EQ(Testing::InternalErrorText([&] { root.DecInvalid(); }),
              "Tried to call DecInvalid without matching call to IncInvalid.");
}

TEST_F(StudyHeadersTest, HeaderWritesKeepWhatTheyDoNotInterpret)
{
    const std::string before = Testing::ReadWholeFile(File);
    {
        Palvoro::TStudy study(File, false);
        study.GetImpl()->SetModified();
    }
    const std::string after = Testing::ReadWholeFile(File);
    ASSERT_EQ(after.size(), before.size());
    // The source gives the uninterpreted header bytes nonzero values, so a header rewritten with
    // zeros in those places would show up here.
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i != 27 + StatusOffset) {
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(after[27 + StatusOffset], '\x01');
}

TEST_F(StudyHeadersTest, StoredDataStatusIsReplacedByTheFirstChange)
{
    Poke(File, SecondHeaderField(StatusOffset), "\x03");
    Palvoro::TStudy study(File, false);
    EXPECT_EQ(StoredStatus(), 3);
    study.GetImpl()->SetModified();
    EXPECT_EQ(StoredStatus(), 1);
}

TEST_F(StudyHeadersTest, ReadOnlyStudyNeverWrites)
{
    const std::string before = Testing::ReadWholeFile(File);
    {
        Palvoro::TStudy study(File, true);
        PalvoroImpl::TStudyImpl& root = *study.GetImpl();
        root.SetModified();
        root.SetMetadataModified();
        root.IncInvalid();
        root.DecInvalid();
        root.DocumentDescriptionChanged();
        // The status in memory still follows the calls and ends at 4 after the matched raise and
        // release; only the writing is held back.
        EXPECT_EQ(root.GetStatus(), 4);
        EXPECT_EQ(Testing::InternalErrorText([&] { root.SaveDatasetIndexBuffer(0); }),
                  "Cannot modify a read-only study.");
        EXPECT_EQ(Testing::InternalErrorText([&] { root.BeginUpdate(); }), "Cannot modify a read-only study.");
    }
    EXPECT_EQ(Testing::ReadWholeFile(File), before);
}

TEST(ModelExceptionsTest, RaisersRecordTheirOwnInformation)
{
    try {
        PalvoroImpl::InvalidFile("Exactly this.");
    } catch (const Exceptions::EException& error) {
        EXPECT_STREQ(error.what(), "Exactly this.");
        // The record is shared by all raisers, so it must be read before the next error replaces
        // it. The function is recorded by its bare name, while the exception name keeps its
        // namespace.
        EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetExceptionName(), "Palvoro::EInvalidFile");
        EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "InvalidFile");
    }
    try {
        PalvoroImpl::OutOfDiskSpace();
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Out of disk space.");
        EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetExceptionName(), "Palvoro::EOutOfDiskSpace");
        EXPECT_EQ(Exceptions::GetLastExceptionInfo().GetFunction(), "OutOfDiskSpace");
    }
}

} // namespace
