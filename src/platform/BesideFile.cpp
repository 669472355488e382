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

// What the temporaries made outside a replace set found at their targets, until they are put
// in place.
std::mutex FoundMutex;
std::map<std::string, TFound>& FoundAtCreation()
{
    static std::map<std::string, TFound> found;
    return found;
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

TBesideTemp Failure(TBesideError Error)
{
    TBesideTemp Result;
    Result.Error = Error;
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

bool SameTime(const timespec& A, const timespec& B) { return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec; }

// A link counts as the file it is; its type, permissions and owner are those of what it points
// to, if anything.
TFound Look(const std::string& Name)
{
    struct stat Info;
    if (::lstat(Name.c_str(), &Info) != 0)
        return {};
    TFound Found{true, Info.st_dev, Info.st_ino, Info.st_size, Info.st_mtim, Info.st_ctim, Info.st_mode, Info.st_uid};
    if (S_ISLNK(Info.st_mode)) {
        struct stat Pointed;
        const bool Points = ::stat(Name.c_str(), &Pointed) == 0;
        Found.Mode = Points ? Pointed.st_mode : 0;
        Found.Owner = Points ? Pointed.st_uid : 0;
    }
    return Found;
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

// The older file's permissions, never more, when it was a file of the user's own; else those of
// a new file: another user's file, or a FIFO, would hand its mode to data of this user.
bool TakeMode(const std::string& Temp, const TFound& Found)
{
    const int Fd = ::open(Temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (Fd < 0)
        return false;
    const bool Keep = Found.Exists && S_ISREG(Found.Mode) && Found.Owner == ::geteuid();
    const mode_t Mode = Keep ? (Found.Mode & 0777) : NewFileMode();
    const bool Done = ::fchmod(Fd, Mode) == 0;
    const int Error = errno;
    ::close(Fd);
    errno = Error;
    return Done;
}

enum class TPut { Done, Changed, Failed };

// How a file went in place, so that it can be undone.
enum class TPlaced { None, Swapped, Created, Renamed };

// Puts Temp in place of Target, over the file Found alone. Swapped leaves the older file at
// Temp, for the caller to remove; Created leaves nothing at Temp.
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
            ::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_EXCHANGE);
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

// Puts the older file back (a swap) or takes the new one away again (a creation), the new
// file returning to Temp. False when Temp may still hold the older file.
bool Undo(const std::string& Temp, const std::string& Target, TPlaced Placed)
{
    if (Placed == TPlaced::Swapped)
        return ::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_EXCHANGE) == 0;
    if (Placed == TPlaced::Created)
        ::renameat2(AT_FDCWD, Target.c_str(), AT_FDCWD, Temp.c_str(), RENAME_NOREPLACE);
    return true;
}

std::string NewBesideName(const std::string& Target)
{
    return FolderOf(Target) + "." + BaseOf(Target) + "." + std::to_string(::getpid()) + "-" + RandomSuffix() + ".tmp";
}

// Removes an older file the export wrote nothing for, if it is still the one found.
void Drop(const std::string& Target, const TFound& Found)
{
    for (int Attempt = 0; Attempt < 10; ++Attempt) {
        const std::string Aside = NewBesideName(Target);
        if (::renameat2(AT_FDCWD, Target.c_str(), AT_FDCWD, Aside.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                continue;
            if (Unsupported(errno) && Same(Look(Target), Found))
                ::unlink(Target.c_str());
            return;
        }
        if (SameRenamed(Look(Aside), Found))
            ::unlink(Aside.c_str());
        else
            ::renameat2(AT_FDCWD, Aside.c_str(), AT_FDCWD, Target.c_str(), RENAME_NOREPLACE);
        return;
    }
}

const char* const TempSuffix = ".tmp";
const char* const RecordSuffix = ".commit";
const char* const RecordMark = "palvoro-commit 1";

bool IsRandomCharacter(char C) { return (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9'); }

// ".<base>.<pid>-<eight of a-z and 0-9><suffix>": the base and the process.
bool ParseBesideName(const std::string& Name, const char* Suffix, std::string& Base, pid_t& Pid)
{
    const std::size_t SuffixSize = std::strlen(Suffix);
    if (Name.size() < 13 + SuffixSize || Name[0] != '.' ||
        Name.compare(Name.size() - SuffixSize, SuffixSize, Suffix) != 0)
        return false;
    const std::size_t Dash = Name.size() - SuffixSize - 9;
    if (Name[Dash] != '-' || !std::all_of(Name.begin() + Dash + 1, Name.end() - SuffixSize, IsRandomCharacter))
        return false;
    std::size_t Start = Dash;
    while (Start > 0 && Name[Start - 1] >= '0' && Name[Start - 1] <= '9')
        --Start;
    if (Start == Dash || Dash - Start > 9 || Start < 3 || Name[Start - 1] != '.')
        return false;
    long Number = 0;
    for (std::size_t i = Start; i < Dash; ++i)
        Number = Number * 10 + (Name[i] - '0');
    Base = Name.substr(1, Start - 2);
    Pid = static_cast<pid_t>(Number);
    return true;
}

// One file of a commit's record: the new file (by identity) handed for Target, at Temp until its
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

// The entries of a record; false when it is not one whole record of this program.
bool ParseRecord(const std::string& Text, std::vector<TRecordEntry>& Entries)
{
    std::vector<std::string> Fields;
    std::size_t From = 0;
    for (std::size_t Nul; (Nul = Text.find('\0', From)) != std::string::npos; From = Nul + 1)
        Fields.push_back(Text.substr(From, Nul - From));
    constexpr std::size_t PerEntry = 11;
    if (From != Text.size() || Fields.empty() || Fields[0] != RecordMark || (Fields.size() - 1) % PerEntry != 0)
        return false;
    for (std::size_t i = 1; i < Fields.size(); i += PerEntry) {
        TRecordEntry Entry;
        std::string Base;
        pid_t Pid = 0;
        if ((Fields[i] != "D" && Fields[i] != "P") || !IsPlainName(Fields[i + 1]) ||
            (Fields[i + 3] != "0" && Fields[i + 3] != "1"))
            return false;
        Entry.Dropped = Fields[i] == "D";
        Entry.Target = Fields[i + 1];
        Entry.Temp = Fields[i + 2];
        if (!Entry.Dropped && !ParseBesideName(Entry.Temp, TempSuffix, Base, Pid))
            return false;
        Entry.Older = Fields[i + 3] == "1";
        unsigned long long Numbers[7];
        for (int n = 0; n < 7; ++n) {
            const std::string& Field = Fields[i + 4 + n];
            if (Field.empty() || Field.size() > 20 || Field.find_first_not_of("0123456789") != std::string::npos)
                return false;
            Numbers[n] = std::strtoull(Field.c_str(), nullptr, 10);
        }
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
    return true;
}

bool IsFile(const TFound& Found, const TFound& File)
{
    return Found.Exists && Found.Device == File.Device && Found.Inode == File.Inode;
}

// Puts right what a commit cut by the end of its process left in Folder (ending in "/"): when
// every new file is in place, finishes it as the commit would have; otherwise puts each older
// file back, the new files returning to their hidden names, which the reclaim then removes.
// False, with the hidden names the record lists added to Keep, when a name holds a file neither
// of the commit's (another program's), so that no older file can be lost.
bool RecoverCommit(const std::string& Folder, const std::string& Record, std::set<std::string>& Keep)
{
    std::string Text;
    {
        const int Fd = ::open((Folder + Record).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (Fd < 0)
            return false;
        char Buffer[4096];
        ssize_t Count;
        while ((Count = ::read(Fd, Buffer, sizeof Buffer)) > 0 && Text.size() < (1u << 20))
            Text.append(Buffer, static_cast<std::size_t>(Count));
        ::close(Fd);
    }
    std::vector<TRecordEntry> Entries;
    // A record cut while it was written was never followed: no file was swapped yet.
    if (!ParseRecord(Text, Entries))
        return true;
    enum class TState { Waiting, Placed, Unknown };
    std::vector<TState> States;
    bool AllPlaced = true;
    bool Judged = true;
    for (const TRecordEntry& Entry : Entries) {
        TState State = TState::Placed;
        if (!Entry.Dropped) {
            if (IsFile(Look(Folder + Entry.Temp), Entry.File))
                State = TState::Waiting;
            else if (!IsFile(Look(Folder + Entry.Target), Entry.File))
                State = TState::Unknown;
        }
        AllPlaced = AllPlaced && State == TState::Placed;
        Judged = Judged && State != TState::Unknown;
        States.push_back(State);
    }
    if (AllPlaced) {
        for (const TRecordEntry& Entry : Entries) {
            if (Entry.Dropped)
                Drop(Folder + Entry.Target, Entry.File);
            else
                ::unlink((Folder + Entry.Temp).c_str());
        }
        return true;
    }
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        const TRecordEntry& Entry = Entries[i];
        if (Entry.Dropped || States[i] != TState::Placed)
            continue;
        const std::string Temp = Folder + Entry.Temp;
        const std::string Target = Folder + Entry.Target;
        if (!Entry.Older) {
            if (::renameat2(AT_FDCWD, Target.c_str(), AT_FDCWD, Temp.c_str(), RENAME_NOREPLACE) != 0)
                Judged = false;
        } else if (Look(Temp).Exists) {
            if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_EXCHANGE) != 0)
                Judged = false;
            else if (!IsFile(Look(Temp), Entry.File)) {
                ::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_EXCHANGE);
                Judged = false;
            }
        }
    }
    if (!Judged)
        for (const TRecordEntry& Entry : Entries)
            if (!Entry.Dropped)
                Keep.insert(Entry.Temp);
    return Judged;
}

// Writes the record of a commit into Folder (ending in "/", or empty) before its first swap, as a
// whole: a hidden temporary renamed to its name. Empty, errno set, when it could not be written.
std::string WriteRecord(const std::string& Folder, const std::vector<TRecordEntry>& Entries)
{
    const std::string Text = RecordText(Entries);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Temp = NewBesideName(Folder + Entries.front().Target);
        const std::string Record = Temp.substr(0, Temp.size() - std::strlen(TempSuffix)) + RecordSuffix;
        const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::string();
        }
        std::size_t Done = 0;
        while (Done < Text.size()) {
            const ssize_t Count = ::write(Fd, Text.data() + Done, Text.size() - Done);
            if (Count < 0 && errno == EINTR)
                continue;
            if (Count <= 0) {
                const int Error = Count == 0 ? ENOSPC : errno;
                ::close(Fd);
                ::unlink(Temp.c_str());
                errno = Error;
                return std::string();
            }
            Done += static_cast<std::size_t>(Count);
        }
        if (::close(Fd) != 0 || ::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Record.c_str(), RENAME_NOREPLACE) != 0) {
            const int Error = errno;
            ::unlink(Temp.c_str());
            if (Error == EEXIST)
                continue;
            errno = Error;
            return std::string();
        }
        return Record;
    }
    errno = EEXIST;
    return std::string();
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
    const int FolderFd = ::open(Prefix.empty() ? "." : Prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FolderFd < 0)
        return;
    DIR* Listing = ::fdopendir(::dup(FolderFd));
    if (Listing == nullptr) {
        ::close(FolderFd);
        return;
    }
    auto Ours = [&](const char* Name) {
        struct stat Info;
        return ::fstatat(FolderFd, Name, &Info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(Info.st_mode) &&
               Info.st_uid == ::geteuid();
    };
    auto Dead = [](pid_t Pid) { return Pid != ::getpid() && !IsProcessRunning(Pid); };
    // Cut commits first: until they are put right their hidden files may hold the only copy of
    // an older file.
    std::set<std::string> Keep;
    std::vector<std::string> Records;
    while (const dirent* Entry = ::readdir(Listing)) {
        std::string Base;
        pid_t Pid = 0;
        if (ParseBesideName(Entry->d_name, RecordSuffix, Base, Pid) && Dead(Pid) && Ours(Entry->d_name))
            Records.push_back(Entry->d_name);
    }
    for (const std::string& Record : Records)
        if (RecoverCommit(Prefix, Record, Keep))
            ::unlinkat(FolderFd, Record.c_str(), 0);
    ::rewinddir(Listing);
    while (const dirent* Entry = ::readdir(Listing)) {
        std::string Base;
        pid_t Pid = 0;
        if (ParseBesideName(Entry->d_name, TempSuffix, Base, Pid) && Dead(Pid) && Keep.count(Entry->d_name) == 0 &&
            Ours(Entry->d_name))
            ::unlinkat(FolderFd, Entry->d_name, 0);
    }
    ::closedir(Listing);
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
            return Failure(TBesideError::OpenFailed);
        // A file without any write permission is read-only for everyone, root included, as the
        // read-only attribute is; one the user may not write is refused as well. The user's
        // agreement to replace it lifts both: the file itself is never written.
        if (Set == nullptr || !Set->IsAgreed(Target)) {
            if ((Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
                return Failure(TBesideError::NoPermission);
            if (::access(Target.c_str(), W_OK) != 0)
                return Failure(BesideErrorOf(errno));
        }
    }
    ReclaimBeside(Target);
    const TFound Found = Look(Target);
    if (Set != nullptr)
        Set->Meet(Target);
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Name = NewBesideName(Target);
        const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Fd >= 0) {
            if (Set == nullptr) {
                const std::lock_guard<std::mutex> Lock(FoundMutex);
                FoundAtCreation()[Name] = Found;
            }
            TBesideTemp Result;
            Result.Fd = Fd;
            Result.Name = Name;
            Step();
            return Result;
        }
        if (errno != EEXIST)
            return Failure(BesideErrorOf(errno));
    }
    return Failure(TBesideError::OpenFailed);
}

