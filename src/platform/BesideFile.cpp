#include "platform/BesideFile.h"

#include "platform/impl/BesideInternal.h"
#include "platform/FileIdentity.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace BesideImpl {

namespace {

TStepHook StepHook = nullptr;
TSyncHook SyncHook = nullptr;
TLockHook LockHook = nullptr;

} // namespace

bool IsMadeFile(int FolderFd, const std::string& Base, int Fd)
{
    struct stat Made;
    struct stat Named;
    return ::fstat(Fd, &Made) == 0 && ::fstatat(FolderFd, Base.c_str(), &Named, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(Named.st_mode) && IsSameFile(Made, Named);
}

// The older file's permissions, never more, when the name held a regular file of the user's
// own; else those of a new file: a link, another user's file or a FIFO would hand its mode to
// data of this user.
mode_t ModeFor(const TFound& Found)
{
    const bool Keep = Found.Exists && S_ISREG(Found.Mode) && Found.Owner == ::geteuid();
    return Keep ? (Found.Mode & 0777) : NewFileMode();
}

bool PrepareTemp(TBesideTemp& Temp, const TFound& Found, const TFolderKind& Kind, TFound& Synced)
{
    if (Temp.Fd() < 0 || !IsMadeFile(Temp.FolderFd(), Temp.HiddenBase(), Temp.Fd())) {
        // A folder removed meanwhile is gone; else another file took the hidden name.
        struct stat Folder;
        errno = ::fstat(Temp.FolderFd(), &Folder) == 0 && Folder.st_nlink == 0 ? ENOENT : EEXIST;
        return false;
    }
    const mode_t Mode = ModeFor(Found);
    struct stat Info;
    // Synced with its batch, with this mode (or in a folder that keeps none): nothing left to put
    // on the disk.
    if (Temp.SyncedAlready() && ::fstat(Temp.Fd(), &Info) == 0 && (!Kind.Modes || (Info.st_mode & 0777) == Mode)) {
        Synced = FoundOf(Info);
        return true;
    }
    // A folder that keeps no modes (FAT through FUSE) holds the file without one; one that keeps
    // some and not others (the kernel's FAT) refuses those alone.
    if ((Kind.Modes && ::fchmod(Temp.Fd(), Mode) != 0 && !ModeUnsupported(errno)) ||
        !SyncToDisk(TSyncOf::File, Temp.Fd()) || ::fstat(Temp.Fd(), &Info) != 0)
        return false;
    Synced = FoundOf(Info);
    return true;
}

} // namespace BesideImpl

using namespace BesideImpl;

TBesideTemp::TBesideTemp(TBesideError Error, int SystemError, bool FolderUnopened)
    : MError(Error), MSystemError(SystemError), MFolderUnopened(FolderUnopened)
{
}

TBesideTemp::TBesideTemp(TBesideTemp&& Other) noexcept
    : MFd(Other.MFd), MFolderFd(Other.MFolderFd), MTarget(std::move(Other.MTarget)),
      MTargetBase(std::move(Other.MTargetBase)), MBase(std::move(Other.MBase)), MName(std::move(Other.MName)),
      MHasFound(Other.MHasFound), MFound(Other.MFound), MError(Other.MError), MSystemError(Other.MSystemError),
      MFolderUnopened(Other.MFolderUnopened), MSynced(Other.MSynced)
{
    Other.MFd = -1;
    Other.MFolderFd = -1;
    Other.MName.clear();
}

TBesideTemp& TBesideTemp::operator=(TBesideTemp&& Other) noexcept
{
    if (this != &Other) {
        Discard();
        MFd = Other.MFd;
        MFolderFd = Other.MFolderFd;
        MTarget = std::move(Other.MTarget);
        MTargetBase = std::move(Other.MTargetBase);
        MBase = std::move(Other.MBase);
        MName = std::move(Other.MName);
        MHasFound = Other.MHasFound;
        MFound = Other.MFound;
        MError = Other.MError;
        MSystemError = Other.MSystemError;
        MFolderUnopened = Other.MFolderUnopened;
        MSynced = Other.MSynced;
        Other.MFd = -1;
        Other.MFolderFd = -1;
        Other.MName.clear();
    }
    return *this;
}

TBesideTemp::~TBesideTemp() { Discard(); }

void TBesideTemp::Adopt(int Fd, int FolderFd, std::string Target, std::string Base, const TFound* Found)
{
    Discard();
    MFd = Fd;
    MFolderFd = FolderFd;
    MTarget = std::move(Target);
    MTargetBase = BaseOf(MTarget);
    MBase = std::move(Base);
    MName = FolderOf(MTarget) + MBase;
    MHasFound = Found != nullptr;
    MFound = Found != nullptr ? *Found : TFound{};
    MError = TBesideError::None;
    MSystemError = 0;
    MFolderUnopened = false;
}

