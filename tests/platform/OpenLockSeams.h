#pragma once
// Test seams that fail an open or a lock as the system can: while Call is set, calls of that
// name ("open", "flock") are counted (open only of names ending in Suffix) and the one of number
// Failing fails with Error; every other call goes to the system. Include this in one file of a
// test program alone: it defines those calls.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

namespace Testing {
namespace Seams {

struct TFailingCall {
    std::string Call;
    std::string Suffix;
    int Failing = 0;
    int Error = 0;
    int Calls = 0;
};
inline TFailingCall FailingCall;

// The failure of one call, set while its object lives.
class TFailCall {
public:
    TFailCall(const std::string& Call, int Failing, int Error, const std::string& Suffix = std::string())
    {
        FailingCall = {Call, Suffix, Failing, Error, 0};
    }
    ~TFailCall() { FailingCall = {}; }
    TFailCall(const TFailCall&) = delete;
    TFailCall& operator=(const TFailCall&) = delete;
    // The calls of that name counted so far.
    int Calls() const { return FailingCall.Calls; }
};

// True when this call is the one to fail, errno then set.
inline bool Fails(const char* Call, const char* Path = nullptr)
{
    TFailingCall& F = FailingCall;
    if (F.Call != Call)
        return false;
    if (Path != nullptr) {
        const std::size_t Size = std::strlen(Path);
        if (Size < F.Suffix.size() || F.Suffix.compare(0, std::string::npos, Path + Size - F.Suffix.size()) != 0)
            return false;
    }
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
    if (Testing::Seams::Fails("open", Path))
        return -1;
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, Path, Flags, Mode));
}

extern "C" int flock(int Fd, int Operation)
{
    if (Testing::Seams::Fails("flock"))
        return -1;
    return static_cast<int>(::syscall(SYS_flock, Fd, Operation));
}
