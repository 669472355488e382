/*
 * Runs an export so that its new files take their places only once all are written, and at program
 * start tidies the folders that exports last went to.
 */
#include "ombrix/export/ReplacingExport.h"

#include "ombrix/Settings.h"
#include "ombrix/export/ExportDatasetsGUI.h"
#include "ombrix/export/ExportFileTypes.h"
#include "palvoroconvert/DatasetIO.h"
#include "platform/BesideFile.h"
#include "platform/Registry.h"

#include <filesystem>
#include <optional>

namespace Ombrix {

bool RunReplacingExport(int Position, Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& FileName,
                        FileUtils::TFileName& TempFolder, const std::vector<FileUtils::TFileName>& Targets)
{
    if (!DatasetIO::CheckNoFolderAmong(Targets) || !DatasetIO::CheckNotStudyAmong(Study, Targets))
        return false;
    platform::TReplaceSet files;
    // Each target is registered before the entry point runs, while the older files are still
    // untouched.
    for (const FileUtils::TFileName& target : Targets)
        files.Expect(target.GetFullName(), true);
    // The order matters: the commit runs only after the entry point reported success, and a failed
    // export leaves the set uncommitted.
    return RunExportEntry(Position, Study, DatasetID, FileName, TempFolder) && DatasetIO::CommitExport(files);
}

void ReclaimExportFolders()
{
    std::vector<std::string> folders;
    try {
        platform::Registry registry;
        if (registry.OpenKey(std::string("\\") + ProgramKey + LastDirKey, false))
            if (const std::optional<std::string> folder = registry.ReadString("Export"))
                folders.push_back(*folder);
    } catch (const std::exception&) {
        // An unreadable registry remembers no folder.
    }
    folders.push_back(TExportDatasetsForm::RememberedFolder());
    for (const std::string& folder : folders) {
        // With the error code, a folder that cannot be reached counts as none instead of throwing.
        std::error_code error;
        if (!folder.empty() && std::filesystem::is_directory(folder, error))
            platform::ReclaimFolder(folder);
    }
}

} // namespace Ombrix
