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

// The folder's identity, for telling which entries share one.
std::pair<dev_t, ino_t> FolderIdentity(int FolderFd)
{
    struct stat Info {};
    ::fstat(FolderFd, &Info);
    return {Info.st_dev, Info.st_ino};
}

using TEntry = TReplaceSet::TEntry;

// A new file of the commit: its road, its names in its folder and where its older file is.
struct TPlacing {
    TEntry* Entry = nullptr;
    // What its folder keeps, and so its road.
    TFolderKind Kind;
    TRoad Road = TRoad::Swap;
    TPutNames Names;
    TPlaced Placed = TPlaced::None;
};

// A folder of the commit and the record of its swaps.
struct TFolderCommit {
    int Fd = -1;
    std::vector<TRecordEntry> Entries;
    TRecord Record;
};
using TFolders = std::map<std::pair<dev_t, ino_t>, TFolderCommit>;

// Every name checked before the first rename, so that a set is rarely left half replaced: the
// files to put in place, and the older files to drop. Done, or what the commit answers.
TReplaceSet::TCommit CheckNames(std::vector<TEntry>& Entries, std::vector<TPlacing>& Placing,
                                std::vector<TEntry*>& Dropping, std::string& Target)
{
    auto Refuse = [&](const TEntry& Entry, int Error, TReplaceSet::TCommit Result) {
        Target = Entry.Target;
        errno = Error;
        return Result;
    };
    for (TEntry& Entry : Entries) {
        if (Entry.FolderFd < 0)
            return Refuse(Entry, Entry.FolderError, TReplaceSet::TCommit::Failed);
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
            return Refuse(Entry, EEXIST, TReplaceSet::TCommit::Changed);
        const TFolderKind Kind = FolderKindOf(Entry.FolderFd, Base);
        if (!PrepareTemp(Entry.Temp, Entry.Found, Kind, Entry.New)) {
            const int Error = errno;
            return Refuse(Entry, Error,
                          Error == EEXIST ? TReplaceSet::TCommit::Changed : TReplaceSet::TCommit::Failed);
        }
        TPlacing Place;
        Place.Entry = &Entry;
        Place.Kind = Kind;
        Place.Road = RoadOf(Kind);
        Place.Names = {Entry.Temp.HiddenBase(), Base, std::string()};
        Placing.push_back(std::move(Place));
    }
    return TReplaceSet::TCommit::Done;
}

// Where each older file goes meanwhile: a name of its own on the roads without a swap, except
// for a single file on a checked rename, which has nothing to put back.
void ChooseAsides(std::vector<TPlacing>& Placing, bool Recorded)
{
    for (TPlacing& Place : Placing) {
        if (Place.Road == TRoad::SecondName || (Place.Road == TRoad::CheckedRename && Recorded))
            for (int Attempt = 0; Attempt < 10; ++Attempt)
                if (!LookAt(Place.Entry->FolderFd, Place.Names.Aside = HiddenName(Place.Names.Target, TempSuffix))
                         .Exists)
                    break;
    }
}

// The record of each folder's swaps, written before the first: false, errno set and Target the
// name concerned, when one could not be written (those written are removed again).
bool WriteRecords(const std::vector<TPlacing>& Placing, const std::vector<TEntry*>& Dropping, TFolders& Folders,
                  std::string& Target)
{
    for (const TPlacing& Place : Placing) {
        const TEntry& Entry = *Place.Entry;
        Folders[FolderIdentity(Entry.FolderFd)].Entries.push_back({false, Place.Names.Target, Place.Names.Temp,
                                                                   Entry.Found.Exists, Place.Road, Place.Names.Aside,
                                                                   Entry.New, Entry.Found});
    }
    for (const TEntry* Entry : Dropping)
        Folders[FolderIdentity(Entry->FolderFd)].Entries.push_back(
            {true, BaseOf(Entry->Target), "-", true, TRoad::Swap, std::string(), Entry->Found, Entry->Found});
    for (auto& [Identity, Folder] : Folders) {
        Folder.Record = WriteRecord(Folder.Fd, Folder.Entries);
        if (Folder.Record.Name.empty()) {
            const int Error = errno;
            for (auto& [Other, Written] : Folders)
                if (!Written.Record.Name.empty()) {
                    ::unlinkat(Written.Fd, Written.Record.Name.c_str(), 0);
                    ::close(Written.Record.Fd);
                    Written.Record = {};
                }
            Target = FolderOf(Placing.empty() ? Dropping.front()->Target : Placing.front().Entry->Target) +
                     Folder.Entries.front().Target;
            errno = Error;
            return false;
        }
    }
    return true;
}

void EndRecords(TFolders& Folders, bool Remove)
{
    for (auto& [Identity, Folder] : Folders) {
        if (Folder.Record.Name.empty())
            continue;
        if (Remove)
            ::unlinkat(Folder.Fd, Folder.Record.Name.c_str(), 0);
        ::close(Folder.Record.Fd);
        Folder.Record = {};
    }
}

