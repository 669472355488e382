// The address table and its block manager on a file of any bytes. The first input byte steers
// the work, the rest is the file, and the table is read where a study's second header says it
// is. A table that is accepted is then changed in an update (blocks inserted, erased, resized)
// and written, and what was written must read back as the same layout.
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "fileutils/BlockManager.h"
#include "fileutils/File.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/impl/AddressTable.h"
#include "palvoro/container/impl/StudyFormat.h"

using FileUtils::TBlockInfo;
using PalvoroImpl::TAddressTable;

namespace {

constexpr std::int32_t MaxProbedID = 64;

std::int64_t TablePosition(const std::uint8_t* File, std::size_t Size)
{
    const std::size_t field = PalvoroImpl::SecondHeaderPosition + PalvoroImpl::TablePositionOffset;
    if (Size < field + 6)
        return 0;
    std::int64_t position = 0;
    for (int k = 5; k >= 0; --k)
        position = (position << 8) | File[field + static_cast<std::size_t>(k)];
    return position;
}

// The blocks among the first identifiers, with their places.
std::vector<TBlockInfo> Blocks(const TAddressTable& Table)
{
    std::vector<TBlockInfo> blocks;
    for (std::int32_t id = 0; id <= MaxProbedID; ++id) {
        try {
            blocks.push_back(Table.GetBlock(id));
        } catch (const FileUtils::EBlockManagerError&) {
        }
    }
    return blocks;
}

bool SameLayout(const std::vector<TBlockInfo>& A, const std::vector<TBlockInfo>& B)
{
    if (A.size() != B.size())
        return false;
    for (std::size_t k = 0; k < A.size(); ++k)
        if (A[k].GetID() != B[k].GetID() || A[k].GetPositionInFile() != B[k].GetPositionInFile() ||
            A[k].GetSizeInFile() != B[k].GetSizeInFile())
            return false;
    return true;
}

void Change(TAddressTable& Table, std::uint8_t Steer, const std::vector<TBlockInfo>& Blocks)
{
    const std::int32_t size = 1 + (Steer >> 4);
    std::vector<std::int32_t> data;
    for (const TBlockInfo& block : Blocks)
        if (block.GetID() != 0)
            data.push_back(block.GetID());
    if (Steer & 2)
        Table.InsertDataBlock(0, size);
    if ((Steer & 4) && !data.empty())
        Table.EraseDataBlock(data.front());
    if ((Steer & 8) && data.size() > 1)
        Table.ChangeBlockSize(data[1], size);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzzing::AbortOnInternalError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return -1;
    const std::uint8_t steer = Data[0];
    const std::uint8_t* contents = Data + 1;
    const std::size_t length = Size - 1;
    Fuzzing::WriteScratchFile(contents, length);
    FileUtils::TFile file(FileUtils::TFileName(Fuzzing::ScratchFile()), FileUtils::TFile::READWRITE,
                          FileUtils::TFile::SHARE_NONE);
    std::unique_ptr<TAddressTable> table;
    try {
        table = std::make_unique<TAddressTable>(file, TablePosition(contents, length));
    } catch (const Palvoro::EInvalidFile&) {
        return 0;
    }
    const std::vector<TBlockInfo> before = Blocks(*table);
    if (!(steer & 1))
        return 0;

    table->BeginUpdate();
    Change(*table, steer, before);
    if (steer & 0x80) {
        table->CancelUpdate();
        if (!SameLayout(before, Blocks(*table)))
            std::abort();
        return 0;
    }
    table->EndUpdate();
    const std::vector<TBlockInfo> after = Blocks(*table);
    const std::int64_t position = table->GetBlock(0).GetPositionInFile();
    table.reset();
    try {
        TAddressTable again(file, position);
        if (!SameLayout(after, Blocks(again)))
            std::abort();
    } catch (const Palvoro::EInvalidFile& error) {
        std::fprintf(stderr, "A written table does not read back: %s\n", error.what());
        std::abort();
    }
    return 0;
}
