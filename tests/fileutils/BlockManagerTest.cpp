/*
 * Tests TBlockManager, which keeps a table of numbered blocks in a file and moves their bytes as
 * blocks are added, resized or deleted. Outside an update a change reaches the file at once.
 * Between BeginUpdate and the outermost EndUpdate changes alter the planned layout, the file is
 * locked and may already grow, and the bytes move at the end; CancelUpdate returns to the state
 * before. The first tests follow one example layout by hand, later ones cover refusals and a full
 * disk, and TModelTest finally compares random changes with a model in memory.
 */
#include "fileutils/BlockManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "fileutils/File.h"
#include "fileutils/impl/SystemFile.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/fileutils/ByteFiles.h"

using FileUtils::EBlockManagerError;
using FileUtils::EFileError;
using FileUtils::TBlockInfo;
using FileUtils::TBlockInfoTable;
using FileUtils::TBlockManager;
using FileUtils::TFile;
using Testing::InternalErrorReport;

namespace {

using TBytes = std::vector<unsigned char>;

// One table entry reduced to plain numbers. With the comparison and output operators below, a
// whole layout can stand in a single EXPECT_EQ.
struct TBlockPlace {
    std::int32_t ID;
    std::int64_t Position;
    std::int64_t Size;
};

// Byte k of a test file: a pattern in which every stretch is recognisable.
TBytes Pattern(std::size_t Size)
{
    TBytes bytes(Size);
    // The values repeat after 251 bytes, and within such a stretch each occurs once, because 251
    // is prime. Bytes 0, 1 and 2 are 3, 10 and 17; byte 36 is 255 % 251 = 4. A stretch moved by a
    // wrong distance therefore differs in every byte, unless the error is a multiple of 251.
    for (std::size_t k = 0; k < Size; ++k)
        bytes[k] = static_cast<unsigned char>((k * 7 + 3) % 251);
    return bytes;
}

// The stretch must lie within Bytes; nothing is cut to fit.
TBytes Slice(const TBytes& Bytes, std::int64_t Position, std::int64_t Size)
{
    return TBytes(Bytes.begin() + Position, Bytes.begin() + Position + Size);
}

// The order of Places is kept, so that the constructor tests can hand over tables that are not
// sorted.
std::unique_ptr<TBlockInfoTable> Table(const std::vector<TBlockPlace>& Places)
{
    auto table = std::make_unique<TBlockInfoTable>();
    for (const TBlockPlace& place : Places)
        table->emplace_back(place.ID, place.Position, place.Size);
    return table;
}

// Gives an empty text when Action ends without an exception, which the construction test uses as
// the expected message of a valid table. Exceptions of other classes pass through and fail the
// test.
std::string Message(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const Exceptions::EException& error) {
        return error.what();
    }
    return "";
}

// A file with given contents, opened for reading and writing.
class TBlockFile {
public:
    explicit TBlockFile(const TBytes& Contents) : MName(MFolder / "blocks.bin")
    {
        Testing::WriteBytes(MName, Contents);
        // The contents are written before this, because SHARE_NONE lets nobody else open the file
        // from now on.
        MFile = std::make_unique<TFile>(MName, TFile::READWRITE, TFile::SHARE_NONE);
    }
    TFile& File() { return *MFile; }
    TFile* operator->() { return MFile.get(); }
    const std::string& Name() const { return MName; }

    TBytes Bytes(std::int64_t Position, std::int64_t Size)
    {
        TBytes bytes(static_cast<std::size_t>(Size));
        if (Size > 0)
            MFile->Read(Position, bytes.data(), Size);
        return bytes;
    }
    // Reads a block where it lies according to the manager. That needs an unlocked file, so it
    // works just outside updates.
    TBytes Block(const TBlockManager& Manager, std::int32_t ID)
    {
        const TBlockInfo info = Manager.GetBlockInfo(ID);
        return Bytes(info.GetPositionInFile(), info.GetSizeInFile());
    }
    // Closes the file and opens it again, as a later session would.
    void Reopen()
    {
        // The old object has to close the file first; with SHARE_NONE the second opening would
        // otherwise meet the first one.
        MFile.reset();
        MFile = std::make_unique<TFile>(MName, TFile::READWRITE, TFile::SHARE_NONE);
    }

private:
    // Declared first so that it exists when MName is built from it, and destroyed last, after
    // MFile has closed the file inside the folder.
    Testing::TScratchFolder MFolder;
    std::string MName;
    std::unique_ptr<TFile> MFile;
};

// Not usable during an update, when GetBlockInfoTable ends in a failed assertion. The entries come
// in the order of their identifiers, not in file order.
std::vector<TBlockPlace> Layout(const TBlockManager& Manager)
{
    std::vector<TBlockPlace> layout;
    for (const TBlockInfo& info : Manager.GetBlockInfoTable())
        layout.push_back({info.GetID(), info.GetPosition(), info.GetSize()});
    return layout;
}

bool operator==(const TBlockPlace& A, const TBlockPlace& B)
{
    return A.ID == B.ID && A.Position == B.Position && A.Size == B.Size;
}

std::ostream& operator<<(std::ostream& Out, const TBlockPlace& Place)
{
    return Out << "{" << Place.ID << " at " << Place.Position << ", " << Place.Size << "}";
}

// Lifts the simulated full disk whatever the test's outcome.
struct TWriteLimit {
    explicit TWriteLimit(std::int64_t Bytes) { FileUtilsImpl::SetWriteLimit(Bytes); }
    // A limit of -1 lifts the restriction. Since the limit is not tied to a file object, leaving
    // it in place after an exception would make writes in later tests fail.
    ~TWriteLimit() { FileUtilsImpl::SetWriteLimit(-1); }
};

// The example layout, four blocks: 1 at 0 (100), 2 at 100 (50), 3 at 150 (200), 0 at 350 (19).
const std::vector<TBlockPlace> Example = {{0, 350, 19}, {1, 0, 100}, {2, 100, 50}, {3, 150, 200}};

} // namespace

// ---------------------------------------------------------------------------------------------
// The example layout: one update that shrinks block 1, adds block 4 and grows block 0.

