#pragma once
// study-dump --locations: whether each dataset's variable locations suit the fixed-column exports.
#include <ostream>
#include <string>

namespace StudyDump {

extern const char* const LocationsHelpText;

// Returns 0, 1 when an open check refused the study, 2 on an error (printed as "error ...").
int DumpLocations(const std::string& FileName, std::ostream& Out);

} // namespace StudyDump
