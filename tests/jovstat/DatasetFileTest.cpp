// The dataset file's preamble, header and status as the dataset object writes them; the checks
// of opening and creating, in their order; saves the disk refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

#include "fileutils/File.h"
#include "fileutils/impl/SystemFile.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/Descriptions.h"
#include "jovstat/KeptPart.h"
#include "jovstat/impl/DescriptionsImpl.h"
#include "jovstat/impl/DatasetImpl.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/jovstat/DatasetTesting.h"
#include "tests/platform/FlockAsByteRange.h"
#include "tests/platform/OpenSeam.h"
#include "xml/Element.h"

using namespace Jovstat;
using Testing::Name;
using Testing::ReadWholeFile;
using Testing::U16;
using Testing::U32;
using Testing::WriteWholeFile;
using Testing::Hex;

namespace {

// A saved dataset of 3 cases and one numeric and one dynamic-string variable.
std::string MakeDataset(const Testing::TScratchFolder& Folder, const std::string& Leaf)
{
    // The dataset is closed when this function returns, so callers may read, change or reopen the
    // file by name.
    const std::string name = Folder / Leaf;
    TDataset dataset(name, 1);
    // The cases come first, so the three values set below have rows to go to.
    dataset.AddCases(3, false);
    std::vector<TNewVarInfo> list = {TNewVarInfo("Num", TNewVarInfo::REAL),
                                     TNewVarInfo("Str", TNewVarInfo::DYNAMICSTRING)};
    dataset.AddVariables(list, true);
    dataset.GetNumericVariable(0).SetValues({1, 2, 3});
    // Only case 1 gets a string; cases 0 and 2 keep what AddVariables gave them.
    dataset.GetDynamicStringVariable(1).SetValue(1, "one");
    EXPECT_TRUE(dataset.Save());
    return name;
}

template <typename E>
std::string OpenError(const std::string& Name, bool ReadOnly = true)
{
    return Testing::MessageOf<E>([&] { TDataset dataset(Name, ReadOnly); });
}

} // namespace

TEST(JovstatDatasetFile, NewFileHasItsPreambleHeaderAndTwoDescriptionBlocks)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "new.jovs";
    {
        // The inner block closes the dataset before the bytes are read, so the checks see the file
        // as it is left on disk.
        TDataset dataset(name, 1);
        EXPECT_EQ(dataset.GetImpl().GetStatus(), 0);
    }
    const std::string bytes = ReadWholeFile(name);
    // The last two bytes are a length, low byte first: 0x42 is 66. The open checks below refuse 0
    // and 49 in this place.
    EXPECT_EQ(Hex(bytes.substr(0, 10)), "4A 4F 56 53 A9 B5 22 01 42 00");
    // Three version numbers follow the preamble: the file's own, then the two reader versions that
    // the version table below varies. Offset 22 holds the type code, 0 for type 1, and offset 57
    // the status.
    EXPECT_EQ(U32(bytes, 10), 200702u);
    EXPECT_EQ(U32(bytes, 14), 200401u);
    EXPECT_EQ(U32(bytes, 18), 200401u);
    EXPECT_EQ(std::uint8_t(bytes[22]), 0);
    EXPECT_EQ(U16(bytes, 58), 130);
    EXPECT_EQ(std::uint8_t(bytes[57]), 0);
    // Document and study description blocks 1 and 2, then the directory naming both.
    EXPECT_EQ(U32(bytes, 41), 1u);
    EXPECT_EQ(U32(bytes, 45), 2u);
    const std::int64_t table = Testing::U48(bytes, 35);
    EXPECT_EQ(U32(bytes, static_cast<std::size_t>(table)), 2u);
    // Two entries of 15 bytes after the 4-byte count end exactly at the end of the file, so the
    // directory is the last thing written.
    EXPECT_EQ(table + 4 + 30, static_cast<std::int64_t>(bytes.size()));
    TDataset again(name, true);
    const Utils::TDate today = Utils::TDate::Today();
    std::ostringstream expected;
    // The comparison covers the whole text, so the attribute order y, m, d counts, and numbers are
    // written without leading zeros: March is "3".
    expected << "<StudyDesc><Citation><ProdStmt><ProdDate y=\"" << today.GetYear() << "\" m=\"" << today.GetMonth()
             << "\" d=\"" << today.GetDay() << "\"/></ProdStmt></Citation></StudyDesc>";
    std::ostringstream written;
    again.GetStudyDescription().GetImpl().GetElement()->Write(written, std::string(), true, false);
    EXPECT_EQ(written.str(), expected.str());
}

