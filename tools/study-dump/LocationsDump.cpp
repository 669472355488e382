/*
 * Checks the variable locations of each dataset in a study and prints one line per dataset. The
 * file must first yield a name and pass the open check; only then is the study opened and its
 * datasets are walked in index order.
 */
#include "study-dump/LocationsDump.h"

#include <exception>

#include "fileutils/FileName.h"
#include "ombrix/tree/OpenChecks.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoroconvert/VariableLocations.h"
#include "study-dump/StudyDump.h"

namespace StudyDump {

const char* const LocationsHelpText =
    "\nWith --locations, one line per dataset instead of the other lines:\n"
    "        locations dataset=ID ok\n"
    "        locations dataset=ID KEY N...\n"
    "      KEY the first problem of the fixed-column location check (UNDEFINED_VAR_WIDTH,\n"
    "      INVALID_DATE_VAR_WIDTH, UNDEFINED_VAR_START_COL, DUPLICATING_START_COLUMNS,\n"
    "      OVERLAPPING_VARIABLES) and N its numbers: variables counted from 1, for duplicated\n"
    "      start columns the first variable, the column and the second variable.\n";

int DumpLocations(const std::string& FileName, std::ostream& Out)
{
    // Without a name there is nothing to open, so this ends with 1, as a refused check does.
    const std::optional<FileUtils::TFileName> studyName = StudyName(FileName, Out);
    if (!studyName)
        return 1;
    const FileUtils::TFileName& name = *studyName;
    std::string reason;
    // A null result means that the checks passed; otherwise the failed check and its reason are
    // printed.
    if (const Translation::Keys::TKey* failed = Ombrix::FailedOpenCheck(name, &reason); failed != nullptr) {
        Out << StudyDump::FailedCheckLine(failed->Name, reason);
        return 1;
    }
    try {
        const Palvoro::TStudy study(name, true);
        for (int i = 0; i < study.DatasetCount(); ++i) {
            const Palvoro::TDataset& dataset = study.GetDatasetAtIndex(i);
            Out << "locations dataset=" << dataset.GetID() << " "
                << PalvoroConvert::DescribeLocationCheck(PalvoroConvert::CheckLocations(dataset)) << "\n";
        }
    } catch (const std::exception& e) {
        // Lines already printed for earlier datasets stay in the output before this one.
        Out << "error " << Quote(e.what()) << "\n";
        return 2;
    }
    return 0;
}

} // namespace StudyDump
