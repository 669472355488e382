#include "platform/impl/BesideInternal.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
namespace BesideImpl {

namespace {

bool Exchange(int FolderFd, const std::string& A, const std::string& B)
{
    return ::renameat2(FolderFd, A.c_str(), FolderFd, B.c_str(), RENAME_EXCHANGE) == 0;
}

bool Rename(int FolderFd, const std::string& From, const std::string& To)
{
    return ::renameat(FolderFd, From.c_str(), FolderFd, To.c_str()) == 0;
}

// A fresh probe file of this process's beside Base, open as Fd: a leftover of a run ended while it
// probed is removed as any other temporary is.
int MakeProbe(int FolderFd, const std::string& Base, std::string& Name)
{
    for (int Attempt = 0; Attempt < 10; ++Attempt) {
        Name = HiddenName(Base, TempSuffix);
        const int Fd =
            ::openat(FolderFd, Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (Fd >= 0 || errno != EEXIST)
            return Fd;
    }
    return -1;
}

// A probe file that no descriptor of this process ever had open, as a FUSE folder needs it: a
// file removed there while the release of its last close is still on its way to the file
// system stays for good under a hidden name of FUSE's own (".fuse_hidden..."). A folder that
// makes no file so has it made open, and kept open until it is removed (Fd; else -1).
bool MakeUnopenedProbe(int FolderFd, const std::string& Base, std::string& Name, int& Fd)
{
    Fd = -1;
    for (int Attempt = 0; Attempt < 10; ++Attempt) {
        Name = HiddenName(Base, TempSuffix);
        if (::mknodat(FolderFd, Name.c_str(), S_IFREG | 0600, 0) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    return (Fd = MakeProbe(FolderFd, Base, Name)) >= 0;
}

std::string FreeName(int FolderFd, const std::string& Base)
{
    std::string Name;
    for (int Attempt = 0; Attempt < 10; ++Attempt)
        if (!LookAt(FolderFd, Name = HiddenName(Base, TempSuffix)).Exists)
            break;
    return Name;
}

// The swap: the two names exchange, and the file that was at Target is checked at Temp after.
TPut Swap(int FolderFd, const TFolderKind& Kind, const TPutNames& Names, const TFound& Found, TPlaced& Placed)
{
    if (!Found.Exists) {
        if (::renameat2(FolderFd, Names.Temp.c_str(), FolderFd, Names.Target.c_str(), RENAME_NOREPLACE) == 0) {
            Placed = TPlaced::Created;
            return TPut::Done;
        }
        return errno == EEXIST ? TPut::Changed : TPut::Failed;
    }
    if (!Same(LookAt(FolderFd, Names.Target), Found))
        return TPut::Changed;
    if (!Exchange(FolderFd, Names.Temp, Names.Target))
        return errno == ENOENT && LookAt(FolderFd, Names.Temp).Exists ? TPut::Changed : TPut::Failed;
    if (SameRenamed(LookAt(FolderFd, Names.Temp), Found, Kind)) {
        Placed = TPlaced::Swapped;
        return TPut::Done;
    }
    return Exchange(FolderFd, Names.Temp, Names.Target) ? TPut::Changed : TPut::Tangled;
}

// A second hard name: the older file keeps one at Aside while the new file is renamed over it, and
// is checked there before and after; another program's file met there goes back to Target.
TPut SecondName(int FolderFd, const TFolderKind& Kind, const TPutNames& Names, const TFound& Found,
                TPlaced& Placed)
{
    if (!Found.Exists) {
        // A second name is made only where none is.
        if (::linkat(FolderFd, Names.Temp.c_str(), FolderFd, Names.Target.c_str(), 0) != 0)
            return errno == EEXIST ? TPut::Changed : TPut::Failed;
        ::unlinkat(FolderFd, Names.Temp.c_str(), 0);
        Placed = TPlaced::Created;
        return TPut::Done;
    }
    if (!Same(LookAt(FolderFd, Names.Target), Found))
        return TPut::Changed;
    if (::linkat(FolderFd, Names.Target.c_str(), FolderFd, Names.Aside.c_str(), 0) != 0)
        return TPut::Failed;
    Step();
    if (!SameRenamed(LookAt(FolderFd, Names.Aside), Found, Kind)) {
        // Another program's file came to Target before the second name: it keeps its one name.
        ::unlinkat(FolderFd, Names.Aside.c_str(), 0);
        return TPut::Changed;
    }
    if (!Rename(FolderFd, Names.Temp, Names.Target)) {
        const int Error = errno;
        ::unlinkat(FolderFd, Names.Aside.c_str(), 0);
        errno = Error;
        return TPut::Failed;
    }
    Placed = TPlaced::Kept;
    if (SameRenamed(LookAt(FolderFd, Names.Aside), Found, Kind))
        return TPut::Done;
    // Written by another program between the check and the rename: it goes back to its name, as
    // that program left it, and the new file is gone.
    Placed = TPlaced::None;
    return Rename(FolderFd, Names.Aside, Names.Target) ? TPut::Changed : TPut::Tangled;
}

// A checked rename, where a folder has neither swaps nor names that keep a file's identity: the
// older file is renamed aside and checked there, and the new one renamed to the freed name. One
// file alone, which has nothing to put back, is renamed over the older one once it is checked.
TPut CheckedRename(int FolderFd, const TFolderKind& Kind, const TPutNames& Names, const TFound& Found,
                   TPlaced& Placed)
{
    if (!Found.Exists) {
        if (LookAt(FolderFd, Names.Target).Exists)
            return TPut::Changed;
        if (!Rename(FolderFd, Names.Temp, Names.Target))
            return TPut::Failed;
        Placed = TPlaced::Created;
        return TPut::Done;
    }
    if (!Same(LookAt(FolderFd, Names.Target), Found))
        return TPut::Changed;
    if (Names.Aside.empty()) {
        if (!Rename(FolderFd, Names.Temp, Names.Target))
            return TPut::Failed;
        Placed = TPlaced::Renamed;
        return TPut::Done;
    }
    if (LookAt(FolderFd, Names.Aside).Exists) {
        errno = EEXIST;
        return TPut::Failed;
    }
    if (!Rename(FolderFd, Names.Target, Names.Aside))
        return TPut::Failed;
    Step();
    const bool Older = SameRenamed(LookAt(FolderFd, Names.Aside), Found, Kind);
    if (LookAt(FolderFd, Names.Target).Exists) {
        // Another program put a file at the name while it was free: it stays, as had it come a
        // moment later, and the older file it replaced goes.
        if (!Older)
            return TPut::Tangled;
        ::unlinkat(FolderFd, Names.Aside.c_str(), 0);
        return TPut::Changed;
    }
    // Another program's file was renamed aside: it goes back, as that program left it.
    if (!Older)
        return RenameNoReplace(FolderFd, Names.Aside, Names.Target) ? TPut::Changed : TPut::Tangled;
    if (!Rename(FolderFd, Names.Temp, Names.Target)) {
        const int Error = errno;
        if (!RenameNoReplace(FolderFd, Names.Aside, Names.Target))
            return TPut::Tangled;
        errno = Error;
        return TPut::Failed;
    }
    Placed = TPlaced::Kept;
    return TPut::Done;
}

} // namespace

TFolderKind CarefulKind()
{
    TFolderKind Kind;
    Kind.RenameFlags = false;
    Kind.HardLinks = false;
    Kind.StableLinks = false;
    Kind.RenameKeepsTimes = false;
    return Kind;
}

std::optional<TFolderKind> ProbeFolder(int FolderFd, const std::string& Base)
{
    TFolderKind Kind;
    std::string First;
    const int Fd = MakeProbe(FolderFd, Base, First);
    if (Fd < 0)
        return std::nullopt;
    // Locked as every temporary of a run, so that a run of another PID namespace leaves it alone;
    // where the folder keeps no locks each lock says so where it is taken.
    TryLockFile(Fd, true);
    Kind.Modes = ::fchmod(Fd, 0600) == 0 || !ModeUnsupported(errno);
    const std::string Link = FreeName(FolderFd, Base);
    Kind.HardLinks = ::linkat(FolderFd, First.c_str(), FolderFd, Link.c_str(), 0) == 0;
    if (Kind.HardLinks) {
        struct stat Open {};
        const TFound Linked = LookAt(FolderFd, Link);
        Kind.StableLinks = ::fstat(Fd, &Open) == 0 && Linked.Exists && Linked.Device == Open.st_dev &&
                           Linked.Inode == Open.st_ino;
        // A name of its own, never open: on a FUSE folder without stable links a node of its own.
        ::unlinkat(FolderFd, Link.c_str(), 0);
    }
    // A time of no file of this program's: whether the file still has it once renamed. Where it
    // cannot be set, a rename's times are not relied on either.
    constexpr time_t SetTime = 946684800;
    const struct timespec Times[2] = {{0, UTIME_OMIT}, {SetTime, 0}};
    const bool TimeSet = ::futimens(Fd, Times) == 0;
    Kind.RenameKeepsTimes = false;
    if (const std::string Moved = FreeName(FolderFd, Base); Rename(FolderFd, First, Moved)) {
        const TFound After = LookAt(FolderFd, Moved);
        Kind.RenameKeepsTimes = TimeSet && After.Exists && After.Modified.tv_sec == SetTime && After.Modified.tv_nsec == 0;
        First = Moved;
    }
    // Both flags, each seen to work on two files of its own: a swap, and a name given only where
    // none is, refused over the other. A folder that answers either with another error than
    // that it has none (EIO of a network folder) tells nothing: the probe has failed.
    bool Told = false;
    Kind.RenameFlags = false;
    std::string A;
    std::string B;
    int AFd = -1;
    int BFd = -1;
    const bool MadeA = MakeUnopenedProbe(FolderFd, Base, A, AFd);
    const bool MadeB = MadeA && MakeUnopenedProbe(FolderFd, Base, B, BFd);
    if (MadeB) {
        const bool Swapped = Exchange(FolderFd, A, B);
        const int SwapError = errno;
        // One that replaced B ignored the flag; one that has it refuses with EEXIST.
        const bool Refused = ::renameat2(FolderFd, A.c_str(), FolderFd, B.c_str(), RENAME_NOREPLACE) != 0;
        const int Error = errno;
        Kind.RenameFlags = Swapped && Refused && Error == EEXIST;
        Told = (Swapped || Unsupported(SwapError)) && (!Refused || Error == EEXIST || Unsupported(Error));
    }
    // Both names go before either is closed: a flag that was ignored left the one file at B.
    if (MadeA)
        ::unlinkat(FolderFd, A.c_str(), 0);
    if (MadeB)
        ::unlinkat(FolderFd, B.c_str(), 0);
    for (const int Open : {AFd, BFd})
        if (Open >= 0)
            ::close(Open);
    // The first probe file is removed while still open, and closed only then (MakeUnopenedProbe).
    ::unlinkat(FolderFd, First.c_str(), 0);
    ::close(Fd);
    if (!Told)
        return std::nullopt;
    return Kind;
}

namespace {

TProbeHook ProbeHook = nullptr;

// A folder as this process met it: its mount and birth time tell a folder mounted again, or
// made anew at an inode number freed meanwhile, from the one probed. A mount's number is given
// anew to the next mount once it is unmounted, and a FUSE folder tells no birth time: where the
// kernel gives one, the mount's number of its own that no later mount takes.
struct TFolderIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    std::uint64_t Mount = 0;
    std::int64_t Born = 0;
    std::uint32_t BornNs = 0;
    // The mount's number is its own, never given to a later mount.
    bool UniqueMount = false;
    bool operator==(const TFolderIdentity&) const = default;
};

// Linux 6.8 on; older kernels leave the bit out of their answer.
constexpr unsigned UniqueMountId = 0x4000U;

bool IdentityOf(int FolderFd, TFolderIdentity& Identity)
{
    // From what the system holds of the folder already: on a network folder no round trip a file.
    struct statx Info {};
    if (::statx(FolderFd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC,
                STATX_INO | STATX_MNT_ID | UniqueMountId | STATX_BTIME, &Info) == 0) {
        Identity.Device = makedev(Info.stx_dev_major, Info.stx_dev_minor);
        Identity.Inode = Info.stx_ino;
        Identity.Mount = (Info.stx_mask & (STATX_MNT_ID | UniqueMountId)) != 0 ? Info.stx_mnt_id : 0;
        Identity.UniqueMount = (Info.stx_mask & UniqueMountId) != 0;
        if ((Info.stx_mask & STATX_BTIME) != 0) {
            Identity.Born = Info.stx_btime.tv_sec;
            Identity.BornNs = Info.stx_btime.tv_nsec;
        }
        return true;
    }
    struct stat Folder {};
    if (::fstat(FolderFd, &Folder) != 0)
        return false;
    Identity.Device = Folder.st_dev;
    Identity.Inode = Folder.st_ino;
    return true;
}

struct TKnownFolder {
    TFolderIdentity Identity;
    TFolderKind Kind;
};
std::mutex KnownMutex;
// Made at its first use: a writer may run while other files' statics are still being made
// (a test fixture built before main), when a map of namespace scope may not exist yet.
std::map<std::pair<dev_t, ino_t>, TKnownFolder>& KnownFolders()
{
    static std::map<std::pair<dev_t, ino_t>, TKnownFolder> Known;
    return Known;
}

// Whether a file system was mounted or unmounted since the last look, as the process's mount
// table tells it to a poll (a priority event once a change): then nothing known holds, since a
// folder mounted where another was may bear its numbers, on a kernel without mount numbers of
// their own (before Linux 6.8). Each process opens the table for itself: a child of a fork would otherwise take its
// parent's events. Under KnownMutex.
bool MountsChanged()
{
    static int Mounts = -1;
    static pid_t OpenedBy = 0;
    if (OpenedBy != ::getpid()) {
        if (Mounts >= 0)
            ::close(Mounts);
        Mounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        OpenedBy = ::getpid();
        // What the parent knew may be older than the table now open.
        return true;
    }
    struct pollfd Table = {Mounts, POLLPRI, 0};
    return Mounts >= 0 && ::poll(&Table, 1, 0) > 0 && (Table.revents & (POLLPRI | POLLERR)) != 0;
}

} // namespace

TFolderKind FolderKindOf(int FolderFd, const std::string& Base)
{
    TFolderIdentity Identity;
    const bool Told = IdentityOf(FolderFd, Identity);
    if (Told) {
        const std::lock_guard<std::mutex> Lock(KnownMutex);
        auto& Known = KnownFolders();
        if (!Identity.UniqueMount && MountsChanged())
            Known.clear();
        if (const auto Found = Known.find({Identity.Device, Identity.Inode});
            Found != Known.end() && Found->second.Identity == Identity)
            return Found->second.Kind;
    }
    if (ProbeHook != nullptr)
        ProbeHook(FolderFd);
    const std::optional<TFolderKind> Kind = ProbeFolder(FolderFd, Base);
    // A folder whose probe failed (no room or no permission for a probe file, an error of the
    // network) takes the most careful road, which needs nothing the folder was not seen to do,
    // and is probed again next time.
    if (!Kind)
        return CarefulKind();
    if (Told) {
        const std::lock_guard<std::mutex> Lock(KnownMutex);
        KnownFolders()[{Identity.Device, Identity.Inode}] = {Identity, *Kind};
    }
    return *Kind;
}

void ForgetFolderKind(int FolderFd)
{
    TFolderIdentity Identity;
    if (!IdentityOf(FolderFd, Identity))
        return;
    const std::lock_guard<std::mutex> Lock(KnownMutex);
    KnownFolders().erase({Identity.Device, Identity.Inode});
}

TRoad RoadOf(const TFolderKind& Kind)
{
    if (Kind.RenameFlags)
        return TRoad::Swap;
    return Kind.HardLinks && Kind.StableLinks ? TRoad::SecondName : TRoad::CheckedRename;
}

TPut PutInPlace(int FolderFd, const TFolderKind& Kind, const TPutNames& Names, const TFound& Found,
                TPlaced& Placed)
{
    Placed = TPlaced::None;
    switch (RoadOf(Kind)) {
    case TRoad::Swap: return Swap(FolderFd, Kind, Names, Found, Placed);
    case TRoad::SecondName: return SecondName(FolderFd, Kind, Names, Found, Placed);
    case TRoad::CheckedRename: return CheckedRename(FolderFd, Kind, Names, Found, Placed);
    }
    return TPut::Failed;
}

bool Undo(int FolderFd, const TFolderKind& Kind, const TPutNames& Names, TPlaced Placed, const TFound& New)
{
    switch (Placed) {
    case TPlaced::Swapped:
        if (!Exchange(FolderFd, Names.Temp, Names.Target))
            return false;
        if (SameRenamed(LookAt(FolderFd, Names.Temp), New, Kind))
            return true;
        // Another file stood at Target: swapped back, it stays there, the older file at Temp.
        Exchange(FolderFd, Names.Temp, Names.Target);
        return false;
    case TPlaced::Kept:
        // The older file goes back over the new one, and only over it.
        return SameRenamed(LookAt(FolderFd, Names.Target), New, Kind) && Rename(FolderFd, Names.Aside, Names.Target);
    case TPlaced::Created: return RemoveIfStill(FolderFd, Names.Target, New, &Kind);
    case TPlaced::None:
    case TPlaced::Renamed: return true;
    }
    return true;
}

const std::string& OlderAt(const TPutNames& Names, TPlaced Placed)
{
    static const std::string None;
    return Placed == TPlaced::Swapped ? Names.Temp : Placed == TPlaced::Kept ? Names.Aside : None;
}

} // namespace BesideImpl

void SetProbeHook(TProbeHook Hook) { BesideImpl::ProbeHook = Hook; }

} // namespace platform
