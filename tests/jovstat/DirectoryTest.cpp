// The block directory of a dataset file: written in runs of whole entries, marks kept from
// reading to writing, cancelled updates leave it as it was.
#include <gtest/gtest.h>

#include <set>

#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/AddressTable.h"
#include "tests/jovstat/DatasetTesting.h"

using FileUtils::TFile;
using JovstatImpl::TAddressTable;
using Testing::ReadWholeFile;

namespace {

// The directory of Count one-byte blocks 1..Count from FirstPosition on, as one piece.
std::string Directory(std::int64_t Count, std::int64_t FirstPosition, const std::set<std::int32_t>& Marks = {})
{
    // An entry takes 15 bytes: a 4-byte ID, a 6-byte position, a 4-byte size and a 1-byte mark.
    // With the 4-byte count in front, three blocks give 4 + 15 * 3 = 49 bytes.
    FileUtils::TDataBuffer buffer(static_cast<std::int32_t>(4 + 15 * Count));
    buffer.Write_uint32(0, Count);
    for (std::int64_t k = 0; k < Count; ++k) {
        const auto at = static_cast<std::int32_t>(4 + 15 * k);
        buffer.Write_uint32(at, k + 1);
        // The blocks are one byte long and lie without gaps, so block k + 1 starts k bytes after
        // the first one.
        buffer.Write_uint48(at + 4, FirstPosition + k);
        buffer.Write_uint32(at + 10, 1);
        buffer.WriteBool(at + 14, Marks.count(static_cast<std::int32_t>(k + 1)) != 0);
    }
    std::string bytes(static_cast<std::size_t>(buffer.GetSize()), '\0');
    for (std::int32_t i = 0; i < buffer.GetSize(); ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(buffer.Read_uint8(i));
    return bytes;
}

} // namespace

TEST(JovstatDirectory, ANewDirectoryIsFourZeroBytesAtTheEnd)
{
    Testing::TScratchFolder folder;
    Testing::WriteWholeFile(folder / "d", std::string(16, 'h'));
    {
        TFile file(folder / "d", TFile::READWRITE, TFile::SHARE_NONE);
        TAddressTable table(file);
        // Block 0 is the directory itself. It lands behind the 16 header bytes and holds nothing
        // but its 4-byte count.
        EXPECT_EQ(table.GetBlock(0).GetPosition(), 16);
        EXPECT_EQ(table.GetBlock(0).GetSize(), 4);
    }
    EXPECT_EQ(ReadWholeFile(folder / "d"), std::string(16, 'h') + std::string(4, '\0'));
    TFile file(folder / "d", TFile::READ, TFile::SHARE_READ);
    TAddressTable table(file, 16);
    // The count includes block 0, so a directory without data blocks reports 1, not 0.
    EXPECT_EQ(table.GetBlockCount(), 1);
    EXPECT_TRUE(table.GetDeletedBlocks().empty());
}

TEST(JovstatDirectory, LargeDirectoriesAreWrittenInRunsIdenticalToOnePiece)
{
    // The two directories take 4 + 15 * 139810 = 2097154 and 4 + 15 * 300000 = 4500004 bytes. The
    // first is two bytes over 2 MiB.
    for (const std::int64_t count : {std::int64_t(139810), std::int64_t(300000)}) {
        Testing::TScratchFolder folder;
        Testing::WriteWholeFile(folder / "d", std::string(16, 'h'));
        std::int64_t position = 0;
        {
            TFile file(folder / "d", TFile::READWRITE, TFile::SHARE_NONE);
            TAddressTable table(file);
            table.BeginUpdate();
            std::vector<std::int32_t> ids;
            ASSERT_TRUE(table.InsertDataBlocks(0, std::vector<std::int64_t>(static_cast<std::size_t>(count), 1), ids));
            table.EndUpdate();
            position = table.GetBlock(0).GetPosition();
            // The one-byte blocks fill the file from 16 on and the directory follows them
            // directly, so its position is 16 + count.
            EXPECT_EQ(position, 16 + count);
        }
        const std::string bytes = ReadWholeFile(folder / "d");
        // The substring runs to the end of the file, so stray bytes behind the directory would
        // fail too. Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of binary
        // data; only the count is shown.
        EXPECT_TRUE(bytes.substr(static_cast<std::size_t>(position)) == Directory(count, 16)) << count;
    }
}

TEST(JovstatDirectory, MarksSurviveAWriteUntilTheirBlocksAreErased)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "m";
    // Three data bytes after the 16-byte header put the directory at 19, the position handed to
    // each table below.
    Testing::WriteWholeFile(name, std::string(16, 'h') + "abc" + Directory(3, 16, {2}));
    {
        TFile file(name, TFile::READWRITE, TFile::SHARE_NONE);
        TAddressTable table(file, 19);
        EXPECT_EQ(table.GetDeletedBlocks(), std::set<std::int32_t>{2});
        table.BeginUpdate();
        // Block 3 already has size 1, so the update changes no entry and the expected directory is
        // the one the file began with, mark included.
        table.ChangeBlockSize(3, 1);
        table.EndUpdate();
    }
    EXPECT_EQ(ReadWholeFile(name).substr(19), Directory(3, 16, {2}));
    {
        TFile file(name, TFile::READWRITE, TFile::SHARE_NONE);
        TAddressTable table(file, 19);
        table.BeginUpdate();
        table.EraseDeletedBlocks();
        // Cancelling must bring back the mark as well as the block; the same erasure is then
        // repeated and kept.
        table.CancelUpdate();
        EXPECT_EQ(table.GetDeletedBlocks(), std::set<std::int32_t>{2});
        table.BeginUpdate();
        table.EraseDeletedBlocks();
        table.EndUpdate();
        EXPECT_TRUE(table.GetDeletedBlocks().empty());
        EXPECT_FALSE(table.HasBlock(2));
    }
    TFile file(name, TFile::READ, TFile::SHARE_READ);
    // With block 2 gone, two one-byte blocks remain at 16 and 17, so the directory and its leading
    // count are expected at 18.
    FileUtils::TDataBuffer count(file, 18, 4);
    EXPECT_EQ(count.Read_uint32(0), 2u);
}

