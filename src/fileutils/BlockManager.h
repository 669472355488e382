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
//
// A table holds one record per text of a dataset, so a record is 24 bytes: positions take the 48
// bits the file gives them and sizes its 32, the identifier's 31 bits ride in the positions' upper
// bits, and a pending size of 0 (sizes are at least 1) says that nothing is pending.
class TBlockInfo {
public:
    explicit TBlockInfo(std::int32_t ID);
    TBlockInfo(std::int32_t ID, std::int64_t Position, std::int64_t Size);

    // Size at most 0xFFFFFFFF, Position below 2^48.
    void SetSize(std::int64_t Size);
    void SetPosition(std::int64_t Position);
    // Record a pending value; the first change copies the other one from the stored value.
    void ChangeSize(std::int64_t Size);
    void ChangePosition(std::int64_t Position);
    void ClearChanged() { MNewSize = 0; }
    void SetDeleted() { MNewPositionAndID |= DeletedBit; }
    void ClearDeleted() { MNewPositionAndID &= ~DeletedBit; }

    std::int32_t GetID() const
    {
        return static_cast<std::int32_t>((MPositionAndID >> 48) | ((MNewPositionAndID >> 48 & 0x7FFF) << 16));
    }
    std::int64_t GetSize() const { return MSize; }
    std::int64_t GetPosition() const { return static_cast<std::int64_t>(MPositionAndID & PositionMask); }
    std::int64_t GetSizeInFile() const { return IsChanged() ? MNewSize : MSize; }
    std::int64_t GetPositionInFile() const
    {
        return static_cast<std::int64_t>((IsChanged() ? MNewPositionAndID : MPositionAndID) & PositionMask);
    }
    std::int64_t GetNewSize() const;
    std::int64_t GetNewPosition() const;
    bool IsChanged() const { return MNewSize != 0; }
    bool IsDeleted() const { return (MNewPositionAndID & DeletedBit) != 0; }

    bool operator<(const TBlockInfo& Other) const { return GetID() < Other.GetID(); }

private:
    static constexpr std::uint64_t PositionMask = (std::uint64_t(1) << 48) - 1;
    static constexpr std::uint64_t DeletedBit = std::uint64_t(1) << 63;

    // Position in bits 0-47, the identifier's low 16 bits above.
    std::uint64_t MPositionAndID = 0;
    // Pending position in bits 0-47, the identifier's high 15 bits above, the deleted mark on top.
    std::uint64_t MNewPositionAndID = 0;
    std::uint32_t MSize = 1;
    std::uint32_t MNewSize = 0;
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

    // New blocks get identifiers above ID from now on, as if a block still held it: blocks given
    // back early then leave the identifiers of later blocks as they would have been.
    void KeepIdentifiersAbove(std::int32_t ID);
    // The next new block takes the identifier after the one it would have been given, as if a
    // block held that one: a part left empty keeps the identifiers of the blocks after it.
    void SkipIdentifier();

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
