#include "platform/BesideFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using TFound = TReplaceSet::TFound;

thread_local TReplaceSet* CurrentSet = nullptr;
TStepHook StepHook = nullptr;
TSyncHook SyncHook = nullptr;

const char* const Tag = "plvx-";
const char* const TempSuffix = ".tmp";
const char* const RecordSuffix = ".commit";
const char* const RecordMark = "palvoro-commit 1";

// A temporary this process made and keeps: a descriptor of its own, which holds the file's lock
// whatever the writer does with its descriptor, and what was at its target when it was made
// outside a replace set.
struct TKept {
    int Fd = -1;
    dev_t Device = 0;
    ino_t Inode = 0;
    bool HasFound = false;
    TFound Found;
};

std::mutex KeptMutex;
std::map<std::string, TKept>& KeptFiles()
{
    static std::map<std::string, TKept> kept;
    return kept;
}

std::string RandomSuffix()
{
    static const char Digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device Seed;
    std::mt19937 Random(Seed());
    std::string Suffix;
    for (int i = 0; i < 8; ++i)
        Suffix += Digits[Random() % (sizeof Digits - 1)];
    return Suffix;
}

TBesideTemp Failure(TBesideError Error, int SystemError = 0)
{
    TBesideTemp Result;
    Result.Error = Error;
    Result.SystemError = SystemError;
    return Result;
}

std::string FolderOf(const std::string& Name)
{
    const std::size_t Slash = Name.rfind('/');
    return Slash == std::string::npos ? std::string() : Name.substr(0, Slash + 1);
}

std::string BaseOf(const std::string& Name)
{
    const std::size_t Slash = Name.rfind('/');
    return Slash == std::string::npos ? Name : Name.substr(Slash + 1);
}

