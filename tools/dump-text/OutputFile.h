#pragma once
// How the build tools write their output file: as the exports write theirs, into a new file
// beside it, renamed over it once complete, so that a failed build leaves an older file as it
// was and removes nothing but what it made itself.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BesideFile.h"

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

// Many files written into one folder (the page dump): each is written whole to its hidden file
// as WriteFileBeside writes it and its writeback started, a batch of them is synced together and
// then put in place in order, so that the batch costs about one journal commit, not one a file,
// and never waits for other programs' writes to the same disk. Each file is still on disk before
// its rename. Done runs after a file is in place (to say so), in the order
// the files were given; a failure puts the files before it in place first, then throws.
class TFilesBeside {
public:
    explicit TFilesBeside(std::size_t BatchSize = 64) : MBatchSize(BatchSize) {}
    // The files not yet put in place are dropped: only Finish puts them in place.
    ~TFilesBeside() = default;
    TFilesBeside(const TFilesBeside&) = delete;
    TFilesBeside& operator=(const TFilesBeside&) = delete;

    void Write(const std::string& FileName, std::string_view Bytes, std::function<void()> Done);
    // Puts every file given in place; throws EWriteError as WriteFileBeside does.
    void Finish();

private:
    struct TPending {
        std::string FileName;
        platform::TBesideTemp Temp;
        std::function<void()> Done;
    };
    std::size_t MBatchSize;
    std::vector<TPending> MPending;
};

// True when Name is a folder (or a link to one): the answer a tool gives before reading or
// writing it.
bool IsFolder(const std::string& Name);

} // namespace DumpText
