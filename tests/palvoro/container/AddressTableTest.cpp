/*
 * Checks the table that maps block identifiers to positions and sizes in a study file, by laying
 * out small files byte by byte and comparing what is on disk after each update. Changes run
 * between BeginUpdate() and EndUpdate() or CancelUpdate(), and several tests then reopen the file
 * to see what a later session reads. Block 0 stands for the table itself, which lies behind the
 * other blocks and therefore moves and resizes with them. The write limit and the system call
 * count are global, so tests set or reset them just around the step they measure.
 */
#include "palvoro/container/impl/AddressTable.h"

#include <gtest/gtest.h>

#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "fileutils/impl/SystemFile.h"
#include "palvoro/container/Exceptions.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/fileutils/ByteFiles.h"

using FileUtils::TDataBuffer;
using FileUtils::TFile;
using PalvoroImpl::TAddressTable;
using Testing::InternalErrorReport;

namespace {

using TBytes = std::vector<unsigned char>;

// Bytes in front of the first block: the first header and the second one.
constexpr std::int64_t Headers = 43;

// One entry takes 15 bytes in the file: 4 for the identifier, 6 for the position, 4 for the size
// and 1 for the mark.
struct TEntry {
    std::uint32_t ID;
    std::int64_t Position;
    std::uint32_t Size;
    unsigned char Mark = 0;
};

// Appends the lowest Width bytes of the value, least significant first: 53 in 6 bytes gives 35 00
// 00 00 00 00 in hexadecimal. Width may be at most 8, the size of the value.
void Put(TBytes& Bytes, std::uint64_t Value, int Width)
{
    for (int k = 0; k < Width; ++k)
        Bytes.push_back(static_cast<unsigned char>(Value >> (8 * k)));
}

// The count comes first, then the entries in the order given, unsorted and unchecked, so damaged
// tables can be made too. Three entries give 4 + 3 * 15 = 49 bytes.
TBytes TableBytes(const std::vector<TEntry>& Entries)
{
    TBytes bytes;
    Put(bytes, Entries.size(), 4);
    for (const TEntry& entry : Entries) {
        Put(bytes, entry.ID, 4);
        Put(bytes, static_cast<std::uint64_t>(entry.Position), 6);
        Put(bytes, entry.Size, 4);
        bytes.push_back(entry.Mark);
    }
    return bytes;
}

// A study-like file: the headers, blocks of the given sizes one after the other (identifiers
// from 1, contents a pattern), then the table. Returns the position of the table.
struct TStudyFile {
    // Declared before Name, which is built from it, and before File: members are destroyed in
    // reverse order, so the file is closed before the folder object goes.
    Testing::TScratchFolder Folder;
    std::string Name = Folder / "study.bin";
    std::vector<TEntry> Entries;
    std::int64_t TablePosition = 0;
    // The image as the test laid it out. It does not follow later updates, so it serves as the
    // reference for what the file held before.
    TBytes Contents;
    std::unique_ptr<TFile> File;

