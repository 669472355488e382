/*
 * Keeps one run of a column's cases in memory, so that access case by case need not go to the file
 * each time. Hold loads the run around a case, NoteChange marks it as changed, and Save or Drop
 * writes it back. The bulk reads and writes go straight to the file and drop the run first, so the
 * two never disagree.
 */
#include "jovstat/impl/CaseWindow.h"

#include <algorithm>

#include "fileutils/File.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/DatasetImpl.h"
#include "jovstat/impl/ExceptionUtils.h"
#include "jovstat/impl/VariableImpl.h"

using FileUtils::TDataBuffer;

namespace JovstatImpl {

TCaseWindow::~TCaseWindow() = default;

std::int64_t TCaseWindow::CasePosition(std::int32_t Case) const
{
    // Zero bytes per case means two cases share a byte: cases 6 and 7 both lie at byte 3 of the
    // column.
    return MOwner.ColumnPosition() + (MBytesPerCase == 0 ? Case / 2 : std::int64_t(Case) * MBytesPerCase);
}

FileUtils::TDataBuffer& TCaseWindow::Hold(std::int32_t Case, std::int32_t& Offset)
{
    if (!MBuffer || Case < MFirstCase || Case >= MFirstCase + MCaseCount) {
        Drop();
        std::int32_t first = Case;
        std::int32_t count = std::min(MOwner.GetDataset().GetCaseCount() - Case, CaseWindowSize);
        std::int64_t bytes = std::int64_t(count) * MBytesPerCase;
        if (MBytesPerCase == 0) {
            // A packed run starts on an even case, so that it begins on a whole byte. With 5 cases
            // counted from case 7, first becomes 6, count 6 and bytes 3.
            first = Case & ~1;
            count += Case - first;
            bytes = (std::int64_t(count) + 1) / 2;
        }
        MBuffer = std::make_unique<TDataBuffer>(MOwner.GetDataset().GetFile(), CasePosition(first),
                                                static_cast<std::int32_t>(bytes));
        MFirstCase = first;
        MCaseCount = count;
        MModified = false;
    }
    Offset = MBytesPerCase == 0 ? (Case - MFirstCase) / 2 : (Case - MFirstCase) * MBytesPerCase;
    return *MBuffer;
}

void TCaseWindow::NoteChange()
{
    // The dataset is told only of the first change since the run was loaded or saved.
    if (MModified)
        return;
    MModified = true;
    MOwner.GetDataset().MarkDataChanged();
}

void TCaseWindow::Save()
{
    if (!MBuffer || !MModified)
        return;
    MOwner.CheckModifiable();
    if (!MBuffer->WriteToFile(MOwner.GetDataset().GetFile(), CasePosition(MFirstCase)))
        OutOfDiskSpace();
    MModified = false;
}

void TCaseWindow::Drop()
{
    // When the save raises, the buffer and its changes are kept.
    Save();
    MBuffer.reset();
}

void TCaseWindow::DropQuietly() noexcept
{
    if (MOwner.IsVirtual())
        return;
    // An exception leaving a noexcept function would end the program, so a failed write goes
    // unreported here; Save and Drop do report it.
    try {
        Drop();
    } catch (...) {
    }
}

void TCaseWindow::WriteCases(std::int32_t First, const void* Bytes, std::int64_t Size)
{
    // Changes still held are written first; saved later, they would overwrite the new bytes.
    Drop();
    if (!MOwner.GetDataset().GetFile().Write(CasePosition(First), Bytes, Size))
        OutOfDiskSpace();
}

void TCaseWindow::WriteCases(std::int32_t First, const FileUtils::TDataBuffer& Bytes)
{
    Drop();
    if (!Bytes.WriteToFile(MOwner.GetDataset().GetFile(), CasePosition(First)))
        OutOfDiskSpace();
}

std::uint8_t* TCaseWindow::ReadCases(std::int32_t First, std::int64_t Size)
{
    // Writes held changes out so that the read sees them. In a packed column an odd First also
    // brings in the case before it, which shares the first byte.
    Drop();
    const std::int64_t position = CasePosition(First);
    std::uint8_t* bytes = MOwner.GetDataset().Scratch(Size);
    MOwner.GetDataset().GetFile().Read(position, bytes, Size);
    return bytes;
}

} // namespace JovstatImpl
