#pragma once
// Writing a file safely: a new file created exclusively beside its target under a hidden name of
// this process, written through the one descriptor it was made with, renamed over the target once
// it is complete, and only over the file that was there when the writing began. Files of one export are handed to a replace set and put
// in place together once all are complete. A run that was killed leaves only its hidden files,
// and a record of a commit it was in the middle of, which the next run that writes into the same
// folder puts right and removes.
//
// The hidden names carry the program's tag, so that no file of the user's looks like them:
// ".<name>.plvx-<pid>-<eight of a-z and 0-9>.tmp" for a file being written, ".commit" in place
// of ".tmp" for the record of a commit (<name> cut, never inside a character, where the whole
// would pass the 255 bytes of a file name). The number tells the process that made it, a cheap first
// hint; a running export also holds an open file description lock on each of its temporaries and
// its record, which tells a run of another PID namespace or host, so that a later run removes or
// puts right only what it can lock. What is put in place is on the disk first: the new file
// before its swap, a record before the first swap, the folder after.
#include "platform/FolderAnswers.h"

#include <map>
#include <set>
#include <string>
#include <ctime>
#include <sys/types.h>
#include <vector>

namespace platform {

enum class TBesideError { None, NoFolder, NoPermission, OpenFailed, NotRegular, NameTooLong };

// What an errno from creating or checking a file means to the user.
TBesideError BesideErrorOf(int Error);

// What every writer says of a Target whose own name is longer than a file name may be
// (TBesideError::NameTooLong): "The name of TARGET is too long for a file (at most 255 bytes)."
std::string NameTooLongText(const std::string& Target);

// What was at a name: nothing, or the file of that identity, size and times, with the type,
// permissions and owner of the name itself (a link is a link).
struct TFound {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    timespec Changed{};
    mode_t Mode = 0;
    uid_t Owner = 0;
};

// A file being written beside its target, and its one owner from its creation until it is in
// place or gone. It is written through Fd() alone (a writer that needs a descriptor of its own
// duplicates it: the same open file, whose lock is this owner's alone; the writer takes none, as
// a second lock of it would meet the first where flock locks the whole file against every other
// lock, an SMB share's). That descriptor holds the file's lock until the file is
// put in place or discarded; discarding it, or destroying it before, removes the file (when it is
// still the one made) and closes the descriptor, so that nothing of a failed export stays open.
class TBesideTemp {
public:
    TBesideTemp() = default;
    TBesideTemp(TBesideError Error, int SystemError, bool FolderUnopened = false);
    TBesideTemp(TBesideTemp&& Other) noexcept;
    TBesideTemp& operator=(TBesideTemp&& Other) noexcept;
    TBesideTemp(const TBesideTemp&) = delete;
    TBesideTemp& operator=(const TBesideTemp&) = delete;
    ~TBesideTemp();

    // Open for reading and writing; -1 when none was made, or once it is in place or discarded.
    int Fd() const { return MFd; }
    // The hidden file, with the target's folder.
    const std::string& Name() const { return MName; }
    const std::string& Target() const { return MTarget; }
    TBesideError Error() const { return MError; }
    // The system's error number of a failure (ENOSPC when the disk has no room or no inode left).
    int SystemError() const { return MSystemError; }
    // The failure was the open of the target's folder itself (SystemError says why: not there,
    // or not to be read, as a folder the user may write but not list), not of the file in it.
    bool FolderUnopened() const { return MFolderUnopened; }

    // Removes the file, when it is still the one made at its name, and closes what is held of it.
    void Discard();