    // Sizes of 10, 5 and 7 put the blocks at 43, 53 and 58 and the table at 65, which makes a file
    // of 114 bytes. Many tests below use this layout. Blocks beyond the end of Marks get the mark
    // 0.
    explicit TStudyFile(const std::vector<std::uint32_t>& Sizes, const std::vector<unsigned char>& Marks = {})
    {
        for (std::int64_t k = 0; k < Headers; ++k)
            Contents.push_back(static_cast<unsigned char>(k));
        for (std::size_t k = 0; k < Sizes.size(); ++k) {
            Entries.push_back({std::uint32_t(k + 1), static_cast<std::int64_t>(Contents.size()), Sizes[k],
                               k < Marks.size() ? Marks[k] : static_cast<unsigned char>(0)});
            // The pattern depends on the block as well as the offset: the first block starts 0, 7,
            // 14 and the second 31, 38, 45. Bytes moved from the wrong block therefore show up.
            for (std::uint32_t b = 0; b < Sizes[k]; ++b)
                Contents.push_back(static_cast<unsigned char>((k * 31 + b * 7) % 251));
        }
        TablePosition = static_cast<std::int64_t>(Contents.size());
        const TBytes table = TableBytes(Entries);
        Contents.insert(Contents.end(), table.begin(), table.end());
        Write();
    }
    // The handle is closed first because it was opened without sharing and would stand in the way
    // of rewriting the file.
    void Write()
    {
        File.reset();
        Testing::WriteBytes(Name, Contents);
        Open();
    }
    // Stands for a new session. The old handle must go first: otherwise the new one would be
    // opened while the old still held the file unshared.
    void Open()
    {
        File.reset();
        File = std::make_unique<TFile>(Name, TFile::READWRITE, TFile::SHARE_NONE);
    }
    TBytes Bytes(std::int64_t Position, std::int64_t Size)
    {
        TBytes bytes(static_cast<std::size_t>(Size));
        File->Read(Position, bytes.data(), Size);
        return bytes;
    }
    // Looks up the block through the table and reads its bytes from disk, so it checks position,
    // size and content together.
    TBytes Block(const TAddressTable& Table, std::int32_t ID)
    {
        const FileUtils::TBlockInfo info = Table.GetBlock(ID);
        return Bytes(info.GetPositionInFile(), info.GetSizeInFile());
    }
    // Takes the block from the image, not the file. The identifier is used as an index, so this
    // works only while Entries are numbered 1, 2, 3 in order. A size of 0 means the whole block.
    TBytes Original(std::uint32_t ID, std::uint32_t Size = 0) const
    {
        const TEntry& entry = Entries[ID - 1];
        const auto begin = Contents.begin() + entry.Position;
        return TBytes(begin, begin + (Size ? Size : entry.Size));
    }
};

// Tells three outcomes apart: the message of an EInvalidFile, "no error", or an internal error
// with its report. A damaged file reported as a program error thus fails the comparison instead of
// passing unnoticed.
std::string InvalidFileMessage(const std::function<void()>& Action)
{
    std::string message = "no error";
    const std::string report = InternalErrorReport([&] {
        try {
            Action();
        } catch (const Palvoro::EInvalidFile& error) {
            message = error.what();
        }
    });
    return report.empty() ? message : "internal error: " + report;
}

// The destructor sets the limit back to -1 however the scope is left, so a limit cannot reach into
// the next test.
struct TWriteLimit {
    explicit TWriteLimit(std::int64_t Bytes) { FileUtilsImpl::SetWriteLimit(Bytes); }
    ~TWriteLimit() { FileUtilsImpl::SetWriteLimit(-1); }
};

} // namespace

TEST(AddressTableTest, ReadsTheTableAndWritesItBack)
{
    TStudyFile study({10, 5, 7}, {0, 2, 0});
    TAddressTable table(*study.File, study.TablePosition);
    EXPECT_EQ(study.TablePosition, table.GetBlock(0).GetPosition());
    EXPECT_EQ(4 + 15 * 3, table.GetBlock(0).GetSize());
    // 43 bytes of headers and the 10 bytes of block 1 come before it.
    EXPECT_EQ(53, table.GetBlock(2).GetPosition());
    EXPECT_EQ(5, table.GetBlock(2).GetSize());
    EXPECT_FALSE(table.IsUpdating());

    table.BeginUpdate();
    EXPECT_TRUE(table.IsUpdating());
    // An update without changes still writes the table, as the altered mark below shows.
    table.EndUpdate();
    std::vector<TEntry> expected = study.Entries;
    expected[1].Mark = 1;
    EXPECT_EQ(TableBytes(expected), study.Bytes(study.TablePosition, 4 + 15 * 3)) << "a mark is written as 1";
    EXPECT_EQ(static_cast<std::int64_t>(study.Contents.size()), study.File->GetSize());
}

TEST(AddressTableTest, AnEmptyTableIsItsCount)
{
    TStudyFile study({});
    TAddressTable table(*study.File, study.TablePosition);
    EXPECT_EQ(4, table.GetBlock(0).GetSize());
    table.BeginUpdate();
    // The limit equals the length of the count, so writing even one byte more would fail.
    TWriteLimit onlyTheCount(4);
    EXPECT_NO_THROW(table.EndUpdate());
    EXPECT_EQ(TBytes(4, 0), study.Bytes(Headers, 4));
}

