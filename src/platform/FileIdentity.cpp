/*
 * Compares files by the device and inode that stat reports, so two spellings of one name still
 * match.
 */
#include "platform/FileIdentity.h"

namespace platform {

bool IsSameFile(const struct stat& First, const struct stat& Second)
{
    return First.st_dev == Second.st_dev && First.st_ino == Second.st_ino;
}

bool IsFileAt(int Fd, const std::string& Name, bool FollowLinks)
{
    struct stat open {};
    struct stat named {};
    // Runs only when both lookups succeeded, so the zeroed structs are never compared with each
    // other.
    return ::fstat(Fd, &open) == 0 &&
           (FollowLinks ? ::stat(Name.c_str(), &named) : ::lstat(Name.c_str(), &named)) == 0 &&
           IsSameFile(open, named);
}

bool IsSameFile(const std::string& First, const std::string& Second)
{
    struct stat first {};
    struct stat second {};
    return ::stat(First.c_str(), &first) == 0 && ::stat(Second.c_str(), &second) == 0 && IsSameFile(first, second);
}

} // namespace platform
