#pragma once
// The study model's exceptions: a bad or damaged study file, a disk too full to save it, and a
// study file the system would not open as the study needs it.
#include <string>

#include "core/Exceptions.h"
#include "fileutils/File.h"

namespace Palvoro {
PALVORO_DECLARE_EXCEPTION(EInvalidFile);
PALVORO_DECLARE_EXCEPTION(EOutOfDiskSpace);

// The study's file could not be opened with the access and sharing the study needs, although
// the open checks before passed: another program took it since, or the system refused the open
// (a lock call failing with an error of the disk). An error of the system, never of the study:
// one of the file layer's errors.
class EStudyNotOpened : public FileUtils::EFileError {
public:
    EStudyNotOpened(const Exceptions::TExceptionInfo& Info, int SystemError, const std::string& Reason)
        : EFileError(Info), MSystemError(SystemError), MReason(Reason)
    {
        SetExceptionName();
    }
    // EWOULDBLOCK while another program holds the file, else the system's error number; 0 where
    // the system gave none.
    int GetSystemError() const { return MSystemError; }
    // Why, in the system's words ("Permission denied."); the file layer's own where it gave no
    // number.
    const std::string& GetReason() const { return MReason; }

private:
    int MSystemError;
    std::string MReason;
};
} // namespace Palvoro
