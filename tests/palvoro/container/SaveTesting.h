#pragma once
// Shared by the save tests: a record of every write that reaches the file system, replayed over
// the file's old bytes to see what the disk held after each one, and a child process whose
// files cannot grow past a limit that it may lift again.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "fileutils/impl/SystemFile.h"
#include "palvoro/container/impl/StudyFormat.h"

namespace Testing {

struct TWrite {
    std::int64_t Position;
    std::string Bytes;
};

// Records the writes of every file while it lives.
class TWriteLog {
public:
    TWriteLog()
    {
        FileUtilsImpl::SetWriteObserver([this](int, std::int64_t Position, const void* Bytes, std::int64_t n) {
            Writes.push_back({Position, std::string(static_cast<const char*>(Bytes), static_cast<std::size_t>(n))});
        });
    }
    ~TWriteLog() { FileUtilsImpl::SetWriteObserver(nullptr); }
    TWriteLog(const TWriteLog&) = delete;
    TWriteLog& operator=(const TWriteLog&) = delete;

    // Replays the writes over Before; Step sees the disk after each write.
    void Replay(std::string Before, const std::function<void(const std::string& Disk, const TWrite& Write)>& Step) const
    {
        for (const TWrite& write : Writes) {
            const auto end = static_cast<std::size_t>(write.Position) + write.Bytes.size();
            if (Before.size() < end)
                Before.resize(end, '\0');
            Before.replace(static_cast<std::size_t>(write.Position), write.Bytes.size(), write.Bytes);
            Step(Before, write);
        }
    }

    std::vector<TWrite> Writes;
};

inline int DiskStatus(const std::string& Disk)
{
    using namespace PalvoroImpl::StudyFormat;
    return static_cast<unsigned char>(Disk.at(static_cast<std::size_t>(SecondHeaderOffset + StatusOffset)));
}

inline std::int64_t DiskRecordedSize(const std::string& Disk)
{
    std::int64_t size = 0;
    for (int k = 5; k >= 0; --k)
        size = (size << 8) | static_cast<unsigned char>(Disk.at(static_cast<std::size_t>(11 + k)));
    return size;
}

// Runs Scenario in a child process whose files cannot grow past Limit bytes; the child may lift
// the limit with LiftFileSizeLimit. The scenario returns its complaints, empty when all is well.
[[noreturn]] inline void RunSoftLimited(std::int64_t Limit, const std::function<std::string()>& Scenario)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(Limit);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string complaint;
    try {
        complaint = Scenario();
    } catch (const std::exception& error) {
        complaint = std::string("raised: ") + error.what();
    }
    std::fputs(complaint.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(complaint.empty() ? 0 : 1);
}

inline void LiftFileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

inline void RunWithSoftFileSizeLimit(std::int64_t Limit, const std::function<std::string()>& Scenario)
{
    EXPECT_EXIT(RunSoftLimited(Limit, Scenario), ::testing::ExitedWithCode(0), "^$");
}

// Lifts the write-limit switch of the file layer when it goes.
struct TWriteLimit {
    explicit TWriteLimit(std::int64_t Bytes) { FileUtilsImpl::SetWriteLimit(Bytes); }
    ~TWriteLimit() { FileUtilsImpl::SetWriteLimit(-1); }
    TWriteLimit(const TWriteLimit&) = delete;
    TWriteLimit& operator=(const TWriteLimit&) = delete;
};

} // namespace Testing
