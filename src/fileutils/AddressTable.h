#pragma once
// The block address table of a block file (the study file and the statistics dataset file share
// it): identifier, position, size and deleted mark of every block. It lives in block 0, which is
// always the last block of the file; the file's header records where block 0 begins.
//
// Stored at block 0's position, every number least significant byte first:
//   0        unsigned 32-bit  N, the number of entries (every block but block 0)
//   4 + 15k  entry k, in ascending order of identifier:
//              0  unsigned 32-bit  identifier, never 0
//              4  unsigned 48-bit  position of the block's first byte in the file
//             10  unsigned 32-bit  size of the block in bytes, at least 1
//             14  byte             deleted mark (any value but 0 counts as marked)
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/CopyProtected.h"
#include "fileutils/BlockManager.h"
#include "fileutils/FileErrors.h"

namespace FileUtils {

class TFile;

class TAddressTable : public TCopyProtected {
public:
    // Reads the table stored at Position; a damaged table raises through Errors' InvalidFile,
    // a failed write of the table through its WriteFailed. Errors and File must outlive the table:
    // until its first update, a table in file order is looked up in the file.
    TAddressTable(TFile& File, std::int64_t Position, const AFileErrors& Errors);
    // Starts the table of a new file: block 0 of 4 bytes at the end of the file, written at once
    // with no entries. A file that cannot grow raises through Errors' WriteFailed.
    TAddressTable(TFile& File, const AFileErrors& Errors);
    // Cancels an update still open.
    ~TAddressTable() override;

    // Only inside an update. Each returns the new identifier, or -1 (false) when the file
    // cannot be made large enough; the update then stays open for the caller to cancel.
    std::int32_t InsertDataBlock(std::int32_t BeforeID, std::int32_t Size);
    bool InsertDataBlocks(std::int32_t BeforeID, const std::vector<std::int64_t>& Sizes,
                          std::vector<std::int32_t>& NewIDs);
    void EraseDataBlock(std::int32_t ID);
    void EraseDataBlocks(const std::vector<std::int32_t>& IDs);
    bool ChangeBlockSize(std::int32_t ID, std::int32_t NewSize);
    bool ChangeBlockSizes(const std::vector<std::int32_t>& IDs, const std::vector<std::int64_t>& NewSizes);

    TBlockInfo GetBlock(std::int32_t ID) const;
    bool HasBlock(std::int32_t ID) const;
    // See TBlockManager::FindBlock.
    const TBlockInfo* FindBlock(std::int32_t ID, std::size_t& Hint) const;
    std::int32_t GetBlockCount() const;
    // Only inside an update: erases every block the file marked deleted; the marks go when the
    // update ends.
    void EraseDeletedBlocks();
    std::set<std::int32_t> GetDeletedBlocks() const { return MDeletedBlocks; }
    // Only outside an update: the records sorted by identifier, block 0 first.
    const TBlockInfoTable& GetBlockInfoTable() const;

    void BeginUpdate();
    // Moves the blocks' bytes and writes the table (unless writes are deferred); a write the file
    // refuses raises.
    void EndUpdate();
    // Undoes the update; the table in the file is left as it was.
    void CancelUpdate();
    bool IsUpdating() const;

    // While deferred, an update leaves the table in the file as it was and only marks it stale:
    // a file that grows block by block would otherwise have its whole table, which moves to the
    // end of the file each time, written again at every step. The owner must keep the file
    // marked as being updated until WriteTable has run.
    void SetWriteDeferred(bool Deferred) { MWriteDeferred = Deferred; }
    // See TBlockManager::KeepIdentifiersAbove.
    void KeepIdentifiersAbove(std::int32_t ID) { Manager().KeepIdentifiersAbove(ID); }
    // See TBlockManager::SkipIdentifier.
    void SkipIdentifier() { Manager().SkipIdentifier(); }
    bool IsStale() const { return MStale; }
    // Only outside an update: writes the table if it is stale.
    void WriteTable();
    // The bytes of table this object has written to its file.
    std::int64_t GetTableBytesWritten() const { return MTableBytesWritten; }

private:
    // A table read from the file whose records lie in file order, each block after the one
    // before it, is held as pages of the file's entries read on demand; the records are read in
    // whole, as ReadWholeTable does, before the first change or the first call that needs them all.
    struct TPage {
        std::int64_t Index = -1;
        std::uint64_t LastUse = 0;
        TBlockInfoTable Records;
    };
    static constexpr std::int64_t PageEntries = 4096;
    static constexpr std::size_t CachedPages = 16;

    void ReadFromFile(std::int64_t Position);
    void ReadWholeTable(std::int64_t Position, std::int64_t Count);
    // Visit(index, id, position, size) for each of the Count stored entries of the table at
    // Position, in file order, after the checks every entry must pass; notes the deleted marks.
    template <typename TVisit> void ReadEntries(std::int64_t Position, std::int64_t Count, TVisit Visit);
    bool IsPaged() const { return MBlockManager == nullptr; }
    TBlockManager& Manager();
    const TPage& LoadPage(std::int64_t Index) const;
    void WriteToFile();
    bool ResizeTableBlock();

    TFile* MFile;
    const AFileErrors* MErrors;
    std::unique_ptr<TBlockManager> MBlockManager;
    std::set<std::int32_t> MDeletedBlocks;
    // Paged only: block 0's record, the entry count and the first identifier of every page.
    TBlockInfo MTableBlock{0};
    std::int64_t MEntryCount = 0;
    std::vector<std::int32_t> MPageFirstIDs;
    mutable std::vector<TPage> MPages;
    mutable std::uint64_t MUseClock = 0;
    bool MWriteDeferred = false;
    bool MStale = false;
    std::int64_t MTableBytesWritten = 0;
};

} // namespace FileUtils
