/*
 * Gathers the system data of a report as plain texts. ReadMemoryStatus feeds /proc/meminfo to
 * ParseMemInfo, and MemoryStatusText formats the result; the other functions ask uname and the
 * environment. Failures yield zeros or substitute texts instead of exceptions of their own.
 */
#include "errorreport/impl/SystemInfo.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/utsname.h>

#include "core/ToString.h"

namespace ErrorReportImpl {
namespace {

// The number of kB on the line "Key: <number> kB", 0 when the line is missing or damaged.
std::uint64_t KiloBytes(const std::string& MemInfo, const std::string& Key)
{
    // The colon makes the whole key match, not just the start of a longer one.
    const std::string prefix = Key + ":";
    std::istringstream lines(MemInfo);
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::size_t pos = line.find_first_not_of(' ', prefix.size());
        if (pos == std::string::npos)
            return 0;
        std::uint64_t value = 0;
        if (std::from_chars(line.data() + pos, line.data() + line.size(), value).ec != std::errc())
            return 0;
        // The result is in bytes: "16 kB" gives 16384. A product that would not fit is capped at
        // the maximum instead of wrapping.
        return value > UINT64_MAX / 1024 ? UINT64_MAX : value * 1024;
    }
    return 0;
}

std::uint64_t Sum(std::uint64_t A, std::uint64_t B) { return A > UINT64_MAX - B ? UINT64_MAX : A + B; }

} // namespace

TMemoryStatus ParseMemInfo(const std::string& MemInfo)
{
    TMemoryStatus status;
    status.TotalPhysical = KiloBytes(MemInfo, "MemTotal");
    std::uint64_t available = KiloBytes(MemInfo, "MemAvailable");
    // Zero also stands for a missing line, so MemFree steps in when the kernel gives no
    // MemAvailable.
    if (available == 0)
        available = KiloBytes(MemInfo, "MemFree");
    // With MemTotal 1000 kB and SwapTotal 500 kB, Total is 1024000 + 512000 = 1536000.
    status.Total = Sum(status.TotalPhysical, KiloBytes(MemInfo, "SwapTotal"));
    status.Available = Sum(available, KiloBytes(MemInfo, "SwapFree"));
    return status;
}

TMemoryStatus ReadMemoryStatus()
{
    std::ifstream in("/proc/meminfo", std::ios::binary);
    // Read to the end rather than by size, since files under /proc report a size of 0. If it
    // cannot be opened the text is empty and all figures are 0.
    return ParseMemInfo(std::string(std::istreambuf_iterator<char>(in), {}));
}

std::string MemoryStatusText(const TMemoryStatus& Status)
{
    using TypeConversion::ToString;
    return "Total Physical=" + ToString(Status.TotalPhysical) + ", Total=" + ToString(Status.Total) +
           ", Available=" + ToString(Status.Available);
}

std::string OperatingSystemName()
{
    utsname names{};
    if (::uname(&names) != 0)
        return "Unknown";
    return std::string(names.sysname) + " (" + names.machine + ")";
}

std::string OperatingSystemVersion()
{
    utsname names{};
    if (::uname(&names) != 0)
        return {};
    return std::string(names.release) + " " + names.version;
}

std::string LocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to the empty text counts as unset, so an empty LC_ALL lets LANG decide.
        if (value && *value)
            return value;
    }
    return "C";
}

} // namespace ErrorReportImpl
