#pragma once
// Whether two ways to a file reach the same file: the same device and inode, so also through a
// link or a second hard link, and still after a rename.
#include <string>
#include <sys/stat.h>

namespace platform {

bool IsSameFile(const struct stat& First, const struct stat& Second);

// The open Fd is the file at Name: with FollowLinks the file a link there points to, without it
// the name itself. False when either cannot be looked at.
bool IsFileAt(int Fd, const std::string& Name, bool FollowLinks);

// Both names, their links followed, are one existing file.
bool IsSameFile(const std::string& First, const std::string& Second);

} // namespace platform
