// Reading the categories of one variable: 10^4, 10^5 and 10^6 categories, each time from a
// freshly opened study (the block read, expanded, parsed and turned into categories). The time
// must grow linearly: the 10^6 case near ten times the 10^5 case.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/NumericVar.h"
#include "study-builder/StudyWriter.h"

namespace {

class TBenchStudies {
public:
    TBenchStudies() : MFolder(std::filesystem::temp_directory_path() / ("categoriesbench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(MFolder);
    }
    ~TBenchStudies()
    {
        std::error_code ignored;
        std::filesystem::remove_all(MFolder, ignored);
    }

    // A study of one numeric variable with Count categories, each with a label and a text.
    const std::string& File(std::int64_t Count)
    {
        auto& file = MFiles[Count];
        if (!file.empty())
            return file;
        file = (MFolder / ("categories-" + std::to_string(Count) + ".Palvoro")).string();
        StudyBuilder::TStudySource source;
        source.Datasets.resize(1);
        StudyBuilder::TDatasetSource& dataset = source.Datasets[0];
        dataset.ID = 1;
        dataset.CaseCount = 1;
        StudyBuilder::TVariableSource var;
        var.ID = 1;
        var.Name = "code";
        var.Kind = 0;
        var.Column.DataType = 9;
        var.Data = std::string(8, '\0');
        std::string xml = "<Categories>";
        xml.reserve(static_cast<std::size_t>(Count) * 64);
        for (std::int64_t i = 0; i < Count; ++i) {
            const std::string value = std::to_string(i);
            xml += "<Category Value=\"" + value + "\" Label=\"code " + value + "\"><Text>t" + value + "</Text></Category>";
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

TBenchStudies& Studies()
{
    static TBenchStudies studies;
    return studies;
}

void BM_ReadCategories(benchmark::State& State)
{
    const std::int64_t count = State.range(0);
    const std::string& file = Studies().File(count);
    for (auto _ : State) {
        Palvoro::TStudy study(file, true);
        auto& var = static_cast<Palvoro::TNumericVar&>(study.GetDatasetAtIndex(0).GetVarAtIndex(0));
        const int read = var.GetCategories().Count();
        if (read != count)
            State.SkipWithError("wrong number of categories");
        benchmark::DoNotOptimize(read);
    }
    State.SetItemsProcessed(State.iterations() * count);
}
BENCHMARK(BM_ReadCategories)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
