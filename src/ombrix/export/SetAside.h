#pragma once
// The older files of an export the user agreed to replace. They are moved aside under hidden
// names beside themselves before the export writes, dropped once it has succeeded and put back
// when it failed: a failed export (a full disk, a missing driver) loses no older file, and a
// finished one leaves none of the older export beside the new files.
#include <string>
#include <vector>

#include "core/CopyProtected.h"
#include "fileutils/FileName.h"

namespace Ombrix {

class TSetAside : public TCopyProtected {
public:
    TSetAside() = default;
    // Puts back whatever is still set aside.
    ~TSetAside() override;

    // Moves each existing file aside. When one cannot be moved, those already moved go back,
    // Failed names it and the answer is false.
    bool Move(const std::vector<FileUtils::TFileName>& Files, FileUtils::TFileName& Failed);
    // The export succeeded: the older files go for good.
    void Drop();
    // The export failed: each older file returns to its name.
    void Restore();

private:
    struct TMoved {
        std::string Original;
        std::string Aside;
    };
    std::vector<TMoved> MMoved;
};

} // namespace Ombrix