void TBesideTemp::Discard()
{
    const int Error = errno;
    // Whatever another put at the hidden name stays; only the file made goes.
    if (MFd >= 0 && MFolderFd >= 0 && IsMadeFile(MFolderFd, MBase, MFd))
        ::unlinkat(MFolderFd, MBase.c_str(), 0);
    Release();
    errno = Error;
}

void TBesideTemp::Release()
{
    const int Error = errno;
    if (MFd >= 0)
        ::close(MFd);
    if (MFolderFd >= 0)
        ::close(MFolderFd);
    MFd = -1;
    MFolderFd = -1;
    MName.clear();
    errno = Error;
}

TBesideError BesideErrorOf(int Error)
{
    if (Error == ENOENT || Error == ENOTDIR)
        return TBesideError::NoFolder;
    if (Error == EACCES || Error == EPERM || Error == EROFS)
        return TBesideError::NoPermission;
    if (Error == ENAMETOOLONG)
        return TBesideError::NameTooLong;
    return TBesideError::OpenFailed;
}

std::string NameTooLongText(const std::string& Target)
{
    return "The name of " + Target + " is too long for a file (at most " + std::to_string(NAME_MAX) + " bytes).";
}

bool IsProcessRunning(pid_t Pid)
{
    return Pid > 0 && (::kill(Pid, 0) == 0 || errno == EPERM);
}

mode_t NewFileMode()
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("Umask:", 0) == 0)
            return 0666 & ~static_cast<mode_t>(std::stoul(Line.substr(6), nullptr, 8));
    // Without the process file the mask can only be read by setting it.
    const mode_t Mask = ::umask(022);
    ::umask(Mask);
    return 0666 & ~Mask;
}