TEST(BlockManagerTest, UpdateOfTheExampleMovesBlocksTwoAndThreeInOneCopy)
{
    const TBytes original = Pattern(369);
    TBlockFile file(original);
    // The first flag keeps block 0 the last one in the file. The second, false here, would make an
    // update carry the bytes of block 0 along; without it they stay behind, so the comparisons at
    // the end leave block 0 out.
    TBlockManager manager(&file.File(), Table(Example), true, false);

    manager.BeginUpdate();
    ASSERT_TRUE(manager.ResizeBlock(1, 60));
    EXPECT_EQ(60, manager.GetBlockPosition(2));
    EXPECT_EQ(110, manager.GetBlockPosition(3));
    EXPECT_EQ(310, manager.GetBlockPosition(0));
    // Block 1 loses 40 bytes and every later position drops by 40, but the file is not cut yet:
    // the bytes still lie at their old places up to 369.
    EXPECT_EQ(369, file->GetSize());

    EXPECT_EQ(4, manager.InsertBlock(0, 30));
    EXPECT_EQ(310, manager.GetBlockPosition(4));
    EXPECT_EQ(340, manager.GetBlockPosition(0));
    EXPECT_EQ(369, file->GetSize()) << "359 bytes are needed: no room to make";

    ASSERT_TRUE(manager.ResizeBlock(0, 34));
    // Block 0 now ends at 340 + 34 = 374, beyond the 369 bytes there are, so the file grows at
    // once. A lack of space thus shows in the change itself, before any byte has been moved.
    EXPECT_EQ(374, file->GetSize());
    EXPECT_EQ(340, manager.GetBlockPosition(0));
    EXPECT_THROW(file.Bytes(0, 1), EFileError) << "locked for the whole update";

    // The stored values stay until the end.
    const TBlockInfo three = manager.GetBlockInfo(3);
    // GetPosition tells where the bytes lie now, GetNewPosition where EndUpdate will put them.
    EXPECT_EQ(150, three.GetPosition());
    EXPECT_EQ(110, three.GetNewPosition());
    EXPECT_TRUE(three.IsChanged());

    // Blocks 2 and 3 are neighbours and both move down by 40, so the bytes from 100 to 350 go to
    // 60 in one piece. Block 1 stays, block 4 is new and has no bytes yet, and the file already
    // has its final size.
    FileUtilsImpl::ResetSystemCallCount();
    manager.EndUpdate();
    EXPECT_EQ(2, FileUtilsImpl::GetSystemCallCount()) << "one read and one write of 250 bytes";

    const std::vector<TBlockPlace> expected = {{0, 340, 34}, {1, 0, 60}, {2, 60, 50}, {3, 110, 200}, {4, 310, 30}};
    EXPECT_EQ(expected, Layout(manager));
    EXPECT_EQ(374, file->GetSize());
    EXPECT_EQ(Slice(original, 0, 60), file.Block(manager, 1));
    EXPECT_EQ(Slice(original, 100, 50), file.Block(manager, 2));
    EXPECT_EQ(Slice(original, 150, 200), file.Block(manager, 3));
}

TEST(BlockManagerTest, GrowingTheFirstBlockOfTheExampleMovesTheRestUpInOneCopy)
{
    const TBytes original = Pattern(369);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table(Example), true, false);

    manager.BeginUpdate();
    ASSERT_TRUE(manager.ResizeBlock(1, 110));
    EXPECT_EQ(4, manager.InsertBlock(0, 30));
    ASSERT_TRUE(manager.ResizeBlock(0, 34));
    FileUtilsImpl::ResetSystemCallCount();
    manager.EndUpdate();
    // The 250 bytes from 100 go to 110, so source and target overlap. Reading all of them before
    // writing keeps the move from destroying its own source.
    EXPECT_EQ(2, FileUtilsImpl::GetSystemCallCount());

    const std::vector<TBlockPlace> expected = {{0, 390, 34}, {1, 0, 110}, {2, 110, 50}, {3, 160, 200}, {4, 360, 30}};
    EXPECT_EQ(expected, Layout(manager));
    EXPECT_EQ(424, file->GetSize());
    // Block 1 grew from 100 to 110 bytes; the contents of the added 10 are left open, so they are
    // not compared.
    EXPECT_EQ(Slice(original, 0, 100), Slice(file.Block(manager, 1), 0, 100));
    EXPECT_EQ(Slice(original, 100, 50), file.Block(manager, 2));
    EXPECT_EQ(Slice(original, 150, 200), file.Block(manager, 3));
}

TEST(BlockManagerTest, InsertionsInFrontOfBlockZeroMoveNoBytes)
{
    const TBytes original = Pattern(369);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table(Example), true, false);
    manager.BeginUpdate();
    // With block 0 fixed, AddBlock places the new block in front of it, at 350. The next one is
    // inserted between the two at 360, which puts block 0 at 380. Blocks 1 to 3 keep their places.
    EXPECT_EQ(4, manager.AddBlock(10));
    EXPECT_EQ(5, manager.InsertBlock(0, 20));
    ASSERT_TRUE(manager.ResizeBlock(0, 49));
    FileUtilsImpl::ResetSystemCallCount();
    manager.EndUpdate();
    EXPECT_EQ(0, FileUtilsImpl::GetSystemCallCount()) << "the file was grown during the update";
    const std::vector<TBlockPlace> expected = {{0, 380, 49}, {1, 0, 100}, {2, 100, 50},
                                              {3, 150, 200}, {4, 350, 10}, {5, 360, 20}};
    EXPECT_EQ(expected, Layout(manager));
    EXPECT_EQ(429, file->GetSize());
}

TEST(BlockManagerTest, KeptLastBlockMovesWithItsBytes)
{
    const TBytes original = Pattern(369);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table(Example), true, true);
    manager.BeginUpdate();
    EXPECT_EQ(4, manager.InsertBlock(0, 30));
    manager.EndUpdate();
    // Here the keep flag is set: block 0 goes from 350 to 380 together with its bytes. Deleting
    // the 50 bytes of block 2 then brings it down to 330, and the file ends at 330 + 19 = 349.
    EXPECT_EQ(380, manager.GetBlockPosition(0));
    EXPECT_EQ(Slice(original, 350, 19), file.Block(manager, 0));

    manager.BeginUpdate();
    manager.DeleteBlock(2);
    manager.EndUpdate();
    EXPECT_EQ(330, manager.GetBlockPosition(0));
    EXPECT_EQ(Slice(original, 350, 19), file.Block(manager, 0));
    EXPECT_EQ(Slice(original, 150, 200), file.Block(manager, 3));
    EXPECT_EQ(349, file->GetSize());
}

// ---------------------------------------------------------------------------------------------
// Construction

TEST(BlockManagerTest, ConstructionChecksTheTable)
{
    TBlockFile file(Pattern(100));
    // An empty Message means that the table is accepted. The file has 100 bytes, so a block at 90
    // may be 10 bytes long but not 11.
    struct TCase {
        std::vector<TBlockPlace> Table;
        bool Fixed;
        const char* Message;
    };
    // Gaps are allowed, as the table that leaves 60 to 90 unused shows; an overlap by one byte is
    // not. The overlap message names the block that lies first in the file, so it says 2 and 1
    // where block 2 starts at 0 and block 1 at 40. A block starting at the same place as the fixed
    // block 0 counts as lying behind it.
    const TCase cases[] = {
        {{{0, 90, 10}, {1, 0, 90}}, true, ""},
        {{{0, 90, 11}, {1, 0, 90}}, true, "Position(90) or Size(11) is out of bounds."},
        {{{0, 90, 10}, {0, 0, 90}}, true, "Duplicating entries, ID=0."},
        {{{2, 0, 10}, {1, 10, 10}}, false, "BlockInfoTable has not been sorted."},
        {{{0, 50, 10}, {1, 0, 10}, {2, 60, 10}}, true,
         "Block 0 was not the last block in the file. Violating block ID=2."},
        {{{0, 50, 10}, {1, 50, 10}}, true, "Block 0 was not the last block in the file. Violating block ID=1."},
        {{{1, 0, 20}, {2, 19, 10}}, false, "The blocks with ID=1 and ID=2 overlap."},
        // Listed in file order with block 0 behind them, and out of it.
        {{{0, 90, 10}, {1, 0, 50}, {2, 49, 10}}, true, "The blocks with ID=1 and ID=2 overlap."},
        {{{0, 55, 10}, {1, 0, 50}, {2, 50, 10}}, true, "The blocks with ID=2 and ID=0 overlap."},
        {{{0, 90, 10}, {1, 40, 20}, {2, 0, 45}}, true, "The blocks with ID=2 and ID=1 overlap."},
        {{{0, 90, 10}, {1, 40, 20}, {2, 0, 40}}, true, ""},
        {{{1, 0, 20}, {2, 20, 10}, {3, 100, 1}}, false, "Position(100) or Size(1) is out of bounds."},
        {{}, true, ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Message, Message([&] { TBlockManager(&file.File(), Table(c.Table), c.Fixed, false); }))
            << "table of " << c.Table.size();
    }
    // A null pointer is a mistake in the calling program and ends in a failed assertion, whereas a
    // bad table, which may come from a damaged file, gives an exception with a message.
    EXPECT_NE(std::string::npos, InternalErrorReport([&] {
                                     TBlockManager(nullptr, true, false);
                                 }).find("File!=NULL"));
    EXPECT_NE(std::string::npos, InternalErrorReport([&] {
                                     TBlockManager(&file.File(), nullptr, true, false);
                                 }).find("BlockInfoTable!=NULL"));
}

