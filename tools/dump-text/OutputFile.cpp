#include "dump-text/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DumpText {

namespace {

[[noreturn]] void Fail(const std::string& FileName, const std::string& Temporary, int Error)
{
    if (!Temporary.empty())
        ::unlink(Temporary.c_str());
    throw EWriteError(FileName + ": cannot be written (" + std::strerror(Error) + ")");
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
    // A name of its own, created anew: nothing that was there is truncated or removed.
    std::string temporary = FileName + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        Fail(FileName, std::string(), errno);
    mode_t mode = 0;
    if (exists) {
        mode = target.st_mode & 07777;
    } else {
        // The tools are single-threaded: reading the umask by setting it is safe here.
        const mode_t mask = ::umask(077);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    for (std::size_t done = 0; done < Bytes.size();) {
        const ssize_t n = ::write(fd, Bytes.data() + done, Bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n == 0 ? ENOSPC : errno;
            ::close(fd);
            Fail(FileName, temporary, error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        Fail(FileName, temporary, errno);
    if (std::rename(temporary.c_str(), FileName.c_str()) != 0)
        Fail(FileName, temporary, errno);
}

bool IsFolder(const std::string& Name)
{
    struct stat info {};
    return ::stat(Name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace DumpText
