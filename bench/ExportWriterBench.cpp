// The binary writers alone: the .sav, Stata 8 and .por exporters over a statistics dataset
// converted once beforehand from the mixed study (10^6 cases × 100 variables of the ten kinds),
// so that the figures hold what follows the conversion only. The exporters run in this process:
// the CPU column is the writer's own work, the real time adds the output's writes and sync.
// PALVORO_BENCH_CASES sets a smaller case count for quick loops.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "core/Progress.h"
#include "fileutils/FileName.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/ExportSPSS.h"
#include "jovstatexport/ExportSpssPort.h"
#include "jovstatexport/ExportStata.h"
#include "palvoro/container/Study.h"
#include "palvoroconvert/JovstatExport.h"
#include "study-builder/FolderBuilder.h"
#include "study-builder/MixedStudy.h"

namespace {

std::int32_t BenchCases() { return BenchSupport::Cases(1000000); }

std::string WriterPath(const std::string& Leaf) { return BenchSupport::PathIn("palvoro-writerbench", Leaf); }

// The study is built and converted in a child, so that neither swells this process.
const std::string& ConvertedDataset()
{
    static const std::string File = [] {
        const std::string Study = WriterPath("mixed.Palvoro");
        const std::string Converted = WriterPath("mixed.Jovstat");
        const pid_t Child = ::fork();
        if (Child == 0) {
            bool Ok = false;
            try {
                StudyBuilder::TStudyFolder Folder = StudyBuilder::MakeMixedFolder(BenchCases(), 100);
                StudyBuilder::BuildStudyFromFolder(Folder, Study);
                Palvoro::TStudy Opened(FileUtils::TFileName(Study), true);
                const Memory::TShared<Progress::TProgress> Progress(new Progress::TProgress);
                Ok = PalvoroConvert::ExportJovstat(Opened, 1, FileUtils::TFileName(Converted), Progress);
            } catch (...) {
            }
            ::_exit(Ok ? 0 : 1);
        }
        int Status = 0;
        if (Child < 0 || ::waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
            std::abort();
        std::filesystem::remove(Study);
        return Converted;
    }();
    return File;
}

template <typename TMake> void WriterBench(benchmark::State& State, const std::string& Leaf, TMake Make)
{
    const std::string Source = ConvertedDataset();
    const std::string Out = WriterPath(Leaf);
    for (auto _ : State) {
        Jovstat::TDataset Dataset(FileUtils::TFileName(Source), true);
        std::unique_ptr<JovstatExport::EXPORT> Exporter = Make(Out, &Dataset);
        if (Exporter->Export() != 0) {
            State.SkipWithError("the export failed");
            return;
        }
    }
    State.SetItemsProcessed(State.iterations() * BenchCases());
    std::filesystem::remove(Out);
}

void BM_WriterSav(benchmark::State& State)
{
    WriterBench(State, "writer.sav", [](const std::string& Out, Jovstat::TDataset* Dataset) {
        return std::make_unique<JovstatExport::EXPORT_SPSS>(Out, Dataset, 0, "", "");
    });
}
BENCHMARK(BM_WriterSav)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriterStata8(benchmark::State& State)
{
    WriterBench(State, "writer.dta", [](const std::string& Out, Jovstat::TDataset* Dataset) {
        return std::make_unique<JovstatExport::EXPORT_STATA8>(Out, Dataset, 8, 8, "", "");
    });
}
BENCHMARK(BM_WriterStata8)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriterPor(benchmark::State& State)
{
    WriterBench(State, "writer.por", [](const std::string& Out, Jovstat::TDataset* Dataset) {
        return std::make_unique<JovstatExport::EXPORT_SPSSPORT>(Out, Dataset, 0, "", "");
    });
}
BENCHMARK(BM_WriterPor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
