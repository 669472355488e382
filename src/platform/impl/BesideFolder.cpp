#include "platform/impl/BesideInternal.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace BesideImpl {

int OpenFolder(const std::string& Folder)
{
    return ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

std::vector<std::string> FolderNames(int FolderFd)
{
    // The folder opened again, never a duplicate, which shares the offset of every listing made
    // through FolderFd before.
    std::vector<std::string> Names;
    const int Fd = ::openat(FolderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0)
        return Names;
    DIR* Listing = ::fdopendir(Fd);
    if (Listing == nullptr) {
        CloseKeepingError(Fd);
        return Names;
    }
    while (const dirent* Entry = ::readdir(Listing))
        Names.emplace_back(Entry->d_name);
    ::closedir(Listing);
    return Names;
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

// A rename sets the change time; where it sets the modification time too, another program's
// edit in place between the check before a rename and the rename itself is not told.
bool SameRenamed(const TFound& A, const TFound& B, const TFolderKind& Kind)
{
    return A.Exists == B.Exists &&
           (!A.Exists || (A.Device == B.Device && A.Inode == B.Inode && A.Size == B.Size &&
                          (SameTime(A.Modified, B.Modified) || !Kind.RenameKeepsTimes)));
}

bool Unsupported(int Error) { return CallUnsupported(Error); }

// Moves the file at Name of the folder to a fresh hidden name and removes it there if it is
// still File (Renamed: as it is after renames of this process), else puts it back. False when it
// could not be told or moved.
bool IsUsersFile(const TFound& Found)
{
    return Found.Exists && S_ISREG(Found.Mode) && Found.Owner == ::geteuid();
}

bool RemoveIfStill(int FolderFd, const std::string& Name, const TFound& File, const TFolderKind* Renamed)
{
    auto Still = [&](const TFound& Now) {
        return IsUsersFile(Now) && (Renamed != nullptr ? SameRenamed(Now, File, *Renamed) : Same(Now, File));
    };
    // Only a regular file of the user's: a folder or a device a record names is never moved.
    if (!Still(LookAt(FolderFd, Name)))
        return false;
    // Moved aside, the file is one this process renamed.
    const TFolderKind Kind = Renamed != nullptr ? *Renamed : FolderKindOf(FolderFd, Name);
    for (int Attempt = 0; Attempt < 10; ++Attempt) {
        const std::string Aside = HiddenName(Name, TempSuffix);
        if (::renameat2(FolderFd, Name.c_str(), FolderFd, Aside.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                continue;
            if (Unsupported(errno) && Still(LookAt(FolderFd, Name)))
                return ::unlinkat(FolderFd, Name.c_str(), 0) == 0;
            return false;
        }
        if (IsUsersFile(LookAt(FolderFd, Aside)) && SameRenamed(LookAt(FolderFd, Aside), File, Kind) &&
            ::unlinkat(FolderFd, Aside.c_str(), 0) == 0)
            return true;
        // Not the file, or it cannot be removed: it goes back to its name.
        ::renameat2(FolderFd, Aside.c_str(), FolderFd, Name.c_str(), RENAME_NOREPLACE);
        return false;
    }
    return false;
}

bool RenameNoReplace(int FolderFd, const std::string& From, const std::string& To)
{
    if (::renameat2(FolderFd, From.c_str(), FolderFd, To.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (!Unsupported(errno))
        return false;
    // A network folder that cannot refuse to replace in one step: a second name is made only
    // where none is, and the first removed.
    if (::linkat(FolderFd, From.c_str(), FolderFd, To.c_str(), 0) == 0) {
        ::unlinkat(FolderFd, From.c_str(), 0);
        return true;
    }
    if (errno == EEXIST)
        return false;
    // Without hard links either: checked just before, the closest it allows.
    if (LookAt(FolderFd, To).Exists) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(FolderFd, From.c_str(), FolderFd, To.c_str()) == 0;
}

} // namespace BesideImpl

} // namespace platform
