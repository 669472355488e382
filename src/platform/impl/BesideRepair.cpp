#include "platform/impl/BesideInternal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace BesideImpl {


namespace {

// Whether a file object of a run (a dataset the conversion writes) holds the file, whose lock is
// of the other kind on a local file system.
bool HeldByFileObject(int Fd)
{
    if (::flock(Fd, LOCK_EX | LOCK_NB) == 0)
        return false;
    return errno == EWOULDBLOCK;
}

} // namespace

int Claim(int FolderFd, const char* Name, bool* Locked)
{
    // Only a regular file is opened: opening a device planted under a hidden name may act on
    // what it stands for.
    if (!S_ISREG(LookAt(FolderFd, Name).Mode))
        return -1;
    int Fd = ::openat(FolderFd, Name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    bool Exclusive = true;
    if (Fd < 0 && errno == EACCES) {
        // A new file made read-only as its older one was.
        Fd = ::openat(FolderFd, Name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        Exclusive = false;
    }
    if (Fd < 0)
        return -1;
    struct stat Info;
    bool Held = false;
    if (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_uid != ::geteuid() ||
        (!(Held = TryLockFile(Fd, Exclusive)) && !LockUnsupported(errno)) || HeldByFileObject(Fd) ||
        !IsMadeFile(FolderFd, Name, Fd)) {
        ::close(Fd);
        return -1;
    }
    if (Locked != nullptr)
        *Locked = Held;
    return Fd;
}

namespace {

// The file a record holds, as it left it: the same identity, size and modification time; the
// commit's swaps set the change time, which a file no rename came to since must keep as well.
// Renamed: the kind of the folder whose renames may have come to it since.
bool IsRecorded(const TFound& Found, const TFound& File, const TFolderKind& Renamed)
{
    return S_ISREG(Found.Mode) && SameRenamed(Found, File, Renamed);
}

// A hidden name a record lists, claimed as Claim does, and only when it is a temporary of the
// record's own process: a forged record never reaches a live run's file. -1 otherwise.
int ClaimHidden(int FolderFd, const std::string& Name, pid_t RecordPid)
{
    std::string Base;
    pid_t Pid = 0;
    if (!ParseBesideName(Name, TempSuffix, Base, Pid) || Pid != RecordPid)
        return -1;
    return Claim(FolderFd, Name.c_str());
}

// Removes Name when it is the record process's temporary and a regular file of the user's.
void RemoveHidden(int FolderFd, const std::string& Name, pid_t RecordPid)
{
    const int Fd = ClaimHidden(FolderFd, Name, RecordPid);
    if (Fd < 0)
        return;
    if (IsUsersFile(LookAt(FolderFd, Name)))
        ::unlinkat(FolderFd, Name.c_str(), 0);
    ::close(Fd);
}

enum class TRecovery { Done, Kept, Unreadable, Foreign };

// Where an entry's older file is kept once its new file is in place: at the temporary's name
// after a swap, else at its aside name.
const std::string& OlderName(const TRecordEntry& Entry)
{
    return Entry.Road == TRoad::Swap ? Entry.Temp : Entry.Aside;
}

// Whether the file at Name is the entry's older file as the commit met it (a record that does
// not tell its identity trusts it): another program's edit of it is never removed.
bool IsRecordedOlder(int FolderFd, const TFolderKind& Kind, const TRecordEntry& Entry, const std::string& Name)
{
    return !Entry.OlderFile.Exists || IsRecorded(LookAt(FolderFd, Name), Entry.OlderFile, Kind);
}

// Puts the older file of an entry whose new file is at Target back over it, by the road it took.
bool PutBack(int FolderFd, const TFolderKind& Kind, const TRecordEntry& Entry, pid_t RecordPid)
{
    const std::string& Older = OlderName(Entry);
    const int Fd = ClaimHidden(FolderFd, Older, RecordPid);
    bool Back = false;
    if (Fd < 0 || !IsUsersFile(LookAt(FolderFd, Older))) {
        Back = false;
    } else if (Entry.Road != TRoad::Swap) {
        Back = IsRecorded(LookAt(FolderFd, Entry.Target), Entry.File, Kind) &&
               ::renameat(FolderFd, Older.c_str(), FolderFd, Entry.Target.c_str()) == 0;
    } else if (::renameat2(FolderFd, Older.c_str(), FolderFd, Entry.Target.c_str(), RENAME_EXCHANGE) != 0) {
        // A record of the first kind on a folder that cannot swap: the older file goes back over
        // the new one.
        Back = Unsupported(errno) && IsRecorded(LookAt(FolderFd, Entry.Target), Entry.File, Kind) &&
               ::renameat(FolderFd, Older.c_str(), FolderFd, Entry.Target.c_str()) == 0;
    } else if (IsRecorded(LookAt(FolderFd, Older), Entry.File, Kind)) {
        Back = true;
    } else {
        ::renameat2(FolderFd, Older.c_str(), FolderFd, Entry.Target.c_str(), RENAME_EXCHANGE);
    }
    if (Fd >= 0)
        ::close(Fd);
    return Back;
}

// A checked rename cut after the older file was renamed aside and before the new one took its
// name: the older file goes back to the free name.
bool PutBackAside(int FolderFd, const TRecordEntry& Entry, pid_t RecordPid)
{
    if (Entry.Road != TRoad::CheckedRename || !Entry.Older || LookAt(FolderFd, Entry.Target).Exists)
        return true;
    const int Fd = ClaimHidden(FolderFd, Entry.Aside, RecordPid);
    if (Fd < 0)
        return false;
    const bool Back = IsUsersFile(LookAt(FolderFd, Entry.Aside)) && RenameNoReplace(FolderFd, Entry.Aside, Entry.Target);
    ::close(Fd);
    return Back;
}

// Puts right what a commit cut by the end of its process left in the folder of FolderFd, from
// its record, open as RecordFd: when every new file is in place, finishes it as the commit would
// have; otherwise puts each older file back and removes the new ones. Every step of each road
// leaves the older file at its name, at the temporary's or at the aside name the record tells.
// Kept, with the entries in Entries, when a name holds a file neither of the commit's (another
// program's, one edited since, or a later export's), so that no older file and no later edit can
// be lost. Unreadable: a record of this program's that is damaged; Foreign: no record of this
// program's.
TRecovery RecoverCommit(int FolderFd, const TFolderKind& Kind, int RecordFd, pid_t RecordPid,
                        std::vector<TRecordEntry>& Entries)
{
    std::string Text;
    char Buffer[4096];
    ssize_t Count;
    while (Text.size() < (1u << 20) && (Count = ::read(RecordFd, Buffer, sizeof Buffer)) > 0)
        Text.append(Buffer, static_cast<std::size_t>(Count));
    switch (ParseRecord(Text, Entries)) {
    case TRecordText::Whole: break;
    // Written whole and synced before its name was given: one that ends early was damaged
    // since, and what it would tell is not known.
    case TRecordText::Cut: return TRecovery::Unreadable;
    case TRecordText::Foreign: return TRecovery::Foreign;
    }
    enum class TState { Waiting, Placed };
    std::vector<TState> States;
    bool AllPlaced = true;
    for (const TRecordEntry& Entry : Entries) {
        TState State = TState::Placed;
        if (!Entry.Dropped) {
            if (IsRecorded(LookAt(FolderFd, Entry.Temp), Entry.File, Kind))
                State = TState::Waiting;
            else if (!IsRecorded(LookAt(FolderFd, Entry.Target), Entry.File, Kind))
                // Changed or gone: the file is someone else's now, and the set is left as it is.
                return TRecovery::Kept;
        }
        AllPlaced = AllPlaced && State == TState::Placed;
        States.push_back(State);
    }
    if (AllPlaced) {
        // An older file another program changed at its hidden name stays, with the record.
        for (const TRecordEntry& Entry : Entries)
            if (!Entry.Dropped && Entry.Older && LookAt(FolderFd, OlderName(Entry)).Exists &&
                !IsRecordedOlder(FolderFd, Kind, Entry, OlderName(Entry)))
                return TRecovery::Kept;
        for (const TRecordEntry& Entry : Entries) {
            if (Entry.Dropped)
                RemoveIfStill(FolderFd, Entry.Target, Entry.File, nullptr);
            // What stands at the freed hidden name of a new file is not the commit's.
            else if (Entry.Older)
                RemoveHidden(FolderFd, OlderName(Entry), RecordPid);
        }
        return TRecovery::Done;
    }
    bool Judged = true;
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const TRecordEntry& Entry = Entries[i];
        if (Entry.Dropped)
            continue;
        if (States[i] == TState::Waiting)
            Judged = PutBackAside(FolderFd, Entry, RecordPid) && Judged;
        else if (!Entry.Older)
            Judged = RemoveIfStill(FolderFd, Entry.Target, Entry.File, &Kind) && Judged;
        else
            Judged = PutBack(FolderFd, Kind, Entry, RecordPid) && Judged;
    }
    return Judged ? TRecovery::Done : TRecovery::Kept;
}

// Ends a record left only because later writes took its names: an older file whose name is free
// again goes back to it, one as the commit met it is removed; false, and nothing removed, when
// one was changed since by another program, whose edit stays with the record.
bool EndKept(int FolderFd, const TFolderKind& Kind, const std::vector<TRecordEntry>& Entries, pid_t RecordPid)
{
    for (const TRecordEntry& Entry : Entries)
        if (!Entry.Dropped && Entry.Older && LookAt(FolderFd, OlderName(Entry)).Exists &&
            !IsRecorded(LookAt(FolderFd, OlderName(Entry)), Entry.File, Kind) &&
            !IsRecordedOlder(FolderFd, Kind, Entry, OlderName(Entry)))
            return false;
    for (const TRecordEntry& Entry : Entries) {
        if (Entry.Dropped)
            continue;
        if (Entry.Older && !LookAt(FolderFd, Entry.Target).Exists) {
            const int Fd = ClaimHidden(FolderFd, OlderName(Entry), RecordPid);
            if (Fd >= 0) {
                if (IsUsersFile(LookAt(FolderFd, OlderName(Entry))))
                    RenameNoReplace(FolderFd, OlderName(Entry), Entry.Target);
                ::close(Fd);
            }
        }
        RemoveHidden(FolderFd, Entry.Temp, RecordPid);
        if (!Entry.Aside.empty())
            RemoveHidden(FolderFd, Entry.Aside, RecordPid);
    }
    return true;
}

} // namespace

void ReclaimFolderAt(int FolderFd, const std::string& Name)
{
    TCleanUpOnce* Once = TCleanUpOnce::Current();
    struct stat Folder {};
    const bool Known = Once != nullptr && ::fstat(FolderFd, &Folder) == 0;
    if (Known && Once->IsClean(Folder.st_dev, Folder.st_ino))
        return;
    // The number is a first hint: a process of that number here may be running it. Another PID
    // namespace's run holds the lock instead.
    auto Ended = [](pid_t Pid) { return Pid != ::getpid() && !IsProcessRunning(Pid); };
    // Cut commits first: until they are put right their hidden files may hold the only copy of
    // an older file. The hidden files of a run whose record is not put right stay with it.
    std::set<std::string> Keep;
    std::set<pid_t> Running;
    struct TRecordName {
        std::string Name;
        pid_t Pid;
        std::string Base;
    };
    std::vector<TRecordName> Records;
    for (const std::string& Entry : FolderNames(FolderFd)) {
        std::string Base;
        pid_t Pid = 0;
        if (ParseBesideName(Entry, RecordSuffix, Base, Pid))
            Records.push_back({Entry, Pid, Base});
    }
    std::optional<TFolderKind> Kind;
    for (const auto& [Record, Pid, Base] : Records) {
        // A record of this process is a commit that failed, once no commit holds its lock.
        bool Locked = false;
        const int RecordFd = Ended(Pid) || Pid == ::getpid() ? Claim(FolderFd, Record.c_str(), &Locked) : -1;
        if (RecordFd < 0 || (Pid == ::getpid() && !Locked)) {
            if (RecordFd >= 0)
                ::close(RecordFd);
            Running.insert(Pid);
            continue;
        }
        // What the folder's renames keep tells the files the record names after their renames.
        if (!Kind)
            Kind = FolderKindOf(FolderFd, Base);
        std::vector<TRecordEntry> Entries;
        switch (RecoverCommit(FolderFd, *Kind, RecordFd, Pid, Entries)) {
        case TRecovery::Done: ::unlinkat(FolderFd, Record.c_str(), 0); break;
        case TRecovery::Kept: {
            // Left only because later writes took its names: the next export of one of them,
            // which the user asked for, ends it, so that nothing stays hidden for good.
            const bool Ends = !Name.empty() && std::any_of(Entries.begin(), Entries.end(), [&](const TRecordEntry& E) {
                return E.Target == Name;
            });
            if (Ends && EndKept(FolderFd, *Kind, Entries, Pid)) {
                ::unlinkat(FolderFd, Record.c_str(), 0);
            } else {
                for (const TRecordEntry& Entry : Entries)
                    if (!Entry.Dropped) {
                        Keep.insert(Entry.Temp);
                        if (!Entry.Aside.empty())
                            Keep.insert(Entry.Aside);
                    }
            }
            break;
        }
        // What a record that cannot be read would tell is not known: every hidden file its
        // process may have made stays, the record too.
        case TRecovery::Unreadable:
        case TRecovery::Foreign: Running.insert(Pid); break;
        }
        ::close(RecordFd);
    }
    // The folder is read again, as the repairs left it: by a listing of its own, since a network
    // folder gives a rewound one nothing more (sshfs).
    std::vector<std::string> Ends;
    bool OthersHidden = !Records.empty();
    for (const std::string& Entry : FolderNames(FolderFd)) {
        std::string Base;
        pid_t Pid = 0;
        if (!ParseBesideName(Entry, TempSuffix, Base, Pid))
            continue;
        OthersHidden = OthersHidden || Pid != ::getpid();
        if (Ended(Pid) && Running.count(Pid) == 0 && Keep.count(Entry) == 0)
            Ends.push_back(Entry);
    }
    // Only a folder that held nothing of another run's is left alone from now on: a record or a
    // file of a run still going is looked at again by every later file, as without the scope.
    if (Known && !OthersHidden)
        Once->NoteClean(Folder.st_dev, Folder.st_ino);
    for (const std::string& Hidden : Ends) {
        // Removed while it is locked here, so that no run takes it up meanwhile.
        const int Fd = Claim(FolderFd, Hidden.c_str());
        if (Fd >= 0) {
            ::unlinkat(FolderFd, Hidden.c_str(), 0);
            ::close(Fd);
        }
    }
}

} // namespace BesideImpl