TEST(BlockManagerTest, RecordsTestTheirValues)
{
    // The leading comma ties each text to the start of the asserted condition, since the assertion
    // message puts the condition behind the line number and a comma.
    EXPECT_NE(std::string::npos, InternalErrorReport([] { TBlockInfo(-1); }).find(", ID>=0"));
    EXPECT_NE(std::string::npos, InternalErrorReport([] { TBlockInfo(1, 0, 0); }).find(", Size>=1"));
    EXPECT_NE(std::string::npos, InternalErrorReport([] { TBlockInfo(1, -1, 1); }).find(", Position>=0"));
    EXPECT_NE(std::string::npos, InternalErrorReport([] { TBlockInfo(1, 0, 1).GetNewSize(); }).find(", MChanged"));

    TBlockInfo info(3, 10, 20);
    // The new size 5 is kept beside the stored size 20, and the new position starts out as the
    // stored 10. ClearChanged drops the new values without adopting them, so the size in the file
    // is 20 again.
    info.ChangeSize(5);
    EXPECT_EQ(10, info.GetNewPosition());
    EXPECT_EQ(5, info.GetSizeInFile());
    EXPECT_EQ(20, info.GetSize());
    info.ClearChanged();
    EXPECT_EQ(20, info.GetSizeInFile());
    // A record made from an identifier alone can be compared with a complete one.
    EXPECT_TRUE(TBlockInfo(2) < TBlockInfo(3, 0, 1));
}

// ---------------------------------------------------------------------------------------------
// Changes outside an update

TEST(BlockManagerTest, IdentifiersFollowTheHighestInTheTable)
{
    TBlockFile file({});
    TBlockManager empty(&file.File(), false, false);
    EXPECT_EQ(0, empty.AddBlock(5));
    EXPECT_EQ(1, empty.AddBlock(7));
    EXPECT_EQ(5, empty.GetBlockPosition(1));
    EXPECT_EQ(12, file->GetSize());

    TBlockFile other(Pattern(40));
    TBlockManager manager(&other.File(), Table({{0, 0, 10}, {1, 10, 10}, {2, 20, 10}, {5, 30, 10}}), false, false);
    manager.DeleteBlock(5);
    // The next identifier is one more than the highest in the table: with 5 gone the highest is 2,
    // so 3 follows.
    EXPECT_EQ(3, manager.AddBlock(4)) << "the identifier of a block that is gone can come again";
}

TEST(BlockManagerTest, AReservedLastRecordStaysLast)
{
    // 2147483647 is the largest identifier an std::int32_t can hold. It is passed over when the
    // next one is chosen, so 2 follows 1, and new records are placed before it in the table.
    TBlockFile file(Pattern(30));
    TBlockManager manager(&file.File(), Table({{0, 20, 10}, {1, 0, 10}, {2147483647, 10, 10}}), true, false);
    EXPECT_EQ(2, manager.AddBlock(5));
    EXPECT_EQ(2147483647, manager.GetBlockInfoTable().back().GetID());

    manager.BeginUpdate();
    EXPECT_EQ(3, manager.AddBlock(5));
    manager.ResizeBlock(2147483647, 12);
    // Cancelling has to take out record 3, which is not the last one in the table, and keep the
    // reserved record behind it with its old size 10.
    manager.CancelUpdate();
    const std::vector<TBlockPlace> expected = {{0, 25, 10}, {1, 0, 10}, {2, 20, 5}, {2147483647, 10, 10}};
    EXPECT_EQ(expected, Layout(manager));

    // The reserved record is not new: growing the block before it moves its bytes.
    const TBytes reserved = file.Block(manager, 2147483647);
    manager.BeginUpdate();
    EXPECT_EQ(3, manager.AddBlock(5));
    ASSERT_TRUE(manager.ResizeBlock(1, 15));
    manager.EndUpdate();
    EXPECT_EQ(15, manager.GetBlockPosition(2147483647));
    EXPECT_EQ(reserved, file.Block(manager, 2147483647));
}

TEST(BlockManagerTest, IdentifiersThatWouldRunOutAreRefused)
{
    TBlockFile file(Pattern(30));
    TBlockManager manager(&file.File(), Table({{0, 20, 10}, {2147483646, 0, 10}, {2147483647, 10, 10}}), true,
                          false);
    // 2147483646 is taken and the number after it belongs to the reserved record, so nothing is
    // left. The refusal comes before the file is grown, which the unchanged 30 bytes show.
    EXPECT_EQ("No free block identifier is left.", Message([&] { manager.AddBlock(5); }));
    EXPECT_EQ(30, file->GetSize());

    TBlockManager single(&file.File(), Table({{2147483647, 0, 10}}), false, false);
    // One more than the sole identifier here would overflow.
    EXPECT_EQ("No free block identifier is left.", Message([&] { single.AddBlock(5); }));
}

TEST(BlockManagerTest, AddBlockWithTheLastBlockFixedGoesInFrontOfIt)
{
    const TBytes original = Pattern(40);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table({{0, 30, 10}, {1, 0, 30}}), true, false);
    EXPECT_EQ(2, manager.AddBlock(8));
    EXPECT_EQ(30, manager.GetBlockPosition(2));
    EXPECT_EQ(38, manager.GetBlockPosition(0));
    // Outside an update the bytes of block 0 move with it, even though the keep flag is false.
    EXPECT_EQ(Slice(original, 30, 10), file.Block(manager, 0));

    TBlockFile empty({});
    TBlockManager fresh(&empty.File(), true, false);
    // In an empty table the first block gets identifier 0 and is thereby the fixed last one. The
    // block added next goes in front of it and pushes it from 0 to 4.
    EXPECT_EQ(0, fresh.AddBlock(8));
    EXPECT_EQ(1, fresh.AddBlock(4));
    EXPECT_EQ(0, fresh.GetBlockPosition(1));
    EXPECT_EQ(4, fresh.GetBlockPosition(0));
}

TEST(BlockManagerTest, InsertBlocksPlacesThemOneAfterTheOther)
{
    const TBytes original = Pattern(150);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table({{1, 0, 100}, {2, 100, 50}}), false, false);
    std::vector<std::int32_t> ids;
    // The three sizes add up to 60, so block 2 moves once, from 100 to 160, and the new blocks
    // fill the space in the order of their sizes.
    ASSERT_TRUE(manager.InsertBlocks(2, {10, 20, 30}, ids));
    EXPECT_EQ((std::vector<std::int32_t>{3, 4, 5}), ids);
    const std::vector<TBlockPlace> expected = {{1, 0, 100}, {2, 160, 50}, {3, 100, 10}, {4, 110, 20}, {5, 130, 30}};
    EXPECT_EQ(expected, Layout(manager));
    EXPECT_EQ(Slice(original, 100, 50), file.Block(manager, 2));

    EXPECT_NE(std::string::npos, Message([&] { manager.InsertBlocks(2, {}, ids); }).find("n(0) out of bounds."));
    EXPECT_EQ("Size(0) out of bounds.", Message([&] { manager.InsertBlocks(2, {4, 0}, ids); }));
    // Still 150 + 60 bytes: both refused lists were turned down before the file was touched.
    EXPECT_EQ(210, file->GetSize());
}

