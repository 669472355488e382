// Reading every value of a 10^6-case column through the variables, forwards and backwards, for
// each numeric width, a fixed-string and a dynamic-string column, and the numeric columns in one
// call (into a vector and into a plain array); beside them a plain memcpy of the same column
// bytes, the physical limit of any reader, and one of 10^6 doubles, the limit of any reader that
// hands out doubles.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Vector.h"
#include "fileutils/BlockManager.h"
#include "fileutils/File.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "study-builder/StudyWriter.h"

namespace {

// The count must stay even: the 4-bit column packs two cases into each byte and is built with
// Cases / 2 bytes, so an odd count would leave the last case without a value.
constexpr std::int32_t Cases = 1000000;

// The variables of the study, by index: the numeric types 2 to 10, then the two strings.
const char* const Names[] = {"uint4", "uint8", "uint16", "uint24", "uint32", "uint40",
                             "uint48", "int64", "double", "fixed8", "dynamic"};
constexpr int NumericCount = 9;
// The numeric columns take indices 0 to 8, so the first string index equals NumericCount. The
// readers below test for a numeric index, then for this one, and treat whatever is left as the
// dynamic strings.
constexpr int FixedIndex = 9;
constexpr int DynamicIndex = 10;
// Bytes per case, looked up by type minus 2: type 5 gives Widths[3], 3 bytes. The 0 stands for
// type 2, whose cases take half a byte each and which NumericColumn builds before it reads this
// table.
constexpr int Widths[] = {0, 1, 2, 3, 4, 5, 6, 8, 8};

// Builds the raw bytes of one numeric column, cases in order without gaps. Type runs from 2 to 10;
// any other value would index outside Widths.
std::string NumericColumn(int Type)
{
    std::string bytes;
    if (Type == 2) {
        bytes.resize(Cases / 2);
        // Both halves stay within 0 to 14, so the half-byte value 15 never occurs. For i = 10 the
        // high half is 10 and the low half 17 % 15 = 2, which gives the byte 0xA2.
        for (std::int32_t i = 0; i < Cases / 2; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(((i % 15) << 4) | ((i + 7) % 15));
        return bytes;
    }
    const int width = Widths[Type - 2];
    bytes.resize(static_cast<std::size_t>(Cases) * width);
    for (std::int32_t i = 0; i < Cases; ++i) {
        // Values of 0 to 199 fit the narrowest whole-byte type, so the integer columns from 8 bits
        // up hold the same numbers and differ in width alone.
        std::uint64_t value = static_cast<std::uint64_t>(i % 200);
        // For doubles the bit pattern replaces the integer: case 3 holds 1.5. The byte loop below
        // then stores it like any other 8-byte value.
        if (Type == 10) {
            const double d = i * 0.5;
            std::memcpy(&value, &d, sizeof value);
        }
        // Lowest byte first, whatever the byte order of the machine. The value 199 at width 3
        // becomes C7 00 00.
        for (int k = 0; k < width; ++k)
            bytes[static_cast<std::size_t>(i) * width + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
    }
    return bytes;
}

// Writes the study to a folder of its own, opens it, and removes the folder at the end. The layout
// returned by the writer is kept, because the column sizes are read from it later.
class TBenchStudy {
public:
    // The process number in the folder's name keeps two runs at the same time from writing over,
    // or deleting, each other's study.
    TBenchStudy() : MFolder(std::filesystem::temp_directory_path() / ("variablebench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(MFolder);
        MFile = (MFolder / "bench.Palvoro").string();
        StudyBuilder::TStudySource source;
        source.Datasets.resize(1);
        StudyBuilder::TDatasetSource& dataset = source.Datasets[0];
        dataset.ID = 1;
        dataset.CaseCount = Cases;
        // One index k sets everything about a variable: its name is Names[k], its ID k + 1 and, if
        // numeric, its data type k + 2. ColumnBytes relies on the ID rule to find a column in the
        // layout.
        for (int k = 0; k < 11; ++k) {
            StudyBuilder::TVariableSource var;
            var.ID = static_cast<std::uint32_t>(k + 1);
            var.Name = Names[k];
            if (k < NumericCount) {
                var.Kind = 0;
                var.Column.DataType = static_cast<std::uint8_t>(k + 2);
                var.Data = NumericColumn(k + 2);
            } else if (k == FixedIndex) {
                var.Kind = 1;
                var.Column.Length = 8;
                // Texts run from "v0" to "v99999", at most 6 bytes, so each fits its 8-byte slot
                // and the rest of the slot stays zero. Case 123456 holds "v23456".
                std::string bytes(static_cast<std::size_t>(Cases) * 8, '\0');
                for (std::int32_t i = 0; i < Cases; ++i) {
                    const std::string text = "v" + std::to_string(i % 100000);
                    std::memcpy(&bytes[static_cast<std::size_t>(i) * 8], text.data(), text.size());
                }
                var.Data = bytes;
            } else {
                var.Kind = 2;
                var.Column.HasValues = true;
                var.Column.Values.reserve(Cases);
                for (std::int32_t i = 0; i < Cases; ++i)
                    var.Column.Values.push_back("text " + std::to_string(i));
            }
            dataset.Variables.push_back(std::move(var));
        }
        MLayout = StudyBuilder::BuildStudy(source, MFile);
        MStudy = std::make_unique<Palvoro::TStudy>(MFile, true);
    }
    ~TBenchStudy()
    {
        // The study is closed before its folder goes. Left to the member's own destruction, it
        // would be closed only after this body, with its file already removed.
        MStudy.reset();
        std::error_code ignored;
        std::filesystem::remove_all(MFolder, ignored);
    }

    Palvoro::TDataset& Dataset() { return MStudy->GetDatasetAtIndex(0); }

    // The bytes of a variable's column (for the dynamic strings, its entries and texts).
    std::int64_t ColumnBytes(int Index) const
    {
        // A missing entry makes at() throw instead of reporting a size of zero.
        std::int64_t size = MLayout.at("var:" + std::to_string(Index + 1) + ":data").Size;
        // The texts lie in layout entries apart from the column's data, so their sizes are added.
        // The prefix holds the ID 11, that is DynamicIndex + 1, and must change with it; rfind
        // from position 0 matches at the start of the label only.
        if (Index == DynamicIndex)
            for (const auto& [label, place] : MLayout)
                if (label.rfind("var:11:string:", 0) == 0)
                    size += place.Size;
        return size;
    }

private:
    std::filesystem::path MFolder;
    std::string MFile;
    StudyBuilder::TStudyLayout MLayout;
    std::unique_ptr<Palvoro::TStudy> MStudy;
};

// Built on the first call and shared by the benchmarks that read it. They call it ahead of their
// timed loops, so writing and opening the study is not measured. It is destroyed at normal program
// exit, which removes the folder.
TBenchStudy& Study()
{
    static TBenchStudy study;
    return study;
}

// Items are cases, while bytes are those stored in the study, not the doubles handed out. This
// makes the byte rates comparable with Memcpy on the same index.
void Report(benchmark::State& State, int Index)
{
    State.SetItemsProcessed(State.iterations() * Cases);
    State.SetBytesProcessed(State.iterations() * Study().ColumnBytes(Index));
    State.SetLabel(Names[Index]);
}

// One GetData call per case, in rising order. The kind of variable is chosen once per pass,
// outside the inner loop, so the choice adds nothing per value.
void Sequential(benchmark::State& State)
{
    const int index = static_cast<int>(State.range(0));
    Palvoro::TDataset& dataset = Study().Dataset();
    for (auto _ : State) {
        if (index < NumericCount) {
            const Palvoro::TNumericVar& var = dataset.GetNumericVarAtIndex(index);
            double sum = 0;
            for (std::int32_t i = 0; i < Cases; ++i)
                sum += var.GetData(i);
            // Without a use of the sum the compiler could drop the reads.
            benchmark::DoNotOptimize(sum);
        } else if (index == FixedIndex) {
            const Palvoro::TFixedStringVar& var = dataset.GetFixedStringVarAtIndex(index);
            std::size_t length = 0;
            // Only the sizes are added up; this loop does not look at the characters.
            for (std::int32_t i = 0; i < Cases; ++i)
                length += var.GetData(i).size();
            benchmark::DoNotOptimize(length);
        } else {
            const Palvoro::TDynamicStringVar& var = dataset.GetDynamicStringVarAtIndex(index);
            std::size_t length = 0;
            for (std::int32_t i = 0; i < Cases; ++i)
                length += var.GetData(i).size();
            benchmark::DoNotOptimize(length);
        }
    }
    Report(State, index);
}

void Backward(benchmark::State& State)
{
    const int index = static_cast<int>(State.range(0));
    Palvoro::TDataset& dataset = Study().Dataset();
    for (auto _ : State) {
        if (index < NumericCount) {
            const Palvoro::TNumericVar& var = dataset.GetNumericVarAtIndex(index);
            double sum = 0;
            // The counter must be signed: the loop ends when it reaches -1, which an unsigned one
            // never would.
            for (std::int32_t i = Cases - 1; i >= 0; --i)
                sum += var.GetData(i);
            benchmark::DoNotOptimize(sum);
        } else if (index == FixedIndex) {
            const Palvoro::TFixedStringVar& var = dataset.GetFixedStringVarAtIndex(index);
            std::size_t length = 0;
            for (std::int32_t i = Cases - 1; i >= 0; --i)
                length += var.GetData(i).size();
            benchmark::DoNotOptimize(length);
        } else {
            const Palvoro::TDynamicStringVar& var = dataset.GetDynamicStringVarAtIndex(index);
            std::size_t length = 0;
            for (std::int32_t i = Cases - 1; i >= 0; --i)
                length += var.GetData(i).size();
            benchmark::DoNotOptimize(length);
        }
    }
    Report(State, index);
}

// The vector form: every value of a numeric column in one call.
void WholeColumn(benchmark::State& State)
{
    // Numeric indices only, as registered through NumericColumns. The vector lives outside the
    // loop, so later passes can reuse it.
    const int index = static_cast<int>(State.range(0));
    const Palvoro::TNumericVar& var = Study().Dataset().GetNumericVarAtIndex(index);
    Containers::TVector<double> values;
    for (auto _ : State) {
        var.GetData(values);
        benchmark::DoNotOptimize(values[Cases - 1]);
    }
    Report(State, index);
}

// The raw form: every value of a numeric column into one plain array.
void Bulk(benchmark::State& State)
{
    const int index = static_cast<int>(State.range(0));
    const Palvoro::TNumericVar& var = Study().Dataset().GetNumericVarAtIndex(index);
    // GetData gets a bare pointer, so the array must have room for all cases beforehand: 8,000,000
    // bytes.
    std::vector<double> values(Cases);
    for (auto _ : State) {
        var.GetData(0, Cases, values.data());
        benchmark::DoNotOptimize(values.data());
        // Makes the compiler treat the array as read, so that the writes of each pass have to be
        // carried out.
        benchmark::ClobberMemory();
    }
    Report(State, index);
}

// The decoded values copied in memory: 8 bytes per case, what any reader that hands out
// doubles must at least write.
void MemcpyDoubles(benchmark::State& State)
{
    // Both vectors are filled before timing starts, so the first touch of their memory is not
    // measured.
    std::vector<double> from(Cases, 1.0);
    std::vector<double> to(Cases);
    for (auto _ : State) {
        std::memcpy(to.data(), from.data(), sizeof(double) * Cases);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    // Reported here and not through Report, which would need a column index and would build the
    // study just for its size.
    State.SetItemsProcessed(State.iterations() * Cases);
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(sizeof(double)) * Cases);
    State.SetLabel("doubles");
}

// The column's bytes copied in memory: what any reader of them must at least spend.
void Memcpy(benchmark::State& State)
{
    const int index = static_cast<int>(State.range(0));
    // Only the size comes from the study; the bytes copied are a filler. For the dynamic strings,
    // entries and texts are copied as one block.
    const auto size = static_cast<std::size_t>(Study().ColumnBytes(index));
    std::vector<char> from(size, 1);
    std::vector<char> to(size);
    for (auto _ : State) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    Report(State, index);
}

// The argument is the index into Names, so Sequential/4 reads the uint32 column.
void AllColumns(benchmark::internal::Benchmark* Bench)
{
    for (int k = 0; k < 11; ++k)
        Bench->Arg(k);
    Bench->Unit(benchmark::kMillisecond);
}

void NumericColumns(benchmark::internal::Benchmark* Bench)
{
    for (int k = 0; k < NumericCount; ++k)
        Bench->Arg(k);
    Bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(Memcpy)->Apply(AllColumns);
BENCHMARK(MemcpyDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(Sequential)->Apply(AllColumns);
BENCHMARK(WholeColumn)->Apply(NumericColumns);
BENCHMARK(Bulk)->Apply(NumericColumns);
BENCHMARK(Backward)->Apply(AllColumns);

} // namespace

BENCHMARK_MAIN();
