/*
 * Raises the study model's exceptions, each recording its message and the name of its raiser.
 */
#include "palvoro/ModelErrors.h"

namespace Palvoro {

void InvalidFile(const std::string& Message)
{
    throw EInvalidFile(PALVORO_EXCEPTION_INFO(Message, "InvalidFile"));
}

void OutOfDiskSpace()
{
    throw EOutOfDiskSpace(PALVORO_EXCEPTION_INFO("Out of disk space.", "OutOfDiskSpace"));
}

} // namespace Palvoro
