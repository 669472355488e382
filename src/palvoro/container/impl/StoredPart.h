#pragma once
// A part of a variable that lives in a block of its own (its label, documentation, extended
// information or categories), and the two save steps every such part goes through.
#include <cstdint>
#include <string>

namespace PalvoroImpl {

class TDatasetImpl;

struct TStoredPart {
    // The block the record names, and the block the running save stores; 0 or less is none.
    std::int32_t ID = 0;
    std::int32_t NewID = 0;
    bool Changed = false;
    // The compressed text a save prepared, waiting to be written.
    std::string Pending;
};

// Inside the study's update: erases the part's block for empty Content, else resizes it to
// Content or allocates one. False when the file cannot give the block.
bool PrepareStoredPart(TDatasetImpl& Dataset, TStoredPart& Part, const std::string& Content);

// After the update: writes Content into the block and, when the block changed, its identifier
// into the variable's record at RecordOffset, written back at once. Clears the part's flag.
void WriteStoredPart(TDatasetImpl& Dataset, std::int32_t VarIndex, TStoredPart& Part, const std::string& Content,
                     std::int32_t RecordOffset);

} // namespace PalvoroImpl