TEST(JovstatDatasetFile, OpenChecksComeInTheirOrder)
{
    Testing::TScratchFolder folder;
    const std::string good = MakeDataset(folder, "good.jovs");
    const std::string bytes = ReadWholeFile(good);
    // Writes a copy of the good file with one change and returns its path. A leaf used again, like
    // "status" or "version", overwrites the previous copy.
    const auto variant = [&](const std::string& Leaf, const std::function<void(std::string&)>& Change) {
        std::string changed = bytes;
        Change(changed);
        WriteWholeFile(folder / Leaf, changed);
        return folder / Leaf;
    };
    const auto quoted = [](const std::string& Name) { return "\"" + Name + "\""; };

    EXPECT_EQ(OpenError<EDatasetError>(folder / "none.jovs"), "The file " + quoted(folder / "none.jovs") + " does not exists.");
    // A folder or a pipe is no dataset, not one held by another program.
    ::mkfifo((folder / "pipe.jovs").c_str(), 0644);
    // Joining an empty leaf gives the folder itself. Opening a pipe for reading normally waits for
    // a writer, so the kind of file has to be found out without such a wait, or this test would
    // hang.
    for (const std::string& name : {folder / "", folder / "pipe.jovs"})
        EXPECT_EQ(OpenError<EDatasetError>(name), "The file " + quoted(name) + " is not a Jovstat dataset.");
    // One byte less than the preamble.
    const std::string shortFile = variant("short", [](std::string& B) { B.resize(9); });
    EXPECT_EQ(OpenError<EDatasetError>(shortFile), "The file " + quoted(shortFile) + " is not a Jovstat dataset.");
    for (const auto& [leaf, offset, value] : {std::tuple<const char*, std::size_t, char>{"magic", 0, 'X'},
                                              {"signature", 5, 0}, {"length0", 8, 0}, {"length49", 8, 49}}) {
        // The init-captures are needed because C++17 does not let a lambda capture structured
        // bindings by name.
        const std::string name = variant(leaf, [&, o = offset, v = value](std::string& B) {
            B[o] = v;
            // Offset 8 is the low byte of the length. Clearing the high byte as well makes the
            // length exactly 0 or 49.
            if (o == 8)
                B[9] = 0;
        });
        EXPECT_EQ(OpenError<EDatasetError>(name), "The file " + quoted(name) + " is not a Jovstat dataset.") << leaf;
    }
    // A length of 0xFFFF claims 65535 bytes in a file of 200, so it has to be checked against the
    // file's size.
    const std::string pastEnd = variant("pastend", [](std::string& B) {
        B[8] = char(0xFF);
        B[9] = char(0xFF);
        B.resize(200);
    });
    EXPECT_EQ(OpenError<EDatasetError>(pastEnd), "The file " + quoted(pastEnd) + " is not a Jovstat dataset.");
    // The status is tested before the version.
    const std::string corrupt = variant("corrupt", [](std::string& B) {
        // Both the status and the version would be refused here, so the message shows which test
        // comes first.
        B[57] = 2;
        Testing::PutU32(B, 10, 200202);
    });
    EXPECT_EQ(OpenError<EDatasetError>(corrupt), "The dataset " + quoted(corrupt) + " is corrupt.");
    // The highest status the model sets in these tests is 5. 6 is the first value beyond it, and
    // 255 checks that the byte is not taken as a negative number.
    for (char status : {char(6), char(255)}) {
        const std::string name = variant("status", [status](std::string& B) { B[57] = status; });
        EXPECT_EQ(OpenError<EDatasetError>(name), "The dataset " + quoted(name) + " is corrupt.");
    }
    // In Error, % stands for the quoted file name, and an empty text means the file opens. The
    // oldest version accepted is 200203, and a reader version may go up to 200702. Type code 4 is
    // judged by Reader4 instead of Reader: with Reader at 200703 it still passes the version test
    // and is then refused for its type. Code 4 is reported as type 5, code 7 as type 0.
    const struct {
        std::uint32_t Version, Reader, Reader4;
        char TypeCode;
        std::string Error;
    } versions[] = {
        {200202, 200401, 200401, 0, "Incompatible version of dataset %. Version=200202."},
        {200203, 200401, 200401, 0, ""},
        {200702, 200702, 200401, 0, ""},
        {200702, 200703, 200401, 0, "Incompatible version of dataset %. Version=200702."},
        {200702, 200401, 200703, 4, "Incompatible version of dataset %. Version=200702."},
        {200702, 200703, 200401, 4, "The dataset % is of an unknown type(5) and cannot be used."},
        {200702, 200401, 200401, 7, "The dataset % is of an unknown type(0) and cannot be used."},
        {200702, 200401, 200401, 3, ""},
    };
    for (const auto& v : versions) {
        const std::string name = variant("version", [&v](std::string& B) {
            Testing::PutU32(B, 10, v.Version);
            Testing::PutU32(B, 14, v.Reader);
            Testing::PutU32(B, 18, v.Reader4);
            B[22] = v.TypeCode;
        });
        std::string expected = v.Error;
        // An accepted row has no % to replace, and find would then return npos, which replace
        // rejects with an exception.
        if (!expected.empty())
            expected.replace(expected.find('%'), 1, quoted(name));
        EXPECT_EQ(OpenError<EDatasetError>(name), expected.empty() ? "<none>" : expected) << v.Version;
    }
}

