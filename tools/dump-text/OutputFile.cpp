#include "dump-text/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/BesideFile.h"

namespace DumpText {

namespace {

[[noreturn]] void Fail(const std::string& FileName, int Error)
{
    throw EWriteError(FileName + ": cannot be written (" + std::strerror(Error) + ")");
}

// Why a file beside FileName could not be made.
int CreateError(const platform::TBesideTemp& Temp)
{
    if (Temp.SystemError() != 0)
        return Temp.SystemError();
    switch (Temp.Error()) {
    case platform::TBesideError::NoFolder: return ENOENT;
    case platform::TBesideError::NoPermission: return EACCES;
    default: return EIO;
    }
}

} // namespace

void WriteFileBeside(const std::string& FileName, std::string_view Bytes)
{
    // Renaming over a device or a FIFO would take the name from what it stands for, and a failed
    // write must not remove it either.
    struct stat target {};
    const bool exists = ::stat(FileName.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode))
        throw EWriteError(FileName + ": is a folder");
    if (exists && !S_ISREG(target.st_mode))
        throw EWriteError(FileName + ": is not a regular file");
    // The exports' own way: a hidden file of its own, created anew, put in place over the file
    // found alone, so nothing that was there is truncated or removed.
    platform::TBesideTemp temp = platform::CreateBeside(FileName);
    if (temp.Error() == platform::TBesideError::NotRegular)
        throw EWriteError(FileName + ": is not a regular file");
    if (temp.Fd() < 0)
        Fail(FileName, CreateError(temp));
    for (std::size_t done = 0; done < Bytes.size();) {
        const ssize_t n = ::write(temp.Fd(), Bytes.data() + done, Bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n == 0 ? ENOSPC : errno;
            temp.Discard();
            Fail(FileName, error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (!platform::PublishBeside(std::move(temp)))
        Fail(FileName, errno);
}

bool IsFolder(const std::string& Name)
{
    struct stat info {};
    return ::stat(Name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace DumpText
