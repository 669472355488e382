// One variable of many categories in a hierarchy, exported as .sav and as Stata 8: 10^4 and 10^5
// categories without parents, all under one parent (the shape of a classification) and in one
// chain. The conversion copies the hierarchy into the statistics dataset: each shape must cost
// about what the flat list costs, and the 10^5 case near ten times the 10^4 one.
#include <benchmark/benchmark.h>

#include <string>

#include "fileutils/FileName.h"
#include "palvoro/container/Study.h"
#include "palvoroconvert/DatasetIO.h"
#include "bench/CategoryStudies.h"

namespace {

using THierarchy = BenchStudies::TCategoryStudies::THierarchy;

BenchStudies::TCategoryStudies& Studies()
{
    static BenchStudies::TCategoryStudies studies("categoryhierarchybench", 4, false);
    return studies;
}

void ExportHierarchy(benchmark::State& State, BenchStudies::TExportEntry Entry, const std::string& Leaf,
                     THierarchy Hierarchy)
{
    const std::int64_t count = State.range(0);
    BenchStudies::ExportEachIteration(State, Studies(), Studies().File(count, Hierarchy), Entry, Leaf, count);
}

#define HIERARCHY_BENCH(Name, Entry, Leaf, Hierarchy)                                                                  \
    void BM_##Name(benchmark::State& State) { ExportHierarchy(State, &DatasetIO::Entry, Leaf, Hierarchy); }            \
    BENCHMARK(BM_##Name)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)

HIERARCHY_BENCH(SavFlat, ExportSPSS, "flat.sav", THierarchy::Flat);
HIERARCHY_BENCH(SavOneParent, ExportSPSS, "oneparent.sav", THierarchy::OneParent);
HIERARCHY_BENCH(SavChain, ExportSPSS, "chain.sav", THierarchy::Chain);
HIERARCHY_BENCH(Stata8Flat, ExportSTATA8, "flat.dta", THierarchy::Flat);
HIERARCHY_BENCH(Stata8OneParent, ExportSTATA8, "oneparent.dta", THierarchy::OneParent);
HIERARCHY_BENCH(Stata8Chain, ExportSTATA8, "chain.dta", THierarchy::Chain);

} // namespace

BENCHMARK_MAIN();
