#pragma once
// The first step of writing a file safely: a new file created exclusively beside its target
// under a hidden random name, to be renamed over the target once it is complete and closed.
#include <string>

namespace platform {

enum class TBesideError { None, NoFolder, NoPermission, OpenFailed };

// What an errno from creating or checking a file means to the user.
TBesideError BesideErrorOf(int Error);

struct TBesideTemp {
    int Fd = -1; // open for writing; the caller closes it
    std::string Name;
    TBesideError Error = TBesideError::None;
};

// Refuses a target that is a folder or a file its owner made read-only (replacing it would
// defeat the protection); otherwise creates ".<name>.<random>.tmp" in the target's folder.
TBesideTemp CreateBeside(const std::string& Target);

// Renames an existing file to a new hidden name beside it, ".<name>.<random>.old", never over
// another file, so that it can be put back or dropped later. The new name, or empty with errno
// set when it could not be moved.
std::string MoveAside(const std::string& Target);

} // namespace platform
