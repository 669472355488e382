#pragma once
// The operating system and memory data of an error report, read from uname, /proc/meminfo and
// the locale settings of the environment.
#include <cstdint>
#include <string>

namespace ErrorReportImpl {

struct TMemoryStatus {
    std::uint64_t TotalPhysical = 0;
    // Physical memory and swap together, and what of both is still available.
    std::uint64_t Total = 0;
    std::uint64_t Available = 0;
};

// From the text of /proc/meminfo (values in kB); missing lines count as 0.
TMemoryStatus ParseMemInfo(const std::string& MemInfo);
TMemoryStatus ReadMemoryStatus();
// "Total Physical=…, Total=…, Available=…", in bytes.
std::string MemoryStatusText(const TMemoryStatus& Status);

// The system name and machine, e.g. "Linux (x86_64)".
std::string OperatingSystemName();
// The kernel release and version.
std::string OperatingSystemVersion();
// The language setting in force for messages (LC_ALL, LC_MESSAGES, LANG in that order), "C"
// when none is set.
std::string LocaleName();

} // namespace ErrorReportImpl