using namespace BesideImpl;

void ReclaimBeside(const std::string& Target)
{
    const int FolderFd = OpenFolder(FolderOf(Target));
    if (FolderFd < 0)
        return;
    ReclaimFolderAt(FolderFd, std::string());
    ::close(FolderFd);
}

void ReclaimFolder(const std::string& Folder)
{
    const int FolderFd = OpenFolder(Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/");
    if (FolderFd < 0)
        return;
    ReclaimFolderAt(FolderFd, std::string());
    ::close(FolderFd);
}

namespace {
thread_local TCleanUpOnce* CurrentCleanUp = nullptr;
} // namespace

TCleanUpOnce::TCleanUpOnce() : MOuter(CurrentCleanUp) { CurrentCleanUp = this; }

TCleanUpOnce::~TCleanUpOnce()
{
    CurrentCleanUp = MOuter;
    for (const auto& [Identity, Fd] : MToSync) {
        SyncToDisk(TSyncOf::Folder, Fd);
        ::close(Fd);
    }
}

void TCleanUpOnce::SyncAtEnd(int FolderFd)
{
    struct stat Folder {};
    if (::fstat(FolderFd, &Folder) != 0) {
        SyncToDisk(TSyncOf::Folder, FolderFd);
        return;
    }
    if (MToSync.count({Folder.st_dev, Folder.st_ino}) != 0)
        return;
    const int Fd = ::fcntl(FolderFd, F_DUPFD_CLOEXEC, 0);
    if (Fd < 0)
        SyncToDisk(TSyncOf::Folder, FolderFd);
    else
        MToSync[{Folder.st_dev, Folder.st_ino}] = Fd;
}
TCleanUpOnce* TCleanUpOnce::Current() { return CurrentCleanUp; }

bool TCleanUpOnce::IsClean(dev_t Device, ino_t Inode) const { return MClean.count({Device, Inode}) != 0; }

void TCleanUpOnce::NoteClean(dev_t Device, ino_t Inode) { MClean.insert({Device, Inode}); }

} // namespace platform
