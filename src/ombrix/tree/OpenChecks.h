#pragma once
// The six checks a study file passes before it is opened, in the order they run.
#include <string>

#include "fileutils/FileName.h"
#include "translation/Keys.h"

namespace Ombrix {

// The message key of the first check that fails; null when all six pass. The first,
// STUDY_NOT_FOUND, fails only where nothing is at the name (ENOENT). The second check,
// STUDY_ALREADY_OPEN, fails also where the system refuses the open for another cause than
// another program's hold (a file the user may not read or reach, a failing lock call), and so does a
// later check whose own open the system refuses: Reason (when given) then gets the system's
// words for it ("Permission denied."), and stays empty otherwise.
const Translation::Keys::TKey* FailedOpenCheck(const FileUtils::TFileName& FileName, std::string* Reason = nullptr);

} // namespace Ombrix
