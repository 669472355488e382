/*
 * Maps block identifiers to positions and sizes for one file, and keeps that map in the file's
 * block 0. A table found in file order stays paged: MBlockManager is null and lookups go through
 * the small page cache behind LoadPage. Any other table, and any table about to be updated, is
 * loaded in full, after which MBlockManager answers and the object does not go back to pages.
 * Changes run between BeginUpdate and EndUpdate; each insertion or erasure also resizes block 0,
 * so that the space for the entries exists by the time EndUpdate has them written. MDeletedBlocks
 * holds the deleted marks in both states.
 */
#include "fileutils/AddressTable.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/LittleEndian.h"
#include "core/ToString.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"

using TypeConversion::ToString;

// The message is built only when the test fails, as the conditional operator evaluates just one
// branch; the ToString calls in it cost nothing otherwise.
#define TABLE_TEST(test, text, message, function) \
    ((test) ? (void)0 : ::Shell::InvariantTest((text), (message), (function), __FILE__, __LINE__))

namespace FileUtils {

namespace {

// 4 bytes of identifier, 6 of position, 4 of size and 1 of deleted mark.
constexpr std::int32_t EntrySize = 15;
// The most whole entries that fit in 2 MiB: one buffer of this many entries writes any table.
constexpr std::int64_t ChunkEntries = 139810;
// The largest count whose table (4 + 15 N bytes) is still one buffer.
constexpr std::int64_t MaxEntries = (INT32_MAX - 4) / EntrySize;
// An entry's size field is 32 bits wide.
constexpr std::int64_t MaxBlockSize = 0xFFFFFFFF;

// Checks the upper bound only; the block manager itself refuses sizes below 1. The single-block
// methods take 32-bit sizes, which cannot exceed the limit.
void TestSizes(const std::vector<std::int64_t>& Sizes, const char* Function)
{
    for (std::int64_t size : Sizes)
        TABLE_TEST(size <= MaxBlockSize, "Size<=0xFFFFFFFF",
                   "Size(" + ToString(size) + ") does not fit in the address table.", Function);
}

} // namespace

TAddressTable::TAddressTable(TFile& File, std::int64_t Position, const AFileErrors& Errors)
    : MFile(&File), MErrors(&Errors)
{
    ReadFromFile(Position);
}

TAddressTable::TAddressTable(TFile& File, const AFileErrors& Errors) : MFile(&File), MErrors(&Errors)
{
    // Block 0 is fixed as the last block, and its bytes are not copied when it moves, because
    // WriteToFile writes them anew.
    MBlockManager = std::make_unique<TBlockManager>(MFile, true, false);
    // The first block of an empty manager gets identifier 0, and 4 bytes hold just the entry
    // count.
    if (MBlockManager->AddBlock(4) < 0)
        MErrors->WriteFailed("Out of disk space.", "TAddressTable::TAddressTable");
    WriteToFile();
}

TAddressTable::~TAddressTable()
{
    // Destroying the manager cancels an open update, which unlocks the file and may cut it back,
    // so the TFile must still exist here.
    MBlockManager.reset();
    MDeletedBlocks.clear();
}

template <typename TVisit>
void TAddressTable::ReadEntries(std::int64_t Position, std::int64_t Count, TVisit Visit)
{
    // The entries are read a chunk at a time and picked apart in place: ReadFromFile tested the
    // count against the file, so every chunk lies inside it. Each entry's identifier and size are
    // checked here; identifiers ascend in a sound table, so each deleted mark goes in at the end.
    std::vector<std::uint8_t> chunk;
    std::int64_t at = Position + 4;
    for (std::int64_t first = 0; first < Count; first += ChunkEntries) {
        const std::int64_t entries = std::min(ChunkEntries, Count - first);
        chunk.resize(static_cast<std::size_t>(EntrySize * entries));
        MFile->Read(at, chunk.data(), static_cast<std::int64_t>(chunk.size()));
        at += static_cast<std::int64_t>(chunk.size());
        std::int64_t k = first;
        for (const std::uint8_t* entry = chunk.data(); entry != chunk.data() + chunk.size(); entry += EntrySize, ++k) {
            const std::uint32_t id = static_cast<std::uint32_t>(Utils::LoadLE<4>(entry));
            const std::int64_t blockPosition = static_cast<std::int64_t>(Utils::LoadLE<6>(entry + 4));
            const std::uint32_t blockSize = static_cast<std::uint32_t>(Utils::LoadLE<4>(entry + 10));
            // Identifiers are signed 32-bit numbers in memory; a larger stored value would turn
            // negative in the casts that follow.
            if (id == 0 || id > std::uint32_t(INT32_MAX))
                MErrors->InvalidFile("The address table holds the invalid block identifier " + ToString(id) + ".");
            if (blockSize == 0)
                MErrors->InvalidFile("The address table gives block " + ToString(id) + " the size 0.");
            Visit(k, id, blockPosition, blockSize);
            // The hint makes an ascending insert cheap. With identifiers out of order the set is
            // still right, only slower to fill.
            if (entry[14] != 0)
                MDeletedBlocks.emplace_hint(MDeletedBlocks.end(), static_cast<std::int32_t>(id));
        }
    }
}

void TAddressTable::ReadFromFile(std::int64_t Position)
{
    TABLE_TEST(MBlockManager == nullptr, "MBlockManager==NULL", "MBlockManager is already initialized.",
               "TAddressTable::ReadFromFile");
    // The position and the count come from the file: both are tested before anything is read
    // or reserved on their account.
    const std::int64_t fileSize = MFile->GetSize();
    // Subtracting after the range tests avoids the overflow that Position + 4 could cause. In a
    // file of 100 bytes, position 97 leaves 3 bytes and is refused.
    if (Position < 0 || Position > fileSize || fileSize - Position < 4)
        MErrors->InvalidFile("The address table at position " + ToString(Position) + " lies outside the file.");
    const std::int64_t count = TDataBuffer(*MFile, Position, 4).Read_uint32(0);
    // MaxEntries also keeps the block count, entries plus block 0, within 32 bits.
    if (count > MaxEntries || EntrySize * count > fileSize - Position - 4)
        MErrors->InvalidFile("The address table at position " + ToString(Position) + " claims " + ToString(count) +
                    " entries, more than the file holds.");

    // One pass tests every entry. Identifiers that ascend with positions, each block ending at
    // or before the next one's start and all of them before block 0, satisfy every check the
    // manager makes, and the table is left in the file to be read a page at a time: a table holds
    // one entry per text. Any other table is read in whole and checked by the manager.
    std::vector<std::int32_t> pageFirstIDs;
    // Rounds up to whole pages: 4097 entries give (4097 + 4095) / 4096 = 2, and no entries give 0.
    pageFirstIDs.reserve(static_cast<std::size_t>((count + PageEntries - 1) / PageEntries));
    bool inFileOrder = true;
    std::int64_t previousID = 0;
    std::int64_t previousEnd = 0;
    ReadEntries(Position, count, [&](std::int64_t k, std::uint32_t id, std::int64_t blockPosition, std::uint32_t blockSize) {
        if (k % PageEntries == 0)
            pageFirstIDs.push_back(static_cast<std::int32_t>(id));
        // Once false, this stays false. After a block at 100 of size 50, the next may start at 150
        // but not at 149. A block that starts beyond the table makes the right side of the last
        // test negative, so it fails too.
        inFileOrder = inFileOrder && std::int64_t(id) > previousID && blockPosition >= previousEnd &&
                      blockSize <= Position - blockPosition;
        previousID = id;
        previousEnd = blockPosition + blockSize;
    });
    // MBlockManager stays null here, which is what IsPaged tests. The marks gathered by the pass
    // are kept, as the pages do not hold them.
    if (inFileOrder) {
        MTableBlock = TBlockInfo(0, Position, 4 + EntrySize * count);
        MEntryCount = count;
        MPageFirstIDs = std::move(pageFirstIDs);
        return;
    }
    // ReadWholeTable goes through the entries again and gathers the marks afresh.
    MDeletedBlocks.clear();
    ReadWholeTable(Position, count);
}

// Builds the full record list and hands it to a manager, whose constructor refuses duplicate or
// unsorted identifiers and blocks that overlap or leave the file. Positions need not ascend: a
// block inserted before an older one has the higher identifier but the lower position.
void TAddressTable::ReadWholeTable(std::int64_t Position, std::int64_t Count)
{
    auto table = std::make_unique<TBlockInfoTable>();
    // The extra 10000 records let new blocks be appended for a while without reallocating a large
    // table.
    table->reserve(static_cast<std::size_t>(Count) + 10000);
    // Block 0 goes first because the records are sorted by identifier; it has no entry of its own
    // in the file.
    table->emplace_back(0, Position, 4 + EntrySize * Count);
    ReadEntries(Position, Count, [&](std::int64_t, std::uint32_t id, std::int64_t blockPosition, std::uint32_t blockSize) {
        table->emplace_back(static_cast<std::int32_t>(id), blockPosition, blockSize);
    });
    try {
        MBlockManager = std::make_unique<TBlockManager>(MFile, std::move(table), true, false);
    } catch (const EBlockManagerError& error) {
        MErrors->InvalidFile(std::string("The address table is damaged: ") + error.what());
    }
}

// Ends the paged state if it still holds. This frees the pages, so pointers that FindBlock
// returned earlier are no longer valid.
TBlockManager& TAddressTable::Manager()
{
    if (IsPaged()) {
        const TBlockInfo tableBlock = MTableBlock;
        // While paged, the marks are exactly those read from the file, so the second reading
        // restores them all.
        MDeletedBlocks.clear();
        ReadWholeTable(tableBlock.GetPosition(), MEntryCount);
        MPageFirstIDs.clear();
        MPageFirstIDs.shrink_to_fit();
        MPages.clear();
        MPages.shrink_to_fit();
    }
    return *MBlockManager;
}

// Returns the page from the cache, or reads it into a free slot or the least recently used one. 16
// pages of 4096 records at 24 bytes take 1.5 MiB at most. The cache is mutable, so even const
// lookups change the object.
const TAddressTable::TPage& TAddressTable::LoadPage(std::int64_t Index) const
{
    ++MUseClock;
    for (TPage& page : MPages)
        if (page.Index == Index) {
            page.LastUse = MUseClock;
            return page;
        }
    TPage* page = nullptr;
    if (MPages.size() < CachedPages) {
        page = &MPages.emplace_back();
    } else {
        page = &*std::min_element(MPages.begin(), MPages.end(),
                                  [](const TPage& A, const TPage& B) { return A.LastUse < B.LastUse; });
    }
    // Should the read raise, the half-filled slot matches no page number and cannot be taken for a
    // loaded page.
    page->Index = -1;
    const std::int64_t first = Index * PageEntries;
    // The last page may be short: with 5000 entries, page 1 starts at entry 4096 and holds 904.
    const std::int64_t entries = std::min(PageEntries, MEntryCount - first);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(EntrySize * entries));
    MFile->Read(MTableBlock.GetPosition() + 4 + EntrySize * first, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    page->Records.clear();
    page->Records.reserve(static_cast<std::size_t>(entries));
    // No checks are needed here, as ReadEntries tested every entry before the table became paged.
    for (const std::uint8_t* entry = bytes.data(); entry != bytes.data() + bytes.size(); entry += EntrySize)
        page->Records.emplace_back(static_cast<std::int32_t>(Utils::LoadLE<4>(entry)),
                                   static_cast<std::int64_t>(Utils::LoadLE<6>(entry + 4)),
                                   static_cast<std::int64_t>(Utils::LoadLE<4>(entry + 10)));
    page->Index = Index;
    page->LastUse = MUseClock;
    return *page;
}

// Needs block 0 to be 4 + 15 N bytes already, which ResizeTableBlock sees to during the update.
// Must run outside an update, when erased records have left the list and positions are final.
void TAddressTable::WriteToFile()
{
    const TBlockInfoTable& table = MBlockManager->GetBlockInfoTable();
    const auto count = static_cast<std::int64_t>(table.size()) - 1;
    std::int64_t position = table.front().GetPosition();
    std::uint8_t head[4];
    Utils::StoreLE<4>(head, static_cast<std::uint64_t>(count));
    if (!MFile->Write(position, head, 4))
        MErrors->WriteFailed("Failed writing the address table.", "TAddressTable::WriteToFile");
    MTableBytesWritten += 4;
    position += 4;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(EntrySize * std::min(ChunkEntries, count)));
    // The marks ascend as the records do: one walk along both finds every marked record.
    auto mark = MDeletedBlocks.begin();
    // Record 0 is block 0 and is skipped. 200000 entries go out as chunks of 139810 and 60190.
    for (std::int64_t first = 1; first <= count; first += ChunkEntries) {
        const std::int64_t entries = std::min(ChunkEntries, count - first + 1);
        std::uint8_t* out = buffer.data();
        for (std::int64_t k = 0; k < entries; ++k, out += EntrySize) {
            const TBlockInfo& block = table[static_cast<std::size_t>(first + k)];
            const std::int32_t id = block.GetID();
            // With marks 3 and 7 and records 1, 3, 4 and 7, the bytes written are 0, 1, 0 and 1.
            while (mark != MDeletedBlocks.end() && *mark < id)
                ++mark;
            Utils::StoreLE<4>(out, static_cast<std::uint32_t>(id));
            Utils::StoreLE<6>(out + 4, static_cast<std::uint64_t>(block.GetPosition()));
            Utils::StoreLE<4>(out + 10, static_cast<std::uint32_t>(block.GetSize()));
            out[14] = mark != MDeletedBlocks.end() && *mark == id ? 1 : 0;
        }
        if (!MFile->Write(position, buffer.data(), EntrySize * entries))
            MErrors->WriteFailed("Failed writing the address table.", "TAddressTable::WriteToFile");
        MTableBytesWritten += EntrySize * entries;
        position += EntrySize * entries;
    }
    // Buffered bytes that cannot be written must fail here, not later where nobody hears it.
    MFile->Flush();
}

