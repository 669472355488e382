#include "fileutils/impl/SystemFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace FileUtilsImpl {

namespace {

std::int64_t SystemCalls = 0;
std::int64_t WriteLimit = -1;
TWriteObserver WriteObserver;
thread_local int LastWriteFailure = 0;

// Keeps the reason of a write or growth the system refused; errno stays as it is.
void NoteWriteFailure()
{
    LastWriteFailure = errno;
}

// One call never moves more than this, so counts beyond ssize_t's range stay out of the system.
constexpr std::int64_t MaxPerCall = std::int64_t(1) << 30;

} // namespace

std::int64_t ReadAt(int Handle, std::int64_t Position, void* Buffer, std::int64_t n)
{
    auto* bytes = static_cast<unsigned char*>(Buffer);
    std::int64_t done = 0;
    while (done < n) {
        ++SystemCalls;
        const ssize_t got = ::pread(Handle, bytes + done, static_cast<size_t>(std::min(n - done, MaxPerCall)),
                                    static_cast<off_t>(Position + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

std::int64_t WriteAt(int Handle, std::int64_t Position, const void* Buffer, std::int64_t n)
{
    const auto* bytes = static_cast<const unsigned char*>(Buffer);
    std::int64_t done = 0;
    while (done < n) {
        std::int64_t chunk = std::min(n - done, MaxPerCall);
        if (WriteLimit >= 0) {
            chunk = std::min(chunk, WriteLimit);
            if (chunk == 0) {
                errno = ENOSPC;
                break;
            }
        }
        ++SystemCalls;
        const ssize_t put = ::pwrite(Handle, bytes + done, static_cast<size_t>(chunk),
                                     static_cast<off_t>(Position + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            break;
        }
        if (WriteObserver)
            WriteObserver(Handle, Position + done, bytes + done, put);
        done += put;
        if (WriteLimit >= 0)
            WriteLimit -= put;
    }
    if (done < n)
        NoteWriteFailure();
    return done;
}

bool Truncate(int Handle, std::int64_t Size)
{
    ++SystemCalls;
    // Growing reserves the space now, so a full disk fails here (where the caller can still back
    // out) rather than later in the middle of moving bytes into a hole.
    struct stat info;
    if (::fstat(Handle, &info) == 0 && Size > info.st_size) {
        const int rc = ::posix_fallocate(Handle, info.st_size, static_cast<off_t>(Size - info.st_size));
        if (rc == 0)
            return true;
        if (rc != EOPNOTSUPP && rc != EINVAL) {
            errno = rc;
            NoteWriteFailure();
            return false;
        }
    }
    if (::ftruncate(Handle, static_cast<off_t>(Size)) == 0)
        return true;
    NoteWriteFailure();
    return false;
}

std::int64_t SeekData(int Handle, std::int64_t Position, bool Hole)
{
    ++SystemCalls;
    const off_t found = ::lseek(Handle, static_cast<off_t>(Position), Hole ? SEEK_HOLE : SEEK_DATA);
    return found < 0 ? -1 : static_cast<std::int64_t>(found);
}

std::int64_t SizeOf(int Handle)
{
    ++SystemCalls;
    struct stat info;
    if (::fstat(Handle, &info) != 0)
        return -1;
    return info.st_size;
}

bool StatOf(int Handle, struct stat& Info)
{
    ++SystemCalls;
    return ::fstat(Handle, &Info) == 0;
}

std::string SystemErrorText(int Error)
{
    char buffer[256];
    // The GNU form returns the text, which may or may not be in buffer.
    return ::strerror_r(Error, buffer, sizeof buffer);
}

std::int64_t GetSystemCallCount()
{
    return SystemCalls;
}

void ResetSystemCallCount()
{
    SystemCalls = 0;
}

int LastWriteError()
{
    return LastWriteFailure;
}

void ClearLastWriteError()
{
    LastWriteFailure = 0;
}

void SetWriteLimit(std::int64_t Bytes)
{
    WriteLimit = Bytes;
}

void SetWriteObserver(TWriteObserver Observer)
{
    WriteObserver = std::move(Observer);
}

} // namespace FileUtilsImpl
