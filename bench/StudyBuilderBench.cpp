// The study builder over a source folder of many cases: its time and its peak memory, which
// follows the study it writes, not the length of the source, on a source of texts and on one of
// numbers; and a data file padded past its cases after its last row, refused at that row.
// PALVORO_BENCH_CASES sets the cases (10^6 gives sources of about 350 MB each).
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

constexpr std::int32_t Numbers = 68;

// A folder of Cases rows of 68 numbers, a survey's shape: codes 1 to 5 (UINT8), counts below
// 10,000 (UINT16), whole amounts below 10^6 and fractions of two decimals (both DOUBLE) in turn,
// and one cell in 50 empty.
std::string NumericSourceFolder(const std::string& Name, std::int32_t Cases)
{
    const std::string folder = BenchSupport::PathIn("studybuilderbench", Name);
    std::filesystem::create_directories(folder);
    const char* const types[] = {"UINT8", "UINT16", "DOUBLE", "DOUBLE"};
    std::ofstream study(folder + "/study.xml");
    study << "<StudySource Version=\"1\"><Sections/><Datasets><Dataset ID=\"1\" Name=\"numbers\" Cases=\"" << Cases
          << "\" Data=\"numbers.csv\">";
    for (std::int32_t v = 0; v < Numbers; ++v)
        study << "<Variable ID=\"" << v + 1 << "\" Name=\"V" << v + 1 << "\" Kind=\"numeric\" DataType=\""
              << types[v % 4] << "\" Decimals=\"" << (v % 4 == 3 ? 2 : 0) << "\"/>";
    study << "</Dataset></Datasets></StudySource>\n";
    study.close();
    std::ofstream data(folder + "/numbers.csv");
    for (std::int32_t v = 0; v < Numbers; ++v)
        data << (v ? "," : "") << 'V' << v + 1;
    data << '\n';
    std::mt19937 random(1);
    std::string row;
    for (std::int32_t i = 0; i < Cases; ++i) {
        row.clear();
        for (std::int32_t v = 0; v < Numbers; ++v) {
            if (v)
                row += ',';
            const std::uint32_t r = random();
            if (r % 50 == 0)
                continue;
            switch (v % 4) {
            case 0: row += std::to_string(1 + r % 5); break;
            case 1: row += std::to_string(r % 10000); break;
            case 2: row += std::to_string(r % 1000000); break;
            default: {
                const std::uint32_t cents = r % 1000000;
                row += std::to_string(cents / 100) + '.' + char('0' + cents / 10 % 10) + char('0' + cents % 10);
            }
            }
        }
        data << row << '\n';
    }
    return folder;
}

void Build(benchmark::State& State, const std::string& Folder, const std::string& Data, std::int32_t Cases)
{
    const std::string out = Folder + ".Palvoro";
    double peak = 0;
    for (auto _ : State) {
        ResetPeak();
        StudyBuilder::BuildStudyFromFolder(Folder, Folder, out);
        peak = std::max(peak, PeakMiB());
    }
    State.counters["cases"] = Cases;
    State.counters["source_MiB"] = static_cast<double>(std::filesystem::file_size(Folder + "/" + Data)) / (1 << 20);
    State.counters["study_MiB"] = static_cast<double>(std::filesystem::file_size(out)) / (1 << 20);
    State.counters["peak_MiB"] = peak;
}

void BM_BuildFromFolder(benchmark::State& State)
{
    const std::int32_t cases = BenchSupport::Cases(100000);
    Build(State, SourceFolder("plain", cases, 0), "big.csv", cases);
}
BENCHMARK(BM_BuildFromFolder)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every value a number: what the build holds is the columns as the study stores them.
void BM_BuildNumericFromFolder(benchmark::State& State)
{
    const std::int32_t cases = BenchSupport::Cases(100000);
    Build(State, NumericSourceFolder("numbers", cases), "numbers.csv", cases);
}
BENCHMARK(BM_BuildNumericFromFolder)->Unit(benchmark::kMillisecond)->Iterations(1);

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