TEST(JovstatDatasetFile, ReadOnlyAttributeAndSecondWriterAreRefused)
{
    Testing::TScratchFolder folder;
    const std::string name = MakeDataset(folder, "ro.jovs");
    {
        // The writer must stay open during the second attempt; the end of the block releases the
        // file for the steps below.
        TDataset writer(name, false);
        EXPECT_EQ(OpenError<EDatasetError>(name, false), "The file \"" + name + "\" is open in another program.");
    }
    ::chmod(name.c_str(), 0444);
    const std::string before = ReadWholeFile(name);
    {
        // Writing is asked for, but the file's permissions do not allow it. The open succeeds all
        // the same and the dataset becomes read-only, so the refusal comes with the first change.
        TDataset dataset(name, false);
        EXPECT_TRUE(dataset.IsReadOnly());
        EXPECT_EQ(Testing::MessageOf<EDatasetError>([&] { dataset.Save(); }), "Cannot modify a read-only dataset.");
        EXPECT_EQ(Testing::MessageOf<EDatasetError>([&] { dataset.AddCases(1, false); }),
                  "Cannot modify a read-only dataset.");
        // A variable's setter reports the same message under EVariableError, so a handler for the
        // dataset's class is not enough to rely on here.
        EXPECT_EQ(Testing::MessageOf<EVariableError>([&] { dataset.GetNumericVariable(0).SetValue(0, 1); }),
                  "Cannot modify a read-only dataset.");
    }
    // Read after the dataset is gone, so this also shows that closing a read-only dataset writes
    // nothing.
    EXPECT_EQ(ReadWholeFile(name), before);
}

