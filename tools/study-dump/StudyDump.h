#pragma once
// The reading twin of the study builder: opens a study read-only through the study model and
// prints what it finds as plain lines, for tests and for anyone debugging a study file.
#include <ostream>
#include <string>

namespace StudyDump {

// The --help text, which documents every line the dump prints.
extern const char* const HelpText;

// Prints the dump of the study file; returns 0 when the study opened, 1 when an open check
// refused it, 2 when opening or reading raised an error. Never writes to the file.
int DumpStudy(const std::string& FileName, std::ostream& Out);

} // namespace StudyDump