int OpenFolder(const std::string& Folder)
{
    return ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Closes Fd and keeps errno as it was.
void CloseKeepingError(int Fd)
{
    const int Error = errno;
    ::close(Fd);
    errno = Error;
}

bool SameTime(const timespec& A, const timespec& B) { return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec; }

TFound FoundOf(const struct stat& Info)
{
    return {true, Info.st_dev, Info.st_ino, Info.st_size, Info.st_mtim, Info.st_ctim, Info.st_mode, Info.st_uid};
}

// What is at the name itself: a link is a link, whatever it points to.
TFound Look(const std::string& Name)
{
    struct stat Info;
    if (::lstat(Name.c_str(), &Info) != 0)
        return {};
    return FoundOf(Info);
}

TFound LookAt(int FolderFd, const std::string& Name)
{
    struct stat Info;
    if (::fstatat(FolderFd, Name.c_str(), &Info, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return FoundOf(Info);
}

// The same file, unchanged: another program may write it in place, and even set its
// modification time back, which the change time then tells.
bool Same(const TFound& A, const TFound& B)
{
    return A.Exists == B.Exists &&
           (!A.Exists || (A.Device == B.Device && A.Inode == B.Inode && A.Size == B.Size &&
                          SameTime(A.Modified, B.Modified) && SameTime(A.Changed, B.Changed)));
}

// The same file, unchanged, after this process renamed it, which sets its change time.
bool SameRenamed(const TFound& A, const TFound& B)
{
    return A.Exists == B.Exists && (!A.Exists || (A.Device == B.Device && A.Inode == B.Inode &&
                                                  A.Size == B.Size && SameTime(A.Modified, B.Modified)));
}

bool Unsupported(int Error)
{
    return Error == EINVAL || Error == ENOSYS || Error == ENOTSUP;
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

void SyncFolder(const std::string& Folder)
{
    const int Fd = OpenFolder(Folder);
    if (Fd < 0)
        return;
    // The files are in place by now; a folder that cannot be synced leaves them so.
    SyncToDisk(TSyncOf::Folder, Fd);
    ::close(Fd);
}

std::string NewBesideName(const std::string& Target)
{
    return FolderOf(Target) + "." + BaseOf(Target) + "." + Tag + std::to_string(::getpid()) + "-" + RandomSuffix() +
           ".tmp";
}

enum class TPut { Done, Changed, Failed, Tangled };

// How a file went in place, so that it can be undone.
enum class TPlaced { None, Swapped, Created, Renamed };

// Moves the file at Name of the folder to a fresh hidden name and removes it there if it is
// still File (Renamed: as it is after renames of this process), else puts it back. False when it
// could not be told or moved.
bool RemoveIfStill(int FolderFd, const std::string& Name, const TFound& File, bool Renamed)
{
    for (int Attempt = 0; Attempt < 10; ++Attempt) {
        const std::string Aside = BaseOf(NewBesideName(Name));
        if (::renameat2(FolderFd, Name.c_str(), FolderFd, Aside.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                continue;
            const TFound Now = LookAt(FolderFd, Name);
            if (Unsupported(errno) && (Renamed ? SameRenamed(Now, File) : Same(Now, File)))
                return ::unlinkat(FolderFd, Name.c_str(), 0) == 0;
            return false;
        }
        if (SameRenamed(LookAt(FolderFd, Aside), File))
            return ::unlinkat(FolderFd, Aside.c_str(), 0) == 0;
        ::renameat2(FolderFd, Aside.c_str(), FolderFd, Name.c_str(), RENAME_NOREPLACE);
        return false;
    }
    return false;
}

bool RemoveIfStill(const std::string& Name, const TFound& File, bool Renamed)
{
    const int FolderFd = OpenFolder(FolderOf(Name));
    if (FolderFd < 0)
        return false;
    const bool Done = RemoveIfStill(FolderFd, BaseOf(Name), File, Renamed);
    ::close(FolderFd);
    return Done;
}

// Puts Temp in place of Target, over the file Found alone. Swapped leaves the older file at
// Temp, for the caller to remove; Created leaves nothing at Temp. Tangled: the names were
// swapped and could not be swapped back, so that Temp is no file of the caller's to remove.
TPut PutInPlace(const std::string& Temp, const std::string& Target, const TFound& Found, TPlaced& Placed)
{
    Placed = TPlaced::None;
    if (Found.Exists) {
        if (!Same(Look(Target), Found))
            return TPut::Changed;
        // The two names swap: the file that was at Target can be checked and put back.
        if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_EXCHANGE) == 0) {
            if (SameRenamed(Look(Temp), Found)) {
                Placed = TPlaced::Swapped;
                return TPut::Done;
            }
            if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_EXCHANGE) != 0)
                return TPut::Tangled;
            return TPut::Changed;
        }
        if (errno == ENOENT && Look(Temp).Exists)
            return TPut::Changed;
        if (!Unsupported(errno))
            return TPut::Failed;
        // A file system that cannot swap: checked just before, the closest it allows.
        if (!Same(Look(Target), Found))
            return TPut::Changed;
        if (::rename(Temp.c_str(), Target.c_str()) != 0)
            return TPut::Failed;
        Placed = TPlaced::Renamed;
        return TPut::Done;
    }
    if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_NOREPLACE) == 0) {
        Placed = TPlaced::Created;
        return TPut::Done;
    }
    if (errno == EEXIST)
        return TPut::Changed;
    if (!Unsupported(errno))
        return TPut::Failed;
    // A second name is made only where none is.
    if (::link(Temp.c_str(), Target.c_str()) == 0) {
        ::unlink(Temp.c_str());
        Placed = TPlaced::Created;
        return TPut::Done;
    }
    if (errno == EEXIST)
        return TPut::Changed;
    if (Look(Target).Exists)
        return TPut::Changed;
    if (::rename(Temp.c_str(), Target.c_str()) != 0)
        return TPut::Failed;
    Placed = TPlaced::Renamed;
    return TPut::Done;
}

// Puts the older file back (a swap, checked: the new file New must be back at Temp) or takes the
// new one away again (a creation: removed, whatever now stands at its freed hidden name). False
// when Temp may still hold the older file, or the new file is still at Target.
bool Undo(const std::string& Temp, const std::string& Target, TPlaced Placed, const TFound& New)
{
    if (Placed == TPlaced::Swapped) {
        if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_EXCHANGE) != 0)
            return false;
        if (SameRenamed(Look(Temp), New))
            return true;
        // Another file stood at Target: swapped back, it stays there, the older file at Temp.
        ::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_EXCHANGE);
        return false;
    }
    if (Placed == TPlaced::Created)
        return RemoveIfStill(Target, New, true);
    return true;
}

