#include "platform/NamedMutex.h"

#include "platform/impl/Folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

constexpr const char* GlobalPrefix = "Global\\";

std::string RuntimeFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
        return runtime;
    return impl::TempFolder();
}

// Opens only what can be a mark: anyone can plant a name in the shared temp folder, and a FIFO
// there would block the open, a device answer it, a link lead elsewhere. O_NONBLOCK lets such a
// file open at once, so that it is seen and skipped. Own: the file must also be the user's.
int OpenLockFile(const std::string& File, int Flags, bool Own)
{
    const int fd = open(File.c_str(), Flags | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (Own && info.st_uid != geteuid())) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string NamedMutex::LockFileName(const std::string& Name)
{
    const bool global = Name.rfind(GlobalPrefix, 0) == 0;
    const std::string bare = global ? Name.substr(std::char_traits<char>::length(GlobalPrefix)) : Name;
    if (bare.empty() || bare.find('/') != std::string::npos || bare.find('\\') != std::string::npos ||
        bare == "." || bare == "..")
        return {};
    return (global ? impl::TempFolder() : RuntimeFolder()) + "/" + bare + ".lock";
}

NamedMutex::NamedMutex(const std::string& Name)
{
    const std::string file = LockFileName(Name);
    if (file.empty())
        return;
    const int fd = OpenLockFile(file, O_RDONLY | O_CREAT, true);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        close(fd);
        return;
    }
    MFile = fd;
}

NamedMutex::~NamedMutex()
{
    if (MFile >= 0)
        close(MFile);
}

bool NamedMutex::IsHeldByAnyone(const std::string& Name)
{
    const std::string file = LockFileName(Name);
    if (file.empty())
        return false;
    const int fd = OpenLockFile(file, O_RDONLY, false);
    if (fd < 0)
        return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return !free;
}

} // namespace platform
