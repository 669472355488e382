#pragma once
// Shared by the harnesses: an internal error aborts, so that libFuzzer records it as a finding,
// and a scratch file per process for the readers that need a file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Assert.h"

namespace Fuzzing {

inline void AbortOnInternalError()
{
    Shell::SetInternalErrorHandler([](const std::string& Text) {
        std::fprintf(stderr, "Internal error:\n%s\n", Text.c_str());
        std::fflush(stderr);
        std::abort();
    });
}

// A file in the temporary folder that only this process uses, removed at exit. The name is
// never destroyed, so the exit handler can still read it.
inline const std::string& ScratchFile()
{
    static const std::string* const name = [] {
        const auto* file = new std::string((std::filesystem::temp_directory_path() /
                                            ("palvoro-fuzz-" + std::to_string(::getpid()) + ".Palvoro"))
                                               .string());
        std::atexit([] { std::remove(ScratchFile().c_str()); });
        return file;
    }();
    return *name;
}

inline void WriteScratchFile(const std::uint8_t* Data, std::size_t Size)
{
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
}

} // namespace Fuzzing
