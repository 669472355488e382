/*
 * Reads a study's program-specific data at two depths: a listing of the index taken from the
 * file's own blocks, and the text of one entry taken through the model. The listing goes from the
 * second header to the index block, and from each entry there to its data block.
 */
#include "study-dump/PSDDump.h"

#include "fileutils/DataBuffer.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/StudyFormat.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "study-dump/StudyDump.h"

namespace StudyDump {

using namespace PalvoroImpl::StudyFormat;

void PrintProgramSpecificData(Palvoro::TStudy& Study, std::ostream& Out)
{
    // The model checks the index's size against its entry count on first use.
    Study.HasProgramSpecificData(std::string(), 0, 0);
    PalvoroImpl::TStudyImpl& impl = *Study.GetImpl();
    FileUtils::TFile& file = impl.GetFile();
    const FileUtils::TDataBuffer header(file, SecondHeaderOffset, MinSecondHeaderSize);
    const auto indexID = static_cast<std::int32_t>(header.Read_uint32(ProgramSpecificDataIDOffset));
    // An identifier of zero or below means that there is no index, so nothing is printed.
    if (indexID <= 0)
        return;
    const FileUtils::TBlockInfo index = impl.GetBlock(indexID);
    // The count is a 16-bit field at the start of the index, so it is at most 65535.
    const std::int32_t count = FileUtils::TDataBuffer(file, index.GetPositionInFile(), PSDCountSize).Read_uint16(0);
    for (std::int32_t i = 0; i < count; ++i) {
        // The entries follow the count without gaps. i is widened before multiplying, so the
        // offset is computed in 64 bits.
        const FileUtils::TDataBuffer entry(file, index.GetPositionInFile() + PSDCountSize + std::int64_t(i) * PSDEntrySize,
                                           PSDEntrySize);
        const FileUtils::TBlockInfo block =
            impl.GetBlock(static_cast<std::int32_t>(entry.Read_uint32(PSDBlockIDOffset)));
        Out << "psd id=" << Quote(entry.ReadCStr(PSDIdentifierOffset, PSDIdentifierLength))
            << " version=" << entry.Read_int32(PSDVersionOffset) << " reader=" << entry.Read_int32(PSDReaderVersionOffset)
            << " size=" << block.GetSizeInFile() << "\n";
    }
}

bool PrintProgramSpecificText(Palvoro::TStudy& Study, const std::string& ID, std::ostream& Out)
{
    // An unknown ID returns false with nothing written.
    if (!Study.HasProgramSpecificData(ID, 0, 0))
        return false;
    const Memory::TShared<FileUtils::TDataBuffer> data = Study.GetProgramSpecificData(ID);
    Out << data->ReadCStr(0, data->GetSize());
    return true;
}

} // namespace StudyDump
