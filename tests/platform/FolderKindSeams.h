#pragma once
// Test seams for folders of other kinds than a local disk, each answering as its file system does:
// fsync where it cannot sync, renameat2 without flags (NFS, ntfs-3g, sshfs, FAT through FUSE) or
// without the swap alone, linkat where there are no hard links (FAT) or where each name of a file
// gets an inode number of its own (sshfs: here a copy with the same size and times), fchmod where
// the folder keeps no modes (FAT through FUSE: ENOSYS), renameat that gives the renamed file a new
// modification time (FAT through FUSE sets it to the time of the rename), and a folder's listing
// that gives nothing more once rewound (sshfs with cache=no answers a getdents64 after
// lseek(fd, 0, SEEK_SET) with no entries), and a probe of what a folder keeps that fails as a
// network folder's can: a file it makes refused (no room, no permission, EIO) or its renames with
// flags answered with EIO, once, while the folder answers every later call as its kind does. Include this in one
// file of a test program alone: it defines those calls.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <ctime>

namespace Testing {
namespace Seams {
inline int SyncError = 0;
inline int RenameFlagsError = 0;
inline int ExchangeError = 0;
inline int LinkError = 0;
inline bool LinkGivesNewInode = false;
inline int ModeError = 0;
inline bool RenameSetsTimes = false;
inline bool RewoundListingEmpty = false;
// Counted from the time it is set, the file made of this number (openat with O_CREAT, mknodat)
// fails with CreateError; the next FlagsErrorsLeft renames with flags fail with FlagsError.
inline int FailCreateAt = 0;
inline int CreateError = 0;
inline int Creates = 0;
inline int FlagsError = 0;
inline int FlagsErrorsLeft = 0;

// True when this file's making is the one to fail, errno then set.
inline bool CreateFails()
{
    if (FailCreateAt == 0 || ++Creates != FailCreateAt)
        return false;
    errno = CreateError;
    FailCreateAt = 0;
    return true;
}

// A probe of a folder that fails so: the At-th file it makes fails with Error (At 0: none), or
// its renames with flags (a swap, a name given only where none is) with Flags (0: none).
struct TProbeFailure {
    const char* Name;
    int At = 0;
    int Error = 0;
    int Flags = 0;
};
inline const TProbeFailure ProbeFailures[] = {
    {"no room for the probe's first file", 1, ENOSPC},
    {"no permission for the probe's first file", 1, EACCES},
    {"an I/O error on the probe's first file", 1, EIO},
    {"an I/O error on a file of the probe's swap", 2, EIO},
    {"no room for the second file of the probe's swap", 3, ENOSPC},
    {"an I/O error on the probe's renames with flags", 0, 0, EIO},
};
// Arms Failure for the probe about to be made (a probe hook's work).
inline void ArmProbeFailure(const TProbeFailure& Failure)
{
    Creates = 0;
    FailCreateAt = Failure.At;
    CreateError = Failure.Error;
    FlagsError = Failure.Flags;
    // The probe's two: the swap and the name given only where none is.
    FlagsErrorsLeft = Failure.Flags != 0 ? 2 : 0;
}

// A kind of folder, set while its object lives.
struct TFolderKind {
    const char* Name;
    int RenameFlags = 0;
    int Link = 0;
    bool NewInode = false;
    int Mode = 0;
    bool RenameTimes = false;
    bool RewoundEmpty = false;
};

inline const TFolderKind FolderKinds[] = {
    {"no rename flags (NFS, ntfs-3g)", EINVAL, 0, false, 0},
    {"no rename flags, no hard links, no modes, renames set times (FAT through FUSE)", EINVAL, EPERM, false, ENOSYS,
     true},
    {"no rename flags, names of one file of different inode numbers, a rewound listing empty (sshfs)", EINVAL, 0, true,
     0, false, true},
    {"no modes (fchmod ENOSYS)", 0, 0, false, ENOSYS},
};

// A local disk first, then every kind above.
inline std::vector<const TFolderKind*> LocalAndEveryFolderKind()
{
    static const TFolderKind local = {"a local disk"};
    std::vector<const TFolderKind*> kinds = {&local};
    for (const TFolderKind& kind : FolderKinds)
        kinds.push_back(&kind);
    return kinds;
}

class TAsFolderKind {
public:
    explicit TAsFolderKind(const TFolderKind& Kind)
    {
        RenameFlagsError = Kind.RenameFlags;
        LinkError = Kind.Link;
        LinkGivesNewInode = Kind.NewInode;
        ModeError = Kind.Mode;
        RenameSetsTimes = Kind.RenameTimes;
        RewoundListingEmpty = Kind.RewoundEmpty;
    }
    ~TAsFolderKind()
    {
        RenameFlagsError = 0;
        LinkError = 0;
        LinkGivesNewInode = false;
        ModeError = 0;
        RenameSetsTimes = false;
        RewoundListingEmpty = false;
    }
    TAsFolderKind(const TAsFolderKind&) = delete;
    TAsFolderKind& operator=(const TAsFolderKind&) = delete;
};

} // namespace Seams
} // namespace Testing