TEST(BlockManagerTest, ResizingOutsideAnUpdateMovesTheLaterBlocks)
{
    const TBytes original = Pattern(160);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table({{1, 0, 100}, {2, 100, 50}, {3, 150, 10}}), false, false);
    // Block 1 keeps its first 60 bytes; the blocks behind it move down by 40 and the file is cut
    // from 160 to 120.
    ASSERT_TRUE(manager.ResizeBlock(1, 60));
    EXPECT_EQ(Slice(original, 0, 60), file.Block(manager, 1));
    EXPECT_EQ(60, manager.GetBlockPosition(2));
    EXPECT_EQ(110, manager.GetBlockPosition(3));
    EXPECT_EQ(Slice(original, 100, 50), file.Block(manager, 2));
    EXPECT_EQ(Slice(original, 150, 10), file.Block(manager, 3));
    EXPECT_EQ(120, file->GetSize());

    ASSERT_TRUE(manager.ResizeBlock(2, 70));
    EXPECT_EQ(130, manager.GetBlockPosition(3));
    EXPECT_EQ(Slice(original, 100, 50), Slice(file.Block(manager, 2), 0, 50));
    EXPECT_EQ(Slice(original, 150, 10), file.Block(manager, 3));

    // Asking for the size a block already has counts as success.
    EXPECT_TRUE(manager.ResizeBlock(3, 10));
    EXPECT_EQ("Size(0) out of bounds.", Message([&] { manager.ResizeBlock(3, 0); }));
    EXPECT_EQ("Doesn't contain block with ID=7.", Message([&] { manager.ResizeBlock(7, 1); }));
}

TEST(BlockManagerTest, DeletingOutsideAnUpdateRemovesTheBytes)
{
    const TBytes original = Pattern(60);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table({{0, 50, 10}, {1, 0, 20}, {2, 20, 30}}), true, false);
    // Removing 20 bytes at the front moves block 2 from 20 to 0 and block 0 from 50 to 30, both
    // with their contents.
    manager.DeleteBlock(1);
    const std::vector<TBlockPlace> expected = {{0, 30, 10}, {2, 0, 30}};
    EXPECT_EQ(expected, Layout(manager));
    EXPECT_EQ(Slice(original, 20, 30), file.Block(manager, 2));
    EXPECT_EQ(Slice(original, 50, 10), file.Block(manager, 0));

    EXPECT_EQ("Doesn't contain block with ID=1.", Message([&] { manager.DeleteBlock(1); }));
    EXPECT_EQ(expected, Layout(manager));
    // Deleting the fixed block 0 is a failed assertion, unlike an unknown identifier, which gives
    // an exception and leaves the table as it was.
    EXPECT_NE(std::string::npos, InternalErrorReport([&] { manager.DeleteBlock(0); }).find(", ID!=0"));
    EXPECT_FALSE(manager.HasBlock(1));
    EXPECT_TRUE(manager.HasBlock(2));
    EXPECT_FALSE(manager.HasBlock(-1));
    EXPECT_EQ(2, manager.GetBlockCount());
}

// ---------------------------------------------------------------------------------------------
// Updates

TEST(BlockManagerTest, NestedUpdatesMoveBytesOnlyAtTheOutermostEnd)
{
    const TBytes original = Pattern(369);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table(Example), true, false);
    manager.BeginUpdate();
    manager.BeginUpdate();
    manager.DeleteBlock(2);
    // An inner EndUpdate just closes its level. The position 100 of block 3 is still a plan, its
    // bytes lie at 150, and the file stays locked.
    manager.EndUpdate();
    EXPECT_TRUE(manager.IsUpdating());
    EXPECT_EQ(100, manager.GetBlockPosition(3));
    EXPECT_THROW(file.Bytes(0, 1), EFileError);
    manager.EndUpdate();
    EXPECT_FALSE(manager.IsUpdating());
    EXPECT_EQ(Slice(original, 150, 200), file.Block(manager, 3));

    manager.BeginUpdate();
    manager.BeginUpdate();
    manager.DeleteBlock(3);
    // CancelUpdate ends all open levels at once, so neither a further EndUpdate nor a further
    // CancelUpdate finds an update to act on.
    manager.CancelUpdate();
    EXPECT_FALSE(manager.IsUpdating());
    EXPECT_EQ("EndUpdate called with no matching call to BeginUpdate.", Message([&] { manager.EndUpdate(); }));
    EXPECT_EQ("CancelUpdate called with no call to BeginUpdate.", Message([&] { manager.CancelUpdate(); }));
    // Block 2 went with the first update for good; the deletion of block 3 was taken back.
    EXPECT_EQ(3, manager.GetBlockCount());
    EXPECT_EQ(Slice(original, 150, 200), file.Block(manager, 3));
}

TEST(BlockManagerTest, AnUpdateWithoutChangesTouchesNothing)
{
    TBlockFile file(Pattern(369));
    TBlockManager manager(&file.File(), Table(Example), true, false);
    FileUtilsImpl::ResetSystemCallCount();
    manager.BeginUpdate();
    // Both sizes are the present ones. The call count is reset before BeginUpdate, so opening the
    // update is shown to cost no file access either.
    ASSERT_TRUE(manager.ResizeBlocks({1, 2}, {100, 50}));
    manager.EndUpdate();
    EXPECT_EQ(0, FileUtilsImpl::GetSystemCallCount());
}

TEST(BlockManagerTest, TheFileIsLockedDuringAnUpdate)
{
    TBlockFile file(Pattern(369));
    TBlockManager manager(&file.File(), Table(Example), true, false);
    manager.BeginUpdate();
    EXPECT_NE(std::string::npos,
              Message([&] { file.Bytes(0, 1); }).find("The file object cannot be read from because it is locked."));
    EXPECT_NE(std::string::npos, Message([&] { file->Write(std::int64_t(0), std::string("x")); })
                                     .find("The file object cannot be written to because it is locked."));
    // The lock bars reading and writing through the file object but not asking for its size.
    EXPECT_EQ(369, file->GetSize());
    EXPECT_NE(std::string::npos, InternalErrorReport([&] { manager.GetBlockInfoTable(); }).find("!IsUpdating()"));
    manager.EndUpdate();
    EXPECT_EQ(1u, file.Bytes(0, 1).size());

    TBlockManager second(&file.File(), Table(Example), true, false);
    manager.BeginUpdate();
    // The lock belongs to the TFile, not to a manager, so a second manager on the same file is
    // turned away and stays outside an update.
    EXPECT_NE(std::string::npos, Message([&] { second.BeginUpdate(); }).find("The file is already locked."));
    EXPECT_FALSE(second.IsUpdating());
    manager.CancelUpdate();
}

