/*
 * Supplies a uniquely named folder that lives as long as its object, plus two functions that write
 * and read whole files as raw bytes.
 */
#pragma once
// Test helper: a fresh folder under the system's temporary folder, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace Testing {

class TScratchFolder {
public:
    TScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "palvoro-blocks-XXXXXX").string();
        // mkdtemp replaces the X's inside pattern, so MPath is taken from it afterwards.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a scratch folder");
        MPath = pattern;
    }
    ~TScratchFolder()
    {
        // With an error code remove_all reports failures there instead of throwing out of a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(MPath, ignored);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    std::string File(const std::string& Name) const { return (MPath / Name).string(); }

private:
    std::filesystem::path MPath;
};

inline void WriteBytes(const std::string& Name, const std::vector<unsigned char>& Bytes)
{
    std::ofstream out(Name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

inline std::vector<unsigned char> ReadBytes(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    // Stream buffer iterators skip no whitespace; a file that cannot be opened gives an empty
    // vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace Testing
