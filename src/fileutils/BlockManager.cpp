#include "fileutils/BlockManager.h"

#include <algorithm>
#include <optional>

#include "core/Assert.h"
#include "core/ToString.h"
#include "fileutils/File.h"

using TypeConversion::ToString;

// A broken precondition, reported with its own expression text.
#define BLOCK_ASSERT(test, text) ((test) ? (void)0 : ::Shell::_assert((text), __FILE__, __LINE__))

namespace FileUtils {

namespace {

// A last record with this identifier stays last: new blocks are numbered below it.
constexpr std::int32_t ReservedID = 2147483647;

// One move of bytes inside the file.
struct TCopyInfo {
    std::int64_t From;
    std::int64_t To;
    std::int64_t Size;
};
using TCopyInfoList = std::vector<TCopyInfo>;

// Every block at or after Position moves by Increment.
struct TIncPosInfo {
    std::int64_t Position;
    std::int64_t Increment;
};
using TIncPosInfoList = std::vector<TIncPosInfo>;

void GiveNewValues(TBlockInfo& Block)
{
    Block.SetPosition(Block.GetNewPosition());
    Block.SetSize(Block.GetNewSize());
    Block.ClearChanged();
}

// The bytes of a block that survive a change of its size.
std::int64_t Surviving(const TBlockInfo& Block)
{
    return std::min(Block.GetSize(), Block.GetNewSize());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TBlockInfo

static_assert(sizeof(TBlockInfo) == 24, "a table holds one record per text");

TBlockInfo::TBlockInfo(std::int32_t ID)
{
    BLOCK_ASSERT(ID >= 0, "ID>=0");
    MPositionAndID = std::uint64_t(ID & 0xFFFF) << 48;
    MNewPositionAndID = std::uint64_t(ID >> 16) << 48;
}

TBlockInfo::TBlockInfo(std::int32_t ID, std::int64_t Position, std::int64_t Size) : TBlockInfo(ID)
{
    SetPosition(Position);
    SetSize(Size);
}

void TBlockInfo::SetSize(std::int64_t Size)
{
    BLOCK_ASSERT(Size >= 1, "Size>=1");
    BLOCK_ASSERT(Size <= 0xFFFFFFFF, "Size<=0xFFFFFFFF");
    MSize = static_cast<std::uint32_t>(Size);
}

void TBlockInfo::SetPosition(std::int64_t Position)
{
    BLOCK_ASSERT(Position >= 0, "Position>=0");
    BLOCK_ASSERT(std::uint64_t(Position) <= PositionMask, "Position<2^48");
    MPositionAndID = (MPositionAndID & ~PositionMask) | std::uint64_t(Position);
}

void TBlockInfo::ChangeSize(std::int64_t Size)
{
    BLOCK_ASSERT(Size >= 1, "Size>=1");
    BLOCK_ASSERT(Size <= 0xFFFFFFFF, "Size<=0xFFFFFFFF");
    if (!IsChanged())
        MNewPositionAndID = (MNewPositionAndID & ~PositionMask) | (MPositionAndID & PositionMask);
    MNewSize = static_cast<std::uint32_t>(Size);
}

void TBlockInfo::ChangePosition(std::int64_t Position)
{
    BLOCK_ASSERT(Position >= 0, "Position>=0");
    BLOCK_ASSERT(std::uint64_t(Position) <= PositionMask, "Position<2^48");
    if (!IsChanged())
        MNewSize = MSize;
    MNewPositionAndID = (MNewPositionAndID & ~PositionMask) | std::uint64_t(Position);
}

std::int64_t TBlockInfo::GetNewSize() const
{
    BLOCK_ASSERT(IsChanged(), "MChanged");
    return MNewSize;
}

std::int64_t TBlockInfo::GetNewPosition() const
{
    BLOCK_ASSERT(IsChanged(), "MChanged");
    return static_cast<std::int64_t>(MNewPositionAndID & PositionMask);
}

// ---------------------------------------------------------------------------------------------
// TBlockManagerImpl

class TBlockManagerImpl : public TCopyProtected {
public:
    TBlockManagerImpl(TFile* File, std::unique_ptr<TBlockInfoTable> Table, bool FixedLastBlock,
                      bool KeepLastBlockData);

    TFile* MFile;
    std::unique_ptr<TBlockInfoTable> MBlockInfoTable;
    bool MReservedLastEntry = false;
    std::int32_t MDeletedCount = 0;
    bool MFixedLastBlock;
    bool MKeepLastBlockData;
    bool MOnlyLastBlockChanged = true;
    bool MModified = false;
    std::int64_t MSizeAtBeginUpdate = 0;
    // The records the table held when the update began; later ones are new.
    std::size_t MRecordsAtBeginUpdate = 0;
    std::int64_t MNeededSize = 0;
    std::int32_t MFirstNewID = -1;
    // New identifiers come above this one even when no block holds it any more.
    std::int32_t MIdentifierFloor = 0;
    std::int32_t MUpdateCount = 0;
    int MLockKey = 0;
    // During an update, the moves single deletions and resizes still owe the blocks after them:
    // each block at or after a change's position moves by its increment. A block's record is
    // brought up to date only when some caller reads positions (Settle), so that a run of
    // single changes costs one pass over the table, not one pass each.
    mutable TIncPosInfoList MPendingShifts;

    [[noreturn]] void InvalidOp(const std::string& Message) const;

    bool IsUpdating() const { return MUpdateCount > 0; }
    void CheckTable() const;
    TBlockInfoTable::iterator Find(std::int32_t ID);
    TBlockInfoTable::const_iterator Find(std::int32_t ID) const;
    TBlockInfo& Get(std::int32_t ID);
    void SizeTest(std::int64_t Size) const;
    bool HasReservedLast() const;
    std::int32_t FirstNewID(std::size_t Count) const;
    void Append(const TBlockInfo& Block);
    std::int64_t InsertPosition(std::int32_t BeforeID);
    void Move(TBlockInfo& Block, std::int64_t Increment);
    void Shift(std::int64_t Position, std::int64_t Increment);
    // Inside an update: Shift, owed until the next Settle. The records keep the order of the
    // blocks in the file meanwhile, so the change's position, taken from a record, still
    // picks the blocks it moves.
    void ShiftLater(std::int64_t Position, std::int64_t Increment);
    void Settle() const;
    void ApplyChanges(TIncPosInfoList& Changes) const;
    bool MakeRoom();
    bool IsNew(const TBlockInfo& Block) const;
    std::int32_t Insert(std::int64_t Position, const std::vector<std::int64_t>& Sizes, bool BeforeLastBlock,
                        std::vector<std::int32_t>* NewIDs);
    void Commit();
    void CommitMoves(TCopyInfoList& Downward, TCopyInfoList& Upward);
};

TBlockManagerImpl::TBlockManagerImpl(TFile* File, std::unique_ptr<TBlockInfoTable> Table, bool FixedLastBlock,
                                     bool KeepLastBlockData)
    : MFile(File), MBlockInfoTable(std::move(Table)), MFixedLastBlock(FixedLastBlock),
      MKeepLastBlockData(KeepLastBlockData)
{
    BLOCK_ASSERT(MFile != nullptr, "File!=NULL");
    BLOCK_ASSERT(MBlockInfoTable != nullptr, "BlockInfoTable!=NULL");
    MReservedLastEntry = MBlockInfoTable->size() >= 2 && MBlockInfoTable->back().GetID() == ReservedID;
    CheckTable();
}

void TBlockManagerImpl::InvalidOp(const std::string& Message) const
{
    throw EBlockManagerError(PALVORO_EXCEPTION_INFO(Message, "TBlockManagerImpl::InvalidOp"));
}

void TBlockManagerImpl::CheckTable() const
{
    const TBlockInfoTable& table = *MBlockInfoTable;
    if (table.empty())
        return;
    const std::int64_t fileSize = MFile->GetSize();
    const std::int64_t lastPosition = table.front().GetPositionInFile();
    std::int32_t previous = -1;
    for (std::size_t k = 0; k < table.size(); ++k) {
        const TBlockInfo& block = table[k];
        BLOCK_ASSERT(!block.IsDeleted(), "!BlockInfo.IsDeleted()");
        if (block.GetID() == previous)
            InvalidOp("Duplicating entries, ID=" + ToString(block.GetID()) + ".");
        if (block.GetID() < previous)
            InvalidOp("BlockInfoTable has not been sorted.");
        const std::int64_t position = block.GetPositionInFile();
        const std::int64_t size = block.GetSizeInFile();
        if (position > fileSize || size > fileSize - position)
            InvalidOp("Position(" + ToString(position) + ") or Size(" + ToString(size) + ") is out of bounds.");
        if (MFixedLastBlock && k > 0 && position >= lastPosition)
            InvalidOp("Block 0 was not the last block in the file. Violating block ID=" + ToString(block.GetID()) +
                      ".");
        previous = block.GetID();
    }
    // Tables come from file contents: blocks sharing bytes would make every later move
    // overwrite one with the other, so they are refused here.
    std::vector<std::pair<std::int64_t, std::size_t>> byPosition;
    byPosition.reserve(table.size());
    // A table this program wrote mostly lists blocks 1 onwards in file order, with block 0
    // behind them all: that order is the sorted one, and the sort is skipped.
    bool inFileOrder = table.size() < 2 || table.front().GetPositionInFile() > table.back().GetPositionInFile();
    for (std::size_t k = 2; inFileOrder && k < table.size(); ++k)
        inFileOrder = table[k - 1].GetPositionInFile() <= table[k].GetPositionInFile();
    if (inFileOrder) {
        for (std::size_t k = 1; k < table.size(); ++k)
            byPosition.emplace_back(table[k].GetPositionInFile(), k);
        if (!table.empty())
            byPosition.emplace_back(table.front().GetPositionInFile(), 0);
    } else {
        for (std::size_t k = 0; k < table.size(); ++k)
            byPosition.emplace_back(table[k].GetPositionInFile(), k);
        std::sort(byPosition.begin(), byPosition.end());
    }
    for (std::size_t k = 1; k < byPosition.size(); ++k) {
        const TBlockInfo& before = table[byPosition[k - 1].second];
        const TBlockInfo& after = table[byPosition[k].second];
        if (before.GetPositionInFile() + before.GetSizeInFile() > after.GetPositionInFile())
            InvalidOp("The blocks with ID=" + ToString(before.GetID()) + " and ID=" + ToString(after.GetID()) +
                      " overlap.");
    }
}

TBlockInfoTable::iterator TBlockManagerImpl::Find(std::int32_t ID)
{
    auto i = std::lower_bound(MBlockInfoTable->begin(), MBlockInfoTable->end(), TBlockInfo(ID));
    return i != MBlockInfoTable->end() && i->GetID() == ID ? i : MBlockInfoTable->end();
}

TBlockInfoTable::const_iterator TBlockManagerImpl::Find(std::int32_t ID) const
{
    auto i = std::lower_bound(MBlockInfoTable->cbegin(), MBlockInfoTable->cend(), TBlockInfo(ID));
    return i != MBlockInfoTable->cend() && i->GetID() == ID ? i : MBlockInfoTable->cend();
}

TBlockInfo& TBlockManagerImpl::Get(std::int32_t ID)
{
    auto i = ID >= 0 ? Find(ID) : MBlockInfoTable->end();
    if (i == MBlockInfoTable->end())
        InvalidOp("Doesn't contain block with ID=" + ToString(ID) + ".");
    return *i;
}

void TBlockManagerImpl::SizeTest(std::int64_t Size) const
{
    if (Size < 1)
        InvalidOp("Size(" + ToString(Size) + ") out of bounds.");
}

bool TBlockManagerImpl::HasReservedLast() const
{
    // The reserved record counts only while it is still there and still last.
    return MReservedLastEntry && MBlockInfoTable->size() >= 2 && MBlockInfoTable->back().GetID() == ReservedID;
}

// The identifier of the first of Count new blocks; the rest follow it. Raises, before anything
// changes, when the identifiers would run into the reserved one or past the largest integer.
std::int32_t TBlockManagerImpl::FirstNewID(std::size_t Count) const
{
    const TBlockInfoTable& table = *MBlockInfoTable;
    if (table.empty() && Count <= std::size_t(ReservedID) + 1)
        return 0;
    const bool reserved = HasReservedLast();
    const std::int64_t stored = table.empty() ? -1 : reserved ? table[table.size() - 2].GetID() : table.back().GetID();
    const std::int64_t highest = std::max<std::int64_t>(stored, MIdentifierFloor);
    const std::int64_t limit = reserved ? ReservedID - 1 : ReservedID;
    if (highest + std::int64_t(Count) > limit)
        InvalidOp("No free block identifier is left.");
    return static_cast<std::int32_t>(highest + 1);
}

void TBlockManagerImpl::Append(const TBlockInfo& Block)
{
    const bool reserved = HasReservedLast();
    MBlockInfoTable->push_back(Block);
    if (reserved)
        std::swap(MBlockInfoTable->back(), (*MBlockInfoTable)[MBlockInfoTable->size() - 2]);
}

std::int64_t TBlockManagerImpl::InsertPosition(std::int32_t BeforeID)
{
    // In front of block 0, the last block, new blocks take its record's position as the moves
    // still owed see it: those moves reach them too. Anywhere else the records are settled, as
    // the shift of the blocks after the new ones is made at once.
    if (!(MFixedLastBlock && BeforeID == 0))
        Settle();
    auto i = Find(BeforeID);
    BLOCK_ASSERT(i != MBlockInfoTable->end(), "i!=MBlockInfoTable->end()");
    BLOCK_ASSERT(!i->IsDeleted(), "!i->IsDeleted()");
    return i->GetPositionInFile();
}

void TBlockManagerImpl::Move(TBlockInfo& Block, std::int64_t Increment)
{
    if (IsUpdating())
        Block.ChangePosition(Block.GetPositionInFile() + Increment);
    else
        Block.SetPosition(Block.GetPosition() + Increment);
}

void TBlockManagerImpl::Shift(std::int64_t Position, std::int64_t Increment)
{
    TBlockInfoTable& table = *MBlockInfoTable;
    if (table.empty() || Increment == 0)
        return;
    if (MFixedLastBlock) {
        const std::int64_t lastPosition = table.front().GetPositionInFile();
        if (Position == lastPosition) {
            Move(table.front(), Increment);
            return;
        }
        if (Position > lastPosition)
            return;
    }
    for (TBlockInfo& block : table)
        if (!block.IsDeleted() && block.GetPositionInFile() >= Position)
            Move(block, Increment);
}

void TBlockManagerImpl::ShiftLater(std::int64_t Position, std::int64_t Increment)
{
    TBlockInfoTable& table = *MBlockInfoTable;
    if (table.empty() || Increment == 0)
        return;
    if (MFixedLastBlock) {
        const std::int64_t lastPosition = table.front().GetPositionInFile();
        if (Position > lastPosition)
            return;
    }
    MPendingShifts.push_back({Position, Increment});
}

void TBlockManagerImpl::Settle() const
{
    if (MPendingShifts.empty())
        return;
    TIncPosInfoList changes;
    changes.swap(MPendingShifts);
    ApplyChanges(changes);
}

void TBlockManagerImpl::ApplyChanges(TIncPosInfoList& Changes) const
{
    if (Changes.empty())
        return;
    std::sort(Changes.begin(), Changes.end(),
              [](const TIncPosInfo& A, const TIncPosInfo& B) { return A.Position < B.Position; });
    for (std::size_t k = 1; k < Changes.size(); ++k)
        Changes[k].Increment += Changes[k - 1].Increment;
    for (TBlockInfo& block : *MBlockInfoTable) {
        if (block.IsDeleted())
            continue;
        const std::int64_t position = block.GetPositionInFile();
        if (position < Changes.front().Position)
            continue;
        // The last change at or before the block's start holds the sum of all that move it.
        auto after = std::upper_bound(Changes.begin(), Changes.end(), position,
                                      [](std::int64_t P, const TIncPosInfo& Change) { return P < Change.Position; });
        const std::int64_t increment = std::prev(after)->Increment;
        if (increment != 0)
            block.ChangePosition(position + increment);
    }
}

// Grows the file, during an update, as far as the layout in the table needs. The file stays
// locked except while it grows.
bool TBlockManagerImpl::MakeRoom()
{
    if (MNeededSize <= MSizeAtBeginUpdate || MFile->GetSize() >= MNeededSize)
        return true;
    MFile->Unlock(MLockKey);
    bool grown = false;
    try {
        grown = MFile->SetSize(MNeededSize);
    } catch (...) {
        MLockKey = MFile->Lock();
        throw;
    }
    MLockKey = MFile->Lock();
    return grown;
}

bool TBlockManagerImpl::IsNew(const TBlockInfo& Block) const
{
    // The reserved record sits above every new identifier but is never new itself.
    return MFirstNewID != -1 && Block.GetID() >= MFirstNewID && !(MReservedLastEntry && Block.GetID() == ReservedID);
}

// New blocks of the given sizes, one after the other at Position. Returns the first new
// identifier, or -1 when the file cannot be made large enough; every test runs first.
std::int32_t TBlockManagerImpl::Insert(std::int64_t Position, const std::vector<std::int64_t>& Sizes,
                                       bool BeforeLastBlock, std::vector<std::int32_t>* NewIDs)
{
    std::int64_t total = 0;
    for (std::int64_t size : Sizes) {
        SizeTest(size);
        if (size > INT64_MAX - total)
            InvalidOp("Size(" + ToString(size) + ") out of bounds.");
        total += size;
    }
    const std::int32_t firstID = FirstNewID(Sizes.size());
    if (NewIDs) {
        NewIDs->clear();
        NewIDs->reserve(Sizes.size());
    }
    if (IsUpdating()) {
        const std::int64_t needed = MNeededSize;
        MNeededSize += total;
        if (!MakeRoom()) {
            MNeededSize = needed;
            return -1;
        }
        if (MFirstNewID == -1 && !Sizes.empty())
            MFirstNewID = firstID;
        if (!BeforeLastBlock)
            MOnlyLastBlockChanged = false;
        MModified = true;
    } else if (!MFile->Insert(Position, total)) {
        return -1;
    }
    Shift(Position, total);
    std::int64_t position = Position;
    for (std::size_t k = 0; k < Sizes.size(); ++k) {
        const auto id = static_cast<std::int32_t>(firstID + std::int32_t(k));
        Append(TBlockInfo(id, position, Sizes[k]));
        if (NewIDs)
            NewIDs->push_back(id);
        position += Sizes[k];
    }
    return firstID;
}

void TBlockManagerImpl::Commit()
{
    TBlockInfoTable& table = *MBlockInfoTable;
    if (MOnlyLastBlockChanged && MFixedLastBlock) {
        // Only block 0 can carry a change: new blocks in front of it have no bytes yet.
        if (!table.empty() && table.front().IsChanged()) {
            TBlockInfo& last = table.front();
            if (MKeepLastBlockData && last.GetNewPosition() != last.GetPosition())
                MFile->Copy(last.GetPosition(), last.GetNewPosition(), Surviving(last));
        }
        // Block 0's record and those appended since the update began are all that can have
        // changed; a reserved last record swaps places with the first new one, so it is walked
        // from one before. The old records are never walked: a save costs what it adds.
        const std::size_t firstNew = std::max<std::size_t>(1, std::max<std::size_t>(1, MRecordsAtBeginUpdate) - 1);
#ifndef NDEBUG
        for (std::size_t k = 1; k < firstNew && k < table.size(); ++k)
            BLOCK_ASSERT(!table[k].IsChanged(), "!table[k].IsChanged()");
#endif
        if (!table.empty() && table.front().IsChanged())
            GiveNewValues(table.front());
        for (std::size_t k = firstNew; k < table.size(); ++k)
            if (table[k].IsChanged())
                GiveNewValues(table[k]);
        return;
    }

    table.erase(std::remove_if(table.begin(), table.end(), [](const TBlockInfo& B) { return B.IsDeleted(); }),
                table.end());
    MDeletedCount = 0;

    auto carriesData = [this](const TBlockInfo& Block, std::size_t Index) {
        return !IsNew(Block) && !(Index == 0 && MFixedLastBlock && !MKeepLastBlockData);
    };
    TCopyInfoList downward;
    TCopyInfoList upward;
    std::optional<TCopyInfo> open;

    for (std::size_t k = 0; k < table.size(); ++k) {
        TBlockInfo& block = table[k];
        if (!block.IsChanged() || block.GetNewPosition() >= block.GetPosition())
            continue;
        if (carriesData(block, k)) {
            const TCopyInfo move{block.GetPosition(), block.GetNewPosition(), Surviving(block)};
            if (open && open->From + open->Size == move.From && open->To + open->Size == move.To) {
                open->Size += move.Size;
            } else {
                if (open)
                    downward.push_back(*open);
                open = move;
            }
        }
        GiveNewValues(block);
    }
    if (open)
        downward.push_back(*open);
    open.reset();

    for (std::size_t k = table.size(); k-- > 0;) {
        TBlockInfo& block = table[k];
        if (!block.IsChanged())
            continue;
        if (carriesData(block, k) && block.GetNewPosition() > block.GetPosition()) {
            const TCopyInfo move{block.GetPosition(), block.GetNewPosition(), Surviving(block)};
            if (open && move.From + move.Size == open->From && move.To + move.Size == open->To) {
                open->From = move.From;
                open->To = move.To;
                open->Size += move.Size;
            } else {
                if (open)
                    upward.push_back(*open);
                open = move;
            }
        }
        GiveNewValues(block);
    }
    if (open)
        upward.push_back(*open);

    CommitMoves(downward, upward);
}

// All downward moves from the lowest up, then all upward moves from the highest down: the blocks
// keep their order in the file, so no move overwrites bytes that another has still to take.
void TBlockManagerImpl::CommitMoves(TCopyInfoList& Downward, TCopyInfoList& Upward)
{
    auto byFrom = [](const TCopyInfo& A, const TCopyInfo& B) { return A.From < B.From; };
    std::sort(Downward.begin(), Downward.end(), byFrom);
    std::sort(Upward.begin(), Upward.end(), byFrom);

    for (std::size_t k = 0; k < Downward.size();) {
        TCopyInfo move = Downward[k++];
        while (k < Downward.size() && move.From + move.Size == Downward[k].From &&
               move.To + move.Size == Downward[k].To)
            move.Size += Downward[k++].Size;
        MFile->Copy(move.From, move.To, move.Size);
    }
    for (std::size_t k = Upward.size(); k > 0;) {
        TCopyInfo move = Upward[--k];
        while (k > 0 && Upward[k - 1].From + Upward[k - 1].Size == move.From &&
               Upward[k - 1].To + Upward[k - 1].Size == move.To) {
            const TCopyInfo& below = Upward[--k];
            move.From = below.From;
            move.To = below.To;
            move.Size += below.Size;
        }
        MFile->Copy(move.From, move.To, move.Size);
    }
}

// ---------------------------------------------------------------------------------------------
// TBlockManager

TBlockManager::TBlockManager(TFile* File, bool FixedLastBlock, bool KeepLastBlockData)
    : MImpl(std::make_unique<TBlockManagerImpl>(File, std::make_unique<TBlockInfoTable>(), FixedLastBlock,
                                                KeepLastBlockData))
{
}

TBlockManager::TBlockManager(TFile* File, std::unique_ptr<TBlockInfoTable> BlockInfoTable, bool FixedLastBlock,
                             bool KeepLastBlockData)
    : MImpl(std::make_unique<TBlockManagerImpl>(File, std::move(BlockInfoTable), FixedLastBlock,
                                                KeepLastBlockData))
{
}

TBlockManager::~TBlockManager()
{
    if (MImpl->IsUpdating()) {
        try {
            CancelUpdate();
        } catch (...) {
            // A destructor cannot report; the table goes with the manager anyway.
        }
    }
}

std::int32_t TBlockManager::AddBlock(std::int64_t Size)
{
    TBlockManagerImpl& impl = *MImpl;
    impl.SizeTest(Size);
    if (impl.MFixedLastBlock && !impl.MBlockInfoTable->empty())
        return impl.Insert(impl.InsertPosition(0), {Size}, true, nullptr);
    // At the end of the file as the layout in the table describes it.
    impl.Settle();
    const std::int64_t end = impl.IsUpdating() ? impl.MNeededSize : impl.MFile->GetSize();
    return impl.Insert(end, {Size}, false, nullptr);
}

std::int32_t TBlockManager::InsertBlock(std::int32_t BeforeID, std::int64_t Size)
{
    TBlockManagerImpl& impl = *MImpl;
    BLOCK_ASSERT(BeforeID >= 0, "BeforeID>=0");
    impl.SizeTest(Size);
    return impl.Insert(impl.InsertPosition(BeforeID), {Size}, BeforeID == 0, nullptr);
}

bool TBlockManager::InsertBlocks(std::int32_t BeforeID, const std::vector<std::int64_t>& Sizes,
                                 std::vector<std::int32_t>& NewIDs)
{
    TBlockManagerImpl& impl = *MImpl;
    BLOCK_ASSERT(BeforeID >= 0, "BeforeID>=0");
    const std::int64_t position = impl.InsertPosition(BeforeID);
    std::vector<std::int32_t> ids;
    if (impl.Insert(position, Sizes, BeforeID == 0, &ids) == -1) {
        NewIDs.clear();
        return false;
    }
    NewIDs = std::move(ids);
    return true;
}

void TBlockManager::DeleteBlock(std::int32_t ID)
{
    TBlockManagerImpl& impl = *MImpl;
    if (impl.MFixedLastBlock)
        BLOCK_ASSERT(ID != 0, "ID!=0");
    TBlockInfo& block = impl.Get(ID);
    if (block.IsDeleted())
        impl.InvalidOp("The block with ID=" + ToString(ID) + " has already been deleted.");
    const std::int64_t position = block.GetPositionInFile();
    const std::int64_t size = block.GetSizeInFile();
    if (impl.IsUpdating()) {
        block.SetDeleted();
        impl.MDeletedCount += 1;
        impl.MNeededSize -= size;
        impl.MOnlyLastBlockChanged = false;
        impl.MModified = true;
        impl.ShiftLater(position, -size);
        return;
    }
    impl.MFile->Erase(position, size);
    // The record goes before the shift, which would otherwise move it below its own start.
    impl.MBlockInfoTable->erase(impl.Find(ID));
    impl.Shift(position, -size);
}

void TBlockManager::DeleteBlocks(const std::vector<std::int32_t>& IDList)
{
    TBlockManagerImpl& impl = *MImpl;
    BLOCK_ASSERT(impl.IsUpdating(), "IsUpdating()");
    if (IDList.empty())
        return;
    std::vector<std::int32_t> SortedIDList(IDList);
    std::sort(SortedIDList.begin(), SortedIDList.end());
    if (impl.MFixedLastBlock)
        BLOCK_ASSERT(SortedIDList[0] > 0, "SortedIDList[0]>0");
    else
        BLOCK_ASSERT(SortedIDList[0] >= 0, "SortedIDList[0]>=0");
    BLOCK_ASSERT(std::adjacent_find(SortedIDList.begin(), SortedIDList.end()) == SortedIDList.end(),
                 "adjacent_find(SortedIDList)==SortedIDList.end()");
    // Runs of neighbouring blocks are found by their positions in the file.
    impl.Settle();

    // Every identifier is tested before any record is marked, so a refused list changes nothing.
    std::vector<TBlockInfo*> blocks;
    blocks.reserve(SortedIDList.size());
    for (std::int32_t id : SortedIDList) {
        TBlockInfo& block = impl.Get(id);
        BLOCK_ASSERT(!block.IsDeleted(), "!BlockInfo.IsDeleted()");
        blocks.push_back(&block);
    }

    TIncPosInfoList changes;
    std::int64_t runPosition = 0;
    std::int64_t runSize = 0;
    for (TBlockInfo* block : blocks) {
        block->SetDeleted();
        impl.MDeletedCount += 1;
        impl.MNeededSize -= block->GetSizeInFile();
        if (runSize > 0 && runPosition + runSize == block->GetPositionInFile()) {
            runSize += block->GetSizeInFile();
        } else {
            if (runSize > 0)
                changes.push_back({runPosition, -runSize});
            runPosition = block->GetPositionInFile();
            runSize = block->GetSizeInFile();
        }
    }
    changes.push_back({runPosition, -runSize});
    impl.MOnlyLastBlockChanged = false;
    impl.MModified = true;
    impl.ApplyChanges(changes);
}

bool TBlockManager::ResizeBlock(std::int32_t ID, std::int64_t NewSize)
{
    TBlockManagerImpl& impl = *MImpl;
    impl.SizeTest(NewSize);
    TBlockInfo& block = impl.Get(ID);
    BLOCK_ASSERT(!block.IsDeleted(), "!BlockInfo.IsDeleted()");
    const std::int64_t position = block.GetPositionInFile();
    const std::int64_t size = block.GetSizeInFile();
    if (NewSize == size)
        return true;
    if (impl.IsUpdating()) {
        const std::int64_t needed = impl.MNeededSize;
        impl.MNeededSize += NewSize - size;
        if (NewSize > size && !impl.MakeRoom()) {
            impl.MNeededSize = needed;
            return false;
        }
        block.ChangeSize(NewSize);
        if (ID != 0)
            impl.MOnlyLastBlockChanged = false;
        impl.MModified = true;
        // Every block after this one, whatever the moves still owed make of the positions: a
        // block grown earlier in the update may reach past the next record's start.
        impl.ShiftLater(position + 1, NewSize - size);
        return true;
    } else if (NewSize < size) {
        // The bytes go first: should the file refuse, the record still describes it.
        impl.MFile->Erase(position + NewSize, size - NewSize);
        block.SetSize(NewSize);
    } else {
        if (!impl.MFile->Insert(position + size, NewSize - size))
            return false;
        block.SetSize(NewSize);
    }
    impl.Shift(position + size, NewSize - size);
    return true;
}

bool TBlockManager::ResizeBlocks(const std::vector<std::int32_t>& IDList, const std::vector<std::int64_t>& NewSizes)
{
    TBlockManagerImpl& impl = *MImpl;
    BLOCK_ASSERT(impl.IsUpdating(), "IsUpdating()");
    BLOCK_ASSERT(IDList.size() == NewSizes.size(), "IDList.size()==NewSizes.size()");
    {
        std::vector<std::int32_t> sorted(IDList);
        std::sort(sorted.begin(), sorted.end());
        BLOCK_ASSERT(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(),
                     "adjacent_find(IDList)==IDList.end()");
    }

    // Every pair is tested, and the file grown, before any record changes: a refused or failed
    // list leaves the update as it was. The moves are computed from positions in the file.
    impl.Settle();
    std::vector<TBlockInfo*> blocks;
    blocks.reserve(IDList.size());
    TIncPosInfoList changes;
    changes.reserve(IDList.size());
    std::int64_t increment = 0;
    for (std::size_t k = 0; k < IDList.size(); ++k) {
        impl.SizeTest(NewSizes[k]);
        TBlockInfo& block = impl.Get(IDList[k]);
        BLOCK_ASSERT(!block.IsDeleted(), "!BlockInfo.IsDeleted()");
        blocks.push_back(&block);
        const std::int64_t size = block.GetSizeInFile();
        if (NewSizes[k] != size) {
            changes.push_back({block.GetPositionInFile() + size, NewSizes[k] - size});
            increment += NewSizes[k] - size;
        }
    }
    const std::int64_t needed = impl.MNeededSize;
    impl.MNeededSize += increment;
    if (!impl.MakeRoom()) {
        impl.MNeededSize = needed;
        return false;
    }
    for (std::size_t k = 0; k < IDList.size(); ++k) {
        TBlockInfo& block = *blocks[k];
        if (NewSizes[k] == block.GetSizeInFile())
            continue;
        block.ChangeSize(NewSizes[k]);
        if (IDList[k] != 0)
            impl.MOnlyLastBlockChanged = false;
        impl.MModified = true;
    }
    impl.ApplyChanges(changes);
    return true;
}

void TBlockManager::KeepIdentifiersAbove(std::int32_t ID)
{
    MImpl->MIdentifierFloor = std::max(MImpl->MIdentifierFloor, ID);
}

void TBlockManager::SkipIdentifier()
{
    MImpl->MIdentifierFloor = MImpl->FirstNewID(1);
}

void TBlockManager::BeginUpdate()
{
    TBlockManagerImpl& impl = *MImpl;
    if (impl.MUpdateCount == 0) {
        impl.MLockKey = impl.MFile->Lock();
        impl.MModified = false;
        impl.MOnlyLastBlockChanged = true;
        impl.MFirstNewID = -1;
        impl.MDeletedCount = 0;
        impl.MSizeAtBeginUpdate = impl.MNeededSize = impl.MFile->GetSize();
        impl.MRecordsAtBeginUpdate = impl.MBlockInfoTable->size();
    }
    impl.MUpdateCount += 1;
}

void TBlockManager::EndUpdate()
{
    TBlockManagerImpl& impl = *MImpl;
    if (impl.MUpdateCount == 0)
        impl.InvalidOp("EndUpdate called with no matching call to BeginUpdate.");
    impl.MUpdateCount -= 1;
    if (impl.MUpdateCount > 0)
        return;
    impl.MFile->Unlock(impl.MLockKey);
    impl.Settle();
    if (!impl.MModified)
        return;
    // A move the file refuses raises from here: the records already hold the new layout, and
    // the caller must not write a table that claims the move was made.
    impl.Commit();
    // A file that cannot be cut keeps surplus bytes behind its last block; its layout is right.
    if (impl.MFile->GetSize() > impl.MNeededSize)
        impl.MFile->SetSize(impl.MNeededSize);
    impl.MFile->Flush();
    impl.MDeletedCount = 0;
}

void TBlockManager::CancelUpdate()
{
    TBlockManagerImpl& impl = *MImpl;
    if (impl.MUpdateCount == 0)
        impl.InvalidOp("CancelUpdate called with no call to BeginUpdate.");
    TBlockInfoTable& table = *impl.MBlockInfoTable;
    if (impl.MFirstNewID != -1) {
        auto first = std::lower_bound(table.begin(), table.end(), TBlockInfo(impl.MFirstNewID));
        auto last = impl.HasReservedLast() ? table.end() - 1 : table.end();
        if (first < last)
            table.erase(first, last);
    }
    for (TBlockInfo& block : table) {
        block.ClearDeleted();
        block.ClearChanged();
    }
    impl.MPendingShifts.clear();
    impl.MUpdateCount = 0;
    impl.MDeletedCount = 0;
    impl.MFirstNewID = -1;
    impl.MFile->Unlock(impl.MLockKey);
    if (impl.MFile->GetSize() > impl.MSizeAtBeginUpdate)
        impl.MFile->SetSize(impl.MSizeAtBeginUpdate);
}

bool TBlockManager::IsUpdating() const
{
    return MImpl->IsUpdating();
}

std::int32_t TBlockManager::GetBlockCount() const
{
    return static_cast<std::int32_t>(MImpl->MBlockInfoTable->size()) - MImpl->MDeletedCount;
}

bool TBlockManager::HasBlock(std::int32_t ID) const
{
    return ID >= 0 && MImpl->Find(ID) != MImpl->MBlockInfoTable->cend();
}

TBlockInfo TBlockManager::GetBlockInfo(std::int32_t ID) const
{
    MImpl->Settle();
    return MImpl->Get(ID);
}

const TBlockInfo* TBlockManager::FindBlock(std::int32_t ID, std::size_t& Hint) const
{
    MImpl->Settle();
    const TBlockInfoTable& table = *MImpl->MBlockInfoTable;
    if (ID < 0)
        return nullptr;
    for (std::size_t k = Hint; k < table.size() && k <= Hint + 1; ++k)
        if (table[k].GetID() == ID) {
            Hint = k;
            return &table[k];
        }
    const auto i = MImpl->Find(ID);
    if (i == table.cend())
        return nullptr;
    Hint = static_cast<std::size_t>(i - table.cbegin());
    return &*i;
}

std::int64_t TBlockManager::GetBlockPosition(std::int32_t ID) const
{
    return GetBlockInfo(ID).GetPositionInFile();
}

const TBlockInfoTable& TBlockManager::GetBlockInfoTable() const
{
    BLOCK_ASSERT(!MImpl->IsUpdating(), "!IsUpdating()");
    return *MImpl->MBlockInfoTable;
}

} // namespace FileUtils