// The count leaves out blocks erased in this update but includes block 0, hence the minus 1: three
// data blocks need 4 + 45 = 49 bytes. Returns false when the file cannot grow.
bool TAddressTable::ResizeTableBlock()
{
    return MBlockManager->ResizeBlock(0, 4 + std::int64_t(EntrySize) * (MBlockManager->GetBlockCount() - 1));
}

std::int32_t TAddressTable::InsertDataBlock(std::int32_t BeforeID, std::int32_t Size)
{
    // This test also guards the pointer: an update is open only when MBlockManager exists.
    TABLE_TEST(IsUpdating(), "MBlockManager->IsUpdating()",
               "Block mangager must be in update mode when allocating a data block.",
               "TAddressTable::InsertDataBlock");
    const std::int32_t id = MBlockManager->InsertBlock(BeforeID, Size);
    if (id <= 0)
        return id;
    return ResizeTableBlock() ? id : -1;
}

bool TAddressTable::InsertDataBlocks(std::int32_t BeforeID, const std::vector<std::int64_t>& Sizes,
                                     std::vector<std::int32_t>& NewIDs)
{
    TABLE_TEST(IsUpdating(), "MBlockManager->IsUpdating()",
               "Block mangager must be in update mode when allocating a data block.",
               "TAddressTable::InsertDataBlocks");
    TestSizes(Sizes, "TAddressTable::InsertDataBlocks");
    if (!MBlockManager->InsertBlocks(BeforeID, Sizes, NewIDs))
        return false;
    // One resize serves the whole list. NewIDs is already filled if it fails, so only the result
    // tells whether the insertion holds.
    return ResizeTableBlock();
}

