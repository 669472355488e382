#include "platform/BesideFile.h"

#include "platform/impl/BesideInternal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace BesideImpl {

namespace {

TStepHook StepHook = nullptr;
TSyncHook SyncHook = nullptr;

std::mutex KeptMutex;
std::map<std::string, TKept>& KeptFiles()
{
    static std::map<std::string, TKept> kept;
    return kept;
}

} // namespace

TBesideTemp Failure(TBesideError Error, int SystemError)
{
    TBesideTemp Result;
    Result.Error = Error;
    Result.SystemError = SystemError;
    return Result;
}

// Lets go of the kept temporaries that are gone: unlinked (a writer that failed removes its own)
// or no longer at their name (put in place by other means). What was found at the target stays
// for the publish of a file the writer made again under that name.
void PruneKept()
{
    for (auto At = KeptFiles().begin(); At != KeptFiles().end();) {
        struct stat Info;
        const bool Gone = At->second.Fd >= 0 &&
                          (::fstat(At->second.Fd, &Info) != 0 || Info.st_nlink == 0 ||
                           ::lstat(At->first.c_str(), &Info) != 0 || Info.st_dev != At->second.Device ||
                           Info.st_ino != At->second.Inode);
        if (Gone) {
            ::close(At->second.Fd);
            At->second.Fd = -1;
        }
        if (At->second.Fd < 0 && !At->second.HasFound)
            At = KeptFiles().erase(At);
        else
            ++At;
    }
}

void KeepFile(const std::string& Name, int Fd, const TFound* Found)
{
    struct stat Info;
    const int Kept = ::fcntl(Fd, F_DUPFD_CLOEXEC, 0);
    if (Kept < 0)
        return;
    if (::fstat(Kept, &Info) != 0) {
        ::close(Kept);
        return;
    }
    const std::lock_guard<std::mutex> Guard(KeptMutex);
    PruneKept();
    TKept& Entry = KeptFiles()[Name];
    if (Entry.Fd >= 0)
        ::close(Entry.Fd);
    Entry = TKept{Kept, Info.st_dev, Info.st_ino, Found != nullptr, Found != nullptr ? *Found : TFound{}};
}

// What is kept of Name; false when this process keeps nothing of it.
bool Kept(const std::string& Name, TKept& Entry)
{
    const std::lock_guard<std::mutex> Guard(KeptMutex);
    PruneKept();
    const auto At = KeptFiles().find(Name);
    if (At == KeptFiles().end())
        return false;
    Entry = At->second;
    return true;
}

// Ends the keeping of Name: its lock goes with the descriptor.
void Release(const std::string& Name)
{
    const std::lock_guard<std::mutex> Guard(KeptMutex);
    const auto At = KeptFiles().find(Name);
    if (At != KeptFiles().end()) {
        if (At->second.Fd >= 0)
            ::close(At->second.Fd);
        KeptFiles().erase(At);
    }
}

// Opens Temp relative to its folder, not through a link, checks that it is still the file this
// process made (where it keeps it), gives it the permissions it goes in place with and syncs it.
// What it is then in Synced. False with errno set.
bool PrepareTemp(const std::string& Temp, const TFound& Found, TFound& Synced)
{
    const int FolderFd = OpenFolder(FolderOf(Temp));
    if (FolderFd < 0)
        return false;
    const int Fd = ::openat(FolderFd, BaseOf(Temp).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    CloseKeepingError(FolderFd);
    if (Fd < 0)
        return false;
    struct stat Info;
    TKept Entry;
    if (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_uid != ::geteuid() ||
        (Kept(Temp, Entry) && Entry.Fd >= 0 && (Entry.Device != Info.st_dev || Entry.Inode != Info.st_ino))) {
        ::close(Fd);
        errno = EEXIST;
        return false;
    }
    // The older file's permissions, never more, when the name held a regular file of the user's
    // own; else those of a new file: a link, another user's file or a FIFO would hand its mode to
    // data of this user.
    const bool Keep = Found.Exists && S_ISREG(Found.Mode) && Found.Owner == ::geteuid();
    const mode_t Mode = Keep ? (Found.Mode & 0777) : NewFileMode();
    if (::fchmod(Fd, Mode) != 0 || !SyncToDisk(TSyncOf::File, Fd) || ::fstat(Fd, &Info) != 0) {
        CloseKeepingError(Fd);
        return false;
    }
    Synced = FoundOf(Info);
    ::close(Fd);
    return true;
}

} // namespace BesideImpl

