#pragma once
// How the build tools write their output file: as the exports write theirs, into a new file
// beside it, renamed over it once complete, so that a failed build leaves an older file as it
// was and removes nothing but what it made itself.
#include <stdexcept>
#include <string>
#include <string_view>

namespace DumpText {

class EWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes Bytes as the file FileName, which keeps the mode of a file of the user's it replaces
// (else a new file's); a file its owner made read-only is refused. Refuses a
// FileName that names anything but a regular file (a folder, a device, a FIFO): it is left as
// it is. Throws EWriteError "FILENAME: WHY" on failure.
void WriteFileBeside(const std::string& FileName, std::string_view Bytes);

// True when Name is a folder (or a link to one): the answer a tool gives before reading or
// writing it.
bool IsFolder(const std::string& Name);

} // namespace DumpText