TEST(BlockManagerTest, DeletionsInsideAnUpdate)
{
    const TBytes original = Pattern(369);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table(Example), true, false);
    manager.BeginUpdate();
    manager.DeleteBlock(1);
    EXPECT_EQ("The block with ID=1 has already been deleted.", Message([&] { manager.DeleteBlock(1); }));
    // During an update a deleted block is just marked: its record can still be asked for, while
    // GetBlockCount leaves it out.
    EXPECT_TRUE(manager.HasBlock(1));
    EXPECT_TRUE(manager.GetBlockInfo(1).IsDeleted());
    EXPECT_EQ(3, manager.GetBlockCount());
    // The list is sorted before it is tested, so looking at its first entry is enough to find
    // block 0 anywhere in it.
    EXPECT_NE(std::string::npos, InternalErrorReport([&] { manager.DeleteBlocks({2, 0}); }).find("SortedIDList[0]>0"));
    EXPECT_NE(std::string::npos, InternalErrorReport([&] { manager.DeleteBlocks({1}); }).find("!BlockInfo.IsDeleted()"));

    // A missing identifier between two present ones is refused before anything is marked.
    EXPECT_EQ("Doesn't contain block with ID=4.", Message([&] { manager.DeleteBlocks({3, 4, 2}); }));
    EXPECT_FALSE(manager.GetBlockInfo(2).IsDeleted());
    EXPECT_EQ(3, manager.GetBlockCount());
    manager.CancelUpdate();

    // Adjacent blocks 2 and 3 make one change: block 0 moves down by their total size.
    manager.BeginUpdate();
    manager.DeleteBlocks({3, 2});
    // Block 0 moves from 350 down by 50 + 200 to 100. The order in the list, 3 before 2, plays no
    // part.
    EXPECT_EQ(100, manager.GetBlockPosition(0));
    EXPECT_EQ(0, manager.GetBlockPosition(1));
    manager.EndUpdate();
    const std::vector<TBlockPlace> expected = {{0, 100, 19}, {1, 0, 100}};
    EXPECT_EQ(expected, Layout(manager));
    EXPECT_EQ(119, file->GetSize());
    EXPECT_EQ(Slice(original, 0, 100), file.Block(manager, 1));
}

TEST(BlockManagerTest, ListOperationsBelongToUpdates)
{
    TBlockFile file(Pattern(369));
    TBlockManager manager(&file.File(), Table(Example), true, false);
    EXPECT_NE(std::string::npos, InternalErrorReport([&] { manager.DeleteBlocks({1}); }).find(", IsUpdating()"));
    EXPECT_NE(std::string::npos, InternalErrorReport([&] { manager.ResizeBlocks({1}, {5}); }).find(", IsUpdating()"));
    manager.BeginUpdate();
    EXPECT_NE(std::string::npos,
              InternalErrorReport([&] { manager.ResizeBlocks({1}, {5, 6}); }).find("IDList.size()==NewSizes.size()"));
    // Identifiers must differ within one list; otherwise it would be open which of the two sizes
    // applies.
    EXPECT_NE(std::string::npos, InternalErrorReport([&] { manager.ResizeBlocks({1, 1}, {5, 6}); }).find("adjacent_find"));
    EXPECT_EQ("Doesn't contain block with ID=9.", Message([&] { manager.ResizeBlocks({1, 9}, {5, 6}); }));
    EXPECT_EQ("Size(0) out of bounds.", Message([&] { manager.ResizeBlocks({1, 2}, {5, 0}); }));
    // Block 1 comes first in both refused lists, yet it keeps its size: all entries are tested
    // before the first is changed.
    EXPECT_EQ(100, manager.GetBlockInfo(1).GetSizeInFile()) << "a refused list changes nothing";
    manager.DeleteBlocks({});
    manager.CancelUpdate();
}

TEST(BlockManagerTest, ResizeBlocksMovesEveryBlockByTheChangesBeforeIt)
{
    const TBytes original = Pattern(369);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table(Example), true, false);
    manager.BeginUpdate();
    // Sizes belong to identifiers by their place in the lists. The changes are +20, -10 and -50
    // for blocks 1, 2 and 3, so block 2 moves to 120, block 3 to 160 and block 0 to 310.
    ASSERT_TRUE(manager.ResizeBlocks({3, 1, 2}, {150, 120, 40}));
    EXPECT_EQ(0, manager.GetBlockPosition(1));
    EXPECT_EQ(120, manager.GetBlockPosition(2));
    EXPECT_EQ(160, manager.GetBlockPosition(3));
    EXPECT_EQ(310, manager.GetBlockPosition(0));
    manager.EndUpdate();
    EXPECT_EQ(Slice(original, 0, 100), Slice(file.Block(manager, 1), 0, 100));
    EXPECT_EQ(Slice(original, 100, 40), file.Block(manager, 2));
    // Block 2 goes to 120 up to 160, while block 3 used to begin at 150. Block 3 therefore has to
    // move to 160 before block 2 is written, or its first bytes are lost.
    EXPECT_EQ(Slice(original, 150, 150), file.Block(manager, 3));
    EXPECT_EQ(329, file->GetSize());
}

TEST(BlockManagerTest, CancelUpdateRestoresTableAndFileSize)
{
    const TBytes original = Pattern(369);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table(Example), true, false);
    manager.BeginUpdate();
    EXPECT_EQ(4, manager.InsertBlock(2, 500));
    // The insertion needs 369 + 500 bytes, and the file is grown right away; CancelUpdate has to
    // undo this growth as well as the table.
    EXPECT_EQ(869, file->GetSize());
    ASSERT_TRUE(manager.ResizeBlock(3, 10));
    manager.DeleteBlock(1);
    std::vector<std::int32_t> ids;
    ASSERT_TRUE(manager.InsertBlocks(0, {7, 8}, ids));
    manager.CancelUpdate();
    EXPECT_EQ(Example, Layout(manager));
    EXPECT_EQ(369, file->GetSize());
    // No bytes are moved before EndUpdate, so cutting off the added end is enough to get the
    // original contents back.
    EXPECT_EQ(original, file.Bytes(0, 369));
    EXPECT_EQ(4, manager.GetBlockCount());
}

TEST(BlockManagerTest, AddBlockInsideAnUpdateAppendsToTheLayoutNotToTheFile)
{
    const TBytes original = Pattern(60);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table({{1, 0, 20}, {2, 20, 40}}), false, false);
    manager.BeginUpdate();
    ASSERT_TRUE(manager.ResizeBlock(2, 10));
    EXPECT_EQ(3, manager.AddBlock(5));
    // The layout ends at 20 + 10 = 30 although the file still has 60 bytes. EndUpdate cuts it to
    // 35.
    EXPECT_EQ(30, manager.GetBlockPosition(3)) << "right behind the shrunk block";
    manager.EndUpdate();
    EXPECT_EQ(35, file->GetSize());
    EXPECT_EQ(Slice(original, 20, 10), file.Block(manager, 2));
}

TEST(BlockManagerTest, DestroyingTheManagerCancelsItsUpdate)
{
    const TBytes original = Pattern(369);
    TBlockFile file(original);
    {
        TBlockManager manager(&file.File(), Table(Example), true, false);
        manager.BeginUpdate();
        // Grows the file by 950 bytes. The manager then goes out of scope with its update open,
        // and the destructor has to cut the file and unlock it; the read below would fail on a
        // locked file.
        ASSERT_TRUE(manager.ResizeBlock(2, 1000));
    }
    EXPECT_EQ(369, file->GetSize());
    EXPECT_EQ(original, file.Bytes(0, 369));
}

// ---------------------------------------------------------------------------------------------
// A full disk

