#include "platform/impl/BesideInternal.h"

#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace BesideImpl {


// Opens Name of the folder, a regular file of this user's, and takes its lock: -1 when it is none,
// or when a running export holds the lock. Where the file system has no locks the process number
// alone, checked before, tells.
int Claim(int FolderFd, const char* Name)
{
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
    struct stat Named;
    if (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode) || Info.st_uid != ::geteuid() ||
        (!TryLockFile(Fd, Exclusive) && !Unsupported(errno)) ||
        ::fstatat(FolderFd, Name, &Named, AT_SYMLINK_NOFOLLOW) != 0 || Named.st_dev != Info.st_dev ||
        Named.st_ino != Info.st_ino) {
        ::close(Fd);
        return -1;
    }
    return Fd;
}

namespace {

// The file a record holds, as it left it: the same identity, size and modification time; the
// commit's swaps set the change time, which a file no rename came to since must keep as well.
bool IsRecorded(const TFound& Found, const TFound& File, bool MayBeRenamed)
{
    return S_ISREG(Found.Mode) && (MayBeRenamed ? SameRenamed(Found, File) : Same(Found, File));
}

enum class TRecovery { Done, Kept, Foreign };


// Puts right what a commit cut by the end of its process left in the folder of FolderFd, from
// its record, open as RecordFd: when every new file is in place, finishes it as the commit would
// have; otherwise puts each older file back and removes the new ones. Kept, with the hidden names
// the record lists added to Keep, when a name holds a file neither of the commit's (another
// program's, or one edited since), so that no older file and no later edit can be lost.
TRecovery RecoverCommit(int FolderFd, int RecordFd, std::set<std::string>& Keep)
{
    std::string Text;
    char Buffer[4096];
    ssize_t Count;
    while ((Count = ::read(RecordFd, Buffer, sizeof Buffer)) > 0 && Text.size() < (1u << 20))
        Text.append(Buffer, static_cast<std::size_t>(Count));
    std::vector<TRecordEntry> Entries;
    switch (ParseRecord(Text, Entries)) {
    case TRecordText::Whole: break;
    // Written whole and synced before the first swap: one cut while it was written was never
    // followed.
    case TRecordText::Cut: return TRecovery::Done;
    case TRecordText::Foreign: return TRecovery::Foreign;
    }
    enum class TState { Waiting, Placed };
    std::vector<TState> States;
    bool AllPlaced = true;
    for (const TRecordEntry& Entry : Entries) {
        TState State = TState::Placed;
        if (!Entry.Dropped) {
            if (IsRecorded(LookAt(FolderFd, Entry.Temp), Entry.File, true))
                State = TState::Waiting;
            else if (!IsRecorded(LookAt(FolderFd, Entry.Target), Entry.File, true)) {
                // Changed or gone: the file is someone else's now, and the set is left as it is.
                for (const TRecordEntry& Kept : Entries)
                    if (!Kept.Dropped)
                        Keep.insert(Kept.Temp);
                return TRecovery::Kept;
            }
        }
        AllPlaced = AllPlaced && State == TState::Placed;
        States.push_back(State);
    }
    auto OlderOfOurs = [&](const std::string& Name) {
        const TFound Found = LookAt(FolderFd, Name);
        return Found.Exists && S_ISREG(Found.Mode) && Found.Owner == ::geteuid();
    };
    if (AllPlaced) {
        for (const TRecordEntry& Entry : Entries) {
            if (Entry.Dropped)
                RemoveIfStill(FolderFd, Entry.Target, Entry.File, false);
            // What stands at the freed hidden name of a new file is not the commit's.
            else if (Entry.Older && OlderOfOurs(Entry.Temp))
                ::unlinkat(FolderFd, Entry.Temp.c_str(), 0);
        }
        return TRecovery::Done;
    }
    bool Judged = true;
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const TRecordEntry& Entry = Entries[i];
        if (Entry.Dropped || States[i] != TState::Placed)
            continue;
        if (!Entry.Older) {
            if (!RemoveIfStill(FolderFd, Entry.Target, Entry.File, true))
                Judged = false;
        } else if (!OlderOfOurs(Entry.Temp) ||
                   ::renameat2(FolderFd, Entry.Temp.c_str(), FolderFd, Entry.Target.c_str(), RENAME_EXCHANGE) != 0) {
            Judged = false;
        } else if (!IsRecorded(LookAt(FolderFd, Entry.Temp), Entry.File, true)) {
            ::renameat2(FolderFd, Entry.Temp.c_str(), FolderFd, Entry.Target.c_str(), RENAME_EXCHANGE);
            Judged = false;
        }
    }
    if (!Judged) {
        for (const TRecordEntry& Entry : Entries)
            if (!Entry.Dropped)
                Keep.insert(Entry.Temp);
        return TRecovery::Kept;
    }
    return TRecovery::Done;
}

} // namespace

} // namespace BesideImpl

using namespace BesideImpl;

void ReclaimBeside(const std::string& Target) { ReclaimFolder(FolderOf(Target)); }

void ReclaimFolder(const std::string& Folder)
{
    const std::string Prefix = Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/";
    const int FolderFd = OpenFolder(Prefix);
    if (FolderFd < 0)
        return;
    DIR* Listing = ::fdopendir(::dup(FolderFd));
    if (Listing == nullptr) {
        ::close(FolderFd);
        return;
    }
    // The number is a first hint: a process of that number here may be running it. Another PID
    // namespace's run holds the lock instead.
    auto Ended = [](pid_t Pid) { return Pid != ::getpid() && !IsProcessRunning(Pid); };
    // Cut commits first: until they are put right their hidden files may hold the only copy of
    // an older file. The hidden files of a run whose record is not put right stay with it.
    std::set<std::string> Keep;
    std::set<pid_t> Running;
    std::vector<std::pair<std::string, pid_t>> Records;
    while (const dirent* Entry = ::readdir(Listing)) {
        std::string Base;
        pid_t Pid = 0;
        if (ParseBesideName(Entry->d_name, RecordSuffix, Base, Pid))
            Records.emplace_back(Entry->d_name, Pid);
    }
    for (const auto& [Record, Pid] : Records) {
        const int RecordFd = Ended(Pid) ? Claim(FolderFd, Record.c_str()) : -1;
        if (RecordFd < 0) {
            Running.insert(Pid);
            continue;
        }
        switch (RecoverCommit(FolderFd, RecordFd, Keep)) {
        case TRecovery::Done: ::unlinkat(FolderFd, Record.c_str(), 0); break;
        case TRecovery::Kept: Running.insert(Pid); break;
        case TRecovery::Foreign: break;
        }
        ::close(RecordFd);
    }
    ::rewinddir(Listing);
    std::vector<std::string> Ends;
    while (const dirent* Entry = ::readdir(Listing)) {
        std::string Base;
        pid_t Pid = 0;
        if (ParseBesideName(Entry->d_name, TempSuffix, Base, Pid) && Ended(Pid) && Running.count(Pid) == 0 &&
            Keep.count(Entry->d_name) == 0)
            Ends.push_back(Entry->d_name);
    }
    ::closedir(Listing);
    for (const std::string& Name : Ends) {
        // Removed while it is locked here, so that no run takes it up meanwhile.
        const int Fd = Claim(FolderFd, Name.c_str());
        if (Fd >= 0) {
            ::unlinkat(FolderFd, Name.c_str(), 0);
            ::close(Fd);
        }
    }
    ::close(FolderFd);
}

} // namespace platform
