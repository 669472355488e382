#include "ombrix/export/ReplacingExport.h"

#include "ombrix/export/ExportFileTypes.h"
#include "palvoroconvert/DatasetIO.h"
#include "platform/BesideFile.h"

namespace Ombrix {

bool RunReplacingExport(int Position, Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& FileName,
                        FileUtils::TFileName& TempFolder, const std::vector<FileUtils::TFileName>& Targets)
{
    if (!DatasetIO::CheckNoFolderAmong(Targets))
        return false;
    platform::TReplaceSet files;
    for (const FileUtils::TFileName& target : Targets)
        files.Expect(target.GetFullName(), true);
    return RunExportEntry(Position, Study, DatasetID, FileName, TempFolder) && DatasetIO::CommitExport(files);
}

} // namespace Ombrix
