// The XML layer at the scale of a large study: about 10 MB of study metadata (the sample study's
// sections repeated) parsed into a document and written back, beside expat alone with empty
// callbacks over the same bytes, the floor the parser sits on; and the hostile shapes, one tag
// with 10^5 attributes, one element with 10^5 children, and 10^5 leaves 1000 levels deep.
#include <benchmark/benchmark.h>

#include <expat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "xml/Document.h"
#include "xml/Parser.h"

namespace {

constexpr std::size_t MetadataSize = 10 * 1000 * 1000;
constexpr int ManyCount = 100000;

std::string ReadSample()
{
    std::ifstream file(PALVORO_SOURCE_DIR "/data/samples/demo/study.xml", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The content of the sample's <Sections> repeated up to MetadataSize bytes, under one root.
const std::string& Metadata()
{
    static const std::string text = [] {
        const std::string sample = ReadSample();
        const std::size_t open = sample.find("<Sections>");
        const std::size_t close = sample.find("</Sections>");
        if (open == std::string::npos || close == std::string::npos)
            throw std::runtime_error("the sample study has no <Sections>");
        const std::string sections = sample.substr(open + 10, close - open - 10);
        std::string result = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sections>";
        while (result.size() < MetadataSize)
            result += sections;
        result += "</Sections>\n";
        return result;
    }();
    return text;
}

std::string ManyAttributes()
{
    std::string text = "<a";
    for (int k = 0; k < ManyCount; ++k)
        text += " n" + std::to_string(k) + "=\"v\"";
    return text + "/>";
}

std::string ManyChildren()
{
    std::string text = "<a>";
    for (int k = 0; k < ManyCount; ++k)
        text += "<b n=\"" + std::to_string(k) + "\">t</b>";
    return text + "</a>";
}

std::unique_ptr<XML::TDocument> ParseOrThrow(const std::string& Text)
{
    XML::TParser parser;
    std::unique_ptr<XML::TDocument> document(parser.ParseString(Text));
    if (!document)
        throw std::runtime_error("parse failed: " + parser.GetErrorText());
    return document;
}

void OnStart(void*, const XML_Char*, const XML_Char**) {}
void OnEnd(void*, const XML_Char*) {}
void OnText(void*, const XML_Char*, int) {}
void OnComment(void*, const XML_Char*) {}

// Expat with every callback the parser installs, each doing nothing.
void ExpatAlone(const std::string& Text)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, &OnStart, &OnEnd);
    XML_SetCharacterDataHandler(parser, &OnText);
    XML_SetCommentHandler(parser, &OnComment);
    const XML_Status status = XML_Parse(parser, Text.data(), static_cast<int>(Text.size()), XML_TRUE);
    XML_ParserFree(parser);
    if (status != XML_STATUS_OK)
        throw std::runtime_error("expat refused the text");
}

void BM_ParseMetadata(benchmark::State& State)
{
    const std::string& text = Metadata();
    for (auto _ : State)
        benchmark::DoNotOptimize(ParseOrThrow(text));
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * text.size()));

    // Expat over the same bytes as often, in the same run, so that the ratio compares like with like.
    const auto start = std::chrono::steady_clock::now();
    for (benchmark::IterationCount k = 0; k < State.iterations(); ++k)
        ExpatAlone(text);
    const std::chrono::duration<double> expat = std::chrono::steady_clock::now() - start;
    State.counters["expat_s"] = benchmark::Counter(expat.count() / static_cast<double>(State.iterations()));
    State.counters["MB"] = benchmark::Counter(static_cast<double>(text.size()) / 1e6);
}
BENCHMARK(BM_ParseMetadata)->Unit(benchmark::kMillisecond);

void BM_ExpatAlone(benchmark::State& State)
{
    const std::string& text = Metadata();
    for (auto _ : State)
        ExpatAlone(text);
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * text.size()));
}
BENCHMARK(BM_ExpatAlone)->Unit(benchmark::kMillisecond);

void BM_WriteMetadata(benchmark::State& State)
{
    const auto document = ParseOrThrow(Metadata());
    std::size_t size = 0;
    for (auto _ : State) {
        std::ostringstream stream;
        stream << *document;
        size = stream.str().size();
        benchmark::DoNotOptimize(size);
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * size));
}
BENCHMARK(BM_WriteMetadata)->Unit(benchmark::kMillisecond);

void BM_ManyAttributes(benchmark::State& State)
{
    const std::string text = ManyAttributes();
    for (auto _ : State)
        benchmark::DoNotOptimize(ParseOrThrow(text));
}
BENCHMARK(BM_ManyAttributes)->Unit(benchmark::kMillisecond);

// Many leaves at the deepest level the parser admits.
std::string DeepLeaves()
{
    constexpr int Depth = 999;
    std::string text;
    for (int k = 0; k < Depth; ++k)
        text += "<d>";
    for (int k = 0; k < ManyCount; ++k)
        text += "<b/>";
    for (int k = 0; k < Depth; ++k)
        text += "</d>";
    return text;
}

void BM_DeepLeaves(benchmark::State& State)
{
    const std::string text = DeepLeaves();
    for (auto _ : State)
        benchmark::DoNotOptimize(ParseOrThrow(text));
}
BENCHMARK(BM_DeepLeaves)->Unit(benchmark::kMillisecond);

void BM_ManyChildren(benchmark::State& State)
{
    const std::string text = ManyChildren();
    for (auto _ : State)
        benchmark::DoNotOptimize(ParseOrThrow(text));
}
BENCHMARK(BM_ManyChildren)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
