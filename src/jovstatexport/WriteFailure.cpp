#include "jovstatexport/WriteFailure.h"

#include <cerrno>
#include <cstring>

#include "core/Exceptions.h"

namespace JovstatExport {

std::int32_t WriteFailureCode(int Error)
{
    switch (Error) {
    case ENOSPC:
    case EDQUOT:
        return 12;
    case ENOENT:
    case ENOTDIR:
        return 36;
    case EACCES:
    case EPERM:
    case EROFS:
        return 35;
    case 0:
        // Nothing known beyond the failure itself.
        return 12;
    default:
        return Error > 0 && Error < 4096 ? SystemErrorCodes + Error : 12;
    }
}

std::int32_t FolderFailureCode(int Error)
{
    // A folder that is not there is not found; one whose name is a file's (ENOTDIR) is, and says so.
    if (Error == ENOENT || Error == ENOSPC || Error == EDQUOT)
        return WriteFailureCode(Error);
    return Error > 0 && Error < 4096 ? FolderErrorCodes + Error : WriteFailureCode(Error);
}

std::string ExportCodeText(std::int32_t Code)
{
    if (Code > FolderErrorCodes && Code < FolderErrorCodes + 4096)
        return "The output folder cannot be opened: " + ExportCodeText(Code - FolderErrorCodes + SystemErrorCodes);
    if (Code > SystemErrorCodes && Code < SystemErrorCodes + 4096) {
        char buffer[256];
        // GNU strerror_r may return a static text instead of filling the buffer.
        const char* text = strerror_r(Code - SystemErrorCodes, buffer, sizeof buffer);
        if (text != nullptr && *text != '\0')
            return text;
    }
    return Exceptions::GetErrorCodeText(Code);
}

} // namespace JovstatExport