    // For the helper's own parts: the folder it was made in, as opened then, and the names in it.
    int FolderFd() const { return MFolderFd; }
    const std::string& HiddenBase() const { return MBase; }
    const std::string& TargetBase() const { return MTargetBase; }
    // What was at the target when the file was made outside a replace set.
    const TFound* FoundAtStart() const { return MHasFound ? &MFound : nullptr; }
    // Lets go of the file without removing it (it is in place, or holds what must stay).
    void Release();
    // On the disk with its mode, by SyncBesideTogether: put in place without a sync of its own
    // unless its mode must change after all.
    bool SyncedAlready() const { return MSynced; }
    void MarkSynced() { MSynced = true; }
    void Adopt(int Fd, int FolderFd, std::string Target, std::string Base, const TFound* Found);

private:
    int MFd = -1;
    int MFolderFd = -1;
    std::string MTarget;
    std::string MTargetBase;
    std::string MBase;
    std::string MName;
    bool MHasFound = false;
    TFound MFound;
    TBesideError MError = TBesideError::None;
    int MSystemError = 0;
    bool MFolderUnopened = false;
    bool MSynced = false;
};

// Refuses a target that is a folder, a device, a FIFO or another thing that is no regular file
// (a link is replaced as a link), a name longer than a file name may be, or a file its owner made
// read-only (replacing it would defeat the protection) unless the current replace set holds the
// user's agreement to replace it; otherwise creates a hidden file of this process in the target's
// folder, readable by the user alone until it is put in place, and locked while it is kept. The
// temporaries that ended runs left in that folder are removed first.
TBesideTemp CreateBeside(const std::string& Target);

// Puts a finished file made by CreateBeside in place of its target. With a current replace set
// the file is handed to it and put in place at its commit; otherwise at once. Either way it goes
// only over the file that was at the target when the temporary was made (or the set first met
// it), unchanged, or where there was none, only where there still is none; it takes the older
// file's permissions when that name held a regular file of the user's (not a link), else those a
// new file gets. The file is synced before its swap, the folder after (within a TCleanUpOnce,
// once it ends). False with errno set when
// it was not put in place (the temporary is then removed; EEXIST when another file took the
// target's name meanwhile, or the temporary is no longer the file made). Temp is empty after.
bool PublishBeside(TBesideTemp Temp);

// A run that writes many files into one folder (the page dump) puts a batch of finished files on
// the disk together: each file first gets the mode PublishBeside would give it and its writeback
// started, then each is synced, so that the first sync's journal commit holds the whole batch
// and the disk is not flushed for each file's metadata anew. Only the batch's own files are
// synced, never their whole file system (which would wait for every other program's writes to
// it). PublishBeside then puts them in place without a sync of their own, unless a file's mode
// must change after all. Nothing may be written to them after. False (errno set where a call
// failed) when the batch was not synced so: PublishBeside then syncs each file not yet synced
// as it would alone.
bool SyncBesideTogether(const std::vector<TBesideTemp*>& Temps);
// Starts the writeback of the file open as Fd, and of it alone, without waiting for it: a writer
// of many files calls it as each is complete, so that the disk writes it meanwhile.
void StartToDisk(int Fd);

// True when Name, a file name without folder, is a temporary CreateBeside made for a target
// named Base; Pid tells the process that made it.
bool IsBesideName(const std::string& Name, const std::string& Base, pid_t& Pid);

// Puts right, in Folder, every commit of a replace set that was cut between its renames (it is
// finished when every new file was in place, else each older file goes back), then removes the
// temporaries of ended runs, owned by this user and not links. Only what can be locked is
// touched: a run of another PID namespace that holds its lock goes on. A record is followed only
// when every name in it is a plain name of that folder and every file it names is as it left it
// (identity, size, modification time and, where no rename of the commit came between, change
// time); otherwise it stays with its hidden files, until an export of one of its names ends it
// (a later export replaced what it would put back). It acts only on regular files of the user's,
// puts back what it moved aside and cannot remove, and touches a hidden name a record lists only
// when it is a temporary of the record's own process that no run holds. Another user's files,
// other names, a record that is none of ours, the hidden files of a process whose record cannot
// be read and a hidden file that may hold the only copy of an older file stay.
void ReclaimFolder(const std::string& Folder);
// ReclaimFolder of Target's folder.
void ReclaimBeside(const std::string& Target);

// False only when no process of that number runs.
bool IsProcessRunning(pid_t Pid);

// The mode a file created now with 0666 gets: what the umask leaves.
mode_t NewFileMode();

// A run that writes many files into one folder, one after the other (the page dump), holds one
// of these on its thread while it writes: a folder whose clean-up found nothing hidden of another
// run is not looked through again for each later file, which would cost the folder's whole
// listing a file. Whatever another run leaves meanwhile is cleaned up by the next run, as it
// would be had it ended after this one. A folder a file was put in place in is synced once, when
// this ends, not after each file: every file is still synced before its rename, whole, and the
// sync of each next file puts the rename before it on the disk as well where a journal holds
// both (ext4), so that a page costs one commit of the journal, not two.
class TCleanUpOnce {
public:
    TCleanUpOnce();
    ~TCleanUpOnce();
    TCleanUpOnce(const TCleanUpOnce&) = delete;
    TCleanUpOnce& operator=(const TCleanUpOnce&) = delete;

