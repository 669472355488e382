#pragma once
// A test seam for folders of network file systems: on NFS and SMB the system carries out flock as
// a lock of the whole file of the byte-range kind, which then meets the open-file-description
// locks of every other open file of it. While FlockAsByteRange is set, every flock of the test
// program acts so; while FlockError is set, every flock fails with it (ENOLCK: a lock service
// that is down). Include this in one file of a test program alone: it defines flock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace Testing {
inline bool FlockAsByteRange = false;
inline int FlockError = 0;
}

extern "C" int flock(int Fd, int Operation)
{
    if (Testing::FlockError != 0) {
        errno = Testing::FlockError;
        return -1;
    }
    if (!Testing::FlockAsByteRange)
        return static_cast<int>(::syscall(SYS_flock, Fd, Operation));
    struct flock range {};
    range.l_whence = SEEK_SET;
    range.l_type = (Operation & LOCK_UN) != 0 ? F_UNLCK : (Operation & LOCK_EX) != 0 ? F_WRLCK : F_RDLCK;
    const int result = ::fcntl(Fd, (Operation & LOCK_NB) != 0 ? F_OFD_SETLK : F_OFD_SETLKW, &range);
    if (result != 0 && (errno == EAGAIN || errno == EACCES))
        errno = EWOULDBLOCK;
    return result;
}
