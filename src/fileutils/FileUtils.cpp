#include "fileutils/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Assert.h"
#include "core/Tracker.h"
#include "fileutils/impl/SystemFile.h"
#include "platform/FolderAnswers.h"
#include "platform/Process.h"

namespace FileUtils {

namespace {

constexpr mode_t AnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

bool Stat(const std::string& Path, struct stat& Info)
{
    return !Path.empty() && ::stat(Path.c_str(), &Info) == 0;
}

std::string DoesNotExistMessage(const TFileName& Name)
{
    return "File \"" + Name.GetFullName() + "\" doesn't exist.";
}

// A folder with every trailing "/" dropped: repeated separators name the same folder.
std::string WithoutTrailingSlashes(std::string Folder)
{
    while (!Folder.empty() && Folder.back() == '/')
        Folder.pop_back();
    return Folder;
}

TFileName FolderName(const std::string& Folder)
{
    TFileName result;
    result.SetPath(Folder);
    return result;
}

} // namespace

bool FileExists(const TFileName& Name)
{
    PALVORO_TRACE("FileExists");
    struct stat info;
    return Stat(Name.GetFullName(), info);
}

int FileExistsError(const TFileName& Name)
{
    PALVORO_TRACE("FileExistsError");
    struct stat info;
    errno = 0;
    if (Stat(Name.GetFullName(), info))
        return 0;
    return errno != 0 ? errno : ENOENT;
}

bool PathExists(const TFileName& Name)
{
    PALVORO_TRACE("PathExists");
    const std::string folder = Name.GetPath();
    if (folder.empty())
        return true;
    struct stat info;
    return Stat(folder, info);
}

int OpenFileError(const TFileName& Name, int Access, int Share)
{
    PALVORO_TRACE("OpenFileError");
    const int flags = Access == 0 ? O_RDONLY : Access == 1 ? O_WRONLY : O_RDWR;
    struct stat info;
    errno = 0;
    if (!Stat(Name.GetFullName(), info))
        return errno != 0 ? errno : ENOENT;
    if (!S_ISREG(info.st_mode))
        return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    // Write permission bits decide, also for a user whom the system would let through anyway.
    if (flags != O_RDONLY && (info.st_mode & AnyWrite) == 0)
        return EACCES;
    const int handle = ::open(Name.GetCStr(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (handle < 0)
        return errno;
    // A folder that keeps no locks (ENOLCK where its lock service is down) tells of no holder.
    const bool locked =
        ::flock(handle, (Share == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 || platform::LockUnsupported(errno);
    const int error = locked ? 0 : errno;
    ::close(handle);
    return error;
}

bool CanOpenFile(const TFileName& Name, int Access, int Share)
{
    return OpenFileError(Name, Access, Share) == 0;
}

std::string SystemErrorText(int Error)
{
    return FileUtilsImpl::SystemErrorText(Error);
}

bool HeldByAnotherProgram(int Error) { return Error == EWOULDBLOCK; }

std::string OpenErrorReason(int Error, const std::string& Failure)
{
    return Error != 0 ? SystemErrorText(Error) + "." : Failure;
}

bool IsRegularFile(const TFileName& Name)
{
    struct stat info;
    return Stat(Name.GetFullName(), info) && S_ISREG(info.st_mode);
}

void ClearReadOnlyAttribute(const TFileName& Name)
{
    PALVORO_TRACE("ClearReadOnlyAttribute");
    if (!FileExists(Name))
        InvalidOp(DoesNotExistMessage(Name));
    // Only a file named by its own single name: through a symbolic or a hard link the mode
    // would change on a file that someone else may have planted the link to.
    struct stat info;
    if (::lstat(Name.GetCStr(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)
        return;
    if ((info.st_mode & AnyWrite) == 0)
        ::fchmodat(AT_FDCWD, Name.GetCStr(), (info.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW);
}

bool IsFileReadOnly(const TFileName& Name)
{
    PALVORO_TRACE("IsFileReadOnly");
    if (!FileExists(Name))
        InvalidOp(DoesNotExistMessage(Name));
    struct stat info;
    return Stat(Name.GetFullName(), info) && (info.st_mode & AnyWrite) == 0;
}

void SetHiddenAttribute(const TFileName& Name)
{
    PALVORO_TRACE("SetHiddenAttribute");
    if (!FileExists(Name))
        InvalidOp(DoesNotExistMessage(Name));
}

bool DeleteFile(const TFileName& Name)
{
    PALVORO_TRACE("DeleteFile");
    // The name itself: a link is removed, never what it points to. A file's own mode does not
    // guard its name here, so a read-only file needs no change before it goes.
    struct stat info;
    if (Name.GetFullName().empty() || ::lstat(Name.GetCStr(), &info) != 0)
        return true;
    return ::unlink(Name.GetCStr()) == 0;
}

TFileName GetOSTempDir()
{
    PALVORO_TRACE("GetOSTempDir");
    const char* folder = std::getenv("TMPDIR");
    return FolderName(folder && *folder ? folder : "/tmp");
}

TFileName GetProgramFolder()
{
    return FolderName(platform::ExecutableFolder());
}

TFileName GetLocalAppDataFolder()
{
    std::string folder;
    const char* data = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored.
    if (data && *data == '/') {
        folder = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = ::getpwuid(::getuid());
            home = user ? user->pw_dir : nullptr;
        }
        if (home == nullptr || *home == '\0')
            InvalidOp("The home folder is unknown.");
        // A home that is not there is not made: the data folder lives inside one.
        struct stat info;
        if (!Stat(home, info) || !S_ISDIR(info.st_mode))
            InvalidOp("The home folder '" + std::string(home) + "' is missing or not a folder.");
        folder = std::string(home) + "/.local/share";
    }
    TFileName result = FolderName(folder);
    CreateDirectory(result);
    return result;
}

void CreateDirectory(const TFileName& Name)
{
    PALVORO_TRACE("CreateDirectory");
    if (PathExists(Name))
        return;
    if (HasParentDirectory(Name))
        CreateDirectory(GetParentDirectory(Name));
    const std::string folder = Name.GetPath();
    if (::mkdir(folder.c_str(), 0777) != 0) {
        struct stat info;
        // Someone else may have made it meanwhile.
        if (!(errno == EEXIST && Stat(folder, info) && S_ISDIR(info.st_mode)))
            InvalidOp("Was not able to create the directory '" + folder + "'.");
    }
}

bool HasParentDirectory(const TFileName& Name)
{
    return WithoutTrailingSlashes(Name.GetPath()).find('/') != std::string::npos;
}

TFileName GetParentDirectory(const TFileName& Path)
{
    PALVORO_ASSERT(HasParentDirectory(Path));
    const std::string folder = WithoutTrailingSlashes(Path.GetPath());
    return FolderName(folder.substr(0, folder.rfind('/') + 1));
}

void InvalidOp(const std::string& Message)
{
    PALVORO_TRACE("InvalidOp");
    throw EFileUtilsError(PALVORO_EXCEPTION_INFO(Message, "InvalidOp"));
}

} // namespace FileUtils