TEST(AddressTableTest, BlockZeroFollowsTheNumberOfBlocks)
{
    TStudyFile study({10, 5, 7}, {1, 0, 0});
    const std::int64_t end = study.TablePosition;
    {
        TAddressTable table(*study.File, end);
        table.BeginUpdate();
        // The new block takes the table's place at 65 and pushes the table to 85. With four
        // entries the table is 64 bytes long, and the file ends at 149.
        EXPECT_EQ(4, table.InsertDataBlock(0, 20));
        EXPECT_EQ(end, table.GetBlock(4).GetPositionInFile()) << "directly in front of the table";
        EXPECT_EQ(end + 20, table.GetBlock(0).GetPositionInFile());
        EXPECT_EQ(4 + 15 * 4, table.GetBlock(0).GetSizeInFile());
        table.EndUpdate();

        std::vector<TEntry> expected = study.Entries;
        expected.push_back({4, end, 20});
        EXPECT_EQ(TableBytes(expected), study.Bytes(end + 20, 4 + 15 * 4));
        EXPECT_EQ(end + 20 + 4 + 15 * 4, study.File->GetSize());

        table.BeginUpdate();
        table.EraseDataBlock(2);
        EXPECT_EQ(4 + 15 * 3, table.GetBlock(0).GetSizeInFile());
        ASSERT_TRUE(table.ChangeBlockSize(3, 9));
        EXPECT_EQ(4 + 15 * 3, table.GetBlock(0).GetSizeInFile()) << "a new size changes no entry count";
        table.EndUpdate();
    }
    // A later session finds the table where block 0 now lies.
    study.Open();
    // Erasing block 2 frees 5 bytes and block 3 grows by 2. Block 3 now lies at 53 and block 4 at
    // 62, which puts the table at 65 + 20 - 5 + 2 = 82.
    TAddressTable table(*study.File, end + 20 - 5 + 2);
    EXPECT_EQ(study.Original(1), study.Block(table, 1));
    const TBytes grown = study.Block(table, 3);
    // Only the 7 old bytes are compared; growing promises nothing here about the 2 added ones.
    EXPECT_EQ(study.Original(3), TBytes(grown.begin(), grown.begin() + 7));
    EXPECT_EQ(9, table.GetBlock(3).GetSize());
    EXPECT_EQ(end - 5 + 2, table.GetBlock(4).GetPosition());
    EXPECT_EQ(4 + 15 * 3, table.GetBlock(0).GetSize());

    table.BeginUpdate();
    std::vector<std::int32_t> ids;
    ASSERT_TRUE(table.InsertDataBlocks(0, {3, 4}, ids));
    // New identifiers go on from the highest in use, 4. The gap left by block 2 is not filled.
    EXPECT_EQ((std::vector<std::int32_t>{5, 6}), ids);
    EXPECT_EQ(4 + 15 * 5, table.GetBlock(0).GetSizeInFile());
    // Block 5 was inserted in this same update and can be erased before it has ever been stored.
    // Blocks 3, 4 and 6 remain.
    table.EraseDataBlocks({5, 1});
    EXPECT_EQ(4 + 15 * 3, table.GetBlock(0).GetSizeInFile());
    ASSERT_TRUE(table.ChangeBlockSizes({3, 4}, {2, 2}));
    table.EndUpdate();
    EXPECT_EQ(2, table.GetBlock(3).GetSize());
    // Block 6 got the second of the two inserted sizes and is untouched by the erasures and the
    // shrinking around it.
    EXPECT_EQ(4, table.GetBlock(6).GetSize());
}

TEST(AddressTableTest, MarksStayWithTheirBlocksOnly)
{
    TStudyFile study({10, 5}, {0, 1});
    TAddressTable table(*study.File, study.TablePosition);

    // A cancelled erasure brings the block back with its mark.
    table.BeginUpdate();
    table.EraseDataBlock(2);
    table.CancelUpdate();
    // Cancelling writes nothing, so an empty update follows to bring the table in memory, mark
    // included, to the file.
    table.BeginUpdate();
    table.EndUpdate();
    EXPECT_EQ(TableBytes(study.Entries), study.Bytes(study.TablePosition, 4 + 15 * 2));

    // Erased, its identifier comes again for a new block, which carries no mark.
    table.BeginUpdate();
    table.EraseDataBlock(2);
    table.EndUpdate();
    table.BeginUpdate();
    // With block 2 gone the highest identifier is 1, so 2 is given out again.
    EXPECT_EQ(2, table.InsertDataBlock(0, 6));
    table.EndUpdate();
    const std::int64_t position = table.GetBlock(0).GetPosition();
    EXPECT_EQ(TableBytes({study.Entries[0], {2, Headers + 10, 6, 0}}), study.Bytes(position, 4 + 15 * 2));
}

