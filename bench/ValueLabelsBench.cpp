// One variable of many categories exported through each entry point: 10^4 and 10^5 labelled
// values, a few cases. Every writer must stay linear in the categories: the .sav export within
// twice the delimited text's time at 10^5, the 10^5 case near ten times the 10^4 one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "fileutils/FileName.h"
#include "palvoro/container/Study.h"
#include "palvoroconvert/DatasetIO.h"
#include "study-builder/StudyWriter.h"

namespace {

class TLabelStudies {
public:
    TLabelStudies() : MFolder(std::filesystem::temp_directory_path() / ("valuelabelsbench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(MFolder);
    }
    ~TLabelStudies()
    {
        std::error_code ignored;
        std::filesystem::remove_all(MFolder, ignored);
    }

    std::string Path(const std::string& Leaf) const { return (MFolder / Leaf).string(); }

    // Four cases of one 8-byte numeric variable whose Count categories are 0 .. Count-1.
    const std::string& File(std::int64_t Count)
    {
        auto& file = MFiles[Count];
        if (!file.empty())
            return file;
        file = Path("labels-" + std::to_string(Count) + ".Palvoro");
        StudyBuilder::TStudySource source;
        source.Datasets.resize(1);
        StudyBuilder::TDatasetSource& dataset = source.Datasets[0];
        dataset.ID = 1;
        dataset.CaseCount = 4;
        StudyBuilder::TVariableSource var;
        var.ID = 1;
        var.Name = "code";
        var.Kind = 0;
        var.Column.DataType = 9;
        var.Data = std::string(4 * 8, '\0');
        std::string xml = "<Categories>";
        xml.reserve(static_cast<std::size_t>(Count) * 48);
        for (std::int64_t i = 0; i < Count; ++i) {
            const std::string value = std::to_string(i);
            xml += "<Category Value=\"" + value + "\" Label=\"code " + value + "\"/>";
        }
        xml += "</Categories>";
        var.Categories = StudyBuilder::TBlockSource{StudyBuilder::TBlockSource::ELEMENT, std::move(xml)};
        dataset.Variables.push_back(std::move(var));
        StudyBuilder::BuildStudy(source, file);
        return file;
    }

private:
    std::filesystem::path MFolder;
    std::map<std::int64_t, std::string> MFiles;
};

TLabelStudies& Studies()
{
    static TLabelStudies studies;
    return studies;
}

using TEntry = bool (*)(Palvoro::TStudy&, int, FileUtils::TFileName, const FileUtils::TFileName&);

void ExportLabels(benchmark::State& State, TEntry Entry, const std::string& Leaf)
{
    const std::int64_t count = State.range(0);
    const std::string& file = Studies().File(count);
    for (auto _ : State) {
        Palvoro::TStudy study(FileUtils::TFileName(file), true);
        if (!Entry(study, 1, FileUtils::TFileName(Studies().Path(Leaf)), FileUtils::TFileName(Studies().Path("temp")))) {
            State.SkipWithError("the export failed");
            return;
        }
    }
    State.SetItemsProcessed(State.iterations() * count);
}

#define LABELS_BENCH(Name, Entry, Leaf)                                                                                \
    void BM_Labels##Name(benchmark::State& State) { ExportLabels(State, &DatasetIO::Entry, Leaf); }                    \
    BENCHMARK(BM_Labels##Name)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)

LABELS_BENCH(Text, ExportDelimitedText, "labels.txt");
LABELS_BENCH(Sav, ExportSPSS, "labels.sav");
LABELS_BENCH(Por, ExportSPSSPortable, "labels.por");
LABELS_BENCH(Stata8, ExportSTATA8, "labels.dta");
LABELS_BENCH(DBase, ExportDBase, "labels.dbf");
LABELS_BENCH(Dif, ExportDIF, "labels.dif");
LABELS_BENCH(SpssSyntax, ExportSPSSSyntax, "labels.sps");
LABELS_BENCH(SasSyntax, ExportSASSyntax, "labels.sas");
LABELS_BENCH(Jsf96, ExportJsf96, "labels.jsf");

} // namespace

BENCHMARK_MAIN();
