#include "platform/impl/BesideInternal.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace BesideImpl {

namespace {

thread_local TReplaceSet* CurrentSet = nullptr;

bool Exchange(int FolderFd, const std::string& A, const std::string& B)
{
    return ::renameat2(FolderFd, A.c_str(), FolderFd, B.c_str(), RENAME_EXCHANGE) == 0;
}

// The folder's identity, for telling which entries share one.
std::pair<dev_t, ino_t> FolderIdentity(int FolderFd)
{
    struct stat Info {};
    ::fstat(FolderFd, &Info);
    return {Info.st_dev, Info.st_ino};
}

} // namespace

TPut PutInPlace(int FolderFd, const std::string& Temp, const std::string& Target, const TFound& Found,
                TPlaced& Placed)
{
    Placed = TPlaced::None;
    if (Found.Exists) {
        if (!Same(LookAt(FolderFd, Target), Found))
            return TPut::Changed;
        // The two names swap: the file that was at Target can be checked and put back.
        if (Exchange(FolderFd, Temp, Target)) {
            if (SameRenamed(LookAt(FolderFd, Temp), Found)) {
                Placed = TPlaced::Swapped;
                return TPut::Done;
            }
            if (!Exchange(FolderFd, Temp, Target))
                return TPut::Tangled;
            return TPut::Changed;
        }
        if (errno == ENOENT && LookAt(FolderFd, Temp).Exists)
            return TPut::Changed;
        if (!Unsupported(errno))
            return TPut::Failed;
        // A file system that cannot swap: checked just before, the closest it allows.
        if (!Same(LookAt(FolderFd, Target), Found))
            return TPut::Changed;
        // The older file keeps a second name while the new one takes its place, and then bears
        // the temporary's, as after a swap, so that it can be put back.
        std::string Aside;
        for (int Attempt = 0; Attempt < 10 && Aside.empty(); ++Attempt) {
            const std::string Name = HiddenName(Target, TempSuffix);
            if (::linkat(FolderFd, Target.c_str(), FolderFd, Name.c_str(), 0) == 0)
                Aside = Name;
            else if (errno != EEXIST)
                break;
        }
        if (::renameat(FolderFd, Temp.c_str(), FolderFd, Target.c_str()) != 0) {
            if (!Aside.empty())
                ::unlinkat(FolderFd, Aside.c_str(), 0);
            return TPut::Failed;
        }
        Placed = TPlaced::Renamed;
        if (Aside.empty())
            return TPut::Done;
        if (RenameNoReplace(FolderFd, Aside, Temp) && SameRenamed(LookAt(FolderFd, Temp), Found)) {
            Placed = TPlaced::Swapped;
            return TPut::Done;
        }
        // Without the older file at the temporary's name it goes back at once: the new one is
        // not put in place.
        if (::renameat(FolderFd, Aside.c_str(), FolderFd, Target.c_str()) != 0)
            return TPut::Tangled;
        Placed = TPlaced::None;
        return TPut::Failed;
    }
    if (::renameat2(FolderFd, Temp.c_str(), FolderFd, Target.c_str(), RENAME_NOREPLACE) == 0) {
        Placed = TPlaced::Created;
        return TPut::Done;
    }
    if (errno == EEXIST)
        return TPut::Changed;
    if (!Unsupported(errno))
        return TPut::Failed;
    // A second name is made only where none is.
    if (::linkat(FolderFd, Temp.c_str(), FolderFd, Target.c_str(), 0) == 0) {
        ::unlinkat(FolderFd, Temp.c_str(), 0);
        Placed = TPlaced::Created;
        return TPut::Done;
    }
    if (errno == EEXIST)
        return TPut::Changed;
    if (LookAt(FolderFd, Target).Exists)
        return TPut::Changed;
    if (::renameat(FolderFd, Temp.c_str(), FolderFd, Target.c_str()) != 0)
        return TPut::Failed;
    Placed = TPlaced::Renamed;
    return TPut::Done;
}

