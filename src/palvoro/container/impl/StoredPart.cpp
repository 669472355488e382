#include "palvoro/container/impl/StoredPart.h"

#include <cstdint>

#include "fileutils/BlockManager.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/StudyImpl.h"

namespace PalvoroImpl {

bool PrepareStoredPart(TDatasetImpl& Dataset, TStoredPart& Part, const std::string& Content)
{
    TStudyImpl& study = Dataset.GetStudy();
    Part.NewID = Part.ID;
    if (Content.empty()) {
        if (Part.NewID > 0) {
            study.EraseDataBlock(Part.NewID);
            Part.NewID = 0;
        }
        return true;
    }
    if (Content.size() > static_cast<std::size_t>(INT32_MAX))
        return false;
    const auto size = static_cast<std::int32_t>(Content.size());
    if (Part.NewID > 0)
        return study.ChangeBlockSize(Part.NewID, size);
    Part.NewID = study.InsertDataBlock(size);
    return Part.NewID >= 1;
}

void WriteStoredPart(TDatasetImpl& Dataset, std::int32_t VarIndex, TStoredPart& Part, const std::string& Content,
                     std::int32_t RecordOffset)
{
    TStudyImpl& study = Dataset.GetStudy();
    if (!Content.empty()) {
        const FileUtils::TBlockInfo block = study.GetBlock(Part.NewID);
        if (!study.GetFile().Write(block.GetPositionInFile(), Content))
            OutOfDiskSpace();
    }
    if (Part.NewID != Part.ID) {
        Dataset.GetVarIndexBuffer(VarIndex).Write_uint32(RecordOffset, Part.NewID);
        Dataset.SaveVarIndexBuffer(VarIndex);
        Part.ID = Part.NewID;
    }
    Part.Pending.clear();
    Part.Changed = false;
}

} // namespace PalvoroImpl
