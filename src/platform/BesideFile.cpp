#include "platform/BesideFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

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

} // namespace

TBesideError BesideErrorOf(int Error)
{
    if (Error == ENOENT || Error == ENOTDIR)
        return TBesideError::NoFolder;
    if (Error == EACCES || Error == EPERM || Error == EROFS)
        return TBesideError::NoPermission;
    return TBesideError::OpenFailed;
}

TBesideTemp CreateBeside(const std::string& Target)
{
    const std::size_t Slash = Target.rfind('/');
    const std::string Base = Slash == std::string::npos ? Target : Target.substr(Slash + 1);
    if (Base.empty() || Base == "." || Base == "..")
        return Failure(TBesideError::OpenFailed);
    struct stat Info;
    if (::stat(Target.c_str(), &Info) == 0) {
        if (S_ISDIR(Info.st_mode))
            return Failure(TBesideError::OpenFailed);
        // A file without any write permission is read-only for everyone, root included, as the
        // read-only attribute is; one the user may not write is refused as well.
        if ((Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return Failure(TBesideError::NoPermission);
        if (::access(Target.c_str(), W_OK) != 0)
            return Failure(BesideErrorOf(errno));
    }
    const std::string Prefix = Target.substr(0, Slash == std::string::npos ? 0 : Slash + 1) + "." + Base + ".";
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Name = Prefix + RandomSuffix() + ".tmp";
        const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd >= 0) {
            TBesideTemp Result;
            Result.Fd = Fd;
            Result.Name = Name;
            return Result;
        }
        if (errno != EEXIST)
            return Failure(BesideErrorOf(errno));
    }
    return Failure(TBesideError::OpenFailed);
}

std::string MoveAside(const std::string& Target)
{
    const std::size_t Slash = Target.rfind('/');
    const std::string Prefix = Target.substr(0, Slash == std::string::npos ? 0 : Slash + 1) + "." +
                               (Slash == std::string::npos ? Target : Target.substr(Slash + 1)) + ".";
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Aside = Prefix + RandomSuffix() + ".old";
        if (::renameat2(AT_FDCWD, Target.c_str(), AT_FDCWD, Aside.c_str(), RENAME_NOREPLACE) == 0)
            return Aside;
        if (errno == EEXIST)
            continue;
        // A file system without the flag: the random name was free a moment ago.
        if (errno == EINVAL) {
            struct stat Info;
            if (::lstat(Aside.c_str(), &Info) == 0)
                continue;
            if (::rename(Target.c_str(), Aside.c_str()) == 0)
                return Aside;
        }
        return {};
    }
    errno = EEXIST;
    return {};
}

} // namespace platform
