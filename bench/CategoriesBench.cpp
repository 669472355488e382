// Reading the categories of one variable: 10^4, 10^5 and 10^6 categories, each time from a
// freshly opened study (the block read, expanded, parsed and turned into categories). The time
// must grow linearly: the 10^6 case near ten times the 10^5 case.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/NumericVar.h"
#include "bench/CategoryStudies.h"

namespace {

BenchStudies::TCategoryStudies& Studies()
{
    static BenchStudies::TCategoryStudies studies("categoriesbench", 1, true);
    return studies;
}

void BM_ReadCategories(benchmark::State& State)
{
    const std::int64_t count = State.range(0);
    const std::string& file = Studies().File(count);
    for (auto _ : State) {
        Palvoro::TStudy study(file, true);
        auto& var = static_cast<Palvoro::TNumericVar&>(study.GetDatasetAtIndex(0).GetVarAtIndex(0));
        const int read = var.GetCategories().Count();
        if (read != count)
            State.SkipWithError("wrong number of categories");
        benchmark::DoNotOptimize(read);
    }
    State.SetItemsProcessed(State.iterations() * count);
}
BENCHMARK(BM_ReadCategories)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