bool Undo(int FolderFd, const std::string& Temp, const std::string& Target, TPlaced Placed, const TFound& New)
{
    if (Placed == TPlaced::Swapped) {
        if (!Exchange(FolderFd, Temp, Target)) {
            // Where names cannot be swapped, the older file goes back over the new one.
            return Unsupported(errno) && SameRenamed(LookAt(FolderFd, Target), New) &&
                   ::renameat(FolderFd, Temp.c_str(), FolderFd, Target.c_str()) == 0;
        }
        if (SameRenamed(LookAt(FolderFd, Temp), New))
            return true;
        // Another file stood at Target: swapped back, it stays there, the older file at Temp.
        Exchange(FolderFd, Temp, Target);
        return false;
    }
    if (Placed == TPlaced::Created)
        return RemoveIfStill(FolderFd, Target, New, true);
    return true;
}

} // namespace BesideImpl

using namespace BesideImpl;

TReplaceSet::TReplaceSet() : MPrevious(CurrentSet) { CurrentSet = this; }

TReplaceSet::~TReplaceSet()
{
    for (TEntry& Entry : MEntries) {
        Entry.Temp.Discard();
        if (Entry.FolderFd >= 0)
            ::close(Entry.FolderFd);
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
    Meet(Target);
    Find(Target)->Agreed = Agreed;
}

bool TReplaceSet::IsAgreed(const std::string& Target) const
{
    const TEntry* Entry = Find(Target);
    return Entry != nullptr && Entry->Agreed;
}

void TReplaceSet::Meet(const std::string& Target)
{
    if (Find(Target) != nullptr)
        return;
    TEntry Entry;
    Entry.Target = Target;
    Entry.FolderFd = OpenFolder(FolderOf(Target));
    if (Entry.FolderFd >= 0) {
        // What a cut commit left is put right first: it is what the user saw and agreed to.
        ReclaimFolderAt(Entry.FolderFd, BaseOf(Target));
        Entry.Found = LookAt(Entry.FolderFd, BaseOf(Target));
    }
    MEntries.push_back(std::move(Entry));
}

void TReplaceSet::Hand(TBesideTemp Temp)
{
    Meet(Temp.Target());
    // A file handed again for the same name takes the place of the one before, which goes.
    Find(Temp.Target())->Temp = std::move(Temp);
}

TReplaceSet::TCommit TReplaceSet::Commit(std::string& Target)
{
    MKept.clear();
    // Everything is checked before the first rename, so that a set is rarely left half replaced.
    std::vector<TEntry*> Placing;
    std::vector<TEntry*> Dropping;
    auto Refuse = [&](const TEntry& Entry, int Error, TCommit Result) {
        Target = Entry.Target;
        errno = Error;
        return Result;
    };
    for (TEntry& Entry : MEntries) {
        if (Entry.FolderFd < 0)
            return Refuse(Entry, ENOENT, TCommit::Failed);
        const std::string Base = BaseOf(Entry.Target);
        if (Entry.Temp.Fd() < 0) {
            // Only a regular file of the user's is removed: a device or a FIFO at a name of the
            // export stands for something else.
            if (Entry.Agreed && IsUsersFile(Entry.Found))
                Dropping.push_back(&Entry);
            continue;
        }
        // The temporary was made in the folder the set met, not in one moved to that name since.
        if (FolderIdentity(Entry.Temp.FolderFd()) != FolderIdentity(Entry.FolderFd) ||
            !Same(LookAt(Entry.FolderFd, Base), Entry.Found))
            return Refuse(Entry, EEXIST, TCommit::Changed);
        if (!PrepareTemp(Entry.Temp, Entry.Found, Entry.New)) {
            const int Error = errno;
            return Refuse(Entry, Error, Error == EEXIST ? TCommit::Changed : TCommit::Failed);
        }
        Placing.push_back(&Entry);
    }
    // A commit of several files cut between them is put right by the next run that writes into
    // their folder, from a record of what each swap exchanges.
    std::map<std::pair<dev_t, ino_t>, std::pair<int, std::vector<TRecordEntry>>> ByFolder;
    for (TEntry* Entry : Placing)
        ByFolder[FolderIdentity(Entry->FolderFd)].first = Entry->FolderFd;
    for (TEntry* Entry : Dropping)
        ByFolder[FolderIdentity(Entry->FolderFd)].first = Entry->FolderFd;
    std::vector<std::pair<int, TRecord>> Records;
    auto EndRecords = [&](bool Remove) {
        for (const auto& [FolderFd, Record] : Records) {
            if (Remove)
                ::unlinkat(FolderFd, Record.Name.c_str(), 0);
            ::close(Record.Fd);
        }
    };
    if (Placing.size() + Dropping.size() > 1) {
        for (TEntry* Entry : Placing)
            ByFolder[FolderIdentity(Entry->FolderFd)].second.push_back(
                {false, BaseOf(Entry->Target), Entry->Temp.HiddenBase(), Entry->Found.Exists, Entry->New});
        for (TEntry* Entry : Dropping)
            ByFolder[FolderIdentity(Entry->FolderFd)].second.push_back(
                {true, BaseOf(Entry->Target), "-", true, Entry->Found});
        for (const auto& [Identity, Folder] : ByFolder) {
            const TRecord Record = WriteRecord(Folder.first, Folder.second);
            if (Record.Name.empty()) {
                const int Error = errno;
                EndRecords(true);
                Target = FolderOf(Placing.empty() ? Dropping.front()->Target : Placing.front()->Target) +
                         Folder.second.front().Target;
                errno = Error;
                return TCommit::Failed;
            }
            Records.emplace_back(Folder.first, Record);
        }
    }
    std::vector<std::pair<TEntry*, TPlaced>> Done;
    for (TEntry* Entry : Placing) {
        Step();
        TPlaced Placed = TPlaced::None;
        const TPut Put =
            PutInPlace(Entry->FolderFd, Entry->Temp.HiddenBase(), BaseOf(Entry->Target), Entry->Found, Placed);
        if (Put == TPut::Done) {
            Done.emplace_back(Entry, Placed);
            // Another name of the set may be a second hard link of the file just swapped aside,
            // whose change time that rename set: it is still the file the set met there.
            if (Placed == TPlaced::Swapped) {
                const TFound Aside = LookAt(Entry->FolderFd, Entry->Temp.HiddenBase());
                for (TEntry& Other : MEntries)
                    if (&Other != Entry && SameRenamed(Aside, Other.Found))
                        Other.Found.Changed = Aside.Changed;
            }
            continue;
        }
        const int Error = errno;
        bool Undone = Put != TPut::Tangled;
        if (!Undone) {
            MKept.push_back(Entry->Temp.Name());
            Entry->Temp.Release();
        }
        for (auto Back = Done.rbegin(); Back != Done.rend(); ++Back) {
            TEntry& Placed = *Back->first;
            Step();
            if (!Undo(Placed.FolderFd, Placed.Temp.HiddenBase(), BaseOf(Placed.Target), Back->second, Placed.New)) {
                // The older file stays under its hidden name, and the record that tells it.
                MKept.push_back(Placed.Temp.Name());
                Placed.Temp.Release();
                Undone = false;
            } else if (Back->second == TPlaced::Created) {
                // Removed from its name; nothing of it is left to remove.
                Placed.Temp.Release();
            }
        }
        EndRecords(Undone);
        Target = Entry->Target;
        errno = Error;
        return Put == TPut::Failed ? TCommit::Failed : TCommit::Changed;
    }
    Step();
    for (auto& [Entry, Placed] : Done) {
        // The older file now bears the temporary name, or nothing does.
        if (Placed == TPlaced::Swapped)
            ::unlinkat(Entry->FolderFd, Entry->Temp.HiddenBase().c_str(), 0);
        Entry->Temp.Release();
    }
    for (TEntry* Entry : Dropping)
        RemoveIfStill(Entry->FolderFd, BaseOf(Entry->Target), Entry->Found, false);
    EndRecords(true);
    for (const auto& [Identity, Folder] : ByFolder)
        SyncToDisk(TSyncOf::Folder, Folder.first);
    return TCommit::Done;
}

} // namespace platform
