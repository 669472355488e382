// The delimited text export alone, in time per value written: numbers of mixed kinds (whole,
// fractions of 15 and 17 digits, negative, large, system-missing) over 100 variables, and long
// texts over 4 variables, each under a tab (numbers need no quoting check) and under a delimiter
// that numbers can hold ("5", so every number is checked). The statistics dataset is made once
// in the temporary folder; the exporter runs in this process, so the CPU column is its own work.
// PALVORO_BENCH_CASES sets the case count of the numbers (default 20000; the texts take five
// times as many).
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "fileutils/FileName.h"
#include "jovstat/Dataset.h"
#include "jovstat/Variable.h"
#include "jovstatexport/ExportTextData.h"

namespace {

constexpr std::int32_t NumberVariables = 100;
constexpr std::int32_t TextVariables = 4;
constexpr std::size_t TextLength = 240;

std::int32_t BenchCases() { return BenchSupport::Cases(20000); }

std::string BenchPath(const std::string& Leaf) { return BenchSupport::PathIn("palvoro-textbench", Leaf); }

// Value k of variable v: the kinds take turns, so that each line mixes them.
double MixedNumber(std::int32_t v, std::int32_t k)
{
    switch ((v + k) % 6) {
    case 0: return k % 100;
    case 1: return (k + 1) / 7.0;
    case 2: return -0.1 * (k % 1000) - 0.2;
    case 3: return 1e6 * k + 0.25;
    case 4: return k * 1234567.0;
    default: return DBL_MAX;
    }
}

struct TBenchData {
    std::unique_ptr<Jovstat::TDataset> Dataset;
    std::int64_t Values = 0;
};

TBenchData& Numbers()
{
    static TBenchData Data = [] {
        TBenchData made;
        const std::int32_t cases = BenchCases();
        made.Dataset = std::make_unique<Jovstat::TDataset>(FileUtils::TFileName(BenchPath("numbers.jovs")), 1);
        made.Dataset->AddCases(cases, true);
        std::vector<Jovstat::TNewVarInfo> infos;
        for (std::int32_t v = 0; v < NumberVariables; ++v)
            infos.emplace_back("N" + std::to_string(v), Jovstat::TNewVarInfo::REAL);
        made.Dataset->AddVariables(infos, true);
        std::vector<double> values(static_cast<std::size_t>(cases));
        for (std::int32_t v = 0; v < NumberVariables; ++v) {
            for (std::int32_t k = 0; k < cases; ++k)
                values[static_cast<std::size_t>(k)] = MixedNumber(v, k);
            made.Dataset->GetNumericVariable(v).SetValues(values);
        }
        made.Values = static_cast<std::int64_t>(cases) * NumberVariables;
        return made;
    }();
    return Data;
}

TBenchData& Texts()
{
    static TBenchData Data = [] {
        TBenchData made;
        const std::int32_t cases = BenchCases() * 5;
        made.Dataset = std::make_unique<Jovstat::TDataset>(FileUtils::TFileName(BenchPath("texts.jovs")), 1);
        made.Dataset->AddCases(cases, true);
        std::vector<Jovstat::TNewVarInfo> infos;
        for (std::int32_t v = 0; v < TextVariables; ++v)
            infos.emplace_back("T" + std::to_string(v), Jovstat::TNewVarInfo::DYNAMICSTRING);
        made.Dataset->AddVariables(infos, true);
        // Words and blanks without a byte to quote, as free-text answers mostly are.
        std::string base;
        while (base.size() < TextLength + 64)
            base += "the answer given in words by person ";
        std::vector<std::string> texts(static_cast<std::size_t>(cases));
        std::vector<std::string_view> views(texts.size());
        for (std::int32_t v = 0; v < TextVariables; ++v) {
            for (std::int32_t k = 0; k < cases; ++k) {
                texts[static_cast<std::size_t>(k)] = base.substr(static_cast<std::size_t>((k + v) % 64), TextLength);
                views[static_cast<std::size_t>(k)] = texts[static_cast<std::size_t>(k)];
            }
            Jovstat::TDynamicStringVariable& variable = made.Dataset->GetDynamicStringVariable(v);
            variable.SetWidth(static_cast<std::int32_t>(TextLength));
            variable.SetValues(0, cases, views.data());
        }
        made.Values = static_cast<std::int64_t>(cases) * TextVariables;
        return made;
    }();
    return Data;
}

void TextBench(benchmark::State& State, TBenchData& Data, const std::string& Delimiter)
{
    const std::string out = BenchPath("out.txt");
    for (auto _ : State) {
        JovstatExport::EXPORT_TEXTDATA exporter(out, Data.Dataset.get(), Delimiter, 0, "", "");
        if (exporter.Export() != 0) {
            State.SkipWithError("the export failed");
            return;
        }
    }
    State.SetItemsProcessed(State.iterations() * Data.Values);
    State.counters["per_value"] = benchmark::Counter(static_cast<double>(State.iterations() * Data.Values),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::filesystem::remove(out);
}

void BM_TextNumbersTab(benchmark::State& State) { TextBench(State, Numbers(), "\t"); }
BENCHMARK(BM_TextNumbersTab)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextNumbersDigitDelimiter(benchmark::State& State) { TextBench(State, Numbers(), "5"); }
BENCHMARK(BM_TextNumbersDigitDelimiter)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextLongTextsTab(benchmark::State& State) { TextBench(State, Texts(), "\t"); }
BENCHMARK(BM_TextLongTextsTab)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextLongTextsTwoCharacters(benchmark::State& State) { TextBench(State, Texts(), ";;"); }
BENCHMARK(BM_TextLongTextsTwoCharacters)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
