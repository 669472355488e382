#pragma once
// A fresh folder under the temp folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Testing {

class TTempFolder {
public:
    TTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "palvoro-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            MPath = pattern;
    }
    ~TTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(MPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    const std::string& Path() const { return MPath; }

private:
    std::string MPath;
};

} // namespace Testing
