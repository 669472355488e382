#include "jovstatexport/OutputFile.h"

#include "jovstatexport/impl/BesideFile.h"
#include "platform/BesideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace JovstatExport {

TOutputFile::~TOutputFile() { Discard(); }

std::int32_t TOutputFile::Open(const std::string& Target)
{
    Discard();
    if (Target.empty())
        return 34;
    MTarget = Target;
    MTempName = Target + ".XXXXXX";
    MFd = mkstemp(MTempName.data());
    if (MFd < 0) {
        const int error = errno;
        MTempName.clear();
        return JovstatExportImpl::BesideOpenCode(platform::BesideErrorOf(error));
    }
    // mkstemp gives 0600; a new output gets the mode any new file would.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(MFd, 0666 & ~mask);
    MFailed = false;
    MBuffer.clear();
    MBuffer.reserve(BufferLimit);
    return 0;
}

void TOutputFile::Write(const char* Data, std::size_t Size)
{
    if (MBuffer.size() + Size > BufferLimit)
        Flush();
    if (Size > BufferLimit) {
        MBuffer.assign(Data, Size);
        Flush();
        return;
    }
    MBuffer.append(Data, Size);
}

void TOutputFile::Flush()
{
    if (MFd < 0 || MFailed) {
        MBuffer.clear();
        return;
    }
    const char* data = MBuffer.data();
    std::size_t left = MBuffer.size();
    while (left > 0) {
        const ssize_t written = ::write(MFd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            MFailed = true;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    MBuffer.clear();
}

std::int32_t TOutputFile::Commit()
{
    if (MFd < 0)
        return 12;
    Flush();
    const int fd = MFd;
    MFd = -1;
    const bool closed = ::close(fd) == 0;
    if (MFailed || !closed || std::rename(MTempName.c_str(), MTarget.c_str()) != 0) {
        ::unlink(MTempName.c_str());
        MTempName.clear();
        return 12;
    }
    MTempName.clear();
    return 0;
}

void TOutputFile::Discard()
{
    if (MFd >= 0) {
        ::close(MFd);
        MFd = -1;
    }
    if (!MTempName.empty()) {
        ::unlink(MTempName.c_str());
        MTempName.clear();
    }
    MBuffer.clear();
}

} // namespace JovstatExport
