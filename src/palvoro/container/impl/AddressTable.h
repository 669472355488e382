#pragma once
// The block address table of a study file: identifier, position, size and deleted mark of every
// block. It lives in block 0, which is always the last block of the file; the study's second
// header records where block 0 begins.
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

namespace FileUtils {
class TDataBuffer;
class TFile;
} // namespace FileUtils

namespace PalvoroImpl {

// The study file's second header starts at this file offset; the position of block 0 is the
// unsigned 48-bit field at TablePositionOffset inside it.
constexpr std::int64_t SecondHeaderPosition = 27;
constexpr std::int32_t TablePositionOffset = 10;

std::int64_t ReadTablePosition(const FileUtils::TDataBuffer& SecondHeader);
void WriteTablePosition(FileUtils::TDataBuffer& SecondHeader, std::int64_t Position);

class TAddressTable : public TCopyProtected {
public:
    // Reads the table stored at Position; a damaged table raises Palvoro::EInvalidFile.
    TAddressTable(FileUtils::TFile& File, std::int64_t Position);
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

    FileUtils::TBlockInfo GetBlock(std::int32_t ID) const;

    void BeginUpdate();
    // Moves the blocks' bytes and writes the table; a write the file refuses raises.
    void EndUpdate();
    // Undoes the update; the table in the file is left as it was.
    void CancelUpdate();
    bool IsUpdating() const;

private:
    void ReadFromFile(std::int64_t Position);
    void WriteToFile();
    bool ResizeTableBlock();

    FileUtils::TFile* MFile;
    std::unique_ptr<FileUtils::TBlockManager> MBlockManager;
    std::set<std::int32_t> MDeletedBlocks;
};

} // namespace PalvoroImpl
