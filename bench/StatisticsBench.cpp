// The numeric frequency count over a 10^6-case variable: nominal with 1000 distinct values,
// scale, and nominal weighted. Beside each, its limit: a plain loop over the same values decoded
// into a vector beforehand, with the same sums and extremes (and a std::map increment per value
// for the nominal cases). Then an outside reference: the same values as CSV through pspp's
// FREQUENCIES and DESCRIPTIVES, less a pspp run that only reads the CSV (skipped without pspp),
// reported as the ratio of its time to ours.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Vector.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/variables/NumericVar.h"
#include "platform/Process.h"
#include "study-builder/StudyWriter.h"
#include "varstatistics/Statistics.h"

namespace {

constexpr std::int32_t Cases = 1000000;
constexpr int NominalID = 1;
constexpr int ScaleID = 2;
constexpr int WeightID = 3;

// 7919 shares no factor with 1000, so any 1000 consecutive cases give each value from 0 to 999
// once, out of order: 0, 919, 838 and so on. The product reaches about 7.9 * 10^9, hence the
// 64-bit arithmetic.
double NominalValue(std::int32_t i) { return (static_cast<std::int64_t>(i) * 7919) % 1000; }
// Gives 977 distinct values from 1 to 245 in steps of a quarter, which a double holds exactly.
double ScaleValue(std::int32_t i) { return (i % 977) * 0.25 + 1; }
// Eleven weights from 0.5 to 1.5, none of them zero or negative.
double WeightValue(std::int32_t i) { return 0.5 + (i % 11) * 0.1; }

// The data shared by the benchmarks: a study built in a temporary folder, its weights as a vector,
// and the decoded values of those variables that were asked for. The folder lives as long as the
// object.
class TBenchStudy {
public:
    // The process number in the folder name keeps two runs at the same time from overwriting each
    // other's study.
    TBenchStudy()
        : MFolder(std::filesystem::temp_directory_path() / ("statisticsbench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(MFolder);
        MFile = (MFolder / "bench.Palvoro").string();
        StudyBuilder::TStudySource source;
        source.Datasets.resize(1);
        StudyBuilder::TDatasetSource& dataset = source.Datasets[0];
        dataset.ID = 1;
        dataset.CaseCount = Cases;
        const auto add = [&](int ID, const char* Name, std::uint8_t Type, int Measure, double (*Value)(std::int32_t)) {
            StudyBuilder::TVariableSource var;
            var.ID = static_cast<std::uint32_t>(ID);
            var.Name = Name;
            var.Kind = 0;
            var.Column.DataType = Type;
            var.Column.HasValues = true;
            var.Column.Values.reserve(Cases);
            // The builder takes its cells as text. std::to_string writes six decimals, enough for
            // these values: 1.25 becomes "1.250000".
            for (std::int32_t i = 0; i < Cases; ++i)
                var.Column.Values.push_back(std::to_string(Value(i)));
            var.Fields.push_back({19, "u8", std::to_string(Measure)});
            // Variables added with measure 3, the scale and the weight, also get two labelled
            // categories; the nominal one gets none.
            if (Measure == 3)
                var.Categories = StudyBuilder::TBlockSource{
                    StudyBuilder::TBlockSource::ELEMENT,
                    "<Categories><Category Value=\"1\" Label=\"low\"/><Category Value=\"100\" Label=\"mid\"/>"
                    "</Categories>"};
            dataset.Variables.push_back(std::move(var));
        };
        add(NominalID, "nominal", 4, 1, NominalValue);    // UINT16
        add(ScaleID, "scale", 10, 3, ScaleValue);         // DOUBLE
        add(WeightID, "weight", 10, 3, WeightValue);      // DOUBLE
        // The file has to be written before the study below can be opened from it.
        StudyBuilder::BuildStudy(source, MFile);
        MStudy = std::make_unique<Palvoro::TStudy>(MFile, true);
        // The weights are computed from the same function as the weight column, not read back from
        // the study.
        MWeights.resize(Cases);
        for (std::int32_t i = 0; i < Cases; ++i)
            MWeights[i] = WeightValue(i);
    }
    // The study is released before its folder is deleted. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~TBenchStudy()
    {
        MStudy.reset();
        std::error_code ignored;
        std::filesystem::remove_all(MFolder, ignored);
    }

    const Palvoro::TNumericVar& Var(int ID) const { return MStudy->GetNumericVar(ID); }
    const Containers::TVector<double>& Weights() const { return MWeights; }
    std::filesystem::path Folder() const { return MFolder; }

    // The values of the variable, decoded once.
    const std::vector<double>& Decoded(int ID)
    {
        // The first request for an ID creates an empty vector, which is then filled; later
        // requests find it filled. A std::map leaves its elements in place when others are added,
        // so PsppReference can hold references to three of these vectors at once.
        std::vector<double>& values = MDecoded[ID];
        if (values.empty()) {
            values.resize(Cases);
            Var(ID).GetData(0, Cases, values.data());
        }
        return values;
    }

private:
    std::filesystem::path MFolder;
    std::string MFile;
    std::unique_ptr<Palvoro::TStudy> MStudy;
    Containers::TVector<double> MWeights;
    std::map<int, std::vector<double>> MDecoded;
};

TBenchStudy& Study()
{
    // Built at the first call and destroyed at program exit, which removes the folder. The
    // counting benchmarks make that first call ahead of their loops, so the building is not part
    // of their time.
    static TBenchStudy study;
    return study;
}

void Ours(benchmark::State& State, int ID, bool Weighted)
{
    const Palvoro::TNumericVar& var = Study().Var(ID);
    // A null pointer asks for the unweighted count.
    const Containers::TVector<double>* weights = Weighted ? &Study().Weights() : nullptr;
    for (auto _ : State) {
        Statistics::TStatistics statistics = Statistics::GetNumericVarStatistics(var, weights, false);
        benchmark::DoNotOptimize(statistics);
    }
    State.SetItemsProcessed(State.iterations() * Cases);
}

// The least any count must do: one pass over decoded values with the sums, extremes and (for
// a table of all values) one ordered-map increment each.
void Limit(benchmark::State& State, int ID, bool Weighted, bool Map)
{
    const std::vector<double>& values = Study().Decoded(ID);
    const Containers::TVector<double>& weights = Study().Weights();
    std::vector<double> w;
    // The weights are stored in blocks. They are copied into one contiguous vector before the
    // timing starts, so that the loop pays for plain indexing only.
    if (Weighted)
        for (std::int32_t b = 0; b < weights.BlockCount(); ++b)
            w.insert(w.end(), weights.BlockData(b).begin(), weights.BlockData(b).end());
    for (auto _ : State) {
        // A new table for each iteration, so that allocating and freeing its nodes counts towards
        // the limit.
        std::map<double, std::pair<double, double>> table;
        long double sum = 0, squares = 0, weightedSum = 0, weightedSquares = 0;
        // The extremes start from the first value, so there must be at least one case.
        double valid = 0, weightedValid = 0, low = values[0], high = values[0];
        for (std::int32_t i = 0; i < Cases; ++i) {
            const double v = values[static_cast<std::size_t>(i)];
            const double weight = Weighted ? w[static_cast<std::size_t>(i)] : 0;
            if (Map) {
                // A new key starts as the pair 0, 0. The first member counts cases, the second
                // adds up weights; for the nominal variable the table ends with 1000 entries of
                // 1000 cases each.
                auto& entry = table[v];
                entry.first += 1;
                entry.second += weight;
            }
            valid += 1;
            low = std::min(low, v);
            high = std::max(high, v);
            sum += v;
            // The cast comes before the multiplication, so the product itself is formed in long
            // double.
            squares += static_cast<long double>(v) * v;
            if (Weighted) {
                weightedValid += weight;
                weightedSum += static_cast<long double>(weight) * v;
                weightedSquares += static_cast<long double>(weight) * v * v;
            }
        }
        benchmark::DoNotOptimize(table);
        // Every result goes into the one sum handed over, so the compiler cannot drop any of the
        // accumulations as unused.
        benchmark::DoNotOptimize(sum + squares + weightedSum + weightedSquares + valid + weightedValid + low + high);
    }
    State.SetItemsProcessed(State.iterations() * Cases);
}

void NominalOurs(benchmark::State& State) { Ours(State, NominalID, false); }
void NominalLimit(benchmark::State& State) { Limit(State, NominalID, false, true); }
void ScaleOurs(benchmark::State& State) { Ours(State, ScaleID, false); }
void ScaleLimit(benchmark::State& State) { Limit(State, ScaleID, false, false); }
void WeightedOurs(benchmark::State& State) { Ours(State, NominalID, true); }
void WeightedLimit(benchmark::State& State) { Limit(State, NominalID, true, true); }

// Tries each folder of PATH for an executable of this name. Empty parts are skipped:
// "/usr/bin::/bin" gives the ranges 0 to 8, 9 to 9 (skipped) and 10 to 14, after which start is 15
// and the loop ends. An unset PATH gives false.
bool OnPath(const std::string& Program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        if (end > start && ::access((folders.substr(start, end - start) + "/" + Program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Seconds of one pspp run of the syntax.
double PsppSeconds(const std::filesystem::path& Syntax)
{
    const auto start = std::chrono::steady_clock::now();
    const std::int32_t code = platform::StartProcess({"pspp", "-o", (Syntax.parent_path() / "output.txt").string(), Syntax.string()}, true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A failed run gives -1, which no measured time can be, so the caller can tell it from a very
    // short run.
    return code == 0 ? seconds : -1;
}

// pspp's FREQUENCIES and DESCRIPTIVES of the nominal and scale values (weighted as well), less a
// run that only reads the CSV; the counters give its seconds and its ratio to our three counts.
void PsppReference(benchmark::State& State)
{
    if (!OnPath("pspp")) {
        State.SkipWithError("pspp not found");
        return;
    }
    const std::filesystem::path folder = Study().Folder();
    const std::filesystem::path csv = folder / "values.csv";
    {
        // The inner block closes the stream, so the whole CSV is on disk before pspp reads it. The
        // default six significant digits are enough for these values, such as 244.75.
        std::ofstream out(csv);
        out << "nominal,scale,weight\n";
        const auto& nominal = Study().Decoded(NominalID);
        const auto& scale = Study().Decoded(ScaleID);
        const auto& weight = Study().Decoded(WeightID);
        for (std::int32_t i = 0; i < Cases; ++i)
            out << nominal[i] << ',' << scale[i] << ',' << weight[i] << '\n';
    }
    // Both scripts begin with this command, so subtracting their times leaves the statistics.
    // FIRSTCASE=2 passes over the header line.
    const std::string read = "GET DATA /TYPE=TXT /FILE='" + csv.string() +
                             "' /ARRANGEMENT=DELIMITED /DELCASE=LINE /FIRSTCASE=2 /DELIMITERS=\",\"\n"
                             " /VARIABLES= nominal F8.0 scale F12.2 weight F8.2.\n";
    const auto write = [&](const std::string& Name, const std::string& Text) {
        // The temporary stream is closed at the end of this statement, so the script is complete
        // when its path is returned.
        std::ofstream(folder / Name) << Text;
        return folder / Name;
    };
    const auto readOnly = write("read.sps", read + "EXECUTE.\n");
    // WEIGHT stays in force for the commands after it, so the two unweighted ones come first. The
    // three statistics match the three counts timed below.
    const auto full = write("stats.sps", read + "FREQUENCIES nominal /STATISTICS=MEAN STDDEV MIN MAX.\n"
                                                "DESCRIPTIVES scale /STATISTICS=MEAN STDDEV MIN MAX.\n"
                                                "WEIGHT BY weight.\n"
                                                "FREQUENCIES nominal /STATISTICS=MEAN STDDEV MIN MAX.\n");
    // The fastest of three runs of each, since a run of seconds is easily slowed by other work.
    double pspp = 0;
    for (auto _ : State) {
        double all = 1e9, reading = 1e9;
        for (int run = 0; run < 3; ++run) {
            const double a = PsppSeconds(full);
            const double r = PsppSeconds(readOnly);
            if (a < 0 || r < 0) {
                State.SkipWithError("pspp failed");
                return;
            }
            all = std::min(all, a);
            reading = std::min(reading, r);
        }
        // The two minima may come from different runs: 5.0, 4.6 and 4.8 s in full against 2.1, 2.0
        // and 2.3 s of reading give 4.6 - 2.0 = 2.6 s. Starting pspp is part of both and largely
        // cancels out.
        pspp = all - reading;
    }
    // Our three counts, timed once each here so that the ratio comes from one run.
    const auto start = std::chrono::steady_clock::now();
    // The study was already built when the CSV was written, so its construction is not in this
    // time.
    benchmark::DoNotOptimize(Statistics::GetNumericVarStatistics(Study().Var(NominalID), nullptr, false));
    benchmark::DoNotOptimize(Statistics::GetNumericVarStatistics(Study().Var(ScaleID), nullptr, false));
    benchmark::DoNotOptimize(Statistics::GetNumericVarStatistics(Study().Var(NominalID), &Study().Weights(), false));
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    State.counters["pspp_s"] = pspp;
    State.counters["ours_s"] = ours;
    // Above 1 means that pspp took longer than the three counts together.
    State.counters["pspp_over_ours"] = ours > 0 ? pspp / ours : 0;
}

} // namespace

BENCHMARK(NominalOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(NominalLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(ScaleOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ScaleLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(WeightedOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(WeightedLimit)->Unit(benchmark::kMillisecond);
// One iteration is enough, since it already starts pspp six times.
BENCHMARK(PsppReference)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
