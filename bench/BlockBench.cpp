// Block storage at the scale of a large study: opening a file of 10^6 blocks (reading and
// checking its address table), and ending an update that resized 10^5 of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

#include "fileutils/File.h"
#include "fileutils/impl/SystemFile.h"
#include "palvoro/container/impl/AddressTable.h"

namespace {

// Measures an address table of 10^6 blocks against a real file. TLargeStudy writes that file at
// the first call of Study() and removes it when the program ends. OpenTable only reads the file
// and so uses it directly, while EndUpdateAfterResizes changes it and takes a fresh copy for each
// iteration. The table is written here byte by byte, so TLargeStudy has to keep to the layout that
// TAddressTable reads.
constexpr std::int32_t BlockCount = 1000000;
constexpr std::int32_t BlockSize = 16;
constexpr std::int32_t ResizeCount = 100000;
constexpr std::int64_t Headers = 43;

// Appends the low Width bytes of Value, lowest first, whatever the byte order of the machine: 258
// in 4 bytes becomes 2, 1, 0, 0. Higher bytes are dropped.
void Put(std::vector<char>& Bytes, std::uint64_t Value, int Width)
{
    for (int k = 0; k < Width; ++k)
        Bytes.push_back(static_cast<char>(Value >> (8 * k)));
}

// One file of BlockCount blocks and its table, made once for every benchmark.
class TLargeStudy {
public:
    TLargeStudy()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "palvoro-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a scratch folder");
        MFolder = pattern;
        MName = (MFolder / "large.bin").string();

        std::vector<char> bytes(static_cast<std::size_t>(Headers + std::int64_t(BlockCount) * BlockSize), 'x');
        // The table starts right behind the last block: 43 + 1000000 * 16 = 16000043.
        MTablePosition = static_cast<std::int64_t>(bytes.size());
        Put(bytes, BlockCount, 4);
        // An entry takes 15 bytes: number, position, size and a zero byte. Numbers count from 1,
        // so k = 0 is block 1 at 43, and k = 999999 is block 1000000 at 16000027, which ends where
        // the table starts.
        for (std::int32_t k = 0; k < BlockCount; ++k) {
            Put(bytes, std::uint64_t(k) + 1, 4);
            Put(bytes, std::uint64_t(Headers + std::int64_t(k) * BlockSize), 6);
            Put(bytes, BlockSize, 4);
            bytes.push_back(0);
        }
        std::ofstream(MName, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~TLargeStudy()
    {
        std::error_code ignored;
        std::filesystem::remove_all(MFolder, ignored);
    }

    // A working copy, so that every run starts from the same file.
    std::string Copy() const
    {
        // The name is the same each time, so the file of the run before is overwritten.
        const std::string name = (MFolder / "work.bin").string();
        std::filesystem::copy_file(MName, name, std::filesystem::copy_options::overwrite_existing);
        return name;
    }

    const std::string& Name() const { return MName; }
    std::int64_t TablePosition() const { return MTablePosition; }

private:
    std::filesystem::path MFolder;
    std::string MName;
    std::int64_t MTablePosition = 0;
};

const TLargeStudy& Study()
{
    static const TLargeStudy study;
    return study;
}

void OpenTable(benchmark::State& State)
{
    const TLargeStudy& study = Study();
    for (auto _ : State) {
        FileUtils::TFile file(study.Name(), FileUtils::TFile::READ, FileUtils::TFile::SHARE_READ);
        PalvoroImpl::TAddressTable table(file, study.TablePosition());
        benchmark::DoNotOptimize(table.GetBlock(BlockCount).GetPosition());
    }
    State.counters["blocks"] = BlockCount;
}

void EndUpdateAfterResizes(benchmark::State& State)
{
    const TLargeStudy& study = Study();
    std::mt19937 random(7);
    std::vector<std::int32_t> all(BlockCount);
    std::iota(all.begin(), all.end(), 1);
    // Taking the front of a shuffled list gives distinct blocks in random order; the fixed seed
    // repeats the choice in each run.
    std::shuffle(all.begin(), all.end(), random);
    const std::vector<std::int32_t> ids(all.begin(), all.begin() + ResizeCount);
    std::vector<std::int64_t> sizes(ids.size());
    // Sizes run from 1 to 32 against the old 16, so nearly half of the blocks shrink and half
    // grow.
    for (std::int64_t& size : sizes)
        size = std::uniform_int_distribution<std::int64_t>(1, 2 * BlockSize)(random);

    // ChangeBlockSizes runs while the benchmark's timer is paused, so its time is summed here by a
    // clock of its own.
    double resizeSeconds = 0;
    std::int64_t calls = 0;
    for (auto _ : State) {
        State.PauseTiming();
        const std::string name = study.Copy();
        {
            FileUtils::TFile file(name, FileUtils::TFile::READWRITE, FileUtils::TFile::SHARE_NONE);
            PalvoroImpl::TAddressTable table(file, study.TablePosition());
            table.BeginUpdate();
            const auto start = std::chrono::steady_clock::now();
            if (!table.ChangeBlockSizes(ids, sizes))
                State.SkipWithError("the file could not grow");
            resizeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Reset after the resizes, so that the count covers EndUpdate alone.
            FileUtilsImpl::ResetSystemCallCount();
            State.ResumeTiming();
            table.EndUpdate();
            State.PauseTiming();
            calls += FileUtilsImpl::GetSystemCallCount();
        }
        // Table and file are closed by now, outside the measured time. The timer must run again
        // before the next iteration pauses it.
        State.ResumeTiming();
    }
    const auto runs = static_cast<double>(State.iterations());
    State.counters["resizes"] = ResizeCount;
    State.counters["ChangeBlockSizes_ms"] = 1000 * resizeSeconds / runs;
    State.counters["system_calls"] = static_cast<double>(calls) / runs;
}

} // namespace

BENCHMARK(OpenTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(EndUpdateAfterResizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
