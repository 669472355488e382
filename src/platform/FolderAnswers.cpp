#include "platform/FolderAnswers.h"

#include <cerrno>

namespace platform {

bool CallUnsupported(int Error)
{
    return Error == EINVAL || Error == ENOSYS || Error == ENOTSUP || Error == EOPNOTSUPP;
}

bool LockUnsupported(int Error) { return CallUnsupported(Error) || Error == ENOLCK; }

// Asked of a file of the caller's own, EPERM too says the folder keeps no modes.
bool ModeUnsupported(int Error) { return CallUnsupported(Error) || Error == EPERM; }

} // namespace platform
