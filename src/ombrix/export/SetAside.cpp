#include "ombrix/export/SetAside.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace Ombrix {

namespace {

std::string RandomSuffix()
{
    static const char Digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix += Digits[random() % (sizeof Digits - 1)];
    return suffix;
}

// Renames Original to a new hidden name beside it, never over an existing file.
bool MoveAside(const std::string& Original, std::string& Aside)
{
    const std::size_t slash = Original.rfind('/');
    const std::string folder = Original.substr(0, slash == std::string::npos ? 0 : slash + 1);
    const std::string base = slash == std::string::npos ? Original : Original.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        Aside = folder + "." + base + "." + RandomSuffix() + ".old";
        if (::renameat2(AT_FDCWD, Original.c_str(), AT_FDCWD, Aside.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        // A file system without the flag: the random name was free a moment ago.
        if (errno == EINVAL) {
            struct stat info;
            if (::lstat(Aside.c_str(), &info) == 0)
                continue;
            return ::rename(Original.c_str(), Aside.c_str()) == 0;
        }
        return false;
    }
    return false;
}

} // namespace

TSetAside::~TSetAside() { Restore(); }

bool TSetAside::Move(const std::vector<FileUtils::TFileName>& Files, FileUtils::TFileName& Failed)
{
    for (const FileUtils::TFileName& file : Files) {
        const std::string original = file.GetFullName();
        struct stat info;
        if (::lstat(original.c_str(), &info) != 0)
            continue;
        std::string aside;
        if (!MoveAside(original, aside)) {
            Restore();
            Failed = file;
            return false;
        }
        MMoved.push_back({original, aside});
    }
    return true;
}

void TSetAside::Drop()
{
    for (const TMoved& moved : MMoved)
        ::unlink(moved.Aside.c_str());
    MMoved.clear();
}

void TSetAside::Restore()
{
    // A failed writer leaves nothing of its own at the name; whatever is there goes.
    for (auto moved = MMoved.rbegin(); moved != MMoved.rend(); ++moved)
        ::rename(moved->Aside.c_str(), moved->Original.c_str());
    MMoved.clear();
}

} // namespace Ombrix