TEST(AddressTableTest, CancelUpdateLeavesTheTableInTheFile)
{
    TStudyFile study({10, 5, 7});
    TAddressTable table(*study.File, study.TablePosition);
    table.BeginUpdate();
    EXPECT_EQ(4, table.InsertDataBlock(0, 100));
    table.EraseDataBlock(1);
    ASSERT_TRUE(table.ChangeBlockSize(2, 50));
    table.CancelUpdate();
    EXPECT_FALSE(table.IsUpdating());
    // Compares the file from the headers to the end of the table, so a cancelled insertion,
    // erasure or resize must leave no trace on disk.
    EXPECT_EQ(study.Contents, study.Bytes(0, static_cast<std::int64_t>(study.Contents.size())));
    EXPECT_EQ(static_cast<std::int64_t>(study.Contents.size()), study.File->GetSize());
    EXPECT_EQ(5, table.GetBlock(2).GetSize());
    EXPECT_EQ(study.TablePosition, table.GetBlock(0).GetPosition());
}

TEST(AddressTableTest, LongTablesAreWrittenInChunksOf139810Entries)
{
    // 139810 entries of 15 bytes make 2097150 bytes, the most whole entries that fit into 2 MiB
    // (2097152 bytes).
    const std::uint32_t count = 139810;
    std::vector<unsigned char> marks(count, 0);
    for (std::size_t k = 0; k < count; k += 1000)
        marks[k] = 1;
    TStudyFile study(std::vector<std::uint32_t>(count, 1), marks);
    TAddressTable table(*study.File, study.TablePosition);

    table.BeginUpdate();
    // Reset directly before EndUpdate(), so calls made while reading the table do not count.
    FileUtilsImpl::ResetSystemCallCount();
    table.EndUpdate();
    EXPECT_EQ(2, FileUtilsImpl::GetSystemCallCount()) << "the count and one chunk of 2097150 bytes";
    EXPECT_EQ(study.Contents, study.Bytes(0, static_cast<std::int64_t>(study.Contents.size())));

    table.BeginUpdate();
    // One entry more than a chunk holds, which forces a second chunk with a single entry.
    EXPECT_EQ(std::int32_t(count + 1), table.InsertDataBlock(0, 1));
    FileUtilsImpl::ResetSystemCallCount();
    table.EndUpdate();
    EXPECT_EQ(3, FileUtilsImpl::GetSystemCallCount()) << "the count, a chunk of 139810 entries and one of 1";

    std::vector<TEntry> expected = study.Entries;
    expected.push_back({count + 1, study.TablePosition, 1});
    // The inserted block is one byte long, so the table starts one byte later than before.
    const TBytes written = study.Bytes(study.TablePosition + 1, 4 + 15 * (count + 1));
    // Compared as a plain condition, because EXPECT_EQ would print two vectors of about 2 MB on
    // failure.
    EXPECT_TRUE(TableBytes(expected) == written);
    EXPECT_EQ(study.TablePosition + 1 + 4 + 15 * (count + 1), study.File->GetSize());

    study.Open();
    TAddressTable again(*study.File, study.TablePosition + 1);
    EXPECT_EQ(study.TablePosition, again.GetBlock(count + 1).GetPosition());
}

