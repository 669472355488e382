// A statistics dataset of 10^6 cases and 10 numeric variables (doubles and every integer class):
// made, filled and saved as the export path does it; reopened read-only and read whole, column
// by column, as the exporters do. Beside the reads, a memcpy of the same column bytes: the
// physical limit of any reader.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "jovstat/Dataset.h"
#include "jovstat/impl/DatasetImpl.h"
#include "fileutils/DataBuffer.h"
#include "fileutils/File.h"

namespace {

constexpr std::int32_t Cases = 1000000;
constexpr int Variables = 10;

std::string FileName()
{
    return (std::filesystem::temp_directory_path() / "jovstat-bench.jovs").string();
}

// Two variables of each class 1 to 5.
std::vector<Jovstat::TNewVarInfo> List()
{
    std::vector<Jovstat::TNewVarInfo> list;
    const std::int32_t ranges[] = {14, 254, 65534, 1000000};
    for (int k = 0; k < Variables; ++k) {
        const int kind = k % 5;
        Jovstat::TNewVarInfo info("V" + std::to_string(k),
                                  kind == 4 ? Jovstat::TNewVarInfo::REAL : Jovstat::TNewVarInfo::INTEGER);
        if (kind < 4) {
            info.MinValue = 0;
            info.MaxValue = ranges[kind];
        }
        list.push_back(info);
    }
    return list;
}

std::vector<double> Column(int Variable)
{
    const double limits[] = {15, 255, 65535, 1000000, 0};
    std::vector<double> values(static_cast<std::size_t>(Cases));
    for (std::int32_t i = 0; i < Cases; ++i)
        values[static_cast<std::size_t>(i)] =
            Variable % 5 == 4 ? i * 0.25 : static_cast<double>(i % static_cast<std::int32_t>(limits[Variable % 5]) % 14);
    return values;
}

void Make(const std::string& Name)
{
    std::filesystem::remove(Name);
    Jovstat::TDataset dataset(Name, 1);
    dataset.AddCases(Cases, false);
    dataset.AddVariables(List(), false);
    for (int k = 0; k < Variables; ++k)
        dataset.GetNumericVariable(k).SetValues(Column(k));
    if (!dataset.Save())
        std::abort();
}

void CreateWriteSave(benchmark::State& State)
{
    const std::string name = FileName();
    for (auto _ : State)
        Make(name);
    State.SetItemsProcessed(State.iterations() * Cases * Variables);
}
BENCHMARK(CreateWriteSave)->Unit(benchmark::kMillisecond);

void ReopenReadAll(benchmark::State& State)
{
    const std::string name = FileName();
    Make(name);
    std::vector<double> values;
    for (auto _ : State) {
        Jovstat::TDataset dataset(name, true);
        for (int k = 0; k < Variables; ++k) {
            dataset.GetNumericVariable(k).GetValues(values);
            benchmark::DoNotOptimize(values.data());
        }
    }
    State.SetItemsProcessed(State.iterations() * Cases * Variables);
}
BENCHMARK(ReopenReadAll)->Unit(benchmark::kMillisecond);

// The same column bytes, read from the file into memory and copied: what no reader can beat.
void MemcpyOfTheColumns(benchmark::State& State)
{
    const std::string name = FileName();
    Make(name);
    std::vector<std::string> columns;
    {
        Jovstat::TDataset dataset(name, true);
        JovstatImpl::TDatasetImpl& impl = dataset.GetImpl();
        for (int k = 0; k < Variables; ++k) {
            const FileUtils::TBlockInfo block =
                impl.GetBlock(static_cast<std::int32_t>(impl.GetVarIndexBuffer(k).Read_uint32(6)));
            columns.push_back(impl.GetFile().ReadString(block.GetPosition(), block.GetSize()));
        }
    }
    std::vector<char> target(static_cast<std::size_t>(Cases) * 8);
    for (auto _ : State) {
        for (const std::string& column : columns) {
            std::memcpy(target.data(), column.data(), column.size());
            benchmark::DoNotOptimize(target.data());
        }
    }
    State.SetItemsProcessed(State.iterations() * Cases * Variables);
}
BENCHMARK(MemcpyOfTheColumns)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
