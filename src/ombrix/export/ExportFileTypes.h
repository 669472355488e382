#pragma once
// The twelve export file types of the Export Dataset dialog, in filter order (positions 1 to
// 12): their filters, extensions and the type keys under which the last one used is remembered,
// the files each writes (its driver format's), the entry point that writes them, and the
// fixed-column check with its five warnings.
#include <string>
#include <vector>

#include "fileutils/FileName.h"

namespace DatasetIO {
struct TExportFormat;
}

namespace Palvoro {
class TDataset;
class TStudy;
}

namespace Ombrix {

struct TExportFileType {
    const char* Description; // "SPSS (*.sav)"
    const char* Extension;   // what the chosen name is given
    const char* TypeKey;     // what the registry remembers
    bool FixedColumns;       // the fixed-column location check runs first
};

inline constexpr int ExportFileTypeCount = 12;

// Position 1 to 12; any other is an internal error.
const TExportFileType& GetExportFileType(int Position);
// The dialog's filters in position order.
std::vector<std::string> GetExportFilters();

// The type key remembered under "Last FileType " + Name, or empty.
std::string GetLastUsedFileType(const std::string& Name);
// The position of the type remembered for "Export"; 1 for anything not a key of positions 2 to 12.
int GetLastUsedExportFileTypeIndex();
// The extension of positions 1 to 12, without a dot; empty for any other.
std::string GetExportExtension(int FilterIndex);

// True when every variable's columns are usable; else shows the first problem's warning.
bool CheckVarColumns(const Palvoro::TDataset& Dataset);

// The files an export at Position writes for the target (its folder and name), the one of the
// type's extension first: every file the export may replace, each asked about and tested.
std::vector<FileUtils::TFileName> GetExportTargetFiles(int Position, const FileUtils::TFileName& Target);

// The driver's entry point of one position: (study, dataset ID, output name, temporary folder)
// -> true when the file was written; it shows its own failures.
using TExportEntry = bool (*)(Palvoro::TStudy& Study, int DatasetID, FileUtils::TFileName FileName,
                              const FileUtils::TFileName& TempFolder);
// Null for a type this build cannot write.
TExportEntry GetExportEntry(int Position);
// The driver's format the entry point of Position runs.
const DatasetIO::TExportFormat& GetExportFormat(int Position);
// Calls the position's entry point; a type without one shows EXPORT_NOT_AVAILABLE and fails.
bool RunExportEntry(int Position, Palvoro::TStudy& Study, int DatasetID, const FileUtils::TFileName& FileName,
                    FileUtils::TFileName& TempFolder);

} // namespace Ombrix