// A table this program wrote is looked up a page of entries at a time until it changes: every
// lookup, hit or miss, in any order, answers as the whole table does after the first update.
TEST(AddressTableTest, LookupsAnswerAlikeBeforeAndAfterTheFirstUpdate)
{
    const std::uint32_t count = 10000;
    std::vector<std::uint32_t> sizes;
    std::vector<unsigned char> marks;
    for (std::uint32_t k = 0; k < count; ++k) {
        sizes.push_back(k % 3 + 1);
        marks.push_back(k % 997 == 0 ? 1 : 0);
    }
    TStudyFile study(sizes, marks);
    // Odd identifiers only, so that lookups between two of them and past the last one miss.
    for (TEntry& entry : study.Entries)
        entry.ID = 2 * entry.ID - 1;
    // The identifiers were changed after the constructor had written the file, so the table is
    // built again. The number of entries is the same, so it fits exactly over the old one.
    const TBytes bytes = TableBytes(study.Entries);
    std::copy(bytes.begin(), bytes.end(), study.Contents.begin() + study.TablePosition);
    study.Write();
    TAddressTable table(*study.File, study.TablePosition);

    const auto check = [&](const char* When) {
        SCOPED_TRACE(When);
        // Block 0 is counted too, which makes 10001.
        EXPECT_EQ(std::int32_t(count + 1), table.GetBlockCount());
        // One hint is carried through all lookups, including misses and jumps, so the answers must
        // not depend on where it points.
        std::size_t hint = 0;
        ASSERT_NE(nullptr, table.FindBlock(0, hint));
        EXPECT_EQ(study.TablePosition, table.FindBlock(0, hint)->GetPosition());
        const auto look = [&](std::size_t k) {
            const TEntry& entry = study.Entries[k];
            const auto id = static_cast<std::int32_t>(entry.ID);
            const FileUtils::TBlockInfo* block = table.FindBlock(id, hint);
            ASSERT_NE(nullptr, block) << id;
            EXPECT_EQ(id, block->GetID());
            EXPECT_EQ(entry.Position, block->GetPositionInFile()) << id;
            EXPECT_EQ(entry.Size, block->GetSizeInFile()) << id;
            // The next identifier is even and therefore absent; for the last entry it lies past
            // the end of the table.
            EXPECT_EQ(nullptr, table.FindBlock(id + 1, hint)) << id + 1;
        };
        for (std::size_t k = 0; k < count; ++k)
            look(k);
        // 7919 shares no factor with 10000, so each entry is visited once in scattered order: k =
        // 1 gives 7919 and k = 2 gives 5838. That makes neighbouring lookups fall far apart in the
        // table.
        for (std::size_t k = count; k-- > 0;)
            look((k * 7919) % count);
        // The identifiers in use run from 1 to 19999, so 20001 and -1 lie outside at either end.
        EXPECT_FALSE(table.HasBlock(2 * count + 1));
        EXPECT_FALSE(table.HasBlock(-1));
        EXPECT_TRUE(table.HasBlock(2 * count - 1));
        // For an absent identifier GetBlock() throws, where FindBlock() returns null.
        EXPECT_THROW(table.GetBlock(2), FileUtils::EBlockManagerError);
    };
    check("read in pages");
    table.BeginUpdate();
    table.EndUpdate();
    EXPECT_EQ(study.Contents, study.Bytes(0, static_cast<std::int64_t>(study.Contents.size())))
        << "the marks are kept";
    check("read whole");
}

// Blocks whose order in the file is not that of their identifiers are found where they lie.
TEST(AddressTableTest, ATableOutOfFileOrderIsReadWhole)
{
    TStudyFile study({10, 5, 7});
    // Only the entries are swapped, not the contents: block 1 is now the 5 bytes at 53 and block 2
    // the 10 bytes at 43.
    std::swap(study.Entries[0].Position, study.Entries[1].Position);
    std::swap(study.Entries[0].Size, study.Entries[1].Size);
    const TBytes bytes = TableBytes(study.Entries);
    std::copy(bytes.begin(), bytes.end(), study.Contents.begin() + study.TablePosition);
    study.Write();
    TAddressTable table(*study.File, study.TablePosition);
    EXPECT_EQ(Headers + 10, table.GetBlock(1).GetPosition());
    EXPECT_EQ(5, table.GetBlock(1).GetSize());
    EXPECT_EQ(Headers, table.GetBlock(2).GetPosition());
    EXPECT_EQ(10, table.GetBlock(2).GetSize());
    for (std::uint32_t id : {1u, 2u, 3u})
        EXPECT_EQ(study.Original(id), study.Block(table, static_cast<std::int32_t>(id))) << id;
}