// The older file just put aside by Place may be a second hard link of the file another name of
// the set met, whose change time that step set: it is still the file the set met there.
void FollowChangeTime(const TPlacing& Place, std::vector<TEntry>& Entries)
{
    const std::string& Older = OlderAt(Place.Names, Place.Placed);
    if (Older.empty())
        return;
    const TFound Aside = LookAt(Place.Entry->FolderFd, Older);
    for (TEntry& Other : Entries)
        if (&Other != Place.Entry && SameRenamed(Aside, Other.Found, Place.Kind))
            Other.Found.Changed = Aside.Changed;
}

// Takes back every file put in place before the one that failed, last first: true when each
// older file is at its name again; those that could not be put back are in Kept.
bool Unwind(std::vector<TPlacing>& Placing, std::size_t Failed, TPut Put, std::vector<std::string>& Kept)
{
    bool Undone = Put != TPut::Tangled;
    if (!Undone) {
        TPlacing& Place = Placing[Failed];
        const std::string& Where = Place.Road == TRoad::Swap ? Place.Names.Temp : Place.Names.Aside;
        Kept.push_back(FolderOf(Place.Entry->Target) + Where);
        if (Place.Road == TRoad::Swap)
            Place.Entry->Temp.Release();
    }
    for (std::size_t i = Failed; i-- > 0;) {
        TPlacing& Place = Placing[i];
        Step();
        if (!Undo(Place.Entry->FolderFd, Place.Kind, Place.Names, Place.Placed, Place.Entry->New)) {
            // The older file stays under its hidden name, and the record that tells it.
            if (!OlderAt(Place.Names, Place.Placed).empty())
                Kept.push_back(FolderOf(Place.Entry->Target) + OlderAt(Place.Names, Place.Placed));
            Place.Entry->Temp.Release();
            Undone = false;
        } else if (Place.Placed == TPlaced::Created) {
            // Removed from its name; nothing of it is left to remove.
            Place.Entry->Temp.Release();
        }
    }
    return Undone;
}

} // namespace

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
    Entry.FolderError = Entry.FolderFd < 0 ? errno : 0;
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
    std::vector<TPlacing> Placing;
    std::vector<TEntry*> Dropping;
    if (const TCommit Checked = CheckNames(MEntries, Placing, Dropping, Target); Checked != TCommit::Done)
        return Checked;
    // A commit of several files cut between them is put right by the next run that writes into
    // their folder, from a record of what each step moves.
    TFolders Folders;
    for (const TPlacing& Place : Placing)
        Folders[FolderIdentity(Place.Entry->FolderFd)].Fd = Place.Entry->FolderFd;
    for (const TEntry* Entry : Dropping)
        Folders[FolderIdentity(Entry->FolderFd)].Fd = Entry->FolderFd;
    const bool Recorded = Placing.size() + Dropping.size() > 1;
    ChooseAsides(Placing, Recorded);
    if (Recorded && !WriteRecords(Placing, Dropping, Folders, Target))
        return TCommit::Failed;
    for (std::size_t i = 0; i < Placing.size(); ++i) {
        TPlacing& Place = Placing[i];
        Step();
        const TPut Put = PutInPlace(Place.Entry->FolderFd, Place.Kind, Place.Names, Place.Entry->Found, Place.Placed);
        if (Put == TPut::Done) {
            FollowChangeTime(Place, MEntries);
            continue;
        }
        const int Error = errno;
        ForgetFolderKind(Place.Entry->FolderFd);
        EndRecords(Folders, Unwind(Placing, i, Put, MKept));
        Target = Place.Entry->Target;
        errno = Error;
        return Put == TPut::Failed ? TCommit::Failed : TCommit::Changed;
    }
    // Where a rename is no swap, a second run of the same names may have renamed its own files
    // over some of these meanwhile: the set is then not whole, and is taken back where it can be.
    // Told by identity alone: FAT through FUSE gives a file renamed while open its times anew.
    for (const TPlacing& Place : Placing)
        if (const TFound Now = LookAt(Place.Entry->FolderFd, Place.Names.Target);
            !Now.Exists || Now.Device != Place.Entry->New.Device || Now.Inode != Place.Entry->New.Inode) {
            Target = Place.Entry->Target;
            ForgetFolderKind(Place.Entry->FolderFd);
            EndRecords(Folders, Unwind(Placing, Placing.size(), TPut::Changed, MKept));
            errno = EEXIST;
            return TCommit::Changed;
        }
    Step();
    for (TPlacing& Place : Placing) {
        // The older file now bears a hidden name of this process, or nothing does.
        const std::string& Older = OlderAt(Place.Names, Place.Placed);
        if (!Older.empty())
            ::unlinkat(Place.Entry->FolderFd, Older.c_str(), 0);
        Place.Entry->Temp.Release();
    }
    for (TEntry* Entry : Dropping)
        RemoveIfStill(Entry->FolderFd, BaseOf(Entry->Target), Entry->Found, nullptr);
    EndRecords(Folders, true);
    for (const auto& [Identity, Folder] : Folders)
        SyncToDisk(TSyncOf::Folder, Folder.Fd);
    return TCommit::Done;
}

} // namespace platform