TEST(JovstatDirectory, ACancelledUpdateLeavesTheDirectory)
{
    Testing::TScratchFolder folder;
    const std::string name = folder / "c";
    Testing::WriteWholeFile(name, std::string(16, 'h') + "abc" + Directory(3, 16));
    const std::string before = ReadWholeFile(name);
    {
        TFile file(name, TFile::READWRITE, TFile::SHARE_NONE);
        TAddressTable table(file, 19);
        table.BeginUpdate();
        EXPECT_GT(table.InsertDataBlock(0, 100), 0);
        // The cancelled update holds both an insertion and an erasure, so both kinds of change
        // have to be undone.
        table.EraseDataBlock(1);
        table.CancelUpdate();
        EXPECT_TRUE(table.HasBlock(1));
    }
    // The whole file is compared, so the 100-byte insertion may not leave the file longer either.
    EXPECT_EQ(ReadWholeFile(name), before);
}

TEST(JovstatDirectory, DamagedDirectoriesAreInvalidFiles)
{
    Testing::TScratchFolder folder;
    const std::string good = Directory(3, 16);
    // Building the table is all that happens here, so the exception has to come from opening the
    // directory, before any block is asked for.
    const auto open = [&](const std::string& Bytes, std::int64_t Position) {
        Testing::WriteWholeFile(folder / "x", Bytes);
        TFile file(folder / "x", TFile::READ, TFile::SHARE_READ);
        TAddressTable table(file, Position);
    };
    std::string twice = std::string(16, 'h') + "abc" + good;
    // Offset 38 is the first byte of entry 2: 19 for the directory, 4 for the count, 15 for entry
    // 1.
    twice[19 + 4 + 15] = 1;  // entry 2 takes ID 1
    EXPECT_THROW(open(twice, 19), Jovstat::EInvalidFile);
    std::string behind = std::string(16, 'h') + "abc" + good;
    // Offset 27 is the first byte of block 1's position, behind the count and the entry's 4-byte
    // ID.
    behind[19 + 4 + 4] = char(40);  // block 1 placed after the directory
    EXPECT_THROW(open(behind, 19), Jovstat::EInvalidFile);
    // One byte short, the count still promises three entries but the last one lacks its mark byte.
    EXPECT_THROW(open(std::string(16, 'h') + "abc" + good.substr(0, good.size() - 1), 19), Jovstat::EInvalidFile);
    // Here the directory position itself, 20, lies beyond the end of a 16-byte file.
    EXPECT_THROW(open(std::string(16, 'h'), 20), Jovstat::EInvalidFile);
}

TEST(JovstatDirectory, ADeferredDirectoryIsWrittenOnlyWhenAsked)
{
    Testing::TScratchFolder folder;
    Testing::WriteWholeFile(folder / "d", std::string(16, 'h'));
    std::int64_t position = 0;
    {
        TFile file(folder / "d", TFile::READWRITE, TFile::SHARE_NONE);
        // The counter is read after construction and again after each step, so the checks compare
        // differences and don't depend on what creating the directory wrote.
        TAddressTable table(file);
        // Undeferred, every update writes the whole directory; deferred, none does.
        std::int64_t written = table.GetTableBytesWritten();
        for (const bool deferred : {false, true}) {
            table.SetWriteDeferred(deferred);
            for (int step = 0; step < 4; ++step) {
                table.BeginUpdate();
                std::vector<std::int32_t> ids;
                ASSERT_TRUE(table.InsertDataBlocks(0, {3, 5, 7}, ids));
                table.EndUpdate();
                // Block 0 has no entry of its own, hence the - 1. The four undeferred steps write
                // 49, 94, 139 and 184 bytes.
                const std::int64_t whole = 4 + 15 * std::int64_t(table.GetBlockCount() - 1);
                EXPECT_EQ(table.GetTableBytesWritten() - written, deferred ? 0 : whole) << "step " << step;
                EXPECT_EQ(table.IsStale(), deferred);
                written = table.GetTableBytesWritten();
            }
        }
        table.WriteTable();
        // Eight steps of three blocks make 24 entries, so one write of 364 bytes covers all four
        // deferred updates.
        EXPECT_EQ(table.GetTableBytesWritten() - written, 4 + 15 * 24);
        EXPECT_FALSE(table.IsStale());
        table.WriteTable();
        // The base value is not refreshed in between, so an equal difference shows that a second
        // call on an up-to-date directory writes nothing.
        EXPECT_EQ(table.GetTableBytesWritten() - written, 4 + 15 * 24);
        position = table.GetBlock(0).GetPosition();
        // Each step adds 3 + 5 + 7 = 15 data bytes, so the directory starts at 16 + 120 = 136.
        EXPECT_EQ(position, 16 + 8 * 15);
    }
    TFile file(folder / "d", TFile::READ, TFile::SHARE_READ);
    TAddressTable table(file, position);
    ASSERT_EQ(table.GetBlockCount(), 25);
    // The last block inserted has 7 bytes and ends where the directory begins, so it starts at 136
    // - 7 = 129. Reopening the file shows that the deferred updates reached it.
    EXPECT_EQ(table.GetBlock(24).GetPosition(), 16 + 8 * 15 - 7);
    EXPECT_EQ(table.GetBlock(24).GetSize(), 7);
}
