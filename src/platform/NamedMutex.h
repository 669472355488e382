#pragma once
// A named mark that a program runs: a lock file held under a shared lock for the life of the
// object. Nothing waits on it; other programs may look. A name starting with "Global\" lives in
// the temp folder (seen by every user), any other in the user's runtime folder. Failures are
// ignored: the mark is then simply absent, as it is where the name holds anything but a regular
// file of the user's (a FIFO, a folder, a link, another user's file).
#include <string>

namespace platform {

class NamedMutex {
public:
    explicit NamedMutex(const std::string& Name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // The lock file the name gives; "" for a name that cannot be a file name.
    static std::string LockFileName(const std::string& Name);
    bool IsHeld() const { return MFile >= 0; }
    // True while some process holds the named mark (this one included).
    static bool IsHeldByAnyone(const std::string& Name);

private:
    int MFile = -1;
};

} // namespace platform
