#pragma once
// A user the tests may give a file to as "another user's": never the one running them, which a
// test run as nobody would otherwise be.
#include <sys/types.h>
#include <unistd.h>

namespace Testing {

inline uid_t AnotherUser()
{
    const uid_t nobody = 65534;
    return ::geteuid() == nobody ? nobody - 1 : nobody;
}

} // namespace Testing
