// One variable of many categories exported through each entry point: 10^4 and 10^5 labelled
// values, a few cases. Every writer must stay linear in the categories: the .sav export within
// twice the delimited text's time at 10^5, the 10^5 case near ten times the 10^4 one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "fileutils/FileName.h"
#include "palvoro/container/Study.h"
#include "palvoroconvert/DatasetIO.h"
#include "bench/CategoryStudies.h"

namespace {

BenchStudies::TCategoryStudies& Studies()
{
    static BenchStudies::TCategoryStudies studies("valuelabelsbench", 4, false);
    return studies;
}

void ExportLabels(benchmark::State& State, BenchStudies::TExportEntry Entry, const std::string& Leaf)
{
    const std::int64_t count = State.range(0);
    BenchStudies::ExportEachIteration(State, Studies(), Studies().File(count), Entry, Leaf, count);
}

#define LABELS_BENCH(Name, Entry, Leaf)                                                                                \
    void BM_Labels##Name(benchmark::State& State) { ExportLabels(State, &DatasetIO::Entry, Leaf); }                    \
    BENCHMARK(BM_Labels##Name)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)

LABELS_BENCH(Text, ExportDelimitedText, "labels.txt");
LABELS_BENCH(Sav, ExportSPSS, "labels.sav");
LABELS_BENCH(Por, ExportSPSSPortable, "labels.por");
LABELS_BENCH(Stata8, ExportSTATA8, "labels.dta");
LABELS_BENCH(DBase, ExportDBase, "labels.dbf");
LABELS_BENCH(Dif, ExportDIF, "labels.dif");
LABELS_BENCH(SpssSyntax, ExportSPSSSyntax, "labels.sps");
LABELS_BENCH(SasSyntax, ExportSASSyntax, "labels.sas");
LABELS_BENCH(Jsf96, ExportJsf96, "labels.jsf");

} // namespace

BENCHMARK_MAIN();
