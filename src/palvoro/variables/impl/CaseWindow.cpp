/*
 * Moves a run of consecutive cases of one column between the study file and memory. CheckDataBlock
 * compares the block's size with the bytes its cases need; LoadColumn then turns a case number
 * into a file position and fills the window, and WriteBack puts changed bytes back. A window
 * describes its content by first case, count and size, while the byte array behind it may be
 * larger than the part in use.
 */
#include "palvoro/variables/impl/CaseWindow.h"

#include <algorithm>

#include "core/ToString.h"
#include "fileutils/BlockManager.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/StudyImpl.h"

namespace PalvoroImpl {

using TypeConversion::ToString;

namespace {

// The stored number is unsigned; read as signed, one above the signed range turns negative
// (0xFFFFFFFF becomes -1), so the test for id <= 0 in CheckDataBlock catches it together with 0.
std::int32_t DataBlockID(TDatasetImpl& Dataset, std::int32_t VarIndex)
{
    return static_cast<std::int32_t>(Dataset.GetVarIndexBuffer(VarIndex).Read_uint32(VariableFormat::DataBlockIDOffset));
}

} // namespace

void CheckDataBlock(TDatasetImpl& Dataset, std::int32_t VarIndex, std::int64_t Bytes)
{
    if (Bytes <= 0)
        return;
    const std::string name = "\"" + Dataset.GetVarName(VarIndex) + "\"";
    const std::string cases = ToString(Dataset.CaseCount()) + " cases";
    const std::int32_t id = DataBlockID(Dataset, VarIndex);
    if (id <= 0)
        InvalidFile("The variable " + name + " has no data block for its " + cases + ".");
    // A block longer than needed is accepted; just a shorter one is refused.
    const std::int64_t size = Dataset.GetStudy().GetBlock(id).GetSizeInFile();
    if (size < Bytes)
        InvalidFile("The data block of the variable " + name + " holds " + ToString(size) +
                             " bytes, less than the " + ToString(Bytes) + " bytes of its " + cases + ".");
}

std::int64_t DataBlockPosition(TDatasetImpl& Dataset, std::int32_t VarIndex)
{
    return Dataset.GetStudy().GetBlock(DataBlockID(Dataset, VarIndex)).GetPositionInFile();
}

void TCaseWindow::Load(FileUtils::TFile& File, std::int64_t Position, std::int32_t First, std::int32_t Count,
                       std::int64_t Size)
{
    // Released before reading, so that a read that throws leaves no window claiming to hold the
    // new cases; MExists is set last for the same reason.
    Release();
    // The array grows but does not shrink here, so MSize, not MBytes.size(), tells how many bytes
    // belong to the window.
    if (MBytes.size() < static_cast<std::size_t>(Size))
        MBytes.resize(static_cast<std::size_t>(Size));
    if (Size > 0)
        File.Read(Position, MBytes.data(), Size);
    MSize = Size;
    MFirst = First;
    MCount = Count;
    MExists = true;
}

void TCaseWindow::Remember(std::int32_t First, std::int32_t Count)
{
    Release();
    MFirst = First;
    MCount = Count;
    MExists = true;
}

void TCaseWindow::Free()
{
    Release();
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<std::uint8_t>().swap(MBytes);
}

// Drops the Modified mark without writing, so a changed window must go through WriteBack before it
// is loaded anew, released or freed.
void TCaseWindow::Release()
{
    MSize = 0;
    MFirst = 0;
    MCount = 0;
    MExists = false;
    Modified = false;
}

bool TCaseWindow::WriteTo(FileUtils::TFile& File, std::int64_t Position) const
{
    return MSize == 0 || File.Write(Position, MBytes.data(), Size());
}

bool TCaseWindow::WriteTo(TStudyImpl& Study, std::int64_t Position) const
{
    return MSize == 0 || Study.WriteData(Position, MBytes.data(), Size());
}

void TCaseWindow::LoadColumn(TDatasetImpl& Dataset, std::int32_t VarIndex, std::int32_t First,
                             std::int32_t EntryWidth)
{
    // First must lie below the case count, otherwise the count would not be positive.
    const std::int32_t count = std::min(Dataset.CaseCount() - First, VariableFormat::WindowCases);
    // Widened before multiplying, so that large columns do not overflow 32 bits. With 4 bytes per
    // case, case 1000 starts 4000 bytes into the block.
    const std::int64_t position = DataBlockPosition(Dataset, VarIndex) + static_cast<std::int64_t>(First) * EntryWidth;
    Load(Dataset.GetStudy().GetFile(), position, First, count, static_cast<std::int64_t>(count) * EntryWidth);
}

void TCaseWindow::WriteBack(TDatasetImpl& Dataset, std::int32_t VarIndex, std::int64_t Offset)
{
    if (!WriteTo(Dataset.GetStudy(), DataBlockPosition(Dataset, VarIndex) + Offset))
        OutOfDiskSpace();
    // Cleared after the write has succeeded, so a failed one leaves the window marked as changed.
    Modified = false;
}

} // namespace PalvoroImpl
