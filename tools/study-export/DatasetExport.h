#pragma once
// study-export's dataset exports: the format table and the run over the export driver.
#include <ostream>
#include <string>
#include <vector>

#include "palvoroconvert/DatasetIO.h"

namespace Palvoro {
class TStudy;
}

namespace StudyExport {

// What the command line asks of a dataset export beyond the study and the output.
struct TDatasetRequest {
    std::string Format;
    std::string Vars;
    bool HasCases = false;
    std::string Cases;
    // NAME=EXPR texts with their value types, in order.
    std::vector<std::pair<std::string, int>> Computes;
    bool HasDelimiter = false;
    // As given (UTF-8); the export writes its ANSI form.
    std::string Delimiter;
    bool Names = false;
    bool Labels = false;
    // Empty for the default; else an existing folder (CheckDatasetRequest): the export driver's
    // fallbacks are for a folder another user holds, not for one that is not there.
    std::string TempFolder;

    // Nothing beyond the format: the entry point runs as the browser calls it.
    bool IsBare() const
    {
        return Vars.empty() && !HasCases && Computes.empty() && !HasDelimiter && !Names && !Labels;
    }
};

// One export format: its --format name, the driver's format (the one the browser's entry point
// runs), and whether the text-only options apply. A new format is one more row.
struct TDataFormatRow {
    const char* Name;
    const DatasetIO::TExportFormat& (*Format)();
    bool TextOptions;
    const char* Help;
};

const std::vector<TDataFormatRow>& DataFormats();
const TDataFormatRow* FindDataFormat(const std::string& Name);
// The lines of --help that list the formats.
std::string DataFormatHelp();

// Empty when the request fits its format, else the message.
std::string CheckDatasetRequest(const TDatasetRequest& Request);

// The file a dataset export names after OUT: absolute, so that the command files that name the
// data file read it from any folder, with the format's extension.
std::string DatasetExportFileName(const std::string& Output, const TDatasetRequest& Request);
// That file and every file the export may write beside it (command files, reports, the other
// files of a set), the data file first.
std::vector<std::string> DatasetExportFileNames(const std::string& Output, const TDatasetRequest& Request);

// 0 written, 1 failed (the message went to standard error), 2 a compute or case-selection text
// that does not read.
int RunDatasetExport(Palvoro::TStudy& Study, int DatasetID, const std::string& Output, const TDatasetRequest& Request,
                     std::ostream& Err);

} // namespace StudyExport
