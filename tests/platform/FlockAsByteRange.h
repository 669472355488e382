#pragma once
// A test seam for folders of network file systems, which carry out flock as a lock of the whole
// file of the byte-range kind. On NFS it is a lock of the open file: it meets the locks of every
// other open file of it, and passes the other locks of its own (FlockKind OpenFile). On an SMB
// share with mandatory byte-range locks it meets every other lock of the file, the process's own
// open-file-description locks on the same open file included: a process-owned fcntl lock of the
// whole file acts so (FlockKind Process). While FlockError is set, every flock fails with it
// (ENOLCK: a lock service that is down), or, FailingFlock set, only the call of that number
// (FlockCalls counts them). Include this in one file of a test program alone: it defines flock.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace Testing {
enum class TFlockKind { Local, OpenFile, Process };
inline TFlockKind FlockKind = TFlockKind::Local;
inline int FlockError = 0;
inline int FailingFlock = 0;
inline int FlockCalls = 0;

// The kinds of network folder's flock, named for a test's trace.
inline const char* FlockKindName(TFlockKind Kind)
{
    return Kind == TFlockKind::OpenFile ? "flock as a lock of the open file (NFS)"
           : Kind == TFlockKind::Process ? "flock as a lock of the process (SMB)"
                                         : "flock";
}
} // namespace Testing

extern "C" int flock(int Fd, int Operation)
{
    if (Testing::FlockError != 0 && (Testing::FailingFlock == 0 || ++Testing::FlockCalls == Testing::FailingFlock)) {
        errno = Testing::FlockError;
        return -1;
    }
    if (Testing::FlockKind == Testing::TFlockKind::Local)
        return static_cast<int>(::syscall(SYS_flock, Fd, Operation));
    struct flock range {};
    range.l_whence = SEEK_SET;
    range.l_type = (Operation & LOCK_UN) != 0 ? F_UNLCK : (Operation & LOCK_EX) != 0 ? F_WRLCK : F_RDLCK;
    const bool wait = (Operation & LOCK_NB) == 0;
    const int command = Testing::FlockKind == Testing::TFlockKind::OpenFile ? (wait ? F_OFD_SETLKW : F_OFD_SETLK)
                                                                            : (wait ? F_SETLKW : F_SETLK);
    const int result = ::fcntl(Fd, command, &range);
    if (result != 0 && (errno == EAGAIN || errno == EACCES))
        errno = EWOULDBLOCK;
    return result;
}
