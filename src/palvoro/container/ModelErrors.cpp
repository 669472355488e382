/*
 * Raises the disk-full exception with a fixed message and its raiser's name.
 */
#include "palvoro/container/ModelErrors.h"

namespace PalvoroImpl {

void OutOfDiskSpace()
{
    throw Palvoro::EOutOfDiskSpace(PALVORO_EXCEPTION_INFO("Out of disk space.", "OutOfDiskSpace"));
}

} // namespace PalvoroImpl
