#pragma once
// Test helper: whole files as byte vectors, in the scratch folders of the file tests.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fileutils/TestSupport.h"

namespace Testing {

inline void WriteBytes(const std::string& Name, const std::vector<unsigned char>& Bytes)
{
    std::ofstream out(Name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

inline std::vector<unsigned char> ReadBytes(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace Testing