TEST(AddressTableTest, ADamagedTableIsAnInvalidFile)
{
    TStudyFile study({10, 5, 7});
    const std::int64_t table = study.TablePosition;
    const std::int64_t size = static_cast<std::int64_t>(study.Contents.size());
    const auto open = [&](std::int64_t Position) { TAddressTable(*study.File, Position); };

    // Only 3 bytes are left from there, too few for the 4 bytes of the count.
    EXPECT_EQ("The address table at position " + std::to_string(size - 3) + " lies outside the file.",
              InvalidFileMessage([&] { open(size - 3); }));
    EXPECT_EQ("The address table at position -1 lies outside the file.", InvalidFileMessage([&] { open(-1); }));

    struct TCase {
        std::int64_t Offset; // into the table
        std::vector<unsigned char> Bytes;
        std::string Message;
    };
    // Offset 4 is the first entry's identifier, 4 + 10 its size, 4 + 15 the second entry's
    // identifier and 4 + 15 + 4 its position. Block 1 fills 43 to 52, so position 50 for block 2
    // overlaps it, and position 65 places block 2 where the table starts. A size of 256 at 53
    // would reach 309 in a file of 114 bytes.
    const TCase cases[] = {
        {0, {0xFF, 0xFF, 0xFF, 0xFF}, "claims 4294967295 entries, more than the file holds."},
        {0, {4, 0, 0, 0}, "claims 4 entries, more than the file holds."},
        {0, {0x78, 0x56, 0x34, 0x12}, "claims 305419896 entries, more than the file holds."},
        {4, {0, 0, 0, 0}, "The address table holds the invalid block identifier 0."},
        {4, {0, 0, 0, 0x80}, "The address table holds the invalid block identifier 2147483648."},
        {4 + 10, {0, 0, 0, 0}, "The address table gives block 1 the size 0."},
        {4 + 15, {1, 0, 0, 0}, "The address table is damaged: Duplicating entries, ID=1."},
        {4 + 15, {9, 0, 0, 0}, "The address table is damaged: BlockInfoTable has not been sorted."},
        {4 + 15 + 10, {0, 1, 0, 0}, "The address table is damaged: Position(53) or Size(256) is out of bounds."},
        {4 + 15 + 4, {static_cast<unsigned char>(table), 0, 0, 0, 0, 0},
         "The address table is damaged: Block 0 was not the last block in the file. Violating block ID=2."},
        {4 + 15 + 4, {50, 0, 0, 0, 0, 0}, "The address table is damaged: The blocks with ID=1 and ID=2 overlap."},
    };
    for (const TCase& c : cases) {
        TBytes damaged = study.Contents;
        std::copy(c.Bytes.begin(), c.Bytes.end(), damaged.begin() + table + c.Offset);
        // Write() stores Contents, so the damaged image is swapped in for the call and out again
        // afterwards. Each case thus starts from the good image and has one fault.
        std::swap(study.Contents, damaged);
        study.Write();
        std::swap(study.Contents, damaged);
        const std::string message = InvalidFileMessage([&] { open(table); });
        // Searched for rather than compared, since some of the expected texts are only the end of
        // the message.
        EXPECT_NE(std::string::npos, message.find(c.Message)) << message;
    }
}

TEST(AddressTableTest, ChangesOutsideAnUpdateAreInternalErrors)
{
    TStudyFile study({10, 5});
    TAddressTable table(*study.File, study.TablePosition);
    std::vector<std::int32_t> ids;
    struct TCase {
        const char* Function;
        const char* Message;
        std::function<void()> Action;
    };
    const TCase cases[] = {
        {"InsertDataBlock", "allocating a data block.", [&] { table.InsertDataBlock(0, 5); }},
        {"InsertDataBlocks", "allocating a data block.", [&] { table.InsertDataBlocks(0, {5}, ids); }},
        {"EraseDataBlock", "erasing a data block.", [&] { table.EraseDataBlock(1); }},
        {"EraseDataBlocks", "erasing data blocks.", [&] { table.EraseDataBlocks({1}); }},
        {"ChangeBlockSize", "changing size of a data block.", [&] { table.ChangeBlockSize(1, 5); }},
        {"ChangeBlockSizes", "changing size of a data block.", [&] { table.ChangeBlockSizes({1}, {5}); }},
    };
    for (const TCase& c : cases) {
        const std::string report = InternalErrorReport(c.Action);
        // The report must begin with this text. It is compared up to "in file " because the path
        // and what follows depend on the build.
        EXPECT_EQ(0u, report.find(std::string("Invariant test failed: MBlockManager->IsUpdating()\n"
                                              "Block mangager must be in update mode when ") +
                                  c.Message + "\nFunction=TAddressTable::" + c.Function + " in file "))
            << report;
    }
    table.BeginUpdate();
    // 4294967296 is one more than the 4-byte size field can hold. It must be refused before
    // anything changes, so block 1 still has 10 bytes afterwards.
    EXPECT_NE(std::string::npos,
              InternalErrorReport([&] { table.ChangeBlockSizes({1}, {4294967296}); }).find("Size<=0xFFFFFFFF"));
    EXPECT_EQ(10, table.GetBlock(1).GetSizeInFile());
    table.CancelUpdate();
}

