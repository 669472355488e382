// 10^6 dynamic-string values (about 20 bytes each) written into a new statistics dataset,
// saved, reopened read-only and read back case by case; beside them a plain write and read of
// the same bytes as one file, the floor any block-per-value store is measured against.
// A conversion of 10^6 cases of four texts of about 100 bytes each reports the heap it needed at
// its peak beside the bytes it wrote: the dataset holds a window of cases, not the whole column.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "jovstat/Dataset.h"

namespace {

// Bytes the program holds on the heap now and at most since the last ResetPeak.
std::atomic<std::int64_t> HeapInUse{0};
std::atomic<std::int64_t> HeapPeak{0};

void* Counted(std::size_t Size)
{
    void* block = std::malloc(Size == 0 ? 1 : Size);
    if (!block)
        throw std::bad_alloc();
    const std::int64_t now = HeapInUse += static_cast<std::int64_t>(malloc_usable_size(block));
    std::int64_t peak = HeapPeak.load();
    while (now > peak && !HeapPeak.compare_exchange_weak(peak, now)) {
    }
    return block;
}

void Uncounted(void* Block) noexcept
{
    if (!Block)
        return;
    HeapInUse -= static_cast<std::int64_t>(malloc_usable_size(Block));
    std::free(Block);
}

} // namespace

void* operator new(std::size_t Size) { return Counted(Size); }
void* operator new[](std::size_t Size) { return Counted(Size); }
void operator delete(void* Block) noexcept { Uncounted(Block); }
void operator delete[](void* Block) noexcept { Uncounted(Block); }
void operator delete(void* Block, std::size_t) noexcept { Uncounted(Block); }
void operator delete[](void* Block, std::size_t) noexcept { Uncounted(Block); }

namespace {

constexpr std::int32_t Cases = 1000000;

std::string FileName(const char* Leaf)
{
    return (std::filesystem::temp_directory_path() / Leaf).string();
}

const std::vector<std::string>& Texts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all(static_cast<std::size_t>(Cases));
        for (std::int32_t i = 0; i < Cases; ++i)
            all[static_cast<std::size_t>(i)] = "answer number " + std::to_string(i);
        return all;
    }();
    return texts;
}

void WriteAndSave(benchmark::State& State)
{
    const std::string name = FileName("jovstat-dynamic-bench.jovs");
    for (auto _ : State) {
        std::filesystem::remove(name);
        Jovstat::TDataset dataset(name, 1);
        dataset.AddCases(Cases, false);
        dataset.AddVariables({Jovstat::TNewVarInfo("T", Jovstat::TNewVarInfo::DYNAMICSTRING)}, true);
        Jovstat::TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
        for (std::int32_t i = 0; i < Cases; ++i)
            text.SetValue(i, Texts()[static_cast<std::size_t>(i)]);
        if (!dataset.Save())
            State.SkipWithError("save failed");
    }
    State.SetItemsProcessed(State.iterations() * Cases);
}
BENCHMARK(WriteAndSave)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReopenAndRead(benchmark::State& State)
{
    const std::string name = FileName("jovstat-dynamic-bench.jovs");
    std::size_t bytes = 0;
    for (auto _ : State) {
        Jovstat::TDataset dataset(name, true);
        const Jovstat::TDynamicStringVariable& text = dataset.GetDynamicStringVariable(0);
        for (std::int32_t i = 0; i < Cases; ++i)
            bytes += text.GetValue(i).size();
    }
    benchmark::DoNotOptimize(bytes);
    State.SetItemsProcessed(State.iterations() * Cases);
}
BENCHMARK(ReopenAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void PlainWriteAndRead(benchmark::State& State)
{
    const std::string name = FileName("jovstat-dynamic-plain.bin");
    std::size_t bytes = 0;
    for (auto _ : State) {
        std::FILE* out = std::fopen(name.c_str(), "wb");
        for (const std::string& text : Texts())
            std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        std::FILE* in = std::fopen(name.c_str(), "rb");
        std::string value;
        for (const std::string& text : Texts()) {
            value.resize(text.size());
            bytes += std::fread(value.data(), 1, value.size(), in);
        }
        std::fclose(in);
    }
    benchmark::DoNotOptimize(bytes);
    State.SetItemsProcessed(State.iterations() * Cases);
}
BENCHMARK(PlainWriteAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The text of case Case of variable Variable: about 100 bytes, made afresh, so that the source
// holds nothing across cases.
void LongText(std::int32_t Variable, std::int32_t Case, std::string& Text)
{
    Text.assign("variable ");
    Text += std::to_string(Variable);
    Text += ", answer of case ";
    Text += std::to_string(Case);
    Text += ": ";
    Text.append(std::size_t(100) - std::min<std::size_t>(Text.size(), 60), char('a' + Case % 26));
}

// As the conversion copies a study's texts: variable after variable, each case in turn. Beside
// the peak, the heap the open dataset still holds after its save: the block directory, one entry
// per value, which grows with the values as the file's layout has it; the rest of the peak is
// the window and the save's buffers.
void ConvertFourLongTexts(benchmark::State& State)
{
    constexpr std::int32_t Variables = 4;
    const auto cases = static_cast<std::int32_t>(State.range(0));
    const std::string name = FileName("jovstat-dynamic-convert.jovs");
    std::int64_t peak = 0;
    std::int64_t held = 0;
    std::int64_t bytes = 0;
    for (auto _ : State) {
        std::filesystem::remove(name);
        const std::int64_t before = HeapInUse.load();
        HeapPeak = before;
        bytes = 0;
        {
            Jovstat::TDataset dataset(name, 1);
            dataset.AddCases(cases, false);
            std::vector<Jovstat::TNewVarInfo> infos;
            for (std::int32_t v = 0; v < Variables; ++v)
                infos.emplace_back("T" + std::to_string(v), Jovstat::TNewVarInfo::DYNAMICSTRING);
            dataset.AddVariables(infos, true);
            std::string text;
            for (std::int32_t v = 0; v < Variables; ++v) {
                Jovstat::TDynamicStringVariable& variable = dataset.GetDynamicStringVariable(v);
                for (std::int32_t i = 0; i < cases; ++i) {
                    LongText(v, i, text);
                    bytes += static_cast<std::int64_t>(text.size());
                    variable.SetValue(i, text);
                }
            }
            if (!dataset.Save())
                State.SkipWithError("save failed");
            held = HeapInUse.load() - before;
        }
        peak = std::max(peak, HeapPeak.load() - before);
    }
    std::filesystem::remove(name);
    State.counters["PeakHeapMB"] = double(peak) / 1e6;
    State.counters["HeldOpenMB"] = double(held) / 1e6;
    State.counters["DataMB"] = double(bytes) / 1e6;
    State.SetItemsProcessed(State.iterations() * cases * Variables);
}
BENCHMARK(ConvertFourLongTexts)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