bool IsRandomCharacter(char C) { return (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'); }

// ".<base>.plvx-<pid>-<eight of a-z and 0-9><suffix>": the base and the process.
bool ParseBesideName(const std::string& Name, const char* Suffix, std::string& Base, pid_t& Pid)
{
    const std::size_t SuffixSize = std::strlen(Suffix);
    const std::size_t TagSize = std::strlen(Tag);
    if (Name.size() < 2 + TagSize + 1 + 9 + SuffixSize + 1 || Name[0] != '.' ||
        Name.compare(Name.size() - SuffixSize, SuffixSize, Suffix) != 0 || Name.find('/') != std::string::npos)
        return false;
    const std::size_t Dash = Name.size() - SuffixSize - 9;
    if (Name[Dash] != '-' || !std::all_of(Name.begin() + Dash + 1, Name.end() - SuffixSize, IsRandomCharacter))
        return false;
    std::size_t Start = Dash;
    while (Start > 0 && Name[Start - 1] >= '0' && Name[Start - 1] <= '9')
        --Start;
    if (Start == Dash || Dash - Start > 9 || Start < TagSize + 3 ||
        Name.compare(Start - TagSize, TagSize, Tag) != 0 || Name[Start - TagSize - 1] != '.')
        return false;
    long Number = 0;
    for (std::size_t i = Start; i < Dash; ++i)
        Number = Number * 10 + (Name[i] - '0');
    Base = Name.substr(1, Start - TagSize - 2);
    Pid = static_cast<pid_t>(Number);
    return !Base.empty();
}

// One file of a commit's record: the new file (as synced) handed for Target, at Temp until its
// swap; Older when a file was at Target, which the swap then leaves at Temp. A dropped entry is an
// older file the export wrote nothing for, removed once every new file is in place.
struct TRecordEntry {
    bool Dropped = false;
    std::string Target;
    std::string Temp;
    bool Older = false;
    TFound File;
};

void AddField(std::string& Text, const std::string& Field)
{
    Text += Field;
    Text += '\0';
}

std::string RecordText(const std::vector<TRecordEntry>& Entries)
{
    std::string Text;
    AddField(Text, RecordMark);
    for (const TRecordEntry& Entry : Entries) {
        AddField(Text, Entry.Dropped ? "D" : "P");
        AddField(Text, Entry.Target);
        AddField(Text, Entry.Temp);
        AddField(Text, Entry.Older ? "1" : "0");
        for (const unsigned long long Number :
             {static_cast<unsigned long long>(Entry.File.Device), static_cast<unsigned long long>(Entry.File.Inode),
              static_cast<unsigned long long>(Entry.File.Size),
              static_cast<unsigned long long>(Entry.File.Modified.tv_sec),
              static_cast<unsigned long long>(Entry.File.Modified.tv_nsec),
              static_cast<unsigned long long>(Entry.File.Changed.tv_sec),
              static_cast<unsigned long long>(Entry.File.Changed.tv_nsec)})
            AddField(Text, std::to_string(Number));
    }
    return Text;
}

bool IsPlainName(const std::string& Name)
{
    return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos;
}

constexpr std::size_t FieldsPerEntry = 11;

// Whether field N of an entry (0 its kind) is as this program writes it, Fields holding the
// entry's fields before it.
bool IsRecordField(const std::vector<std::string>& Fields, std::size_t First, std::size_t N, const std::string& Field)
{
    switch (N) {
    case 0: return Field == "D" || Field == "P";
    // Every name is a plain name of the record's folder; a hidden name is a temporary of its
    // target's, so that no text of a record can reach another folder or another file.
    case 1: return IsPlainName(Field);
    case 2: {
        if (Fields[First] == "D")
            return Field == "-";
        std::string Base;
        pid_t Pid = 0;
        return ParseBesideName(Field, TempSuffix, Base, Pid) && Base == Fields[First + 1];
    }
    case 3: return Field == "0" || Field == "1";
    default:
        return !Field.empty() && Field.size() <= 20 && Field.find_first_not_of("0123456789") == std::string::npos;
    }
}

enum class TRecordText { Whole, Cut, Foreign };

// The entries of a record. Cut: a record of this program's that ends early, as one cut while it
// was written does; Foreign: no record of this program's, or one with a name it never writes.
TRecordText ParseRecord(const std::string& Text, std::vector<TRecordEntry>& Entries)
{
    std::vector<std::string> Fields;
    std::size_t From = 0;
    for (std::size_t Nul; (Nul = Text.find('\0', From)) != std::string::npos; From = Nul + 1)
        Fields.push_back(Text.substr(From, Nul - From));
    if (Fields.empty() || Fields[0] != RecordMark)
        return TRecordText::Foreign;
    for (std::size_t i = 1; i < Fields.size(); ++i)
        if (!IsRecordField(Fields, i - (i - 1) % FieldsPerEntry, (i - 1) % FieldsPerEntry, Fields[i]))
            return TRecordText::Foreign;
    if (From != Text.size() || (Fields.size() - 1) % FieldsPerEntry != 0 || Fields.size() == 1)
        return TRecordText::Cut;
    for (std::size_t i = 1; i < Fields.size(); i += FieldsPerEntry) {
        TRecordEntry Entry;
        Entry.Dropped = Fields[i] == "D";
        Entry.Target = Fields[i + 1];
        Entry.Temp = Fields[i + 2];
        Entry.Older = Fields[i + 3] == "1";
        unsigned long long Numbers[7];
        for (int n = 0; n < 7; ++n)
            Numbers[n] = std::strtoull(Fields[i + 4 + n].c_str(), nullptr, 10);
        Entry.File = {true,
                      static_cast<dev_t>(Numbers[0]),
                      static_cast<ino_t>(Numbers[1]),
                      static_cast<off_t>(Numbers[2]),
                      {static_cast<time_t>(Numbers[3]), static_cast<long>(Numbers[4])},
                      {static_cast<time_t>(Numbers[5]), static_cast<long>(Numbers[6])},
                      S_IFREG,
                      ::geteuid()};
        Entries.push_back(std::move(Entry));
    }
    return TRecordText::Whole;
}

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

// A record written by WriteRecord: its name, and the descriptor that holds its lock until the
// commit is over.
struct TRecord {
    std::string Name;
    int Fd = -1;
};

// Writes the record of a commit into Folder (ending in "/", or empty) before its first swap, as a
// whole and on the disk: a hidden temporary, synced, renamed to its name, the folder synced.
// Empty, errno set, when it could not be written.
TRecord WriteRecord(const std::string& Folder, const std::vector<TRecordEntry>& Entries)
{
    const std::string Text = RecordText(Entries);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Temp = NewBesideName(Folder + Entries.front().Target);
        const std::string Record = Temp.substr(0, Temp.size() - std::strlen(TempSuffix)) + RecordSuffix;
        const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        auto Fail = [&](int Error) {
            ::close(Fd);
            ::unlink(Temp.c_str());
            errno = Error;
        };
        if (!TryLockFile(Fd, true) && !Unsupported(errno)) {
            Fail(errno);
            return {};
        }
        std::size_t Done = 0;
        while (Done < Text.size()) {
            const ssize_t Count = ::write(Fd, Text.data() + Done, Text.size() - Done);
            if (Count < 0 && errno == EINTR)
                continue;
            if (Count <= 0) {
                Fail(Count == 0 ? ENOSPC : errno);
                return {};
            }
            Done += static_cast<std::size_t>(Count);
        }
        if (!SyncToDisk(TSyncOf::Record, Fd)) {
            Fail(errno);
            return {};
        }
        if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Record.c_str(), RENAME_NOREPLACE) != 0) {
            const int Error = errno;
            Fail(Error);
            if (Error == EEXIST)
                continue;
            return {};
        }
        const int FolderFd = OpenFolder(Folder);
        if (FolderFd >= 0) {
            SyncToDisk(TSyncOf::Folder, FolderFd);
            ::close(FolderFd);
        }
        return {Record, Fd};
    }
    errno = EEXIST;
    return {};
}

} // namespace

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

