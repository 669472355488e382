/*
 * Finds the temporary folder from the environment and makes, or checks, a folder that this user
 * alone can enter.
 */
#include "platform/impl/Folders.h"
#include "platform/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::impl {

std::string TempFolder()
{
    for (const char* name : {"TMPDIR", "TMP", "TEMP"})
        if (const char* value = std::getenv(name); value != nullptr && value[0] == '/')
            return value;
    return "/tmp";
}

} // namespace platform::impl

namespace platform {

bool PreparePrivateFolder(const std::string& Folder)
{
    if (mkdir(Folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat does not follow a symbolic link, so a link under this name fails S_ISDIR even when it
    // leads to a folder.
    if (lstat(Folder.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

} // namespace platform
