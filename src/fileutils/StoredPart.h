#pragma once
// A part of a block file that lives in a block of its own (a label, a compressed XML part), and
// the two save steps every such part goes through: inside the owner's block update the block is
// reserved, resized or erased; after the update the prepared content is written into it.
#include <cstdint>
#include <string>

#include "fileutils/BlockManager.h"

namespace FileUtils {

class TFile;

// What a stored part needs of its owner's blocks.
class ABlockStore {
public:
    virtual ~ABlockStore() = default;
    // A new block in front of block 0; -1 when the file cannot grow.
    virtual std::int32_t InsertDataBlock(std::int32_t Size) = 0;
    virtual bool ChangeBlockSize(std::int32_t ID, std::int32_t Size) = 0;
    virtual void EraseDataBlock(std::int32_t ID) = 0;
    virtual TBlockInfo GetBlock(std::int32_t ID) const = 0;
    virtual TFile& GetFile() = 0;
    // A part left empty that has no block, so nothing to store; a store may give it an
    // identifier nonetheless (see TBlockManager::SkipIdentifier).
    virtual void EmptyPartWithoutBlock() {}
};

struct TStoredPart {
    // The block the owner records, and the block the running save stores; 0 or less is none.
    std::int32_t ID = 0;
    std::int32_t NewID = 0;
    bool Changed = false;
    // The compressed text a save prepared, waiting to be written.
    std::string Pending;
};

// Inside the owner's update: erases the part's block for empty Content, else resizes it to
// Content or allocates one. False when the file cannot give the block.
bool PrepareStoredPart(ABlockStore& Store, TStoredPart& Part, const std::string& Content);

// After the update: writes Content into the part's block and makes that block the part's own,
// clearing its flag and pending bytes. False, with nothing changed, when the file refuses the
// write. IDChanged tells the caller to record the part's new ID.
bool CommitStoredPart(ABlockStore& Store, TStoredPart& Part, const std::string& Content, bool& IDChanged);

} // namespace FileUtils
