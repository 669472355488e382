/*
 * Reads and writes the table's position in the second header and binds the general address table
 * to the study's errors.
 */
#include "palvoro/container/impl/AddressTable.h"

#include "fileutils/DataBuffer.h"
#include "palvoro/container/impl/ExceptionsImpl.h"

namespace PalvoroImpl {

std::int64_t ReadTablePosition(const FileUtils::TDataBuffer& SecondHeader)
{
    return SecondHeader.Read_uint48(TablePositionOffset);
}

// Six bytes are written, at file offsets 37 to 42 (27 + 10 onwards).
void WriteTablePosition(FileUtils::TDataBuffer& SecondHeader, std::int64_t Position)
{
    SecondHeader.Write_uint48(TablePositionOffset, Position);
}

TAddressTable::TAddressTable(FileUtils::TFile& File, std::int64_t Position)
    : FileUtils::TAddressTable(File, Position, StudyFileErrors())
{
}

} // namespace PalvoroImpl
