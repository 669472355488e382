/*
 * Opens or creates a dataset file's block directory with the shared table code, passing it the
 * statistics model's own error set. It can also move the directory's entries in place after bytes
 * were inserted in front of the blocks.
 */
#include "jovstat/impl/AddressTable.h"

#include "core/ToString.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "jovstat/impl/ExceptionUtils.h"

namespace JovstatImpl {

TAddressTable::TAddressTable(FileUtils::TFile& File, std::int64_t Position)
    : FileUtils::TAddressTable(File, Position, DatasetFileErrors())
{
}

TAddressTable::TAddressTable(FileUtils::TFile& File) : FileUtils::TAddressTable(File, DatasetFileErrors()) {}

bool ShiftDirectory(FileUtils::TFile& File, std::int64_t Position, std::int64_t Shift)
{
    using TypeConversion::ToString;
    const std::int64_t size = File.GetSize();
    if (Position < 0 || size - Position < 4)
        InvalidFile("The address table at position " + ToString(Position) + " lies outside the file.");
    const std::int64_t count = FileUtils::TDataBuffer(File, Position, 4).Read_uint32(0);
    // Checked before the entries are read, so that a damaged count cannot ask for a huge buffer.
    // Two entries need 4 + 30 bytes from Position on.
    if (15 * count > size - Position - 4 || 15 * count > INT32_MAX)
        InvalidFile("The address table at position " + ToString(Position) + " claims " + ToString(count) +
                    " entries, more than the file holds.");
    if (count == 0)
        return true;
    FileUtils::TDataBuffer entries(File, Position + 4, static_cast<std::int32_t>(15 * count));
    for (std::int32_t offset = 0; offset < entries.GetSize(); offset += 15) {
        // The position is the 6-byte field at offset 4 of each 15-byte entry, so a sum of 2^48 or
        // more would not fit. Raising here leaves the file untouched, as the entries are written
        // only after the loop.
        const std::int64_t moved = entries.Read_uint48(offset + 4) + Shift;
        if (moved >= (std::int64_t(1) << 48))
            InvalidFile("The address table gives a block a position past the end of the file.");
        entries.Write_uint48(offset + 4, moved);
    }
    return entries.WriteToFile(File, Position + 4);
}

} // namespace JovstatImpl
