// Reading and building the extended information of a dataset of 2,000 variables (1,000
// dimensions, 1,000 measures) with 10,000 cell notes and 100 table setups that each place every
// dimension and list every measure, beside parsing the same XML text alone. Readers that remove
// children one by one would grow quadratically here; the target is within 4 times the parse.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/extinfo/impl/ExtendedDatasetInfo.h"
#include "study-builder/StudyWriter.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

namespace {

// The sizes are tied to literals in ExtendedInfoText: IDs 1001 and 1002 there are measures only
// while Dimensions is 1000. With a larger value they would name dimensions instead, so change both
// together.
constexpr int Dimensions = 1000;
constexpr int Measures = 1000;
constexpr int Notes = 10000;
constexpr int Setups = 100;

// The quotes are part of the result, so callers append it straight after the equals sign: ID(7)
// gives "7" with its quotes.
std::string ID(int Value) { return "\"" + std::to_string(Value) + "\""; }

// Dimensions have IDs 1 to 1000, measures 1001 to 2000.
std::string ExtendedInfoText()
{
    std::string text = "<ExtDatasetInfo><Weighting><Vars><Var ID=\"1001\"/></Vars></Weighting>"
                       "<BaseKeys><Var ID=\"1002\"/></BaseKeys><ILM>";
    // The notes cycle through both ranges: note 1234 refers to dimension 235 and measure 1235.
    // With 10,000 notes, each dimension and each measure is named by ten of them.
    for (int k = 0; k < Notes; ++k)
        text += "<CellNote><Text>Note " + std::to_string(k) + "</Text><Text Lang=\"NO\">Merknad " + std::to_string(k) +
                "</Text><Dimension ID=" + ID(k % Dimensions + 1) + "><Val Val=\"1\"/><Val Val=\"2\"/></Dimension>"
                "<Measure ID=" + ID(Dimensions + k % Measures + 1) + "/></CellNote>";
    text += "</ILM><CubeSetups>";
    for (int s = 0; s < Setups; ++s) {
        text += "<CubeSetup><Documentation IDNo=" + ID(s) + "><Title>Table " + std::to_string(s) +
                "</Title><Title Lang=\"NO\">Tabell</Title></Documentation><Columns><Dimension ID=\"1\"/>"
                "<Dimension ID=\"-1\"/></Columns><Rows><Dimension ID=\"2\"/></Rows><Sections>";
        // Starts at 3 because dimension 1 stands in the columns and 2 in the rows. With the 998
        // placed here, a setup holds each of the 1,000 dimensions once.
        for (int d = 3; d <= Dimensions; ++d)
            text += "<Dimension ID=" + ID(d) + "/>";
        text += "</Sections>";
        for (int m = Dimensions + 1; m <= Dimensions + Measures; ++m)
            text += "<Measure ID=" + ID(m) + "/>";
        text += "<MeasureSelection Filter=\"1001\"/><DimensionSelection ID=\"1\"><DimensionSubset><Val Val=\"1\"/>"
                "</DimensionSubset></DimensionSelection><DimensionSelection ID=\"2\" SelectByLevel=\"1\"/></CubeSetup>";
    }
    return text + "</CubeSetups></ExtDatasetInfo>";
}

// Owns the study file on disk, the open study and the XML text that the benchmarks share. The
// variables and the text must agree: the IDs written by ExtendedInfoText are those given out in
// the constructor.
class TBenchStudy {
public:
    // The process ID in the folder's name keeps two simultaneous runs out of each other's files.
    TBenchStudy() : MFolder(std::filesystem::temp_directory_path() / ("extinfobench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(MFolder);
        MFile = (MFolder / "bench.Palvoro").string();
        StudyBuilder::TStudySource source;
        source.Datasets.resize(1);
        StudyBuilder::TDatasetSource& dataset = source.Datasets[0];
        dataset.ID = 1;
        for (int id = 1; id <= Dimensions + Measures; ++id) {
            StudyBuilder::TVariableSource var;
            var.ID = static_cast<std::uint32_t>(id);
            var.Name = "v" + std::to_string(id);
            // Only the dimensions get categories. Their values 1 and 2 are the ones that the cell
            // notes and the dimension subset in the text refer to.
            if (id <= Dimensions)
                var.Categories = StudyBuilder::TBlockSource{
                    StudyBuilder::TBlockSource::ELEMENT,
                    "<Categories><Category Value=\"1\" Label=\"one\"/><Category Value=\"2\" Label=\"two\"/></Categories>"};
            dataset.Variables.push_back(std::move(var));
        }
        StudyBuilder::BuildStudy(source, MFile);
        MStudy = std::make_unique<Palvoro::TStudy>(MFile, true);
        Text = ExtendedInfoText();
    }
    ~TBenchStudy()
    {
        // The study is closed before its folder is deleted. The error code form of remove_all
        // reports a failed deletion without throwing, as an exception leaving a destructor would
        // end the process.
        MStudy.reset();
        std::error_code ignored;
        std::filesystem::remove_all(MFolder, ignored);
    }

    // The dataset is the only one in the study, so it has index 0 although its ID is 1. The
    // pointer is borrowed and must not be used after the study is gone.
    PalvoroImpl::TDatasetImpl* Dataset() { return MStudy->GetDatasetAtIndex(0).GetImpl(); }

    std::string Text;

private:
    std::filesystem::path MFolder;
    std::string MFile;
    std::unique_ptr<Palvoro::TStudy> MStudy;
};

TBenchStudy& Study()
{
    // Built on the first call, which each benchmark makes ahead of its loop, so the building is
    // not timed. The destructor runs at normal exit and removes the folder.
    static TBenchStudy study;
    return study;
}

std::unique_ptr<XML::TElement> Parse(const std::string& Text)
{
    XML::TParser parser;
    std::unique_ptr<XML::TDocument> document(parser.ParseString(Text));
    // The root is taken out of the document because the document is destroyed on return. The
    // caller owns the tree.
    return std::unique_ptr<XML::TElement>(document->ReleaseRootElement());
}

void BM_ParseOnly(benchmark::State& State)
{
    const std::string& text = Study().Text;
    for (auto _ : State) {
        // The tree is also destroyed within the iteration, so the time covers parsing and freeing.
        auto element = Parse(text);
        benchmark::DoNotOptimize(element.get());
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_ParseAndRead(benchmark::State& State)
{
    TBenchStudy& study = Study();
    for (auto _ : State) {
        // The constructor is given a tree of its own, so the text is parsed anew in each
        // iteration. Subtract the time of BM_ParseOnly to get the share of reading.
        PalvoroImpl::TExtendedDatasetInfo info(study.Dataset(), Parse(study.Text));
        benchmark::DoNotOptimize(&info);
    }
}
BENCHMARK(BM_ParseAndRead)->Unit(benchmark::kMillisecond);

void BM_ParseReadAndBuild(benchmark::State& State)
{
    TBenchStudy& study = Study();
    for (auto _ : State) {
        PalvoroImpl::TExtendedDatasetInfo info(study.Dataset(), Parse(study.Text));
        // GetElement is the one step added to BM_ParseAndRead, so the difference between the two
        // times is the cost of this call.
        benchmark::DoNotOptimize(info.GetElement());
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) *
                            static_cast<std::int64_t>(study.Text.size()));
}
BENCHMARK(BM_ParseReadAndBuild)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