bool IsBesideName(const std::string& Name, const std::string& Base, pid_t& Pid)
{
    std::string Named;
    return ParseBesideName(Name, TempSuffix, Named, Pid) && Named == Base;
}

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

TReplaceSet::TReplaceSet() : MPrevious(CurrentSet) { CurrentSet = this; }

TReplaceSet::~TReplaceSet()
{
    for (const TEntry& Entry : MEntries)
        if (!Entry.Temp.empty()) {
            ::unlink(Entry.Temp.c_str());
            Release(Entry.Temp);
        }
    CurrentSet = MPrevious;
}

TReplaceSet* TReplaceSet::Current() { return CurrentSet; }

TReplaceSet::TEntry* TReplaceSet::Find(const std::string& Target)
{
    for (TEntry& Entry : MEntries)
        if (Entry.Target == Target)
            return &Entry;
    return nullptr;
}

const TReplaceSet::TEntry* TReplaceSet::Find(const std::string& Target) const
{
    for (const TEntry& Entry : MEntries)
        if (Entry.Target == Target)
            return &Entry;
    return nullptr;
}

void TReplaceSet::Expect(const std::string& Target, bool Agreed)
{
    if (TEntry* Entry = Find(Target)) {
        Entry->Agreed = Entry->Agreed || Agreed;
        return;
    }
    // What a cut commit left is put right first: it is what the user saw and agreed to.
    ReclaimBeside(Target);
    MEntries.push_back({Target, Look(Target), Agreed, {}, {}});
}

bool TReplaceSet::IsAgreed(const std::string& Target) const
{
    const TEntry* Entry = Find(Target);
    return Entry != nullptr && Entry->Agreed;
}

void TReplaceSet::Meet(const std::string& Target)
{
    if (Find(Target) == nullptr)
        MEntries.push_back({Target, Look(Target), false, {}, {}});
}