TEST(BlockManagerTest, AFailedMoveAtTheEndOfAnUpdateIsReported)
{
    const TBytes original = Pattern(369);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table(Example), true, false);
    manager.BeginUpdate();
    manager.DeleteBlock(1);
    {
        // Without block 1, the 250 bytes of blocks 2 and 3 go to the front, more than this limit
        // lets through.
        TWriteLimit full(100);
        EXPECT_THROW(manager.EndUpdate(), EFileError);
    }
    // Although EndUpdate has thrown, the update is over and the file is unlocked.
    EXPECT_FALSE(manager.IsUpdating());
    EXPECT_EQ(369, file->GetSize()) << "not cut: the old layout still lies inside the file";
    EXPECT_EQ(Slice(original, 350, 19), file.Bytes(350, 19)) << "unlocked, and block 0 was not overwritten";
    file.Reopen();
    // The old table still fits the file, since the constructor would refuse it if a block reached
    // beyond the end.
    EXPECT_NO_THROW(TBlockManager(&file.File(), Table(Example), true, false));
}

TEST(BlockManagerTest, AFailedShrinkOutsideAnUpdateLeavesTheRecord)
{
    const TBytes original = Pattern(369);
    TBlockFile file(original);
    TBlockManager manager(&file.File(), Table(Example), true, false);
    {
        TWriteLimit full(0);
        EXPECT_THROW(manager.ResizeBlock(1, 60), EFileError);
    }
    // The table must change only after the bytes have been moved; otherwise it would describe a
    // layout that the file does not have.
    EXPECT_EQ(Example, Layout(manager));
}

namespace {

// Gives a complaint as text, or nothing when the values agree, because the function run under the
// size limit hands back its findings as one text. Both values must have the same type, hence the
// std::int64_t around some of the numbers.
template <typename T>
std::string Differs(const char* What, const T& Expected, const T& Actual)
{
    if (Expected == Actual)
        return "";
    std::ostringstream out;
    out << What << ": expected " << Expected << ", got " << Actual << "\n";
    return out.str();
}

std::string Differs(const char* What, const TBytes& Expected, const TBytes& Actual)
{
    return Expected == Actual ? "" : std::string(What) + ": the bytes differ\n";
}

std::string Differs(const char* What, const std::vector<TBlockPlace>& Expected, const std::vector<TBlockPlace>& Actual)
{
    if (Expected == Actual)
        return "";
    std::ostringstream out;
    out << What << ":";
    for (const TBlockPlace& place : Actual)
        out << " " << place;
    return out.str() + "\n";
}

} // namespace

TEST(BlockManagerTest, AFileThatCannotGrowFailsTheChangeAndNothingElse)
{
    Testing::RunWithFileSizeLimit(400, [] {
        const TBytes original = Pattern(369);
        TBlockFile file(original);
        TBlockManager manager(&file.File(), Table(Example), true, false);
        std::string complaints;
        std::vector<std::int32_t> ids;
        // Outside an update.
        complaints += Differs("InsertBlock", -1, manager.InsertBlock(2, 100));
        complaints += Differs("ResizeBlock", false, manager.ResizeBlock(1, 200));
        complaints += Differs("layout", Example, Layout(manager));
        complaints += Differs("file", original, file.Bytes(0, 369));

        // Inside one: a change that fits, then several that do not.
        manager.BeginUpdate();
        // Grows the file by 20 to 389 bytes, which fits. Each change after it in this update would
        // need 489 or 499.
        complaints += Differs("small growth", true, manager.ResizeBlock(1, 120));
        complaints += Differs("AddBlock", -1, manager.AddBlock(100));
        complaints += Differs("InsertBlocks", false, manager.InsertBlocks(0, {10, 100}, ids));
        complaints += Differs("ResizeBlocks", false, manager.ResizeBlocks({2, 3}, {60, 300}));
        // The 10 bytes more for block 2 alone would have fitted, 399 in all, but a list is carried
        // out as a whole or not at all.
        complaints += Differs("pending size of 2", std::int64_t(50), manager.GetBlockInfo(2).GetSizeInFile());
        complaints += Differs("pending position of 3", std::int64_t(170), manager.GetBlockPosition(3));
        // The earlier change that did fit is still carried out; the refused ones leave no trace in
        // it.
        manager.EndUpdate();
        const std::vector<TBlockPlace> expected = {{0, 370, 19}, {1, 0, 120}, {2, 120, 50}, {3, 170, 200}};
        complaints += Differs("layout after the update", expected, Layout(manager));
        complaints += Differs("block 3", Slice(original, 150, 200), file.Block(manager, 3));

        // Cancelled after a failure: as before the update.
        manager.BeginUpdate();
        // Needs 389 + 50 = 439 bytes. Cancelling goes back to the state at this BeginUpdate, which
        // includes the growth of the update before.
        complaints += Differs("growth beyond the limit", false, manager.ResizeBlock(2, 100));
        manager.CancelUpdate();
        complaints += Differs("layout after cancelling", expected, Layout(manager));
        complaints += Differs("size after cancelling", std::int64_t(389), file->GetSize());
        return complaints;
    });
}

// ---------------------------------------------------------------------------------------------
// Random changes checked against a plain model of the blocks after every step.

namespace {

// -1: a byte whose value the manager leaves open (new space); the test writes it afterwards.
using TModelBytes = std::vector<int>;

// The size is the number of bytes and the position follows from the order of the blocks, so
// neither has to be kept up to date.
struct TModelBlock {
    std::int32_t ID;
    TModelBytes Bytes;
};

// Makes each random change both to the manager and to MOrder and then compares the two. In the
// model the blocks lie without gaps behind the header, in file order, with block 0 last if it is
// fixed. A failing run can be repeated from its seed with the same standard library.
class TModelTest {
public:
    TModelTest(unsigned Seed, bool Fixed, bool Keep) : MRandom(Seed), MFixed(Fixed), MKeep(Keep)
    {
        // A header that belongs to no block, then the blocks.
        for (int k = 0; k < Header; ++k)
            MHeader.push_back(static_cast<unsigned char>(Random(0, 255)));
        std::vector<TBlockPlace> places;
        const int count = Random(1, 5);
        // Identifiers start at 1, because 0 is the fixed last block, which is appended after all
        // others if there is one.
        for (int k = 0; k < count; ++k)
            MOrder.push_back({k + 1, RandomBytes(Random(1, 40))});
        if (MFixed)
            MOrder.push_back({0, RandomBytes(Random(1, 40))});
        TBytes contents = MHeader;
        for (const TModelBlock& block : MOrder)
            for (int byte : block.Bytes)
                contents.push_back(static_cast<unsigned char>(byte));
        MFile = std::make_unique<TBlockFile>(contents);
        // Expected gives the blocks sorted by identifier, as the constructor demands. The first of
        // them starts at 16, behind the header.
        MManager = std::make_unique<TBlockManager>(&MFile->File(), Table(Expected()), MFixed, MKeep);
    }

    void Run(int Steps)
    {
        for (int step = 0; step < Steps && !::testing::Test::HasFailure(); ++step) {
            Step();
            // Inside an update most steps go unread, so that the moves of several changes are
            // owed at once when the positions are next asked for.
            if (MDepth > 0 && Random(0, 3) != 0)
                continue;
            // Reached after each step outside an update, and after one in four on average inside
            // one.
            Check();
            if (::testing::Test::HasFailure())
                ADD_FAILURE() << "step " << step << ": " << MLog;
            // Cleared just after a check, so a failure message lists all the steps since the last
            // good state.
            MLog.clear();
        }
    }

private:
    static constexpr int Header = 16;

