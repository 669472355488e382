#include "ombrix/export/SetAside.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/BesideFile.h"

namespace Ombrix {

TSetAside::~TSetAside() { Restore(); }

bool TSetAside::Move(const std::vector<FileUtils::TFileName>& Files, FileUtils::TFileName& Failed)
{
    for (const FileUtils::TFileName& file : Files) {
        const std::string original = file.GetFullName();
        struct stat info;
        if (::lstat(original.c_str(), &info) != 0)
            continue;
        const std::string aside = platform::MoveAside(original);
        if (aside.empty()) {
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
