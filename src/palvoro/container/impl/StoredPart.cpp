/*
 * Connects a variable's stored part to the study's blocks: a small adapter, built anew for each
 * call, passes block requests on to the study, and the shared steps work through it. A save takes
 * two calls, the first preparing the block and the second writing the content, and the same
 * TStoredPart must go to both because it carries the state between them.
 */
#include "palvoro/container/impl/StoredPart.h"

#include "fileutils/DataBuffer.h"
#include "palvoro/container/ModelErrors.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/StudyImpl.h"

namespace PalvoroImpl {
namespace {

// The study's blocks as the shared stored-part steps reach them.
class TStudyBlocks : public FileUtils::ABlockStore {
public:
    explicit TStudyBlocks(TStudyImpl& Study) : MStudy(Study) {}
    std::int32_t InsertDataBlock(std::int32_t Size) override { return MStudy.InsertDataBlock(Size); }
    bool ChangeBlockSize(std::int32_t ID, std::int32_t Size) override { return MStudy.ChangeBlockSize(ID, Size); }
    void EraseDataBlock(std::int32_t ID) override { MStudy.EraseDataBlock(ID); }
    FileUtils::TBlockInfo GetBlock(std::int32_t ID) const override { return MStudy.GetBlock(ID); }
    FileUtils::TFile& GetFile() override { return MStudy.GetFile(); }

private:
    TStudyImpl& MStudy;
};

} // namespace

bool PrepareStoredPart(TDatasetImpl& Dataset, TStoredPart& Part, const std::string& Content)
{
    TStudyBlocks blocks(Dataset.GetStudy());
    return FileUtils::PrepareStoredPart(blocks, Part, Content);
}

void WriteStoredPart(TDatasetImpl& Dataset, std::int32_t VarIndex, TStoredPart& Part, const std::string& Content,
                     std::int32_t RecordOffset)
{
    TStudyBlocks blocks(Dataset.GetStudy());
    bool idChanged = false;
    if (!FileUtils::CommitStoredPart(blocks, Part, Content, idChanged))
        OutOfDiskSpace();
    // Comes after the commit, so that Part.ID is the block's final identifier; a part that keeps
    // its block leaves the record untouched.
    if (idChanged) {
        Dataset.GetVarIndexBuffer(VarIndex).Write_uint32(RecordOffset, Part.ID);
        Dataset.SaveVarIndexBuffer(VarIndex);
    }
}

} // namespace PalvoroImpl