void TAddressTable::EraseDataBlock(std::int32_t ID)
{
    TABLE_TEST(IsUpdating(), "MBlockManager->IsUpdating()",
               "Block mangager must be in update mode when erasing a data block.", "TAddressTable::EraseDataBlock");
    MBlockManager->DeleteBlock(ID);
    // The table shrinks by one entry, which asks the file for no room, so the result is not
    // needed.
    ResizeTableBlock();
}

void TAddressTable::EraseDataBlocks(const std::vector<std::int32_t>& IDs)
{
    TABLE_TEST(IsUpdating(), "MBlockManager->IsUpdating()",
               "Block mangager must be in update mode when erasing data blocks.", "TAddressTable::EraseDataBlocks");
    // Identifiers must be distinct and above 0. An empty list changes nothing, and the resize
    // below then finds the size unchanged.
    MBlockManager->DeleteBlocks(IDs);
    ResizeTableBlock();
}

bool TAddressTable::ChangeBlockSize(std::int32_t ID, std::int32_t NewSize)
{
    TABLE_TEST(IsUpdating(), "MBlockManager->IsUpdating()",
               "Block mangager must be in update mode when changing size of a data block.",
               "TAddressTable::ChangeBlockSize");
    // The number of entries stays the same, so block 0 needs no resize.
    return MBlockManager->ResizeBlock(ID, NewSize);
}

