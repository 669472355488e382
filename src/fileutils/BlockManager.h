#pragma once
// Numbered blocks inside one file. A block is a run of at least one byte, known by its identifier
// and found through a table of records kept in ascending order of identifier. The manager keeps
// the blocks packed one after the other, moving the file's bytes as blocks are created, deleted,
// grown and shrunk; callers read and write the blocks' bytes themselves at the positions it reports.
//
// Changes can be gathered in an update (BeginUpdate ... EndUpdate): the table records the new
// layout at once, the file stays locked, and the bytes move only once, when the update ends.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CopyProtected.h"
#include "core/Exceptions.h"

namespace FileUtils {

class TFile;

PALVORO_DECLARE_EXCEPTION(EBlockManagerError);

// One block's record: the size and position stored in the file, and during an update the pending
// ones. Readers and writers of block contents use GetPositionInFile and GetSizeInFile.
class TBlockInfo {
public:
    explicit TBlockInfo(std::int32_t ID);
    TBlockInfo(std::int32_t ID, std::int64_t Position, std::int64_t Size);

    void SetSize(std::int64_t Size);
    void SetPosition(std::int64_t Position);
    // Record a pending value; the first change copies the other one from the stored value.
    void ChangeSize(std::int64_t Size);
    void ChangePosition(std::int64_t Position);
    void ClearChanged() { MChanged = false; }
    void SetDeleted() { MDeleted = true; }
    void ClearDeleted() { MDeleted = false; }

    std::int32_t GetID() const { return MID; }
    std::int64_t GetSize() const { return MSize; }
    std::int64_t GetPosition() const { return MPosition; }
    std::int64_t GetSizeInFile() const { return MChanged ? MNewSize : MSize; }
    std::int64_t GetPositionInFile() const { return MChanged ? MNewPosition : MPosition; }
    std::int64_t GetNewSize() const;
    std::int64_t GetNewPosition() const;
    bool IsChanged() const { return MChanged; }
    bool IsDeleted() const { return MDeleted; }

    bool operator<(const TBlockInfo& Other) const { return MID < Other.MID; }

private:
    // The identifier after the 64-bit fields: a table holds one record per text of a dataset,
    // and this order leaves no padding in front of them.
    std::int64_t MSize = 1;
    std::int64_t MPosition = 0;
    std::int64_t MNewSize = 1;
    std::int64_t MNewPosition = 0;
    std::int32_t MID;
    bool MChanged = false;
    bool MDeleted = false;
};

using TBlockInfoTable = std::vector<TBlockInfo>;

class TBlockManagerImpl;

class TBlockManager : public TCopyProtected {
public:
    // FixedLastBlock: block 0 is and stays the last block of the file. KeepLastBlockData: when
    // block 0 moves in an update, its bytes move with it.
    TBlockManager(TFile* File, bool FixedLastBlock, bool KeepLastBlockData);
    // Takes over the table and checks it against the file.
    TBlockManager(TFile* File, std::unique_ptr<TBlockInfoTable> BlockInfoTable, bool FixedLastBlock,
                  bool KeepLastBlockData);
    // Cancels an update still open.
    ~TBlockManager() override;

    // Each returns the new identifier, or -1 when the file cannot be made larger.
    std::int32_t AddBlock(std::int64_t Size);
    std::int32_t InsertBlock(std::int32_t BeforeID, std::int64_t Size);
    // False when the file cannot be made larger.
    bool InsertBlocks(std::int32_t BeforeID, const std::vector<std::int64_t>& Sizes,
                      std::vector<std::int32_t>& NewIDs);
    void DeleteBlock(std::int32_t ID);
    // Only inside an update.
    void DeleteBlocks(const std::vector<std::int32_t>& IDList);
    // False when the file cannot be made larger.
    bool ResizeBlock(std::int32_t ID, std::int64_t NewSize);
    // Only inside an update; false when the file cannot be made larger (the caller cancels).
    bool ResizeBlocks(const std::vector<std::int32_t>& IDList, const std::vector<std::int64_t>& NewSizes);

    void BeginUpdate();
    // Closing the outermost level moves the bytes; a move the file refuses raises.
    void EndUpdate();
    // Closes every level and undoes the update.
    void CancelUpdate();
    bool IsUpdating() const;

    std::int32_t GetBlockCount() const;
    bool HasBlock(std::int32_t ID) const;
    TBlockInfo GetBlockInfo(std::int32_t ID) const;
    // The record of block ID, or null when there is none; valid until the table next changes.
    // Hint, an index the caller keeps, is tried first and then its successor, and is left at the
    // record found: walking blocks in order of identifier costs no search.
    const TBlockInfo* FindBlock(std::int32_t ID, std::size_t& Hint) const;
    std::int64_t GetBlockPosition(std::int32_t ID) const;
    // Only outside an update.
    const TBlockInfoTable& GetBlockInfoTable() const;

private:
    std::unique_ptr<TBlockManagerImpl> MImpl;
};

} // namespace FileUtils
