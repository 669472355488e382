#pragma once
// study-export: writes a study's metadata exports without the browser, read-only.
#include <ostream>
#include <string>
#include <vector>

#include "study-export/DatasetExport.h"

namespace StudyExport {

extern const char* const HelpText;
// The whole --help text: HelpText with the formats of the dataset exports.
std::string Help();

// What the command line asks for. Each export names its output with its own option; further
// exports join as further kinds.
struct TOptions {
    enum TKind { NONE, DDI_CODEBOOK, DUBLIN_CORE, DATASET_CONVERT, DATASET_EXPORT };
    std::string Study;
    TKind Kind = NONE;
    std::string Output;
    std::string Language;
    bool Brief = false;
    bool NoIndent = false;
    bool FileIDOnFileName = false;
    bool Replace = false;
    // The resource definition to export alone, as study-dump --extres numbers them; -1: all.
    int Resource = -1;
    // The dataset of a dataset export: its identifier or its file description's name.
    std::string Dataset;
    // A dataset export through a format (--format), written to the second file named.
    TDatasetRequest Request;
};

// Empty when Arguments (without the program name) make a complete command, else the message.
std::string ParseOptions(const std::vector<std::string>& Arguments, TOptions& Options);

// 0 when the export was written; 1 with the message on Err otherwise; for a dataset export 2
// when the study or the dataset is refused.
int Run(const TOptions& Options, std::ostream& Err);

} // namespace StudyExport