bool TAddressTable::ChangeBlockSizes(const std::vector<std::int32_t>& IDs, const std::vector<std::int64_t>& NewSizes)
{
    TABLE_TEST(IsUpdating(), "MBlockManager->IsUpdating()",
               "Block mangager must be in update mode when changing size of a data block.",
               "TAddressTable::ChangeBlockSizes");
    TestSizes(NewSizes, "TAddressTable::ChangeBlockSizes");
    return MBlockManager->ResizeBlocks(IDs, NewSizes);
}

void TAddressTable::EraseDeletedBlocks()
{
    TABLE_TEST(IsUpdating(), "MBlockManager->IsUpdating()",
               "Block mangager must be in update mode when erasing deleted blocks.",
               "TAddressTable::EraseDeletedBlocks");
    // A marked block must not have been erased already in this update, as the manager asserts that
    // each listed block is still live.
    if (!MDeletedBlocks.empty())
        EraseDataBlocks(std::vector<std::int32_t>(MDeletedBlocks.begin(), MDeletedBlocks.end()));
    // The marks go with their blocks when the update ends; a cancelled update keeps both.
}

// Inside an update, an erased block still counts as present until the update ends, because its
// record stays in the list.
bool TAddressTable::HasBlock(std::int32_t ID) const
{
    if (!IsPaged())
        return MBlockManager->HasBlock(ID);
    std::size_t hint = 0;
    return FindBlock(ID, hint) != nullptr;
}

