// The portable-file export of 10^5 cases x 10 variables (eight numbers, a 12-wide string and a
// date), timed beside pspp-convert writing a portable file of the same data from a system
// file. The system file is made once by pspp from our own portable file. The counter
// "ratio_to_pspp" is our time over pspp-convert's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Date.h"
#include "jovstat/Dataset.h"
#include "jovstat/Variable.h"
#include "jovstatexport/ExportSpssPort.h"

namespace {

constexpr std::int32_t Cases = 100000;

std::filesystem::path Folder()
{
    // The folder is emptied once, at the first call, so leftovers of an earlier run are gone.
    // Later calls only return the path. Without the static, each use of a file name would delete
    // the dataset and the exports made so far.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "portable-bench";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

std::string DatasetName() { return (Folder() / "data.jovs").string(); }

void MakeDataset()
{
    Jovstat::TDataset dataset(FileUtils::TFileName(DatasetName()), 1);
    std::vector<Jovstat::TNewVarInfo> list;
    for (int k = 0; k < 8; ++k)
        list.emplace_back("N" + std::to_string(k), Jovstat::TNewVarInfo::REAL);
    Jovstat::TNewVarInfo text("S", Jovstat::TNewVarInfo::FIXEDSTRING);
    // The longest text, "case 99999", has 10 characters and so fits.
    text.FixedStringLength = 12;
    list.push_back(text);
    list.emplace_back("D", Jovstat::TNewVarInfo::DATE);
    dataset.AddCases(Cases, true);
    dataset.AddVariables(list, true);
    for (int k = 0; k < 8; ++k) {
        Jovstat::TNumericVariable& variable = dataset.GetNumericVariable("N" + std::to_string(k));
        variable.SetDecimals(k % 2 == 0 ? 0 : 2);
        variable.SetWidth(10);
        std::vector<double> values(Cases);
        // Even variables hold whole numbers from 0 to 999, odd ones quarters, which two decimals
        // show in full: k = 1, c = 3 gives 0.75 + 1 = 1.75.
        for (std::int32_t c = 0; c < Cases; ++c)
            values[static_cast<std::size_t>(c)] = k % 2 == 0 ? (c * 7 + k) % 1000 : (c % 9973) * 0.25 + k;
        variable.SetValues(values);
    }
    Jovstat::TFixedStringVariable& text12 = dataset.GetFixedStringVariable("S");
    Jovstat::TDateVariable& dates = dataset.GetDateVariable("D");
    for (std::int32_t c = 0; c < Cases; ++c) {
        text12.SetValue(c, "case " + std::to_string(c));
        Utils::TDate day;
        // The day stops at 28, so it exists in every month: c = 59 gives 4 December 2019.
        day.Set(1990 + c % 30, 1 + c % 12, 1 + c % 28);
        dates.SetValue(c, day);
    }
    dataset.Save();
}

std::int32_t ExportPortable(const std::string& Out)
{
    // The dataset is opened anew for each export, so the measured time includes the opening.
    Jovstat::TDataset dataset(FileUtils::TFileName(DatasetName()), true);
    JovstatExport::EXPORT_SPSSPORT writer(Out, &dataset, 0, "", "");
    return writer.Export();
}

// The best of three runs of pspp-convert from the system file to a portable file; 0 without
// pspp.
double PsppSeconds()
{
    const std::string sav = (Folder() / "data.sav").string();
    const std::string por = (Folder() / "pspp.por").string();
    // Needs the ours.por that the benchmark loop has written. This conversion is not timed; a
    // nonzero status, as when the shell finds no such program, ends the measurement with 0.
    if (std::system(("pspp-convert -O sav '" + (Folder() / "ours.por").string() + "' '" + sav + "' >/dev/null 2>&1").c_str()) != 0)
        return 0;
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(("pspp-convert -O por '" + sav + "' '" + por + "' >/dev/null 2>&1").c_str()) != 0)
            return 0;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_ExportPortable(benchmark::State& State)
{
    // The comma expression makes the dataset at the first call only, even if the library calls
    // this function again. It has to come before the loop, whose exports open that file.
    static const bool made = (MakeDataset(), true);
    (void)made;
    const std::string out = (Folder() / "ours.por").string();
    double seconds = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        if (ExportPortable(out) != 0)
            State.SkipWithError("export failed");
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Runs after the loop because it starts from the exported file, and only once per process.
    static const double pspp = PsppSeconds();
    State.counters["pspp_s"] = pspp;
    // The sum is brought to one export first: 2 s over 5 iterations against 0.5 s for pspp gives
    // 0.8. Without pspp there is no ratio, which also avoids dividing by zero.
    if (pspp > 0)
        State.counters["ratio_to_pspp"] = seconds / static_cast<double>(State.iterations()) / pspp;
    State.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
}
BENCHMARK(BM_ExportPortable)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