bool PublishBeside(const std::string& Temp, const std::string& Target)
{
    if (TReplaceSet* Set = TReplaceSet::Current()) {
        Set->Hand(Temp, Target);
        Step();
        return true;
    }
    TFound Found;
    {
        const std::lock_guard<std::mutex> Lock(FoundMutex);
        auto At = FoundAtCreation().find(Temp);
        if (At != FoundAtCreation().end()) {
            Found = At->second;
            FoundAtCreation().erase(At);
        } else {
            Found = Look(Target);
        }
    }
    TPlaced Placed = TPlaced::None;
    if (!TakeMode(Temp, Found)) {
        const int Error = errno;
        ::unlink(Temp.c_str());
        errno = Error;
        return false;
    }
    switch (PutInPlace(Temp, Target, Found, Placed)) {
    case TPut::Done:
        if (Placed == TPlaced::Swapped)
            ::unlink(Temp.c_str());
        return true;
    case TPut::Changed:
        ::unlink(Temp.c_str());
        errno = EEXIST;
        return false;
    case TPut::Failed: break;
    }
    const int Error = errno;
    ::unlink(Temp.c_str());
    errno = Error;
    return false;
}

TReplaceSet::TReplaceSet() : MPrevious(CurrentSet) { CurrentSet = this; }

