#pragma once
// What the export benchmarks share: the case count a quick loop can lower, and a folder of the
// run's own under the temporary folder, removed when the program ends.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace BenchSupport {

// PALVORO_BENCH_CASES (1 to 10^6) in place of Default.
inline std::int32_t Cases(std::int32_t Default)
{
    const char* text = std::getenv("PALVORO_BENCH_CASES");
    const long cases = text ? std::strtol(text, nullptr, 10) : 0;
    return cases > 0 && cases <= 1000000 ? static_cast<std::int32_t>(cases) : Default;
}

// Leaf in the folder "<Prefix>-<pid>", made at the first call.
inline std::string PathIn(const std::string& Prefix, const std::string& Leaf)
{
    struct TFolder {
        std::filesystem::path Path;
        explicit TFolder(const std::string& Prefix)
            : Path(std::filesystem::temp_directory_path() / (Prefix + "-" + std::to_string(::getpid())))
        {
            std::filesystem::create_directories(Path);
        }
        ~TFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(Path, ignored);
        }
    };
    static TFolder Folder(Prefix);
    return (Folder.Path / Leaf).string();
}

} // namespace BenchSupport
