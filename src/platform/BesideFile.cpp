#include "platform/BesideFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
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

// A link counts as the file it is; its permissions are those of what it points to, if anything.
TFound Look(const std::string& Name)
{
    struct stat Info;
    if (::lstat(Name.c_str(), &Info) != 0)
        return {};
    TFound Found{true, Info.st_dev, Info.st_ino, Info.st_mode};
    if (S_ISLNK(Info.st_mode)) {
        struct stat Pointed;
        Found.Mode = ::stat(Name.c_str(), &Pointed) == 0 ? Pointed.st_mode : NewFileMode();
    }
    return Found;
}

bool Same(const TFound& A, const TFound& B)
{
    return A.Exists == B.Exists && (!A.Exists || (A.Device == B.Device && A.Inode == B.Inode));
}

bool Unsupported(int Error)
{
    return Error == EINVAL || Error == ENOSYS || Error == ENOTSUP;
}

// The older file's permissions, never more; those of a new file where there was none.
bool TakeMode(const std::string& Temp, const TFound& Found)
{
    const int Fd = ::open(Temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (Fd < 0)
        return false;
    const mode_t Mode = Found.Exists ? (Found.Mode & 0777) : NewFileMode();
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
        // The two names swap: the file that was at Target can be checked and put back.
        if (::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_EXCHANGE) == 0) {
            if (Same(Look(Temp), Found)) {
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
// file returning to Temp.
void Undo(const std::string& Temp, const std::string& Target, TPlaced Placed)
{
    if (Placed == TPlaced::Swapped)
        ::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_EXCHANGE);
    else if (Placed == TPlaced::Created)
        ::renameat2(AT_FDCWD, Target.c_str(), AT_FDCWD, Temp.c_str(), RENAME_NOREPLACE);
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
        if (Same(Look(Aside), Found))
            ::unlink(Aside.c_str());
        else
            ::renameat2(AT_FDCWD, Aside.c_str(), AT_FDCWD, Target.c_str(), RENAME_NOREPLACE);
        return;
    }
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
    const std::string Prefix = "." + Base + ".";
    const std::string Suffix = ".tmp";
    if (Name.size() <= Prefix.size() + Suffix.size() || Name.rfind(Prefix, 0) != 0 ||
        Name.compare(Name.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
        return false;
    const std::string Middle = Name.substr(Prefix.size(), Name.size() - Prefix.size() - Suffix.size());
    const std::size_t Dash = Middle.find('-');
    if (Dash == 0 || Dash == std::string::npos || Dash > 9 || Middle.size() - Dash - 1 != 8)
        return false;
    long Number = 0;
    for (std::size_t i = 0; i < Dash; ++i) {
        if (Middle[i] < '0' || Middle[i] > '9')
            return false;
        Number = Number * 10 + (Middle[i] - '0');
    }
    for (std::size_t i = Dash + 1; i < Middle.size(); ++i)
        if (!((Middle[i] >= 'a' && Middle[i] <= 'z') || (Middle[i] >= '0' && Middle[i] <= '9')))
            return false;
    Pid = static_cast<pid_t>(Number);
    return true;
}

void ReclaimBeside(const std::string& Target)
{
    const std::string Folder = FolderOf(Target);
    const std::string Base = BaseOf(Target);
    const int FolderFd = ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FolderFd < 0)
        return;
    DIR* Listing = ::fdopendir(::dup(FolderFd));
    if (Listing == nullptr) {
        ::close(FolderFd);
        return;
    }
    while (const dirent* Entry = ::readdir(Listing)) {
        pid_t Pid = 0;
        if (!IsBesideName(Entry->d_name, Base, Pid) || Pid == ::getpid() || IsProcessRunning(Pid))
            continue;
        struct stat Info;
        if (::fstatat(FolderFd, Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(Info.st_mode) &&
            Info.st_uid == ::geteuid())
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
    for (TEntry& Entry : MEntries) {
        if (Entry.Temp.empty())
            continue;
        if (!Same(Look(Entry.Target), Entry.Found)) {
            Target = Entry.Target;
            return TCommit::Changed;
        }
        if (!TakeMode(Entry.Temp, Entry.Found)) {
            Target = Entry.Target;
            return TCommit::Failed;
        }
    }
    std::vector<std::pair<TEntry*, TPlaced>> Done;
    for (TEntry& Entry : MEntries) {
        if (Entry.Temp.empty())
            continue;
        Step();
        TPlaced Placed = TPlaced::None;
        const TPut Put = PutInPlace(Entry.Temp, Entry.Target, Entry.Found, Placed);
        if (Put != TPut::Done) {
            const int Error = errno;
            for (auto Back = Done.rbegin(); Back != Done.rend(); ++Back)
                Undo(Back->first->Temp, Back->first->Target, Back->second);
            Target = Entry.Target;
            errno = Error;
            return Put == TPut::Changed ? TCommit::Changed : TCommit::Failed;
        }
        Done.emplace_back(&Entry, Placed);
    }
    Step();
    for (auto& [Entry, Placed] : Done) {
        // The older file now bears the temporary name, or nothing does.
        if (Placed == TPlaced::Swapped)
            ::unlink(Entry->Temp.c_str());
        Entry->Temp.clear();
    }
    for (const auto& Entry : MEntries)
        if (Entry.Agreed && Entry.Found.Exists && std::find_if(Done.begin(), Done.end(), [&](const auto& D) {
                                                      return D.first == &Entry;
                                                  }) == Done.end())
            Drop(Entry.Target, Entry.Found);
    return TCommit::Done;
}

void SetStepHook(TStepHook Hook) { StepHook = Hook; }

void Step()
{
    if (StepHook != nullptr)
        StepHook();
}

} // namespace platform