    std::mt19937 MRandom;
    bool MFixed;
    bool MKeep;
    TBytes MHeader;
    std::vector<TModelBlock> MOrder; // the layout that the table describes
    std::set<std::int32_t> MDeleted; // marked in the open update
    // Number of open BeginUpdate calls, 0 to 3.
    int MDepth = 0;
    // The model as it was at the outermost BeginUpdate, for CancelUpdate to go back to.
    std::vector<TModelBlock> MSaved;
    // Where block 0 began before the update; Committed compares it with the new place to learn
    // whether the block has moved.
    std::int64_t MSavedLastPosition = 0;
    std::int64_t MSizeAtBegin = 0;
    std::unique_ptr<TBlockFile> MFile;
    std::unique_ptr<TBlockManager> MManager;
    std::string MLog;

    // Both ends are included.
    int Random(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(MRandom); }

    TModelBytes RandomBytes(int Size)
    {
        TModelBytes bytes(static_cast<std::size_t>(Size));
        for (int& byte : bytes)
            byte = Random(0, 255);
        return bytes;
    }

    std::int64_t End() const
    {
        std::int64_t end = Header;
        for (const TModelBlock& block : MOrder)
            end += static_cast<std::int64_t>(block.Bytes.size());
        return end;
    }

    // Two blocks of 5 and 7 bytes put the block with index 2 at 16 + 12 = 28. With Index equal to
    // the number of blocks the result is the end of the layout.
    std::int64_t PositionOf(std::size_t Index) const
    {
        std::int64_t position = Header;
        for (std::size_t k = 0; k < Index; ++k)
            position += static_cast<std::int64_t>(MOrder[k].Bytes.size());
        return position;
    }

    std::size_t IndexOf(std::int32_t ID) const
    {
        for (std::size_t k = 0; k < MOrder.size(); ++k)
            if (MOrder[k].ID == ID)
                return k;
        // The failure recorded here ends Run before its next step; 0 is returned just so that the
        // caller can go on until then.
        ADD_FAILURE() << "no block " << ID << " in the model";
        return 0;
    }

    std::vector<TBlockPlace> Expected() const
    {
        std::vector<TBlockPlace> places;
        for (std::size_t k = 0; k < MOrder.size(); ++k)
            places.push_back({MOrder[k].ID, PositionOf(k), static_cast<std::int64_t>(MOrder[k].Bytes.size())});
        // MOrder is in file order, the manager's table in the order of identifiers.
        std::sort(places.begin(), places.end(), [](const TBlockPlace& A, const TBlockPlace& B) { return A.ID < B.ID; });
        return places;
    }

    // Blocks deleted in the open update still count, as their records stay in the table: after
    // deleting 3 of blocks 1 to 3 the next identifier is 4, and 3 once the update has ended. An
    // empty model gives 0.
    std::int32_t NextID() const
    {
        std::int32_t highest = -1;
        for (const TModelBlock& block : MOrder)
            highest = std::max(highest, block.ID);
        for (std::int32_t id : MDeleted)
            highest = std::max(highest, id);
        return highest + 1;
    }

    // A block that may be deleted: any but block 0 while it is fixed.
    std::optional<std::int32_t> Deletable()
    {
        std::vector<std::int32_t> ids;
        // Leaving the fixed block 0 out avoids the failed assertion in DeleteBlock. It also means
        // that with MFixed the model always holds at least one block.
        for (const TModelBlock& block : MOrder)
            if (!(MFixed && block.ID == 0))
                ids.push_back(block.ID);
        if (ids.empty())
            return std::nullopt;
        return ids[static_cast<std::size_t>(Random(0, static_cast<int>(ids.size()) - 1))];
    }

    std::optional<std::int32_t> AnyBlock()
    {
        if (MOrder.empty())
            return std::nullopt;
        return MOrder[static_cast<std::size_t>(Random(0, static_cast<int>(MOrder.size()) - 1))].ID;
    }

    void Log(const std::string& Text) { MLog += Text + "; "; }

    void InsertInModel(std::size_t Index, std::int32_t FirstID, const std::vector<std::int64_t>& Sizes)
    {
        std::vector<TModelBlock> blocks;
        // The new bytes are all marked as open, and the identifiers count up in the order of the
        // sizes.
        for (std::size_t k = 0; k < Sizes.size(); ++k)
            blocks.push_back({FirstID + std::int32_t(k), TModelBytes(static_cast<std::size_t>(Sizes[k]), -1)});
        MOrder.insert(MOrder.begin() + static_cast<std::ptrdiff_t>(Index), blocks.begin(), blocks.end());
    }

    void Step()
    {
        const bool updating = MDepth > 0;
        // Choices 8 to 11 end or cancel an update or work on lists, which needs an open one, so
        // they are drawn just during updates.
        switch (Random(0, updating ? 11 : 7)) {
        case 0: {
            const std::int64_t size = Random(1, 60);
            Log("AddBlock(" + std::to_string(size) + ")");
            // Has to be worked out before the model takes in the new block, which would raise the
            // highest identifier.
            const std::int32_t expected = NextID();
            EXPECT_EQ(expected, MManager->AddBlock(size));
            const bool front = MFixed && !MOrder.empty();
            InsertInModel(front ? MOrder.size() - 1 : MOrder.size(), expected, {size});
            break;
        }
        case 1: {
            const auto before = AnyBlock();
            if (!before)
                return;
            const std::int64_t size = Random(1, 60);
            Log("InsertBlock(" + std::to_string(*before) + ", " + std::to_string(size) + ")");
            const std::int32_t expected = NextID();
            EXPECT_EQ(expected, MManager->InsertBlock(*before, size));
            // The new block takes the index of the given one, which moves back by one place, just
            // as its bytes do in the file.
            InsertInModel(IndexOf(*before), expected, {size});
            break;
        }
        case 2: {
            const auto before = AnyBlock();
            if (!before)
                return;
            std::vector<std::int64_t> sizes(static_cast<std::size_t>(Random(1, 3)));
            for (auto& size : sizes)
                size = Random(1, 30);
            Log("InsertBlocks(" + std::to_string(*before) + ", " + std::to_string(sizes.size()) + " blocks)");
            std::vector<std::int32_t> ids;
            const std::int32_t expected = NextID();
            EXPECT_TRUE(MManager->InsertBlocks(*before, sizes, ids));
            for (std::size_t k = 0; k < ids.size(); ++k)
                EXPECT_EQ(expected + std::int32_t(k), ids[k]);
            InsertInModel(IndexOf(*before), expected, sizes);
            break;
        }
        case 3: {
            const auto id = Deletable();
            if (!id)
                return;
            Log("DeleteBlock(" + std::to_string(*id) + ")");
            MManager->DeleteBlock(*id);
            MOrder.erase(MOrder.begin() + static_cast<std::ptrdiff_t>(IndexOf(*id)));
            // Outside an update the manager drops the record at once, and the identifier may come
            // again.
            if (updating)
                MDeleted.insert(*id);
            break;
        }
        case 4:
        case 5: {
            const auto id = AnyBlock();
            if (!id)
                return;
            const std::int64_t size = Random(1, 80);
            Log("ResizeBlock(" + std::to_string(*id) + ", " + std::to_string(size) + ")");
            EXPECT_TRUE(MManager->ResizeBlock(*id, size));
            // Shrinking cuts the end off; growing adds open bytes, so a block going from 10 to 13
            // bytes keeps its 10 and gets three that are to be written.
            MOrder[IndexOf(*id)].Bytes.resize(static_cast<std::size_t>(size), -1);
            break;
        }
        case 6:
            if (MDepth < 3) {
                Log("BeginUpdate");
                if (MDepth == 0) {
                    // Saved at the outermost level alone, since cancelling from any depth goes
                    // back to the start of the whole update.
                    MSaved = MOrder;
                    MSizeAtBegin = MFile->File().GetSize();
                    // With MFixed block 0 is never deleted, so MOrder is not empty here and its
                    // last entry is block 0.
                    MSavedLastPosition = MFixed ? PositionOf(MOrder.size() - 1) : 0;
                }
                MManager->BeginUpdate();
                ++MDepth;
            }
            break;
        case 7:
            if (MDepth == 0) {
                // Moves outside an update as well, so that stored positions vary between updates.
                const auto id = AnyBlock();
                if (id) {
                    Log("ResizeBlock(" + std::to_string(*id) + ", 1)");
                    EXPECT_TRUE(MManager->ResizeBlock(*id, 1));
                    MOrder[IndexOf(*id)].Bytes.resize(1);
                }
            }
            break;
        case 8:
        case 9:
            Log("EndUpdate");
            MManager->EndUpdate();
            // Inner levels change nothing in the model; only the outermost EndUpdate moves bytes.
            if (--MDepth == 0)
                Committed();
            break;
        case 10:
            Log("CancelUpdate");
            MManager->CancelUpdate();
            // Cancelling closes all levels, whatever the depth was.
            MDepth = 0;
            MOrder = MSaved;
            MDeleted.clear();
            break;
        case 11:
            ListChange();
            break;
        }
        // During an update the file is locked against writing, so the open bytes wait until it has
        // ended.
        if (MDepth == 0)
            FillOpenBytes();
    }

