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

int OpenLockFile(const std::string& File)
{
    // O_NOFOLLOW: a link planted under the name in a shared folder must not be opened.
    return open(File.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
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
    const int fd = OpenLockFile(file);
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
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return !free;
}

} // namespace platform