TReplaceSet::~TReplaceSet()
{
    for (const TEntry& Entry : MEntries)
        if (!Entry.Temp.empty())
            ::unlink(Entry.Temp.c_str());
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
    MEntries.push_back({Target, Look(Target), Agreed, {}});
}

bool TReplaceSet::IsAgreed(const std::string& Target) const
{
    const TEntry* Entry = Find(Target);
    return Entry != nullptr && Entry->Agreed;
}

void TReplaceSet::Meet(const std::string& Target)
{
    if (Find(Target) == nullptr)
        MEntries.push_back({Target, Look(Target), false, {}});
}

void TReplaceSet::Hand(const std::string& Temp, const std::string& Target)
{
    Meet(Target);
    TEntry& Entry = *Find(Target);
    if (!Entry.Temp.empty() && Entry.Temp != Temp)
        ::unlink(Entry.Temp.c_str());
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
        if (!TakeMode(Entry.Temp, Entry.Found)) {
            Target = Entry.Target;
            return TCommit::Failed;
        }
        Placing.push_back(&Entry);
    }
    // A commit of several files cut between them is put right by the next run that writes into
    // their folder, from a record of what each swap exchanges.
    std::vector<std::string> Records;
    auto RemoveRecords = [&] {
        for (const std::string& Record : Records)
            ::unlink(Record.c_str());
    };
    if (Placing.size() + Dropping.size() > 1) {
        std::map<std::string, std::vector<TRecordEntry>> ByFolder;
        for (TEntry* Entry : Placing) {
            const TFound New = Look(Entry->Temp);
            ByFolder[FolderOf(Entry->Target)].push_back(
                {false, BaseOf(Entry->Target), BaseOf(Entry->Temp), Entry->Found.Exists, New});
        }
        for (TEntry* Entry : Dropping)
            ByFolder[FolderOf(Entry->Target)].push_back({true, BaseOf(Entry->Target), "-", true, Entry->Found});
        for (const auto& [Folder, Entries] : ByFolder) {
            const std::string Record = WriteRecord(Folder, Entries);
            if (Record.empty()) {
                const int Error = errno;
                RemoveRecords();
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
            bool Undone = true;
            for (auto Back = Done.rbegin(); Back != Done.rend(); ++Back)
                if (!Undo(Back->first->Temp, Back->first->Target, Back->second)) {
                    // The older file stays under its hidden name, and the record that tells it.
                    Back->first->Temp.clear();
                    Undone = false;
                }
            if (Undone)
                RemoveRecords();
            Target = Entry->Target;
            errno = Error;
            return Put == TPut::Changed ? TCommit::Changed : TCommit::Failed;
        }
        Done.emplace_back(Entry, Placed);
    }
    Step();
    for (auto& [Entry, Placed] : Done) {
        // The older file now bears the temporary name, or nothing does.
        if (Placed == TPlaced::Swapped)
            ::unlink(Entry->Temp.c_str());
        Entry->Temp.clear();
    }
    for (TEntry* Entry : Dropping)
        Drop(Entry->Target, Entry->Found);
    RemoveRecords();
    return TCommit::Done;
}

void SetStepHook(TStepHook Hook) { StepHook = Hook; }

void Step()
{
    if (StepHook != nullptr)
        StepHook();
}

} // namespace platform
