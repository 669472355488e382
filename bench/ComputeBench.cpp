// A computed variable of 10^6 cases, Z=A*2+B/C-Log10(Abs(A)+1), read case by case through the
// dataset, beside a hand-written loop that reads A, B and C through the same variables with the
// same missing rules (the limit of any evaluator over these variables); and the case selection
// of a three-term condition.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "computing/CaseSelect.h"
#include "computing/Evaluators.h"
#include "jovstat/Dataset.h"

namespace {

// Compares the evaluator of computed variables with the same formula written out in C++, and times
// a case selection over the same data. TBenchDataset fills A, B and C and defines Z once; Bench()
// hands that one dataset to the three benchmarks, which only read it. The formula stands both in
// the definition of Z and in BM_HandWrittenLoop, so a change to one needs the same change in the
// other, or the two times no longer compare.
constexpr std::int32_t Cases = 1000000;

struct TBenchDataset {
    TBenchDataset()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "computebench-XXXXXX").string();
        Folder = ::mkdtemp(pattern.data());
        Dataset = std::make_unique<Jovstat::TDataset>(FileUtils::TFileName(Folder + "/bench.jovs"), 1);
        using Jovstat::TNewVarInfo;
        Dataset->AddCases(Cases, true);
        Dataset->AddVariables({TNewVarInfo("A", TNewVarInfo::REAL), TNewVarInfo("B", TNewVarInfo::REAL),
                               TNewVarInfo("C", TNewVarInfo::REAL)},
                              true);
        std::vector<double> a(Cases), b(Cases), c(Cases);
        for (std::int32_t i = 0; i < Cases; ++i) {
            // DBL_MAX marks a missing value, here in every 97th case from case 0 on; the others
            // run from -50 to 149.
            a[i] = i % 97 == 0 ? DBL_MAX : (i % 200) - 50.0;
            b[i] = (i % 71) * 0.5;
            // C runs from 0 to 12. The zeros bring in division by zero, and 12 is declared missing
            // below, so 2 of 13 cases have no usable C.
            c[i] = i % 13;
        }
        Dataset->GetNumericVariable("A").SetValues(a);
        Dataset->GetNumericVariable("B").SetValues(b);
        Dataset->GetNumericVariable("C").SetValues(c);
        Dataset->GetNumericVariable("C").SetMissing(0, {Jovstat::TMissing::VALUE, 12});
        Computing::AddComputedVariable(*Dataset, Computing::ParseDefinition("Z=A*2+B/C-Log10(Abs(A)+1)", 0));
    }
    ~TBenchDataset()
    {
        // The dataset's file lies in Folder, so the dataset must go first. Left to the member's
        // own destruction, it would outlive the folder.
        Dataset.reset();
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    std::string Folder;
    std::unique_ptr<Jovstat::TDataset> Dataset;
};

TBenchDataset& Bench()
{
    static TBenchDataset bench;
    return bench;
}

void BM_ComputedVariable(benchmark::State& State)
{
    const Jovstat::TNumericVariable& z = Bench().Dataset->GetNumericVariable("Z");
    for (auto _ : State) {
        double sum = 0;
        for (std::int32_t i = 0; i < Cases; ++i) {
            const double v = z.GetValue(i);
            // Missing results are left out, since two of them added together would already
            // overflow the sum to infinity.
            if (v != DBL_MAX)
                sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    // The library multiplies the count by the iterations and divides by the time, which gives
    // cases per second.
    State.counters["cases/s"] = benchmark::Counter(static_cast<double>(Cases), benchmark::Counter::kIsIterationInvariantRate);
}

// Turns a declared missing value, such as 12 in C, into DBL_MAX, so that callers test for one
// marker only.
double Read(const Jovstat::TNumericVariable& Variable, std::int32_t Case)
{
    const double value = Variable.GetValue(Case);
    return Variable.IsMissing(value) ? DBL_MAX : value;
}

void BM_HandWrittenLoop(benchmark::State& State)
{
    const Jovstat::TDataset& dataset = *Bench().Dataset;
    const Jovstat::TNumericVariable& a = dataset.GetNumericVariable("A");
    const Jovstat::TNumericVariable& b = dataset.GetNumericVariable("B");
    const Jovstat::TNumericVariable& c = dataset.GetNumericVariable("C");
    for (auto _ : State) {
        double sum = 0;
        for (std::int32_t i = 0; i < Cases; ++i) {
            // A missing operand ends the case before the next one is read. Case 1 goes through: A
            // = -49, B = 0.5 and C = 1 give -98 + 0.5 - log10(50), about -99.2.
            const double x = Read(a, i);
            if (x == DBL_MAX)
                continue;
            const double y = Read(b, i);
            if (y == DBL_MAX)
                continue;
            const double w = Read(c, i);
            if (w == 0 || w == DBL_MAX)
                continue;
            const double v = x * 2 + y / w - std::log10(std::fabs(x) + 1);
            if (std::isfinite(v))
                sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    State.counters["cases/s"] = benchmark::Counter(static_cast<double>(Cases), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_IsSelected(benchmark::State& State)
{
    CaseSelect::CaseSelection selection;
    selection.Dataset = Bench().Dataset.get();
    selection.SetText("A > 0 And B < 20 Or C = 1, 3-5");
    // The text is interpreted once, before the loop, so only the test of each case is timed.
    selection.Interpret();
    for (auto _ : State) {
        std::int32_t selected = 0;
        for (std::int32_t i = 0; i < Cases; ++i)
            selected += selection.IsSelected(i) ? 1 : 0;
        benchmark::DoNotOptimize(selected);
    }
    State.counters["cases/s"] = benchmark::Counter(static_cast<double>(Cases), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ComputedVariable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandWrittenLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsSelected)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
