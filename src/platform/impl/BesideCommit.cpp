#include "platform/impl/BesideInternal.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace BesideImpl {

thread_local TReplaceSet* CurrentSet = nullptr;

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

} // namespace BesideImpl

using namespace BesideImpl;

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

} // namespace platform
