// Throughput of the block coder on metadata-like XML, with zlib on the same input as the yardstick.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Huffman.h"
#include "core/Progress.h"

namespace {

// The size is 10,485,760 bytes. It must stay within 32 signed bits, because TextLength narrows it
// for the coder.
constexpr std::size_t TextSize = 10 * 1024 * 1024;

// Variable documentation as a study stores it: nested elements, attributes, labels, numbers.
const std::string& XmlText()
{
    static const std::string text = [] {
        static const char* const words[] = {
            "age",     "income",   "household", "region",  "education", "respondent", "weight",    "survey",
            "wave",    "employed", "married",   "children", "urban",    "rural",      "question",  "answer",
            "missing", "refused",  "other",     "none",    "yes",       "no",         "sometimes", "often",
            "health",  "school",   "village",   "city",    "district",  "the",        "of",        "in"};
        // The fixed seed gives one build the same text in every run, so its ratios can be compared
        // between runs.
        std::mt19937 random(4711);
        auto word = [&] { return std::string(words[random() % std::size(words)]); };
        // The limit itself is excluded: number(100) gives 0 to 99. Limit must be above zero, as it
        // is the divisor.
        auto number = [&](int Limit) { return std::to_string(random() % static_cast<unsigned>(Limit)); };
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Variables>\r\n";
        for (int variable = 1; out.size() < TextSize; ++variable) {
            // About two variables in three are numeric, since only a remainder of 0 selects
            // string.
            out += "  <Variable id=\"V" + std::to_string(variable) + "\" name=\"" + word() + "_" + number(100) +
                   "\" type=\"" + (random() % 3 ? "numeric" : "string") + "\" width=\"" + number(12) + "\">\r\n";
            out += "    <Label xml:lang=\"en\">";
            // Draws the word count once, in the loop's initialiser, giving 2 to 7 words. Drawing
            // it in the condition would change the limit at each step.
            for (int i = 0, n = 2 + static_cast<int>(random() % 6); i < n; ++i)
                out += (i ? " " : "") + word();
            out += "</Label>\r\n    <Categories>\r\n";
            // Between 0 and 5 categories, so some variables have an empty list. About one category
            // in five is marked missing.
            for (int i = 0, n = static_cast<int>(random() % 6); i < n; ++i)
                out += "      <Category value=\"" + number(99) + "\" missing=\"" + (random() % 5 ? "false" : "true") +
                       "\">" + word() + " " + word() + "</Category>\r\n";
            out += "    </Categories>\r\n    <Statistics mean=\"" + number(1000) + "." + number(1000) + "\" valid=\"" +
                   number(5000) + "\"/>\r\n  </Variable>\r\n";
        }
        // The loop overshoots by part of a variable, and the cut may fall inside an element. The
        // coders see bytes only, so the XML need not be complete.
        out.resize(TextSize);
        return out;
    }();
    return text;
}

// The pointer stays valid because the text is a static string that is not changed after it is
// built.
const std::uint8_t* TextBytes() { return reinterpret_cast<const std::uint8_t*>(XmlText().data()); }
std::int32_t TextLength() { return static_cast<std::int32_t>(XmlText().size()); }

// Both directions are measured in uncompressed bytes, so their rates can be compared. The ratio is
// compressed by original size, smaller being better: 2,621,440 bytes give 0.25.
void ReportRatio(benchmark::State& State, std::size_t CompressedSize)
{
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * TextLength());
    State.counters["ratio"] = static_cast<double>(CompressedSize) / static_cast<double>(TextLength());
}

void HuffmanCompress(benchmark::State& State)
{
    // One coder serves all iterations, while each result block is allocated and freed within its
    // iteration. The last size is kept for the ratio.
    Compression::THuffman huffman;
    std::int32_t size = 0;
    for (auto _ : State) {
        Compression::TBytes block = huffman.Compress(TextBytes(), TextLength(), size);
        benchmark::DoNotOptimize(block.get());
    }
    ReportRatio(State, static_cast<std::size_t>(size));
}

// What CompressString does: the same with a progress object stepped once per byte.
void HuffmanCompressWithProgress(benchmark::State& State)
{
    Compression::THuffman huffman;
    std::int32_t size = 0;
    for (auto _ : State) {
        // A new object per iteration, so that each compression starts with progress that has not
        // been stepped.
        Progress::TProgress progress;
        Compression::TBytes block = huffman.Compress(TextBytes(), TextLength(), size, &progress);
        benchmark::DoNotOptimize(block.get());
    }
    ReportRatio(State, static_cast<std::size_t>(size));
}