// Each open and lock of the file, the check's and the file's own, failing as the system can: the
// message gives the system's reason, and names another program only where one holds the file.
TEST(JovstatDatasetFile, AFailingOpenOrLockIsRefusedWithTheSystemsReason)
{
    Testing::TScratchFolder folder;
    const std::string name = MakeDataset(folder, "data.jovs");
    const std::string quotedName = "\"" + name + "\"";
    // For both modes and both system calls, the call numbered failing is made to fail, starting
    // with the first. The number grows until the open makes fewer calls than that, so the
    // innermost loop has no limit of its own.
    for (const bool readOnly : {true, false})
        for (const char* call : {"open", "flock"})
            for (int failing = 1;; ++failing) {
                int calls = 0;
                for (const int error : {EIO, EACCES, EPERM, ENOMEM, EWOULDBLOCK}) {
                    // EWOULDBLOCK is how flock reports a lock held by someone else; it has no such
                    // meaning for open.
                    if (error == EWOULDBLOCK && std::string(call) == "open")
                        continue;
                    SCOPED_TRACE(std::string(call) + " " + std::to_string(failing) + " failing with " +
                                 std::strerror(error) + (readOnly ? ", read-only" : ", writable"));
                    std::string message;
                    if (std::string(call) == "open") {
                        // The failure lasts as long as this object, so the count has to be taken
                        // before the block ends.
                        const Testing::Seams::TFailOpen fail("data.jovs", failing, error);
                        message = OpenError<EDatasetError>(name, readOnly);
                        calls = fail.Calls();
                    } else {
                        // These are globals. The counter starts from zero for each attempt, and
                        // the failure is switched off afterwards, or later opens would meet it
                        // too.
                        Testing::FlockCalls = 0;
                        Testing::FailingFlock = failing;
                        Testing::FlockError = error;
                        message = OpenError<EDatasetError>(name, readOnly);
                        calls = Testing::FlockCalls;
                        Testing::FailingFlock = 0;
                        Testing::FlockError = 0;
                    }
                    // The open ended before reaching the call that was to fail, so nothing went
                    // wrong and it must have succeeded.
                    if (failing > calls) {
                        EXPECT_EQ(message, "<none>");
                        continue;
                    }
                    // Call 1 belongs to the check before opening, call 2 to the file object
                    // itself. A lock refused in the check is reported as held by another program.
                    if (error == EWOULDBLOCK && failing == 1)
                        EXPECT_EQ(message, "The file " + quotedName + " is open in another program.");
                    else if (error == EWOULDBLOCK)
                        // Held for that moment alone: the check after finds it free, the file's
                        // own words remain.
                        EXPECT_NE(message.find("used by another process"), std::string::npos) << message;
                    else if (failing == 1)
                        EXPECT_EQ(message, "The file " + quotedName + " cannot be read: " + std::strerror(error) + ".");
                    else {
                        // A failure in the file's own call comes with that layer's wording, so
                        // only the beginning and the system's reason are compared.
                        EXPECT_EQ(message.rfind("The file " + quotedName + " cannot be read: ", 0), 0u) << message;
                        EXPECT_NE(message.find(std::strerror(error)), std::string::npos) << message;
                    }
                }
                if (failing > calls) {
                    // The check's call and the file's own, each failed in turn.
                    EXPECT_EQ(failing, 3) << call;
                    break;
                }
            }
    // A plain writable open still works, so none of the failed attempts left a lock or a pending
    // failure behind.
    EXPECT_NO_THROW(TDataset(name, false));
}

TEST(JovstatDatasetFile, CreateRefusesTakenNamesAndUnknownTypesLeavingNoFile)
{
    Testing::TScratchFolder folder;
    const std::string taken = folder / "taken";
    WriteWholeFile(taken, "keep me");
    // The existing file is not a dataset at all; the name being taken is enough to refuse, and its
    // content must survive.
    EXPECT_EQ(Testing::MessageOf<EDatasetError>([&] { TDataset dataset(taken, 1); }),
              "The file \"" + taken + "\" already exist.");
    EXPECT_EQ(ReadWholeFile(taken), "keep me");
    const std::string type2 = folder / "type2";
    EXPECT_EQ(Testing::MessageOf<EDatasetError>([&] { TDataset dataset(type2, 2); }),
              "The dataset \"" + type2 + "\" is of an unknown type(2) and cannot be used.");
    // An unknown type must leave no file behind, or a second attempt under this name would be
    // refused as already existing.
    EXPECT_FALSE(std::filesystem::exists(type2));
    TDataset type4(folder / "type4", 4);
    // Type 4 can be created as well as type 1. On disk it has the code 3.
    EXPECT_EQ(type4.GetType(), 4);
}