    void ListChange()
    {
        std::vector<std::int32_t> ids;
        for (const TModelBlock& block : MOrder)
            if (Random(0, 2) == 0)
                ids.push_back(block.ID);
        // Shuffled because the list operations have to give the same result for any order of
        // identifiers.
        std::shuffle(ids.begin(), ids.end(), MRandom);
        if (Random(0, 1) == 0) {
            // The fixed block 0 may not be in a deletion list. Without a fixed block nothing is
            // taken out, as no block has the identifier -1. The list may end up empty, which is
            // allowed.
            ids.erase(std::remove(ids.begin(), ids.end(), MFixed ? 0 : -1), ids.end());
            Log("DeleteBlocks(" + std::to_string(ids.size()) + " blocks)");
            MManager->DeleteBlocks(ids);
            for (std::int32_t id : ids) {
                MOrder.erase(MOrder.begin() + static_cast<std::ptrdiff_t>(IndexOf(id)));
                MDeleted.insert(id);
            }
        } else {
            std::vector<std::int64_t> sizes;
            for (std::size_t k = 0; k < ids.size(); ++k)
                sizes.push_back(Random(1, 80));
            Log("ResizeBlocks(" + std::to_string(ids.size()) + " blocks)");
            EXPECT_TRUE(MManager->ResizeBlocks(ids, sizes));
            for (std::size_t k = 0; k < ids.size(); ++k)
                MOrder[IndexOf(ids[k])].Bytes.resize(static_cast<std::size_t>(sizes[k]), -1);
        }
    }

    void Committed()
    {
        // With EndUpdate the marked records leave the table and no longer count for NextID. If
        // block 0 ends where it began, its bytes remain known and have to be unchanged; they
        // become open just when it has moved.
        MDeleted.clear();
        // Without the keep option, block 0's bytes stay behind when it moves.
        if (MFixed && !MKeep && PositionOf(MOrder.size() - 1) != MSavedLastPosition)
            std::fill(MOrder.back().Bytes.begin(), MOrder.back().Bytes.end(), -1);
    }

    // Writes the bytes the manager left open, as a caller writes new and grown blocks.
    void FillOpenBytes()
    {
        for (std::size_t k = 0; k < MOrder.size(); ++k) {
            TModelBytes& bytes = MOrder[k].Bytes;
            for (std::size_t b = 0; b < bytes.size(); ++b) {
                // Bytes with a known value are not written again; doing so would cover up a block
                // that the manager has moved wrongly.
                if (bytes[b] >= 0)
                    continue;
                bytes[b] = Random(0, 255);
                const auto value = static_cast<unsigned char>(bytes[b]);
                // Model and file get the same value, so the byte is compared from the next check
                // on. ASSERT_TRUE leaves just this function; Run then stops at the recorded
                // failure.
                ASSERT_TRUE(MFile->File().Write(PositionOf(k) + std::int64_t(b), &value, 1));
            }
        }
    }

    void Check()
    {
        const std::vector<TBlockPlace> expected = Expected();
        EXPECT_EQ(MDepth > 0, MManager->IsUpdating());
        EXPECT_EQ(static_cast<std::int32_t>(MOrder.size()), MManager->GetBlockCount());
        // The contents cannot be read while the file is locked, so inside an update the planned
        // positions and sizes are compared, together with the marks of the deleted blocks.
        if (MDepth > 0) {
            for (const TBlockPlace& place : expected) {
                const TBlockInfo info = MManager->GetBlockInfo(place.ID);
                EXPECT_EQ(place.Position, info.GetPositionInFile()) << "block " << place.ID;
                EXPECT_EQ(place.Size, info.GetSizeInFile()) << "block " << place.ID;
                EXPECT_FALSE(info.IsDeleted());
            }
            for (std::int32_t id : MDeleted)
                EXPECT_TRUE(MManager->HasBlock(id) && MManager->GetBlockInfo(id).IsDeleted()) << "block " << id;
            // Growth takes place during the update, shrinking not before its end. The file is
            // therefore never shorter than the planned layout, nor than it was at the beginning.
            EXPECT_GE(MFile->File().GetSize(), std::max(End(), MSizeAtBegin));
            return;
        }
        EXPECT_EQ(expected, Layout(*MManager));
        EXPECT_EQ(End(), MFile->File().GetSize());
        const TBytes contents = MFile->Bytes(0, MFile->File().GetSize());
        // The header belongs to no block, so no move may touch it.
        EXPECT_EQ(MHeader, Slice(contents, 0, Header));
        for (std::size_t k = 0; k < MOrder.size(); ++k) {
            const std::int64_t position = PositionOf(k);
            for (std::size_t b = 0; b < MOrder[k].Bytes.size(); ++b)
                if (MOrder[k].Bytes[b] != contents[static_cast<std::size_t>(position) + b]) {
                    // Stops at the first wrong byte, since one misplaced block would otherwise
                    // report nearly every byte. An open byte, -1, would match nothing; outside an
                    // update FillOpenBytes has replaced them all.
                    ADD_FAILURE() << "block " << MOrder[k].ID << " byte " << b;
                    return;
                }
        }
    }
};

} // namespace

TEST(BlockManagerTest, RandomChangesMatchAModelOfTheBlocks)
{
    struct TConfig {
        bool Fixed;
        bool Keep;
    };
    // Keeping the data of the last block is tried just together with a fixed last block, which is
    // the block it concerns.
    for (const TConfig config : {TConfig{true, false}, TConfig{true, true}, TConfig{false, false}}) {
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            // Adds seed and flags to every failure message, which is what it takes to repeat the
            // run.
            SCOPED_TRACE("seed " + std::to_string(seed) + (config.Fixed ? ", fixed last block" : "") +
                         (config.Keep ? ", kept last block data" : ""));
            // HasFailure looks at the whole test, so after one failure the remaining runs end
            // before their first step.
            TModelTest(seed, config.Fixed, config.Keep).Run(400);
        }
    }
}
