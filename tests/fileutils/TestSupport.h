#pragma once
// Shared by the file tests: a scratch folder removed afterwards, whole files and folder listings,
// the message of a raise, and the bytes this process has written.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/AnotherUser.h"

namespace Testing {

class TScratchFolder {
public:
    TScratchFolder() : TScratchFolder(std::filesystem::temp_directory_path().string()) {}
    // For a test that opens the folder to another user, whatever TMPDIR is.
    explicit TScratchFolder(TForAnotherUser) : TScratchFolder(FolderAnotherUserReaches()) {}
    ~TScratchFolder()
    {
        std::error_code ignored;
        // Read-only entries left by a test must not stop the clean-up.
        std::filesystem::permissions(MPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(MPath, ignored);
    }
    // The full name of an entry, "" giving the folder itself with a trailing "/".
    std::string operator/(const std::string& Name) const { return MPath + "/" + Name; }

private:
    explicit TScratchFolder(const std::string& Parent)
    {
        std::string pattern = (std::filesystem::path(Parent) / "fileutils-XXXXXX").string();
        MPath = ::mkdtemp(pattern.data());
    }

    std::string MPath;
};

inline void WriteWholeFile(const std::string& Name, const std::string& Bytes)
{
    std::ofstream(Name, std::ios::binary) << Bytes;
}

inline std::string ReadWholeFile(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(Name)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The names in a folder, sorted.
inline std::vector<std::string> Listing(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes as spaced hexadecimal pairs, so a failed comparison shows where two byte runs part.
inline std::string Hex(const std::string& Bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : Bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// A string of n bytes that differ from their neighbours, so moved bytes are recognised.
inline std::string Pattern(std::size_t n, unsigned Seed = 0)
{
    std::string bytes(n, '\0');
    char* out = bytes.data();
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>((i * 131 + i / 251 + Seed * 17) & 0xFF);
    return bytes;
}

// The message of the exception E that Action raises; "<none>" when it raises nothing.
template <typename E, typename F>
std::string MessageOf(F&& Action)
{
    try {
        Action();
    } catch (const E& error) {
        return error.what();
    }
    return "<none>";
}

// The bytes this process has handed to the kernel to write so far (wchar of /proc/self/io):
// what a test of write amplification counts, whatever layer wrote them.
inline std::int64_t BytesWritten()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    ADD_FAILURE() << "no wchar in /proc/self/io";
    return 0;
}

} // namespace Testing