using namespace BesideImpl;

TBesideError BesideErrorOf(int Error)
{
    if (Error == ENOENT || Error == ENOTDIR)
        return TBesideError::NoFolder;
    if (Error == EACCES || Error == EPERM || Error == EROFS)
        return TBesideError::NoPermission;
    return TBesideError::OpenFailed;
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
        return Failure(TBesideError::OpenFailed);
    TReplaceSet* Set = TReplaceSet::Current();
    struct stat Info;
    if (::stat(Target.c_str(), &Info) == 0) {
        if (S_ISDIR(Info.st_mode))
            return Failure(TBesideError::OpenFailed, EISDIR);
        // A file without any write permission is read-only for everyone, root included, as the
        // read-only attribute is; one the user may not write is refused as well. The user's
        // agreement to replace it lifts both: the file itself is never written.
        if (Set == nullptr || !Set->IsAgreed(Target)) {
            if ((Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
                return Failure(TBesideError::NoPermission, EACCES);
            if (::access(Target.c_str(), W_OK) != 0)
                return Failure(BesideErrorOf(errno), errno);
        }
    }
    ReclaimBeside(Target);
    const TFound Found = Look(Target);
    if (Set != nullptr)
        Set->Meet(Target);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Name = NewBesideName(Target);
        const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Fd < 0) {
            if (errno != EEXIST)
                return Failure(BesideErrorOf(errno), errno);
            continue;
        }
        // Locked before anything else, and still at its name: a run of another namespace may have
        // taken it for an ended run's before the lock.
        struct stat Made;
        struct stat Named;
        if ((!TryLockFile(Fd, true) && !Unsupported(errno)) || ::fstat(Fd, &Made) != 0 ||
            ::lstat(Name.c_str(), &Named) != 0 || Made.st_dev != Named.st_dev || Made.st_ino != Named.st_ino) {
            ::close(Fd);
            continue;
        }
        KeepFile(Name, Fd, Set == nullptr ? &Found : nullptr);
        TBesideTemp Result;
        Result.Fd = Fd;
        Result.Name = Name;
        Step();
        return Result;
    }
    return Failure(TBesideError::OpenFailed, EEXIST);
}

bool PublishBeside(const std::string& Temp, const std::string& Target)
{
    if (TReplaceSet* Set = TReplaceSet::Current()) {
        Set->Hand(Temp, Target);
        Step();
        return true;
    }
    TKept Entry;
    const TFound Found = Kept(Temp, Entry) && Entry.HasFound ? Entry.Found : Look(Target);
    auto Fail = [&](int Error) {
        ::unlink(Temp.c_str());
        Release(Temp);
        errno = Error;
        return false;
    };
    TFound Synced;
    if (!PrepareTemp(Temp, Found, Synced))
        return Fail(errno);
    TPlaced Placed = TPlaced::None;
    switch (PutInPlace(Temp, Target, Found, Placed)) {
    case TPut::Done:
        Release(Temp);
        if (Placed == TPlaced::Swapped)
            ::unlink(Temp.c_str());
        SyncFolder(FolderOf(Target));
        return true;
    case TPut::Changed: return Fail(EEXIST);
    case TPut::Tangled:
        // Temp holds what another program put at the target: it stays.
        Release(Temp);
        errno = EEXIST;
        return false;
    case TPut::Failed: break;
    }
    return Fail(errno);
}

void SetStepHook(TStepHook Hook) { StepHook = Hook; }

void Step()
{
    if (StepHook != nullptr)
        StepHook();
}

bool TryLockFile(int Fd, bool Exclusive)
{
    struct flock Range {};
    Range.l_type = Exclusive ? F_WRLCK : F_RDLCK;
    Range.l_whence = SEEK_SET;
    return ::fcntl(Fd, F_OFD_SETLK, &Range) == 0;
}

void SetSyncHook(TSyncHook Hook) { SyncHook = Hook; }

bool SyncToDisk(TSyncOf What, int Fd)
{
    if (SyncHook != nullptr)
        SyncHook(What, Fd);
    return ::fsync(Fd) == 0 || Unsupported(errno);
}

} // namespace platform
