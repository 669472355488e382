#pragma once
// A dataset export that replaces older files the user agreed to replace: they stay at their
// names, whole, until every new file of the export is complete beside them, and are replaced
// then, one right after the other. A failed or interrupted export leaves them as they were; a
// finished one leaves none of the older export beside the new files.
#include <vector>

#include "fileutils/FileName.h"

namespace Palvoro {
class TStudy;
}

namespace Ombrix {

// Runs the entry point of Position (RunExportEntry) with Targets, the files it writes, as they
// are now: those that exist the user agreed to replace, read-only ones too; those that do not
// must still not exist when the new files go in place. A target that is a folder or the study
// itself is refused before anything is written. False after the failure was shown.
bool RunReplacingExport(int Position, Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& FileName,
                        FileUtils::TFileName& TempFolder, const std::vector<FileUtils::TFileName>& Targets);

// At start: in the folders the user last exported into (Export Dataset's and Export Datasets'
// remembered ones), puts right a commit that a killed copy cut between its renames and removes
// the hidden temporaries of copies that ended (platform::ReclaimFolder).
void ReclaimExportFolders();

} // namespace Ombrix
