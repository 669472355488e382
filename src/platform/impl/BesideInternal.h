#pragma once
// The parts of writing beside a target, one file each: the hidden names (BesideNames.cpp), looking
// at and removing files of one folder (BesideFolder.cpp), the record of a commit (BesideRecord.cpp),
// putting right what a cut commit left (BesideRepair.cpp), and the commit itself (BesideCommit.cpp).
#include "platform/BesideFile.h"

#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace platform {
namespace BesideImpl {

using TFound = TReplaceSet::TFound;

// Names.
extern const char* const Tag;
extern const char* const TempSuffix;
extern const char* const RecordSuffix;
std::string RandomSuffix();
std::string FolderOf(const std::string& Name);
std::string BaseOf(const std::string& Name);
std::string NewBesideName(const std::string& Target);
// ".<base>.plvx-<pid>-<eight of a-z and 0-9><suffix>": the base and the process.
bool ParseBesideName(const std::string& Name, const char* Suffix, std::string& Base, pid_t& Pid);
bool IsPlainName(const std::string& Name);

// Files of a folder.
int OpenFolder(const std::string& Folder);
void CloseKeepingError(int Fd);
bool SameTime(const timespec& A, const timespec& B);
TFound FoundOf(const struct stat& Info);
TFound Look(const std::string& Name);
TFound LookAt(int FolderFd, const std::string& Name);
bool Same(const TFound& A, const TFound& B);
bool SameRenamed(const TFound& A, const TFound& B);
bool Unsupported(int Error);
bool RemoveIfStill(int FolderFd, const std::string& Name, const TFound& File, bool Renamed);
bool RemoveIfStill(const std::string& Name, const TFound& File, bool Renamed);
void SyncFolder(const std::string& Folder);

// The temporaries this process keeps.
struct TKept {
    int Fd = -1;
    dev_t Device = 0;
    ino_t Inode = 0;
    bool HasFound = false;
    TFound Found;
};
TBesideTemp Failure(TBesideError Error, int SystemError = 0);
void PruneKept();
void KeepFile(const std::string& Name, int Fd, const TFound* Found);
bool Kept(const std::string& Name, TKept& Entry);
void Release(const std::string& Name);
bool PrepareTemp(const std::string& Temp, const TFound& Found, TFound& Synced);

// The record of a commit.
struct TRecordEntry {
    bool Dropped = false;
    std::string Target;
    std::string Temp;
    bool Older = false;
    TFound File;
};
enum class TRecordText { Whole, Cut, Foreign };
TRecordText ParseRecord(const std::string& Text, std::vector<TRecordEntry>& Entries);
struct TRecord {
    std::string Name;
    int Fd = -1;
};
TRecord WriteRecord(const std::string& Folder, const std::vector<TRecordEntry>& Entries);

// Repair.
int Claim(int FolderFd, const char* Name);

// Commit.
enum class TPut { Done, Changed, Failed, Tangled };
enum class TPlaced { None, Swapped, Created, Renamed };
TPut PutInPlace(const std::string& Temp, const std::string& Target, const TFound& Found, TPlaced& Placed);
bool Undo(const std::string& Temp, const std::string& Target, TPlaced Placed, const TFound& New);

} // namespace BesideImpl
} // namespace platform
