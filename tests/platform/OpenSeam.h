#pragma once
// A test seam that fails an open as the system can: while it is set, the opens of names ending in
// Suffix are counted and the one of number Failing fails with Error; every other call goes to the
// system. Include this in one file of a test program alone: it defines open.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

namespace Testing {
namespace Seams {

struct TFailingOpen {
    std::string Suffix;
    int Failing = 0;
    int Error = 0;
    int Calls = 0;
};
inline TFailingOpen FailingOpen;

// The failure of one open, set while its object lives.
class TFailOpen {
public:
    TFailOpen(const std::string& Suffix, int Failing, int Error) { FailingOpen = {Suffix, Failing, Error, 0}; }
    ~TFailOpen() { FailingOpen = {}; }
    TFailOpen(const TFailOpen&) = delete;
    TFailOpen& operator=(const TFailOpen&) = delete;
    // The opens of such names so far.
    int Calls() const { return FailingOpen.Calls; }
};

// True when this open is the one to fail, errno then set.
inline bool OpenFails(const char* Path)
{
    TFailingOpen& F = FailingOpen;
    if (F.Failing == 0)
        return false;
    const std::size_t Size = std::strlen(Path);
    if (Size < F.Suffix.size() || F.Suffix.compare(0, std::string::npos, Path + Size - F.Suffix.size()) != 0)
        return false;
    if (++F.Calls != F.Failing)
        return false;
    errno = F.Error;
    return true;
}

} // namespace Seams
} // namespace Testing

extern "C" int open(const char* Path, int Flags, ...)
{
    mode_t Mode = 0;
    if ((Flags & O_CREAT) != 0 || (Flags & O_TMPFILE) == O_TMPFILE) {
        va_list Arguments;
        va_start(Arguments, Flags);
        Mode = static_cast<mode_t>(va_arg(Arguments, int));
        va_end(Arguments);
    }
    if (Testing::Seams::OpenFails(Path))
        return -1;
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, Path, Flags, Mode));
}
