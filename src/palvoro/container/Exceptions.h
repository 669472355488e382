#pragma once
// The study model's exceptions: a bad or damaged study file, and a disk too full to save it.
#include "core/Exceptions.h"

namespace Palvoro {
PALVORO_DECLARE_EXCEPTION(EInvalidFile);
PALVORO_DECLARE_EXCEPTION(EOutOfDiskSpace);
} // namespace Palvoro