void TReplaceSet::Hand(const std::string& Temp, const std::string& Target)
{
    Meet(Target);
    TEntry& Entry = *Find(Target);
    if (!Entry.Temp.empty() && Entry.Temp != Temp) {
        ::unlink(Entry.Temp.c_str());
        Release(Entry.Temp);
    }
    Entry.Temp = Temp;
}

TReplaceSet::TCommit TReplaceSet::Commit(std::string& Target)
{
    // Everything is checked before the first rename, so that a set is rarely left half replaced.
    std::vector<TEntry*> Placing;
    std::vector<TEntry*> Dropping;
    for (TEntry& Entry : MEntries) {
        if (Entry.Temp.empty()) {
            if (Entry.Agreed && Entry.Found.Exists)
                Dropping.push_back(&Entry);
            continue;
        }
        if (!Same(Look(Entry.Target), Entry.Found)) {
            Target = Entry.Target;
            return TCommit::Changed;
        }
        if (!PrepareTemp(Entry.Temp, Entry.Found, Entry.New)) {
            const int Error = errno;
            Target = Entry.Target;
            errno = Error;
            return Error == EEXIST ? TCommit::Changed : TCommit::Failed;
        }
        Placing.push_back(&Entry);
    }
    // A commit of several files cut between them is put right by the next run that writes into
    // their folder, from a record of what each swap exchanges.
    std::vector<TRecord> Records;
    auto EndRecords = [&](bool Remove) {
        for (const TRecord& Record : Records) {
            if (Remove)
                ::unlink(Record.Name.c_str());
            ::close(Record.Fd);
        }
    };
    std::set<std::string> Folders;
    for (const TEntry* Entry : Placing)
        Folders.insert(FolderOf(Entry->Target));
    for (const TEntry* Entry : Dropping)
        Folders.insert(FolderOf(Entry->Target));
    if (Placing.size() + Dropping.size() > 1) {
        std::map<std::string, std::vector<TRecordEntry>> ByFolder;
        for (TEntry* Entry : Placing)
            ByFolder[FolderOf(Entry->Target)].push_back(
                {false, BaseOf(Entry->Target), BaseOf(Entry->Temp), Entry->Found.Exists, Entry->New});
        for (TEntry* Entry : Dropping)
            ByFolder[FolderOf(Entry->Target)].push_back({true, BaseOf(Entry->Target), "-", true, Entry->Found});
        for (const auto& [Folder, Entries] : ByFolder) {
            const TRecord Record = WriteRecord(Folder, Entries);
            if (Record.Name.empty()) {
                const int Error = errno;
                EndRecords(true);
                Target = Folder + Entries.front().Target;
                errno = Error;
                return TCommit::Failed;
            }
            Records.push_back(Record);
        }
    }
    std::vector<std::pair<TEntry*, TPlaced>> Done;
    for (TEntry* Entry : Placing) {
        Step();
        TPlaced Placed = TPlaced::None;
        const TPut Put = PutInPlace(Entry->Temp, Entry->Target, Entry->Found, Placed);
        if (Put != TPut::Done) {
            const int Error = errno;
            bool Undone = Put != TPut::Tangled;
            if (!Undone) {
                Release(Entry->Temp);
                Entry->Temp.clear();
            }
            for (auto Back = Done.rbegin(); Back != Done.rend(); ++Back)
                if (!Undo(Back->first->Temp, Back->first->Target, Back->second, Back->first->New)) {
                    // The older file stays under its hidden name, and the record that tells it.
                    Release(Back->first->Temp);
                    Back->first->Temp.clear();
                    Undone = false;
                } else if (Back->second == TPlaced::Created) {
                    // Removed from its name; nothing of it is left to remove.
                    Release(Back->first->Temp);
                    Back->first->Temp.clear();
                }
            EndRecords(Undone);
            Target = Entry->Target;
            errno = Error;
            return Put == TPut::Failed ? TCommit::Failed : TCommit::Changed;
        }
        Done.emplace_back(Entry, Placed);
    }
    Step();
    for (auto& [Entry, Placed] : Done) {
        Release(Entry->Temp);
        // The older file now bears the temporary name, or nothing does.
        if (Placed == TPlaced::Swapped)
            ::unlink(Entry->Temp.c_str());
        Entry->Temp.clear();
    }
    for (TEntry* Entry : Dropping)
        RemoveIfStill(Entry->Target, Entry->Found, false);
    EndRecords(true);
    for (const std::string& Folder : Folders)
        SyncFolder(Folder);
    return TCommit::Done;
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