extern "C" int fsync(int Fd)
{
    if (Testing::Seams::SyncError != 0) {
        errno = Testing::Seams::SyncError;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, Fd));
}

extern "C" int renameat2(int OldFolder, const char* Old, int NewFolder, const char* New, unsigned int Flags)
{
    // An error of the network comes before any answer of the file system.
    if (Flags != 0 && Testing::Seams::FlagsErrorsLeft > 0) {
        --Testing::Seams::FlagsErrorsLeft;
        errno = Testing::Seams::FlagsError;
        return -1;
    }
    if (Flags != 0 && Testing::Seams::RenameFlagsError != 0) {
        errno = Testing::Seams::RenameFlagsError;
        return -1;
    }
    if ((Flags & RENAME_EXCHANGE) != 0 && Testing::Seams::ExchangeError != 0) {
        errno = Testing::Seams::ExchangeError;
        return -1;
    }
    if (::syscall(SYS_renameat2, OldFolder, Old, NewFolder, New, Flags) != 0)
        return -1;
    if (Testing::Seams::RenameSetsTimes) {
        // A time no write of the test gave: two seconds on, as a volume of two-second times rounds.
        const struct timespec Times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 2, 0}};
        ::utimensat(NewFolder, New, Times, AT_SYMLINK_NOFOLLOW);
    }
    return 0;
}

extern "C" int renameat(int OldFolder, const char* Old, int NewFolder, const char* New)
{
    return renameat2(OldFolder, Old, NewFolder, New, 0);
}

extern "C" int openat(int Folder, const char* Path, int Flags, ...)
{
    mode_t Mode = 0;
    if ((Flags & O_CREAT) != 0 || (Flags & O_TMPFILE) == O_TMPFILE) {
        va_list Arguments;
        va_start(Arguments, Flags);
        Mode = static_cast<mode_t>(va_arg(Arguments, int));
        va_end(Arguments);
        if ((Flags & O_CREAT) != 0 && Testing::Seams::CreateFails())
            return -1;
    }
    return static_cast<int>(::syscall(SYS_openat, Folder, Path, Flags, Mode));
}

extern "C" int mknodat(int Folder, const char* Path, mode_t Mode, dev_t Device)
{
    if (Testing::Seams::CreateFails())
        return -1;
    return static_cast<int>(::syscall(SYS_mknodat, Folder, Path, Mode, Device));
}

extern "C" int fchmod(int Fd, mode_t Mode)
{
    if (Testing::Seams::ModeError != 0) {
        errno = Testing::Seams::ModeError;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fchmod, Fd, Mode));
}

extern "C" int linkat(int OldFolder, const char* Old, int NewFolder, const char* New, int Flags)
{
    if (Testing::Seams::LinkError != 0) {
        errno = Testing::Seams::LinkError;
        return -1;
    }
    if (!Testing::Seams::LinkGivesNewInode)
        return static_cast<int>(::syscall(SYS_linkat, OldFolder, Old, NewFolder, New, Flags));
    // The second name is a file of its own identity, of the same size, content and times.
    const int From = static_cast<int>(::syscall(SYS_openat, OldFolder, Old, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (From < 0)
        return -1;
    struct stat Info {};
    ::fstat(From, &Info);
    const int To = static_cast<int>(
        ::syscall(SYS_openat, NewFolder, New, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Info.st_mode & 07777));
    if (To < 0) {
        const int Error = errno;
        ::close(From);
        errno = Error;
        return -1;
    }
    char Buffer[65536];
    ssize_t Count;
    while ((Count = ::read(From, Buffer, sizeof Buffer)) > 0)
        if (::write(To, Buffer, static_cast<std::size_t>(Count)) != Count)
            break;
    const struct timespec Times[2] = {Info.st_atim, Info.st_mtim};
    ::futimens(To, Times);
    ::close(From);
    ::close(To);
    return 0;
}

// A rewound listing stays where it was, at its end once read: nothing more comes.
extern "C" void rewinddir(DIR* Listing)
{
    using TRewind = void (*)(DIR*);
    static const auto Next = reinterpret_cast<TRewind>(::dlsym(RTLD_NEXT, "rewinddir"));
    if (!Testing::Seams::RewoundListingEmpty)
        Next(Listing);
}

extern "C" void seekdir(DIR* Listing, long Position)
{
    using TSeek = void (*)(DIR*, long);
    static const auto Next = reinterpret_cast<TSeek>(::dlsym(RTLD_NEXT, "seekdir"));
    if (!Testing::Seams::RewoundListingEmpty)
        Next(Listing, Position);
}

extern "C" off_t lseek(int Fd, off_t Offset, int Whence)
{
    struct stat Info {};
    if (Testing::Seams::RewoundListingEmpty && ::fstat(Fd, &Info) == 0 && S_ISDIR(Info.st_mode))
        return 0;
    return static_cast<off_t>(::syscall(SYS_lseek, Fd, Offset, Whence));
}
