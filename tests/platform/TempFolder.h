#pragma once
// A fresh folder under the temp folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/core/AnotherUser.h"

namespace Testing {

class TTempFolder {
public:
    TTempFolder() : TTempFolder(std::filesystem::temp_directory_path().string()) {}
    // For a test that opens the folder to another user, whatever TMPDIR is.
    explicit TTempFolder(TForAnotherUser) : TTempFolder(FolderAnotherUserReaches()) {}
    ~TTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(MPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    const std::string& Path() const { return MPath; }

private:
    explicit TTempFolder(const std::string& Parent)
    {
        std::string pattern = (std::filesystem::path(Parent) / "palvoro-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            MPath = pattern;
    }

    std::string MPath;
};

} // namespace Testing