// A dataset made in a file it is given writes through that file alone: its name, taken away
// meanwhile, is never made again, and what the file ends up holding opens as a dataset. A file
// that holds anything is refused and left as it is.
TEST(JovstatDatasetFile, CreateInAGivenFileNeverOpensItsName)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "given";
    const std::string moved = folder / "moved";
    // An empty file is the one state in which a given file is accepted; the second half of the
    // test shows the refusal of a filled one.
    WriteWholeFile(name, "");
    {
        auto file = std::make_unique<FileUtils::TFile>(name, FileUtils::TFile::READWRITE, FileUtils::TFile::SHARE_NONE);
        // On POSIX systems an open file follows a rename, so writes through it end up under the
        // new name. Code that opened the old name again would create a second file, which the
        // check below would find.
        std::filesystem::rename(name, moved);
        // Ownership of the file passes to the dataset, and the local pointer is empty from here
        // on.
        TDataset dataset(std::move(file), 1);
        dataset.AddCases(2, false);
        std::vector<TNewVarInfo> list = {TNewVarInfo("Num", TNewVarInfo::REAL)};
        dataset.AddVariables(list, true);
        dataset.GetNumericVariable(0).SetValues({4, 5});
        EXPECT_TRUE(dataset.Save());
    }
    EXPECT_FALSE(std::filesystem::exists(name));
    {
        // Reopened only after the first dataset has been destroyed, because the file was opened
        // with SHARE_NONE.
        TDataset reopened(moved, true);
        EXPECT_EQ(reopened.GetCaseCount(), 2);
    }
    // The name is free again after the rename, so this makes a new file, this time with content.
    WriteWholeFile(name, "keep me");
    auto file = std::make_unique<FileUtils::TFile>(name, FileUtils::TFile::READWRITE, FileUtils::TFile::SHARE_NONE);
    EXPECT_EQ(Testing::MessageOf<EDatasetError>([&] { TDataset dataset(std::move(file), 1); }),
              "The file \"" + name + "\" already exist.");
    EXPECT_EQ(ReadWholeFile(name), "keep me");
}

TEST(JovstatDatasetFile, StatusFollowsEveryRule)
{
    Testing::TScratchFolder folder;
    TDataset dataset(folder / "status.jovs", 1);
    JovstatImpl::TDatasetImpl& impl = dataset.GetImpl();
    // Reads the file afresh at each call, so it shows what has reached the disk while the dataset
    // is still open. Offset 57 is the status byte.
    const auto onDisk = [&] { return std::uint8_t(ReadWholeFile(folder / "status.jovs")[57]); };
    EXPECT_EQ(impl.GetStatus(), 0);
    // Nothing changed: Save writes 0 and touches no block.
    const std::string before = ReadWholeFile(folder / "status.jovs");
    EXPECT_TRUE(dataset.Save());
    EXPECT_EQ(ReadWholeFile(folder / "status.jovs"), before);

    // Added cases alone give status 1. The variables that follow raise it to 4, the same value a
    // change of the notes gives further down.
    ASSERT_TRUE(dataset.AddCases(2, false));
    EXPECT_EQ(impl.GetStatus(), 1);
    // New variables get their statistics options set: a metadata change.
    dataset.AddVariables({TNewVarInfo("N", TNewVarInfo::REAL)}, true);
    EXPECT_EQ(impl.GetStatus(), 4);
    ASSERT_TRUE(dataset.Save());
    EXPECT_EQ(impl.GetStatus(), 0);
    // Changing a value in saved data gives 3, and the mark is on disk before any save. A program
    // that stops here leaves a file showing that its data was being changed.
    dataset.GetNumericVariable(0).SetValue(0, 5);
    EXPECT_EQ(impl.GetStatus(), 3);
    EXPECT_EQ(onDisk(), 3);
    // Clearing the flag now would hide unsaved data, so the call is refused until a save has
    // brought the status back to 0.
    EXPECT_EQ(Testing::MessageOf<EDatasetError>([&] { impl.ClearModified(); }),
              "Cannot call ClearModified before unsaved data has been saved.");
    // A metadata change on top of changed data turns 3 into 5; without the data change it would
    // give 4.
    dataset.GetNumericVariable(0).SetLabel("label");
    EXPECT_EQ(impl.GetStatus(), 5);
    EXPECT_THROW(impl.ClearModified(), EDatasetError);
    EXPECT_TRUE(dataset.Save());
    EXPECT_EQ(impl.GetStatus(), 0);
    EXPECT_EQ(onDisk(), 0);
    // The modified flag stays until ClearModified: the next save writes again.
    EXPECT_TRUE(impl.IsModified());
    TLinkedText notes;
    notes.SetText("x");
    // Starts from status 0 after the save, so 4 comes from the notes alone.
    dataset.GetFileDescription().SetNotes(notes);
    EXPECT_EQ(impl.GetStatus(), 4);
    EXPECT_THROW(impl.ClearModified(), EDatasetError);
    EXPECT_TRUE(dataset.Save());
    // After a successful save the call is accepted, and only this step lowers the flag; the save
    // itself leaves it raised.
    impl.ClearModified();
    EXPECT_FALSE(impl.IsModified());
}

