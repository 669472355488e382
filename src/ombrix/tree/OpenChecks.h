#pragma once
// The six checks a study file passes before it is opened, in the order they run.
#include "fileutils/FileName.h"
#include "translation/Keys.h"

namespace Ombrix {

// The message key of the first check that fails; null when all six pass.
const Translation::Keys::TKey* FailedOpenCheck(const FileUtils::TFileName& FileName);

} // namespace Ombrix
