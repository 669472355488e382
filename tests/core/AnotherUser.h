#pragma once
// A user the tests may give a file to as "another user's": never the one running them, which a
// test run as nobody would otherwise be.
#include <sys/fsuid.h>
#include <sys/types.h>
#include <unistd.h>

namespace Testing {

inline uid_t AnotherUser()
{
    const uid_t nobody = 65534;
    return ::geteuid() == nobody ? nobody - 1 : nobody;
}

// While it lives, the calling thread reaches files as AnotherUser() where the tests run as root:
// its file-system user and group change, and root's power over modes goes with them, so that a
// file of mode 000 refuses it. Run as any other user, a file of mode 000 refuses its own user
// already, and nothing changes. The folders on the way must let that user through.
class TFilesAsAnotherUser {
public:
    TFilesAsAnotherUser() : MRoot(::geteuid() == 0)
    {
        if (MRoot) {
            ::setfsgid(AnotherUser());
            ::setfsuid(AnotherUser());
        }
    }
    ~TFilesAsAnotherUser()
    {
        if (MRoot) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    TFilesAsAnotherUser(const TFilesAsAnotherUser&) = delete;
    TFilesAsAnotherUser& operator=(const TFilesAsAnotherUser&) = delete;

private:
    bool MRoot;
};

} // namespace Testing
