// 160-byte record reads and writes through TFile: time per record and system calls per record.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "fileutils/File.h"
#include "fileutils/impl/SystemFile.h"

namespace {

// Together the constants give a scratch file of 16,000,000 bytes.
constexpr std::int64_t RecordSize = 160;
constexpr std::int64_t RecordCount = 100000;

// One scratch file of RecordCount records, made once per run and removed at exit.
const std::string& RecordFile()
{
    static const std::string name = [] {
        // mkstemp replaces the six X characters in place, so the string must be writable and
        // afterwards holds the real file name. Only the name is needed, hence the immediate close.
        std::string pattern = (std::filesystem::temp_directory_path() / "filebench-XXXXXX").string();
        const int handle = ::mkstemp(pattern.data());
        ::close(handle);
        std::string bytes(static_cast<std::size_t>(RecordSize * RecordCount), '\0');
        // The cast keeps the low byte, so the bytes vary instead of being all zero: index 37 gives
        // 259, stored as 3.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7);
        // The stream is a temporary that closes at the end of this statement, so the content is
        // written before a benchmark opens the file.
        std::ofstream(pattern, std::ios::binary) << bytes;
        std::atexit([] { std::filesystem::remove(RecordFile()); });
        return pattern;
    }();
    return name;
}

// Call it after the loop with Records above zero, since it divides by it. The count covers the
// calls since the last reset: 50,000 calls for 100,000 records give 0.5.
void Report(benchmark::State& State, std::int64_t Records)
{
    State.SetItemsProcessed(Records);
    State.SetBytesProcessed(Records * RecordSize);
    State.counters["syscalls/record"] =
        static_cast<double>(FileUtilsImpl::GetSystemCallCount()) / static_cast<double>(Records);
}

void SequentialRecordReads(benchmark::State& State)
{
    FileUtils::TFile file(FileUtils::TFileName(RecordFile()), FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    char record[RecordSize];
    std::int64_t records = 0;
    // Reset after the file is opened, so that opening does not count. The library may run the
    // function several times, and each run must start from zero.
    FileUtilsImpl::ResetSystemCallCount();
    for (auto _ : State) {
        // Each pass ends behind the last record, so the next one has to go back to the start.
        file.SetPosition(0);
        for (std::int64_t i = 0; i < RecordCount; ++i)
            file.Read(record, RecordSize);
        benchmark::DoNotOptimize(record);
        records += RecordCount;
    }
    Report(State, records);
}
BENCHMARK(SequentialRecordReads)->Unit(benchmark::kMillisecond);

void RandomRecordReads(benchmark::State& State)
{
    FileUtils::TFile file(FileUtils::TFileName(RecordFile()), FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
    // The fixed seed repeats the same order in every run, and drawing it here keeps the generator
    // out of the timing. Indices may occur twice, and some records may not be read at all.
    std::mt19937 random(42);
    std::vector<std::int64_t> order(RecordCount);
    for (auto& index : order)
        index = std::int64_t(random() % RecordCount);
    char record[RecordSize];
    std::int64_t records = 0;
    FileUtilsImpl::ResetSystemCallCount();
    for (auto _ : State) {
        // The offset is passed with each read: index 3 reads from byte 480.
        for (const std::int64_t index : order)
            file.Read(index * RecordSize, record, RecordSize);
        benchmark::DoNotOptimize(record);
        records += RecordCount;
    }
    Report(State, records);
}
BENCHMARK(RandomRecordReads)->Unit(benchmark::kMillisecond);

// For comparison: one pread per record, no cache.
void SequentialRecordPreads(benchmark::State& State)
{
    const int handle = ::open(RecordFile().c_str(), O_RDONLY);
    char record[RecordSize];
    std::int64_t records = 0;
    FileUtilsImpl::ResetSystemCallCount();
    for (auto _ : State) {
        // The offset is explicit here too, so no rewind is needed between passes.
        for (std::int64_t i = 0; i < RecordCount; ++i)
            FileUtilsImpl::ReadAt(handle, i * RecordSize, record, RecordSize);
        benchmark::DoNotOptimize(record);
        records += RecordCount;
    }
    ::close(handle);
    Report(State, records);
}
BENCHMARK(SequentialRecordPreads)->Unit(benchmark::kMillisecond);

void SequentialRecordWrites(benchmark::State& State)
{
    // Overwrites the shared scratch file in place, with as many bytes as it already has. This
    // benchmark is registered last, so the reads before it find the original pattern.
    FileUtils::TFile file(FileUtils::TFileName(RecordFile()), FileUtils::TFile::READWRITE,
                          FileUtils::TFile::SHARE_NONE);
    const std::string record(RecordSize, 'r');
    std::int64_t records = 0;
    FileUtilsImpl::ResetSystemCallCount();
    for (auto _ : State) {
        file.SetPosition(0);
        for (std::int64_t i = 0; i < RecordCount; ++i)
            file.Write(record);
        // Inside the loop, so that writing out what is still buffered belongs to the time and to
        // the call count.
        file.Flush();
        records += RecordCount;
    }
    Report(State, records);
}
BENCHMARK(SequentialRecordWrites)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
