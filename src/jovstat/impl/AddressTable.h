#pragma once
// The block directory of a statistics dataset file (fileutils/AddressTable.h holds its form),
// raising the statistics model's file errors.
#include <cstdint>

#include "fileutils/AddressTable.h"

namespace JovstatImpl {

class TAddressTable : public FileUtils::TAddressTable {
public:
    // The directory stored at Position; damage raises Jovstat::EInvalidFile.
    TAddressTable(FileUtils::TFile& File, std::int64_t Position);
    // The directory of a new file, behind its current end; Jovstat::EOutOfDiskSpace when the
    // file cannot grow.
    explicit TAddressTable(FileUtils::TFile& File);
};

// Adds Shift to the position of every entry of the directory stored at Position (the directory
// itself has moved there already): bytes inserted in front of every block move them all.
// Damage raises Jovstat::EInvalidFile; false when the file refuses the write.
bool ShiftDirectory(FileUtils::TFile& File, std::int64_t Position, std::int64_t Shift);

} // namespace JovstatImpl