TEST(JovstatDatasetFile, SaveOutOfSpaceInPrepareMovesNothing)
{
    Testing::TScratchFolder folder;
    const std::string name = MakeDataset(folder, "full.jovs");
    const std::int64_t size = static_cast<std::int64_t>(std::filesystem::file_size(name));
    // The limit leaves room for 100 more bytes, far too few for a label of 100000 characters. The
    // lambda reports by its return value: an empty text means success, anything else names what
    // went wrong.
    Testing::RunWithFileSizeLimit(size + 100, [&]() -> std::string {
        TDataset dataset(name, false);
        const std::string before = ReadWholeFile(name);
        dataset.GetNumericVariable(0).SetLabel(std::string(100000, 'L'));
        // Taken after the label is set, so it is the status of the unsaved change, which a failed
        // save has to keep so that saving can be tried again.
        const std::int32_t status = dataset.GetImpl().GetStatus();
        if (dataset.Save())
            return "Save succeeded";
        if (dataset.GetImpl().GetStatus() != status)
            return "status moved";
        std::string after = ReadWholeFile(name);
        // The status byte may change as soon as the label is set, before the save. Copying it over
        // leaves the comparison to the rest of the file, which must be identical.
        after[57] = before[57];
        if (after != before)
            return "the file changed";
        return "";
    });
}

TEST(JovstatDatasetFile, SaveFailingAfterThePrepareIsReportedAndLeavesTheFileCorrupt)
{
    Testing::TScratchFolder folder;
    const std::string name = MakeDataset(folder, "commit.jovs");
    {
        TDataset dataset(name, false);
        dataset.GetNumericVariable(0).SetLabel(std::string(5000, 'L'));
        // The limit covers the Save alone and is lifted with -1 before anything is checked.
        // Otherwise the save in the destructor would run into it as well.
        FileUtilsImpl::SetWriteLimit(200);
        const bool saved = dataset.Save();
        FileUtilsImpl::SetWriteLimit(-1);
        EXPECT_FALSE(saved);
        // Status 2 is one of the values the open checks refuse, and it stands both in the object
        // and in the file.
        EXPECT_EQ(dataset.GetImpl().GetStatus(), 2);
        // A file left this way is refused as corrupt by the next open.
        EXPECT_EQ(ReadWholeFile(name)[57], 2);
    }
    // With room again the destructor's save completes the file.
    TDataset reopened(name, true);
    // The full label comes back, so the second save wrote all of the pending change and not just
    // what the first had left over.
    EXPECT_EQ(reopened.GetNumericVariable(0).GetLabel(), std::string(5000, 'L'));
}