    static TCleanUpOnce* Current();
    bool IsClean(dev_t Device, ino_t Inode) const;
    void NoteClean(dev_t Device, ino_t Inode);
    // The folder open as FolderFd is synced when this ends.
    void SyncAtEnd(int FolderFd);

private:
    TCleanUpOnce* MOuter;
    std::set<std::pair<dev_t, ino_t>> MClean;
    // Each folder to sync, open once.
    std::map<std::pair<dev_t, ino_t>, int> MToSync;
};

// The files of one export, put in place together once every one of them is complete. While it
// lives it is its thread's current set: PublishBeside hands it the finished files instead of
// renaming them. The older files stay at their names until Commit; destroyed before, the set
// removes what it was handed and leaves every older file as it was.
class TReplaceSet {
public:
    TReplaceSet();
    ~TReplaceSet();
    TReplaceSet(const TReplaceSet&) = delete;
    TReplaceSet& operator=(const TReplaceSet&) = delete;

    static TReplaceSet* Current();

    // Records what is at Target now: Commit puts a new file there only over that file, or only
    // where there is still none. Agreed: the user agreed to replace it, read-only as it may be;
    // an older file the export then writes no new one for is removed at Commit, so that nothing
    // of an older export stays beside the new one.
    void Expect(const std::string& Target, bool Agreed);

    enum class TCommit { Done, Changed, Failed };
    // Renames every handed file over its target, one right after the other, a record of the
    // swaps beside them while it runs (ReclaimFolder). Changed: a target
    // is no longer the file found there (another program wrote it); Failed: a rename failed.
    // Either way no older file is lost: those already replaced are put back where the file
    // system can swap two names or give a file a second (hard) name, and Target names the file
    // concerned.
    TCommit Commit(std::string& Target);

    // For CreateBeside and PublishBeside.
    bool IsAgreed(const std::string& Target) const;
    void Meet(const std::string& Target);
    void Hand(TBesideTemp Temp);

    // The hidden files a commit that failed could not put back, each with its folder: they hold
    // older files, and the record beside them tells the next run of those names what they are.
    const std::vector<std::string>& Kept() const { return MKept; }

    // A name of the set, for the commit's parts.
    struct TEntry {
        std::string Target;
        TFound Found;
        bool Agreed = false;
        // The target's folder as the set first met it: the commit acts in it alone.
        int FolderFd = -1;
        // Why the folder could not be opened, when it could not.
        int FolderError = 0;
        // The handed file; empty until then and once it is in place.
        TBesideTemp Temp;
        // The handed file as it was synced, for the commit's record and its undo.
        TFound New;
    };

private:
    std::vector<TEntry> MEntries;
    std::vector<std::string> MKept;
    TReplaceSet* MPrevious = nullptr;
    TEntry* Find(const std::string& Target);
    const TEntry* Find(const std::string& Target) const;
};

// A point of a long write where a test may end the process, to see what an interrupted export
// leaves. No hook is set outside tests.
using TStepHook = void (*)();
void SetStepHook(TStepHook Hook);
void Step();

// Every sync that puts a file on the disk goes through SyncToDisk; a test hook sees each one
// (with the descriptor about to be synced) before it is made.
enum class TSyncOf { File, Record, Folder };
using TSyncHook = void (*)(TSyncOf What, int Fd);
void SetSyncHook(TSyncHook Hook);
// fsync of Fd; a file system that cannot sync counts as done. False with errno set.
bool SyncToDisk(TSyncOf What, int Fd);

// Takes an open file description lock on the whole of Fd's file without waiting (a write lock
// when Exclusive, else a read lock): unlike a process's lock it tells a holder in another PID
// namespace or on another host of a network folder, and it lasts while any descriptor of that
// open file lives. False with errno set (EAGAIN when another holds it).
bool TryLockFile(int Fd, bool Exclusive);

// A test hook that sees each probe of what a folder keeps (once per folder a process meets), with
// the folder's descriptor, before it is made.
using TProbeHook = void (*)(int FolderFd);
void SetProbeHook(TProbeHook Hook);

// A test hook that sees each lock taken by TryLockFile: an error number it returns is the lock's
// failure, as the file system's own would be; 0 takes the lock.
using TLockHook = int (*)(int Fd);
void SetLockHook(TLockHook Hook);

} // namespace platform
