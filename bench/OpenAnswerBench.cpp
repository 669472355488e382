// The open answers' width pass beside the export it measures for: a dataset of one case number
// and three open answers (PALVORO_BENCH_CASES cases, 10,000 unless set) of 30 to 160 letters,
// once in ASCII and once as Norwegian writes them (æ, ø, å among the letters, two bytes each in
// UTF-8, one in the code page), exported to .sav, Stata 8 and the fixed columns. The writers run
// in this process, so the CPU column is the export's own work.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <filesystem>
#include <memory>
#include <string>

#include "jovstat/Dataset.h"
#include "jovstatexport/ExportFixedFormat.h"
#include "jovstatexport/ExportSPSS.h"
#include "jovstatexport/ExportStata.h"

namespace {

std::int32_t BenchCases() { return BenchSupport::Cases(10000); }

std::string BenchPath(const std::string& Leaf) { return BenchSupport::PathIn("palvoro-openanswerbench", Leaf); }

// Case C's answer V: 8 to 32 words of the one alphabet or the other, the same number of letters
// in both.
std::string Answer(bool Nordic, std::int32_t C, std::int32_t V)
{
    static const char* const Ascii[] = {"gar", "ved", "soen", "hvor", "bla", "bar", "okt", "arbeid"};
    static const char* const Norsk[] = {"g\xC3\xA5r", "ved", "s\xC3\xB8" "en", "hvor", "bl\xC3\xA5", "b\xC3\xA6r",
                                        "\xC3\xB8kt", "arbeid"};
    const char* const* words = Nordic ? Norsk : Ascii;
    // Each answer its own, as people write them: no two alike.
    std::string text = std::to_string(C) + ": ";
    const std::int32_t count = 8 + (C * 7 + V * 13) % 25;
    for (std::int32_t w = 0; w < count; ++w) {
        text += words[(C + V + w) % 8];
        text += ' ';
    }
    return text;
}

// The dataset is made once per alphabet and read by every run.
const std::string& Dataset(bool Nordic)
{
    static std::string Files[2];
    std::string& file = Files[Nordic ? 1 : 0];
    if (file.empty()) {
        file = BenchPath(Nordic ? "nordic.jovs" : "ascii.jovs");
        using Jovstat::TNewVarInfo;
        Jovstat::TDataset dataset(FileUtils::TFileName(file), 1);
        dataset.AddCases(BenchCases(), true);
        dataset.AddVariables({TNewVarInfo("N", TNewVarInfo::REAL), TNewVarInfo("A1", TNewVarInfo::DYNAMICSTRING),
                              TNewVarInfo("A2", TNewVarInfo::DYNAMICSTRING), TNewVarInfo("A3", TNewVarInfo::DYNAMICSTRING)},
                             true);
        for (std::int32_t c = 0; c < BenchCases(); ++c) {
            dataset.GetNumericVariable("N").SetValue(c, c);
            for (std::int32_t v = 1; v <= 3; ++v)
                dataset.GetDynamicStringVariable("A" + std::to_string(v)).SetValue(c, Answer(Nordic, c, v));
        }
    }
    return file;
}

template <typename TMake> void Export(benchmark::State& State, bool Nordic, const std::string& Leaf, TMake Make)
{
    const std::string source = Dataset(Nordic);
    const std::string out = BenchPath(Leaf);
    for (auto _ : State) {
        Jovstat::TDataset dataset(FileUtils::TFileName(source), true);
        std::unique_ptr<JovstatExport::EXPORT> exporter = Make(out, &dataset);
        if (exporter->Export() != 0) {
            State.SkipWithError("the export failed");
            return;
        }
    }
    State.SetItemsProcessed(State.iterations() * BenchCases());
}

void Sav(benchmark::State& State, bool Nordic)
{
    Export(State, Nordic, "out.sav", [](const std::string& Out, Jovstat::TDataset* Dataset) {
        return std::make_unique<JovstatExport::EXPORT_SPSS>(Out, Dataset, 0, "", "");
    });
}

void Stata8(benchmark::State& State, bool Nordic)
{
    Export(State, Nordic, "out.dta", [](const std::string& Out, Jovstat::TDataset* Dataset) {
        return std::make_unique<JovstatExport::EXPORT_STATA8>(Out, Dataset, 8, 8, "", "");
    });
}

void Fixed(benchmark::State& State, bool Nordic)
{
    Export(State, Nordic, "out.dat", [](const std::string& Out, Jovstat::TDataset* Dataset) {
        return std::make_unique<JovstatExport::EXPORT_FIXEDFORMAT>(Out, Dataset, true, "", false, "", "", 0, "", "");
    });
}

void BM_SavAscii(benchmark::State& State) { Sav(State, false); }
void BM_SavNordic(benchmark::State& State) { Sav(State, true); }
void BM_Stata8Ascii(benchmark::State& State) { Stata8(State, false); }
void BM_Stata8Nordic(benchmark::State& State) { Stata8(State, true); }
void BM_FixedAscii(benchmark::State& State) { Fixed(State, false); }
void BM_FixedNordic(benchmark::State& State) { Fixed(State, true); }
BENCHMARK(BM_SavAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavNordic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stata8Ascii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stata8Nordic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedNordic)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
