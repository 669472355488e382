// Steps of the study tree onto variables, on one dataset of 200, 2,000 and 10,000 variables (the
// mixed kinds of the export benchmarks, 2,000 cases, the sample's templates), in the main window
// offscreen at 1280x800: a step onto a variable shown before (its statistics counted), and the
// first step onto a variable of a freshly opened study. A step costs what it shows; the number of
// variables beside it must not count (10,000 within twice the cost of 200).
#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/WindowBenchMain.h"
#include "ombrix/MainForm.h"
#include "study-builder/FolderBuilder.h"
#include "study-builder/MixedStudy.h"
#include "translation/LanguageLoader.h"

namespace {

constexpr int Cases = 2000;
// The variables stepped onto, spread over the dataset.
constexpr int Steps = 40;

std::string ReadFile(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Study(int Variables)
{
    static std::map<int, std::string> files;
    std::string& file = files[Variables];
    if (file.empty()) {
        file = BenchSupport::PathIn("treestepbench", "wide-" + std::to_string(Variables) + ".Palvoro");
        StudyBuilder::TStudyFolder folder = StudyBuilder::MakeMixedFolder(Cases, Variables);
        const std::string demo = std::string(PALVORO_SOURCE_DIR) + "/data/samples/demo/";
        folder.ProgramSpecificData.push_back({"PALVORO_TAVRANE_EMBEDDED_TEMPLATE", 1, 1, ReadFile(demo + "template.xml")});
        folder.ProgramSpecificData.push_back(
            {"PALVORO_TAVRANE_EMBEDDED_RESDESC_TEMPLATE", 1, 1, ReadFile(demo + "resdesc-template.xml")});
        StudyBuilder::BuildStudyFromFolder(folder, file);
    }
    return file;
}

// The main window on a study, shown, with the tree items of its dataset's variables at hand.
struct TWindow {
    explicit TWindow(const std::string& File)
    {
        Form.resize(1280, 800);
        Form.OpenStudy(FileUtils::TFileName(File));
        Form.show();
        QApplication::processEvents();
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* Item) {
            if (Item->text(0).startsWith("V") && Item->text(0).contains(" - "))
                Variables.push_back(Item);
            for (int i = 0; i < Item->childCount(); ++i)
                walk(Item->child(i));
        };
        for (int i = 0; i < Form.StudyView()->topLevelItemCount(); ++i)
            walk(Form.StudyView()->topLevelItem(i));
    }
    // The k-th of the variables stepped onto.
    QTreeWidgetItem* Stepped(int K) const
    {
        return Variables[static_cast<std::size_t>(K % Steps) * Variables.size() / Steps];
    }
    // A step as the user sees it: the tree's selection moves and the window is painted.
    void Step(QTreeWidgetItem* Item)
    {
        Form.StudyView()->setCurrentItem(Item);
        QApplication::processEvents();
    }

    Ombrix::TMainForm Form;
    std::vector<QTreeWidgetItem*> Variables;
};

void TreeStep(benchmark::State& State)
{
    const int variables = static_cast<int>(State.range(0));
    TWindow window(Study(variables));
    if (static_cast<int>(window.Variables.size()) != variables) {
        State.SkipWithError(("the tree shows " + std::to_string(window.Variables.size()) + " variables").c_str());
        return;
    }
    // Every variable stepped onto once, so that the steps measured count no statistics.
    for (int k = 0; k < Steps; ++k)
        window.Step(window.Stepped(k));
    int k = 0;
    for (auto _ : State)
        window.Step(window.Stepped(k++));
    State.counters["variables"] = variables;
}

// The first step onto a variable of a study just opened: its statistics are counted, once.
void FirstTreeStep(benchmark::State& State)
{
    const int variables = static_cast<int>(State.range(0));
    const std::string file = Study(variables);
    for (auto _ : State) {
        State.PauseTiming();
        auto window = std::make_unique<TWindow>(file);
        State.ResumeTiming();
        window->Step(window->Stepped(Steps / 2));
        State.PauseTiming();
        window.reset();
        State.ResumeTiming();
    }
    State.counters["variables"] = variables;
}

BENCHMARK(TreeStep)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstTreeStep)->Arg(200)->Arg(2000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::RunWindowBenchmarks(argc, argv, BenchSupport::PathIn("treestepbench", "windows"));
}
