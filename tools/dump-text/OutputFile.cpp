#include "dump-text/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/BesideFile.h"
#include "platform/FileIdentity.h"

namespace DumpText {

namespace {

[[noreturn]] void Fail(const std::string& FileName, int Error)
{
    throw EWriteError(FileName + ": cannot be written (" + std::strerror(Error) + ")");
}

// Why a file beside FileName could not be made.
int CreateError(const platform::TBesideTemp& Temp)
{
    if (Temp.SystemError() != 0)
        return Temp.SystemError();
    switch (Temp.Error()) {
    case platform::TBesideError::NoFolder: return ENOENT;
    case platform::TBesideError::NoPermission: return EACCES;
    default: return EIO;
    }
}

} // namespace

namespace {

// The hidden file of FileName, written whole, not yet synced or put in place.
platform::TBesideTemp WrittenBeside(const std::string& FileName, std::string_view Bytes)
{
    // Renaming over a device or a FIFO would take the name from what it stands for, and a failed
    // write must not remove it either.
    struct stat target {};
    const bool exists = ::stat(FileName.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode))
        throw EWriteError(FileName + ": is a folder");
    if (exists && !S_ISREG(target.st_mode))
        throw EWriteError(FileName + ": is not a regular file");
    // The exports' own way: a hidden file of its own, created anew, put in place over the file
    // found alone, so nothing that was there is truncated or removed.
    platform::TBesideTemp temp = platform::CreateBeside(FileName);
    if (temp.Error() == platform::TBesideError::NotRegular)
        throw EWriteError(FileName + ": is not a regular file");
    if (temp.Fd() < 0 && temp.FolderUnopened() && temp.SystemError() != ENOENT)
        throw EWriteError(FileName + ": its folder cannot be opened (" + std::strerror(temp.SystemError()) + ")");
    if (temp.Fd() < 0)
        Fail(FileName, CreateError(temp));
    for (std::size_t done = 0; done < Bytes.size();) {
        const ssize_t n = ::write(temp.Fd(), Bytes.data() + done, Bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n == 0 ? ENOSPC : errno;
            temp.Discard();
            Fail(FileName, error);
        }
        done += static_cast<std::size_t>(n);
    }
    return temp;
}

// Whether Temp's hidden name still holds the file made, in a folder that is still there: another
// program may have removed it or put something else there.
bool HiddenFileGone(const platform::TBesideTemp& Temp)
{
    struct stat folder {};
    struct stat made {};
    struct stat named {};
    if (Temp.Fd() < 0 || ::fstat(Temp.FolderFd(), &folder) != 0 || folder.st_nlink == 0)
        return false;
    return ::fstat(Temp.Fd(), &made) != 0 ||
           ::fstatat(Temp.FolderFd(), Temp.HiddenBase().c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
           !platform::IsSameFile(made, named);
}

void Publish(const std::string& FileName, platform::TBesideTemp Temp)
{
    // What happened, not the rename's "File exists": another program took the hidden file away,
    // or changed the file at the name meanwhile; either way the name keeps what it had.
    if (HiddenFileGone(Temp)) {
        const std::string hidden = Temp.Name();
        Temp.Discard();
        throw EWriteError(FileName + ": another program removed or replaced its hidden file " + hidden +
                          " before it was put in place; the name was left as it was");
    }
    if (!platform::PublishBeside(std::move(Temp))) {
        if (errno == EEXIST)
            throw EWriteError(FileName +
                              ": another program changed it or its hidden file meanwhile; it was left as it was");
        Fail(FileName, errno);
    }
}

} // namespace

void WriteFileBeside(const std::string& FileName, std::string_view Bytes)
{
    Publish(FileName, WrittenBeside(FileName, Bytes));
}

void TFilesBeside::Write(const std::string& FileName, std::string_view Bytes, std::function<void()> Done)
{
    platform::TBesideTemp temp;
    try {
        temp = WrittenBeside(FileName, Bytes);
    } catch (const EWriteError&) {
        // What was written before the failure is put in place and said first.
        Finish();
        throw;
    }
    // On its way to the disk while the next files are made; the batch waits for it at its end.
    platform::StartToDisk(temp.Fd());
    MPending.push_back({FileName, std::move(temp), std::move(Done)});
    if (MPending.size() >= MBatchSize)
        Finish();
}

void TFilesBeside::Finish()
{
    std::vector<TPending> pending;
    pending.swap(MPending);
    // The batch synced together, each file's own data alone; else each file is synced as it goes in.
    std::vector<platform::TBesideTemp*> temps;
    for (TPending& file : pending)
        temps.push_back(&file.Temp);
    platform::SyncBesideTogether(temps);
    for (TPending& file : pending) {
        Publish(file.FileName, std::move(file.Temp));
        if (file.Done)
            file.Done();
    }
}

bool IsFolder(const std::string& Name)
{
    struct stat info {};
    return ::stat(Name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace DumpText