TBesideTemp CreateBeside(const std::string& Target)
{
    const std::string Base = BaseOf(Target);
    if (Base.empty() || Base == "." || Base == "..")
        return {TBesideError::OpenFailed, EINVAL};
    if (Base.size() > NAME_MAX)
        return {TBesideError::NameTooLong, ENAMETOOLONG};
    TReplaceSet* Set = TReplaceSet::Current();
    struct stat Info;
    if (::lstat(Target.c_str(), &Info) == 0) {
        // A device or a FIFO is no file to replace: the rename would take the name from what it
        // stands for. A link is replaced as a link, whatever it points to.
        if (S_ISDIR(Info.st_mode))
            return {TBesideError::OpenFailed, EISDIR};
        if (!S_ISREG(Info.st_mode) && !S_ISLNK(Info.st_mode))
            return {TBesideError::NotRegular, 0};
        if (::stat(Target.c_str(), &Info) == 0) {
            if (S_ISDIR(Info.st_mode))
                return {TBesideError::OpenFailed, EISDIR};
            // A file without any write permission is read-only for everyone, root included, as
            // the read-only attribute is; one the user may not write is refused as well. The
            // user's agreement to replace it lifts both: the file itself is never written.
            if (Set == nullptr || !Set->IsAgreed(Target)) {
                if ((Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
                    return {TBesideError::NoPermission, EACCES};
                if (::access(Target.c_str(), W_OK) != 0)
                    return {BesideErrorOf(errno), errno};
            }
        }
    }
    const int FolderFd = OpenFolder(FolderOf(Target));
    if (FolderFd < 0)
        return {BesideErrorOf(errno), errno, true};
    ReclaimFolderAt(FolderFd, Base);
    const TFound Found = LookAt(FolderFd, Base);
    if (Set != nullptr)
        Set->Meet(Target);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Name = HiddenName(Base, TempSuffix);
        const int Fd =
            ::openat(FolderFd, Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (Fd < 0) {
            if (errno == EEXIST)
                continue;
            const int Error = errno;
            ::close(FolderFd);
            return {BesideErrorOf(Error), Error};
        }
        // Locked before anything else, and still at its name: a run of another namespace may have
        // taken it for an ended run's before the lock, and removes it then.
        if (!TryLockFile(Fd, true)) {
            const int Error = errno;
            if (Error == EAGAIN || Error == EACCES) {
                ::close(Fd);
                continue;
            }
            if (!LockUnsupported(Error)) {
                // Never a hidden file of a failed try.
                if (IsMadeFile(FolderFd, Name, Fd))
                    ::unlinkat(FolderFd, Name.c_str(), 0);
                ::close(Fd);
                ::close(FolderFd);
                return {TBesideError::OpenFailed, Error};
            }
        }
        if (!IsMadeFile(FolderFd, Name, Fd)) {
            ::close(Fd);
            continue;
        }
        TBesideTemp Result;
        Result.Adopt(Fd, FolderFd, Target, Name, Set == nullptr ? &Found : nullptr);
        Step();
        return Result;
    }
    ::close(FolderFd);
    return {TBesideError::OpenFailed, EEXIST};
}

bool PublishBeside(TBesideTemp Temp)
{
    if (Temp.Fd() < 0) {
        errno = EBADF;
        return false;
    }
    if (TReplaceSet* Set = TReplaceSet::Current()) {
        Set->Hand(std::move(Temp));
        Step();
        return true;
    }
    const TFound Found = Temp.FoundAtStart() != nullptr ? *Temp.FoundAtStart() : LookAt(Temp.FolderFd(), Temp.TargetBase());
    const TFolderKind Kind = FolderKindOf(Temp.FolderFd(), Temp.TargetBase());
    TFound Synced;
    if (!PrepareTemp(Temp, Found, Kind, Synced)) {
        Temp.Discard();
        return false;
    }
    // One file alone: a checked rename has nothing to put back, a second hard name keeps the
    // older file only while it is checked.
    const TRoad Road = RoadOf(Kind);
    const TPutNames Names = {Temp.HiddenBase(), Temp.TargetBase(),
                             Road == TRoad::SecondName ? HiddenName(Temp.TargetBase(), TempSuffix) : std::string()};
    TPlaced Placed = TPlaced::None;
    switch (PutInPlace(Temp.FolderFd(), Kind, Names, Found, Placed)) {
    case TPut::Done:
        if (!OlderAt(Names, Placed).empty())
            ::unlinkat(Temp.FolderFd(), OlderAt(Names, Placed).c_str(), 0);
        // The file is in place by now; a folder that cannot be synced leaves it so.
        if (TCleanUpOnce* Run = TCleanUpOnce::Current())
            Run->SyncAtEnd(Temp.FolderFd());
        else
            SyncToDisk(TSyncOf::Folder, Temp.FolderFd());
        Temp.Release();
        return true;
    case TPut::Changed:
        ForgetFolderKind(Temp.FolderFd());
        Temp.Discard();
        errno = EEXIST;
        return false;
    case TPut::Tangled:
        // The hidden name holds what another program put at the target: it stays.
        ForgetFolderKind(Temp.FolderFd());
        Temp.Release();
        errno = EEXIST;
        return false;
    case TPut::Failed: ForgetFolderKind(Temp.FolderFd()); break;
    }
    Temp.Discard();
    return false;
}

void StartToDisk(int Fd)
{
    // Only this file's pages, and only started: the disk writes them while the next are made.
    if (Fd >= 0)
        ::sync_file_range(Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool SyncBesideTogether(const std::vector<TBesideTemp*>& Temps)
{
    if (TReplaceSet::Current() != nullptr)
        return false;
    for (const TBesideTemp* Temp : Temps)
        if (Temp->Fd() < 0)
            return false;
    // Each file with its mode and its writeback started, all of them before the first is waited
    // for: the disk takes them together, and the journal commit the first sync waits for holds
    // every file's, so that the syncs after it find little left to do. Never a sync of the whole
    // file system, which would wait for every other program's writes to it as well.
    for (TBesideTemp* Temp : Temps) {
        const TFound Found =
            Temp->FoundAtStart() != nullptr ? *Temp->FoundAtStart() : LookAt(Temp->FolderFd(), Temp->TargetBase());
        if (FolderKindOf(Temp->FolderFd(), Temp->TargetBase()).Modes && ::fchmod(Temp->Fd(), ModeFor(Found)) != 0 &&
            !ModeUnsupported(errno))
            return false;
        StartToDisk(Temp->Fd());
    }
    for (TBesideTemp* Temp : Temps) {
        if (!SyncToDisk(TSyncOf::File, Temp->Fd()))
            return false;
        Temp->MarkSynced();
    }
    return true;
}

void SetStepHook(TStepHook Hook) { StepHook = Hook; }

void Step()
{
    if (StepHook != nullptr)
        StepHook();
}

bool TryLockFile(int Fd, bool Exclusive)
{
    if (LockHook != nullptr)
        if (const int Error = LockHook(Fd)) {
            errno = Error;
            return false;
        }
    struct flock Range {};
    Range.l_type = Exclusive ? F_WRLCK : F_RDLCK;
    Range.l_whence = SEEK_SET;
    return ::fcntl(Fd, F_OFD_SETLK, &Range) == 0;
}

void SetLockHook(TLockHook Hook) { LockHook = Hook; }

void SetSyncHook(TSyncHook Hook) { SyncHook = Hook; }

bool SyncToDisk(TSyncOf What, int Fd)
{
    if (SyncHook != nullptr)
        SyncHook(What, Fd);
    return ::fsync(Fd) == 0 || Unsupported(errno);
}

} // namespace platform
