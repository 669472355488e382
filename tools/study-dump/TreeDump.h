#pragma once
// study-dump --tree: the browser's study tree, one line per node in screen order.
#include <ostream>
#include <string>

namespace StudyDump {

extern const char* const TreeHelpText;

// UILang: the user-interface language of the folder captions ("" for the database's first).
// Returns 0, 1 when an open check refused the study, 2 on an error (printed as "error ...").
int DumpTree(const std::string& FileName, const std::string& UILang, std::ostream& Out);

} // namespace StudyDump