// The pointer leads into the manager's list or a cached page, so it must not be kept across an
// update or further lookups that may reuse the page. While paged, Hint is set but does not steer
// the search.
const TBlockInfo* TAddressTable::FindBlock(std::int32_t ID, std::size_t& Hint) const
{
    if (!IsPaged())
        return MBlockManager->FindBlock(ID, Hint);
    // Comes before the searches because building a TBlockInfo key asserts that the identifier is
    // not negative.
    if (ID < 0)
        return nullptr;
    if (ID == 0) {
        Hint = 0;
        return &MTableBlock;
    }
    // Finds the last page whose first identifier is not above ID. With first identifiers 1, 5000
    // and 9200, ID 6000 leads to page 1. An ID below the first one, or an empty table, has no
    // page.
    const auto after = std::upper_bound(MPageFirstIDs.begin(), MPageFirstIDs.end(), ID);
    if (after == MPageFirstIDs.begin())
        return nullptr;
    const std::int64_t index = std::prev(after) - MPageFirstIDs.begin();
    const TBlockInfoTable& records = LoadPage(index).Records;
    const auto i = std::lower_bound(records.begin(), records.end(), TBlockInfo(ID));
    if (i == records.end() || i->GetID() != ID)
        return nullptr;
    // Indices as in the whole table, block 0 first.
    Hint = static_cast<std::size_t>(1 + index * PageEntries + (i - records.begin()));
    return &*i;
}

std::int32_t TAddressTable::GetBlockCount() const
{
    return IsPaged() ? static_cast<std::int32_t>(MEntryCount + 1) : MBlockManager->GetBlockCount();
}

const TBlockInfoTable& TAddressTable::GetBlockInfoTable() const
{
    // Reading the whole table changes what is held, not what the table says.
    return const_cast<TAddressTable*>(this)->Manager().GetBlockInfoTable();
}

TBlockInfo TAddressTable::GetBlock(std::int32_t ID) const
{
    if (!IsPaged())
        return MBlockManager->GetBlockInfo(ID);
    std::size_t hint = 0;
    if (const TBlockInfo* block = FindBlock(ID, hint))
        return *block;
    // Same exception type and text as the manager raises, so callers need not know how the table
    // is held.
    throw EBlockManagerError(PALVORO_EXCEPTION_INFO("Doesn't contain block with ID=" + ToString(ID) + ".",
                                                    "TBlockManagerImpl::InvalidOp"));
}

void TAddressTable::BeginUpdate()
{
    // The first update loads the whole table. Calls nest, and each needs its own EndUpdate.
    Manager().BeginUpdate();
}

void TAddressTable::EndUpdate()
{
    // If moving the blocks raises, nothing below runs, and the table in the file is not replaced
    // by one describing moves that were not made.
    Manager().EndUpdate();
    // An inner EndUpdate stops here; marks and table are dealt with when the outermost one
    // finishes.
    if (MBlockManager->IsUpdating())
        return;
    // Marks of blocks that are gone go too, so that a later block given the same identifier
    // does not inherit one. Only now: a cancelled erasure brings its block back with its mark.
    for (auto i = MDeletedBlocks.begin(); i != MDeletedBlocks.end();)
        i = MBlockManager->HasBlock(*i) ? std::next(i) : MDeletedBlocks.erase(i);
    MStale = true;
    if (!MWriteDeferred)
        WriteTable();
}

void TAddressTable::WriteTable()
{
    TABLE_TEST(!IsUpdating(), "!MBlockManager->IsUpdating()", "The address table cannot be written during an update.",
               "TAddressTable::WriteTable");
    if (!MStale)
        return;
    // The stale flag is cleared only after the write succeeds, so a write that raised can be tried
    // again.
    WriteToFile();
    MStale = false;
}

void TAddressTable::CancelUpdate()
{
    // Ends all nested levels at once. MStale keeps its value, so a table still owed from an
    // earlier deferred update is not forgotten.
    Manager().CancelUpdate();
}

bool TAddressTable::IsUpdating() const
{
    // The paged test must come first, as MBlockManager is null then.
    return !IsPaged() && MBlockManager->IsUpdating();
}

} // namespace FileUtils