void HuffmanDecompress(benchmark::State& State)
{
    Compression::THuffman huffman;
    std::int32_t size = 0;
    // Compressed once ahead of the loop, so that only decoding is timed.
    const Compression::TBytes block = huffman.Compress(TextBytes(), TextLength(), size);
    std::int32_t length = 0;
    {
        // Checks the round trip before timing, as the speed of a wrong decoder means nothing.
        // After SkipWithError the loop below runs no iterations. The inner block frees both copies
        // of the text first.
        const Compression::TBytes check = huffman.Decompress(block.get(), size, length);
        const std::string decoded(reinterpret_cast<const char*>(check.get()), static_cast<std::size_t>(length));
        if (decoded != XmlText())
            State.SkipWithError("round trip failed");
    }
    for (auto _ : State) {
        Compression::TBytes data = huffman.Decompress(block.get(), size, length);
        benchmark::DoNotOptimize(data.get());
    }
    ReportRatio(State, static_cast<std::size_t>(size));
}

std::vector<std::uint8_t> Deflate(int Level)
{
    // size goes in as the capacity and comes back as the compressed length. compressBound covers
    // the worst case, so incompressible input fits too, and the resize below trims the rest.
    uLongf size = compressBound(static_cast<uLong>(TextLength()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, TextBytes(), static_cast<uLong>(TextLength()), Level) != Z_OK)
        throw std::runtime_error("deflate failed");
    out.resize(size);
    return out;
}

void ZlibDeflate(benchmark::State& State)
{
    std::vector<std::uint8_t> out;
    for (auto _ : State) {
        // The time includes allocating and zeroing the output vector in Deflate. It is kept
        // outside the loop because its final size gives the ratio.
        out = Deflate(static_cast<int>(State.range(0)));
        benchmark::DoNotOptimize(out.data());
    }
    ReportRatio(State, out.size());
}

void ZlibInflate(benchmark::State& State)
{
    const std::vector<std::uint8_t> compressed = Deflate(static_cast<int>(State.range(0)));
    // One output buffer is reused by all iterations, whereas HuffmanDecompress receives a new
    // block each time.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(TextLength()));
    for (auto _ : State) {
        // Set again in each iteration, because uncompress takes the capacity from it and
        // overwrites it with the decoded length.
        uLongf size = out.size();
        if (uncompress(out.data(), &size, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK)
            State.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    ReportRatio(State, compressed.size());
}

BENCHMARK(HuffmanCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(HuffmanCompressWithProgress)->Unit(benchmark::kMillisecond);
BENCHMARK(HuffmanDecompress)->Unit(benchmark::kMillisecond);
// The argument becomes part of the benchmark's name. Z_DEFAULT_COMPRESSION is -1, which yields the
// "ZlibInflate/-1" that Finalize looks up for the inflate benchmark below.
BENCHMARK(ZlibDeflate)->Arg(Z_DEFAULT_COMPRESSION)->Arg(Z_BEST_SPEED)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibInflate)->Arg(Z_DEFAULT_COMPRESSION)->Arg(Z_BEST_SPEED)->Unit(benchmark::kMillisecond);

// The console table, then one line comparing decoding speeds.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    // May be called many times before Finalize, so the rates are gathered in MRates and compared
    // only at the end.
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        // Single runs, or the median of repetitions.
        for (const Run& run : Runs) {
            // The counter comes from SetBytesProcessed by way of ReportRatio. A run without it has
            // no speed to compare.
            const auto rate = run.counters.find("bytes_per_second");
            if (rate == run.counters.end())
                continue;
            std::string name = run.benchmark_name();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median")
                    continue;
                // Removes the suffix so that the median is stored under the plain name:
                // "HuffmanDecompress_median" becomes "HuffmanDecompress".
                name.resize(name.size() - std::string("_median").size());
            }
            // Later entries replace earlier ones. With repetitions the single runs are reported
            // before their aggregates, so the median is what remains.
            MRates[name] = rate->second;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto huffman = MRates.find("HuffmanDecompress");
        const auto zlib = MRates.find("ZlibInflate/-1");
        // A filter on the command line can leave out either benchmark, and then no line is
        // printed. The last test keeps the division below valid.
        if (huffman == MRates.end() || zlib == MRates.end() || zlib->second <= 0)
            return;
        // Dividing by 1,048,576 turns bytes into MiB. A ratio above 1 means that the Huffman
        // decoder is faster: 600 against 300 MiB/s prints 2.00.
        std::printf("Huffman decompress %.0f MiB/s, zlib inflate (default level) %.0f MiB/s, ratio %.2f\n",
                    huffman->second / 1048576.0, zlib->second / 1048576.0, huffman->second / zlib->second);
    }

private:
    // Bytes per second by benchmark name, without an aggregate suffix.
    std::map<std::string, double> MRates;
};

} // namespace

int main(int argc, char** argv)
{
    XmlText(); // generated once, outside every timing
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the options it knows, so whatever is left is a mistyped or
    // unsupported argument and ends the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Takes the place of the library's own console reporter, and must live until the runs are
    // finished.
    TSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
