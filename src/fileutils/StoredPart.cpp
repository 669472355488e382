/*
 * Saves a part in two steps that must get the same content: the first settles its block and notes
 * it in NewID, the second writes the bytes and only then takes NewID over as ID.
 */
#include "fileutils/StoredPart.h"

#include <cstdint>

#include "fileutils/File.h"

namespace FileUtils {

bool PrepareStoredPart(ABlockStore& Store, TStoredPart& Part, const std::string& Content)
{
    Part.NewID = Part.ID;
    if (Content.empty()) {
        if (Part.NewID > 0) {
            Store.EraseDataBlock(Part.NewID);
            Part.NewID = 0;
        } else {
            Store.EmptyPartWithoutBlock();
        }
        return true;
    }
    // Block sizes are 32-bit signed, so longer content is refused before the cast could change its
    // size.
    if (Content.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    const auto size = static_cast<std::int32_t>(Content.size());
    if (Part.NewID > 0)
        return Store.ChangeBlockSize(Part.NewID, size);
    Part.NewID = Store.InsertDataBlock(size);
    return Part.NewID >= 1;
}

bool CommitStoredPart(ABlockStore& Store, TStoredPart& Part, const std::string& Content, bool& IDChanged)
{
    if (!Content.empty()) {
        const TBlockInfo block = Store.GetBlock(Part.NewID);
        if (!Store.GetFile().Write(block.GetPositionInFile(), Content))
            return false;
    }
    // Compared before ID is overwritten; an erased block 5 gives NewID 0, hence true.
    IDChanged = Part.NewID != Part.ID;
    Part.ID = Part.NewID;
    Part.Pending.clear();
    Part.Changed = false;
    return true;
}

} // namespace FileUtils
