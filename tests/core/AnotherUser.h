#pragma once
// A user the tests may give a file to as "another user's": never the one running them, which a
// test run as nobody would otherwise be.
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace Testing {

inline uid_t AnotherUser()
{
    const uid_t nobody = 65534;
    return ::geteuid() == nobody ? nobody - 1 : nobody;
}

// A folder in which a folder of a test's own, opened to another user, is reachable by that user:
// the temp folder when every folder on its way lets anyone through, else the first shared one
// that does. A private TMPDIR (mode 0700, as pam_tmpdir or mktemp -d makes it) keeps every other
// user out of all that lies in it, whatever its own folders' modes.
inline std::string FolderAnotherUserReaches()
{
    const auto reachable = [](const std::filesystem::path& Folder) {
        if (!Folder.is_absolute() || ::access(Folder.c_str(), W_OK | X_OK) != 0)
            return false;
        for (std::filesystem::path at = Folder;; at = at.parent_path()) {
            struct stat info {};
            if (::stat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & S_IXOTH) == 0)
                return false;
            if (at == at.root_path())
                return true;
        }
    };
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    for (const std::filesystem::path& folder : {temp, std::filesystem::path("/tmp"), std::filesystem::path("/var/tmp"),
                                                std::filesystem::path("/dev/shm")})
        if (!folder.empty() && reachable(folder))
            return folder.string();
    return temp.string();
}

// Asks a test folder to lie in FolderAnotherUserReaches().
struct TForAnotherUser {
};
inline constexpr TForAnotherUser ForAnotherUser{};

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
