// The study builder over a source folder of many cases: its time and its peak memory, which
// follows the study it writes, not the length of the source; and a data file padded past its
// cases after its last row, refused at that row. PALVORO_BENCH_CASES sets the cases (10^6 is a
// source of about 350 MB).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "bench/BenchSupport.h"
#include "study-builder/FolderBuilder.h"

namespace {

constexpr std::int32_t Texts = 4;
constexpr std::int32_t TextLength = 85;

// Resets the process's peak resident set, so that each benchmark reports its own.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// A folder of Cases rows of a number and four texts, and PaddingBytes of empty lines after them.
std::string SourceFolder(const std::string& Name, std::int32_t Cases, std::int64_t PaddingBytes)
{
    const std::string folder = BenchSupport::PathIn("studybuilderbench", Name);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/study.xml") << "<StudySource Version=\"1\"><Sections/><Datasets>"
                                         << "<Dataset ID=\"1\" Name=\"big\" Cases=\"" << Cases
                                         << "\" Data=\"big.csv\"><Variable ID=\"1\" Name=\"N\" Kind=\"numeric\" "
                                            "DataType=\"UINT32\" Decimals=\"0\"/>"
                                         << "<Variable ID=\"2\" Name=\"T0\" Kind=\"dynamic\"/>"
                                         << "<Variable ID=\"3\" Name=\"T1\" Kind=\"dynamic\"/>"
                                         << "<Variable ID=\"4\" Name=\"T2\" Kind=\"dynamic\"/>"
                                         << "<Variable ID=\"5\" Name=\"T3\" Kind=\"dynamic\"/>"
                                         << "</Dataset></Datasets></StudySource>\n";
    std::ofstream data(folder + "/big.csv");
    data << "N,T0,T1,T2,T3\n";
    std::mt19937 random(1);
    std::string text(TextLength, ' ');
    for (std::int32_t i = 0; i < Cases; ++i) {
        data << i;
        for (std::int32_t t = 0; t < Texts; ++t) {
            for (char& c : text)
                c = static_cast<char>('a' + random() % 26);
            data << ',' << text;
        }
        data << '\n';
    }
    const std::string lines(1 << 20, '\n');
    for (std::int64_t written = 0; written < PaddingBytes; written += static_cast<std::int64_t>(lines.size()))
        data << lines;
    return folder;
}

void BM_BuildFromFolder(benchmark::State& State)
{
    const std::int32_t cases = BenchSupport::Cases(100000);
    const std::string folder = SourceFolder("plain", cases, 0);
    const std::string out = BenchSupport::PathIn("studybuilderbench", "plain.Palvoro");
    double peak = 0;
    for (auto _ : State) {
        ResetPeak();
        StudyBuilder::BuildStudyFromFolder(folder, folder, out);
        peak = std::max(peak, PeakMiB());
    }
    State.counters["cases"] = cases;
    State.counters["source_MiB"] = static_cast<double>(std::filesystem::file_size(folder + "/big.csv")) / (1 << 20);
    State.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_BuildFromFolder)->Unit(benchmark::kMillisecond)->Iterations(1);

// A row of data past Cases stops the build there: the padding after it is never held.
void BM_PaddedDataIsRefusedAtItsFirstRowPastCases(benchmark::State& State)
{
    const std::int32_t cases = BenchSupport::Cases(100000);
    const std::string folder = SourceFolder("padded", cases, std::int64_t{32} << 20);
    std::ofstream(folder + "/big.csv", std::ios::app) << "0,a,b,c,d\n";
    const std::string out = BenchSupport::PathIn("studybuilderbench", "padded.Palvoro");
    double peak = 0;
    for (auto _ : State) {
        ResetPeak();
        bool refused = false;
        try {
            StudyBuilder::BuildStudyFromFolder(folder, folder, out);
        } catch (const std::exception& e) {
            refused = true;
            State.SetLabel(e.what());
        }
        if (!refused)
            State.SkipWithError("the padded source was not refused");
        peak = std::max(peak, PeakMiB());
    }
    State.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_PaddedDataIsRefusedAtItsFirstRowPastCases)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
