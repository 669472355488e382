#pragma once
// The parts of writing beside a target, one file each: the hidden names (BesideNames.cpp), looking
// at and removing files of one folder (BesideFolder.cpp), the record of a commit (BesideRecord.cpp),
// the roads a commit takes on each kind of folder (BesideRoads.cpp),
// putting right what a cut commit left (BesideRepair.cpp), and the commit itself (BesideCommit.cpp).
#include "platform/BesideFile.h"

#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace platform {
namespace BesideImpl {



// Names.
extern const char* const Tag;
extern const char* const TempSuffix;
extern const char* const RecordSuffix;
std::string RandomSuffix();
std::string FolderOf(const std::string& Name);
std::string BaseOf(const std::string& Name);
// A fresh hidden name of this process for a file named Base: ".<base>.plvx-<pid>-<random><suffix>",
// the base cut where the whole would not be a legal name.
std::string HiddenName(const std::string& Base, const char* Suffix);
// True when Hidden, a name HiddenName makes with Suffix, was made for Target.
bool NamesTarget(const std::string& Hidden, const char* Suffix, const std::string& Target);
// ".<base>.plvx-<pid>-<eight of a-z and 0-9><suffix>": the base and the process.
bool ParseBesideName(const std::string& Name, const char* Suffix, std::string& Base, pid_t& Pid);
bool IsPlainName(const std::string& Name);

// Files of a folder.
int OpenFolder(const std::string& Folder);
void CloseKeepingError(int Fd);
bool SameTime(const timespec& A, const timespec& B);
TFound FoundOf(const struct stat& Info);
TFound LookAt(int FolderFd, const std::string& Name);
bool Same(const TFound& A, const TFound& B);
struct TFolderKind;
// The same file, unchanged, after this process renamed it in a folder of Kind: its identity, size
// and, where the folder's renames keep it, its modification time.
bool SameRenamed(const TFound& A, const TFound& B, const TFolderKind& Kind);
bool Unsupported(int Error);
// Removes the file at Name of the folder if it is still File: unchanged, or where Renamed (the
// folder's kind) as it is after renames of this process.
bool RemoveIfStill(int FolderFd, const std::string& Name, const TFound& File, const TFolderKind* Renamed);
// The folder's names as they are now, from a listing of its own: a stream read once and rewound
// gives nothing on some network folders (sshfs).
std::vector<std::string> FolderNames(int FolderFd);
bool IsUsersFile(const TFound& Found);
// Renames From of the folder to To only where no file is at To (EEXIST else), also on a file
// system that has no renameat2 flags.
bool RenameNoReplace(int FolderFd, const std::string& From, const std::string& To);

// The temporaries.
// True when Base of the folder is the very file open as Fd, a regular file.
bool IsMadeFile(int FolderFd, const std::string& Base, int Fd);
// What a folder was found to keep, and so the road its commits take. Found once per folder and
// process with a probe file of this process's (FolderKindOf), as the first file is about to go in
// place or the first record is read, and carried to every writer into that folder. Locks are no
// part of it: a lock that fails where the folder keeps none (ENOLCK of a lock service that is
// down) is answered call by call, as the file objects and the study's open check answer theirs.
struct TFolderKind {
    // renameat2 swaps two names and gives a name only where none is (not NFS, sshfs, FUSE FAT).
    bool RenameFlags = true;
    // A file takes a second hard name (not FAT) ...
    bool HardLinks = true;
    // ... under which it is told as the same file (sshfs gives each name an inode of its own).
    bool StableLinks = true;
    // fchmod sets a mode (not FAT through FUSE); else no mode is set, and the file is held without.
    bool Modes = true;
    // A renamed file keeps its modification time (not FAT through FUSE, which sets it anew).
    bool RenameKeepsTimes = true;
};
// What is taken of a folder whose probe failed: nothing it was not seen to do (a checked
// rename, no hard names, no rename's times).
TFolderKind CarefulKind();
// Probes the folder with files named after Base; nothing when the probe failed: no probe file
// could be made, or a test met another error than that the folder has no such call (EIO).
std::optional<TFolderKind> ProbeFolder(int FolderFd, const std::string& Base);
// The kind of the folder open as FolderFd: probed the first time this process meets the folder,
// known after. A folder is told by its device and inode, and once more by its mount and birth
// time, so that a folder mounted again or made anew at a freed inode is probed anew.
TFolderKind FolderKindOf(int FolderFd, const std::string& Base);
// After a put in place that failed or met a changed file: the next write into the folder probes
// it anew, so that an answer that no longer holds (another folder mounted where it was, of the
// same numbers) fails one write at most.
void ForgetFolderKind(int FolderFd);
// The roads of a commit: two names swapped; the older file kept under a second hard name while the
// new one is renamed over it; the older file renamed aside, checked, and the new one renamed in.
enum class TRoad { Swap, SecondName, CheckedRename };
TRoad RoadOf(const TFolderKind& Kind);

// Checks that Temp is still the file made at its name, gives it the permissions it goes in place
// with (those of the older file Found, when it is the user's, where the folder keeps modes) and
// syncs it; what it is then in Synced. False with errno set.
bool PrepareTemp(TBesideTemp& Temp, const TFound& Found, const TFolderKind& Kind, TFound& Synced);

// The record of a commit. Each new file's entry says the road it took and where its older file
// is kept meanwhile (Aside; the temporary's own name on a swap), with both files' identities, so
// that the repair puts back what any step left, and never removes an older file another program
// changed since.
struct TRecordEntry {
    bool Dropped = false;
    std::string Target;
    std::string Temp;
    bool Older = false;
    TRoad Road = TRoad::Swap;
    std::string Aside;
    TFound File;
    // The older file as the commit met it; not Exists in a record that does not tell it.
    TFound OlderFile;
};
enum class TRecordText { Whole, Cut, Foreign };
TRecordText ParseRecord(const std::string& Text, std::vector<TRecordEntry>& Entries);
struct TRecord {
    std::string Name;
    int Fd = -1;
};
TRecord WriteRecord(int FolderFd, const std::vector<TRecordEntry>& Entries);

// Repair.
// Opens Name of the folder, a regular file of this user's, and takes its lock: -1 when it is none,
// or when a running export holds the lock. Locked: whether a lock was taken (not where the file
// system has none).
int Claim(int FolderFd, const char* Name, bool* Locked = nullptr);
// ReclaimFolder of the folder open as FolderFd. Name, when not empty, is a target about to be
// written: a record of its name that stays unfinished only because a later export replaced its
// files is ended then (see ReclaimFolder).
void ReclaimFolderAt(int FolderFd, const std::string& Name);

// Commit.
enum class TPut { Done, Changed, Failed, Tangled };
// Where the older file is once a new one is in place: at the temporary's name (a swap), at the
// aside name (kept), nowhere (Created: there was none), or gone (Renamed: a single file's checked
// rename, which has nothing to put back).
enum class TPlaced { None, Swapped, Kept, Created, Renamed };
struct TPutNames {
    std::string Temp;
    std::string Target;
    // Where the older file is kept on the roads without a swap; empty: nowhere (one file alone on
    // a folder that has neither swaps nor stable hard names).
    std::string Aside;
};
// Puts Temp of the folder in place of Target, over the file Found alone, by the road of the
// folder's Kind. Tangled: the older file or another program's could not be put back, so that what
// is at Temp or Aside is no file of the caller's to remove.
TPut PutInPlace(int FolderFd, const TFolderKind& Kind, const TPutNames& Names, const TFound& Found,
                TPlaced& Placed);
// Puts the older file back or takes the new one New away again; false when the older file may
// still be at its hidden name, or the new file is still at Target.
bool Undo(int FolderFd, const TFolderKind& Kind, const TPutNames& Names, TPlaced Placed, const TFound& New);
// The name that holds the older file once it was placed so, or empty.
const std::string& OlderAt(const TPutNames& Names, TPlaced Placed);

} // namespace BesideImpl
} // namespace platform
