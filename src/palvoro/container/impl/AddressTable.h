#pragma once
// The block address table of a study file (fileutils/AddressTable.h holds its form), raising the
// study model's errors; and where the study's second header records block 0's position.
#include <cstdint>

#include "fileutils/AddressTable.h"

namespace FileUtils {
class TDataBuffer;
}

namespace PalvoroImpl {

// The study file's second header starts at this file offset; the position of block 0 is the
// unsigned 48-bit field at TablePositionOffset inside it.
constexpr std::int64_t SecondHeaderPosition = 27;
constexpr std::int32_t TablePositionOffset = 10;

std::int64_t ReadTablePosition(const FileUtils::TDataBuffer& SecondHeader);
void WriteTablePosition(FileUtils::TDataBuffer& SecondHeader, std::int64_t Position);

class TAddressTable : public FileUtils::TAddressTable {
public:
    // Reads the table stored at Position; a damaged table raises Palvoro::EInvalidFile, a
    // failed write of it Palvoro::EOutOfDiskSpace.
    TAddressTable(FileUtils::TFile& File, std::int64_t Position);
};

} // namespace PalvoroImpl
