// 10^6 dynamic-string values (about 20 bytes each) written into a new statistics dataset,
// saved, reopened read-only and read back case by case; beside them a plain write and read of
// the same bytes as one file, the floor any block-per-value store is measured against.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "jovstat/Dataset.h"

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

} // namespace

BENCHMARK_MAIN();