TEST(AddressTableTest, TheSecondHeaderRecordsWhereTheTableLies)
{
    TStudyFile study({10});
    TDataBuffer header(PalvoroImpl::SecondHeaderPosition, 16);
    PalvoroImpl::WriteTablePosition(header, study.TablePosition);
    ASSERT_TRUE(header.WriteToFile(*study.File));
    study.Open();
    const TDataBuffer read(*study.File, PalvoroImpl::SecondHeaderPosition, 16);
    EXPECT_EQ(study.TablePosition, PalvoroImpl::ReadTablePosition(read));
    // The position fills the last 6 of the header's 16 bytes, starting at offset 10. Reading it
    // directly pins the layout, which a matching pair of write and read functions alone would not.
    EXPECT_EQ(study.TablePosition, read.Read_uint48(10));
    TAddressTable table(*study.File, PalvoroImpl::ReadTablePosition(read));
    EXPECT_EQ(10, table.GetBlock(1).GetSize());
}

// ---------------------------------------------------------------------------------------------
// A full disk

TEST(AddressTableTest, AFileThatCannotGrowLeavesTheStoredTable)
{
    // The file has 114 bytes, so neither 200 more nor a block of 300 fits under the limit of 200.
    // Problems are gathered as text and returned to the caller of the function instead of being
    // checked with EXPECT macros.
    Testing::RunWithFileSizeLimit(200, [] {
        std::string complaints;
        TStudyFile study({10, 5, 7});
        {
            TAddressTable table(*study.File, study.TablePosition);
            table.BeginUpdate();
            // Lack of space is reported by the return value, -1 here and false for the size
            // change, not by an exception.
            if (table.InsertDataBlock(0, 200) != -1)
                complaints += "a block beyond the limit was inserted\n";
            if (table.ChangeBlockSize(1, 300))
                complaints += "a block grew beyond the limit\n";
            table.CancelUpdate();
        }
        // Reopened to show that the file as stored, not just the table in memory, is what it was.
        study.Open();
        TAddressTable table(*study.File, study.TablePosition);
        if (study.Bytes(0, static_cast<std::int64_t>(study.Contents.size())) != study.Contents)
            complaints += "the file changed\n";
        if (table.GetBlock(3).GetSize() != 7)
            complaints += "the table changed\n";
        return complaints;
    });
}

TEST(AddressTableTest, AFailedMoveLeavesTheStoredTableReadable)
{
    TStudyFile study({10, 5, 7});
    {
        TAddressTable table(*study.File, study.TablePosition);
        table.BeginUpdate();
        // With block 1 gone, the 12 bytes of blocks 2 and 3 have to move forward when the update
        // ends.
        table.EraseDataBlock(1);
        // Stops the move after 3 bytes at most. The limit ends with this scope, before the file is
        // opened again.
        TWriteLimit full(3);
        EXPECT_THROW(table.EndUpdate(), FileUtils::EFileError);
    }
    study.Open();
    TAddressTable table(*study.File, study.TablePosition);
    EXPECT_EQ(7, table.GetBlock(3).GetSize());
    // The old table still lies at 65 and still lists the blocks, so a failed move must not have
    // touched it.
    EXPECT_EQ(study.TablePosition, table.GetBlock(0).GetPosition());
}

TEST(AddressTableTest, AFailedTableWriteIsReported)
{
    TStudyFile study({10, 5, 7});
    TAddressTable table(*study.File, study.TablePosition);
    table.BeginUpdate();
    EXPECT_EQ(4, table.InsertDataBlock(0, 20));
    // The new block lies at the end, so no stored block has to move and the first write to fail is
    // that of the table. It raises EOutOfDiskSpace, where the failed move above raises EFileError.
    TWriteLimit full(0);
    EXPECT_THROW(table.EndUpdate(), Palvoro::EOutOfDiskSpace);
    // The update is over even though EndUpdate() threw, so the caller has nothing left to cancel.
    EXPECT_FALSE(table.IsUpdating());
}
