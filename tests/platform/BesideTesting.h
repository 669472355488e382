#pragma once
// What the write-beside helper's tests share: small files read and written whole, a temporary
// written at once, the hidden names of a folder.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "platform/BesideFile.h"

namespace BesideTesting {

inline std::string Read(const std::string& Name)
{
    std::ifstream in(Name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void Write(const std::string& Name, const std::string& Text) { std::ofstream(Name) << Text; }

// A complete temporary for Target, written now.
inline platform::TBesideTemp Finished(const std::string& Target, const std::string& Text)
{
    platform::TBesideTemp temp = platform::CreateBeside(Target);
    EXPECT_GE(temp.Fd(), 0);
    EXPECT_EQ(::write(temp.Fd(), Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
    return temp;
}

// The names in Folder that begin with a point.
inline std::vector<std::string> HiddenNames(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        if (entry.path().filename().string()[0] == '.')
            names.push_back(entry.path().filename().string());
    return names;
}

} // namespace BesideTesting
