#pragma once
// A part of a variable that lives in a block of its own (its label, documentation, extended
// information or categories), saved through the shared stored-part steps (fileutils/StoredPart.h).
#include <cstdint>
#include <string>

#include "fileutils/StoredPart.h"

namespace PalvoroImpl {

class TDatasetImpl;

using FileUtils::TStoredPart;

// Inside the study's update: erases the part's block for empty Content, else resizes it to
// Content or allocates one. False when the file cannot give the block.
bool PrepareStoredPart(TDatasetImpl& Dataset, TStoredPart& Part, const std::string& Content);

// After the update: writes Content into the block and, when the block changed, its identifier
// into the variable's record at RecordOffset, written back at once. Clears the part's flag.
void WriteStoredPart(TDatasetImpl& Dataset, std::int32_t VarIndex, TStoredPart& Part, const std::string& Content,
                     std::int32_t RecordOffset);

} // namespace PalvoroImpl
