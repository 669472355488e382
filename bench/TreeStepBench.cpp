// Steps of the study tree onto variables, on one dataset of 200, 2,000 and 10,000 variables (the
// mixed kinds of the export benchmarks, 2,000 cases, the sample's templates), in the main window
// offscreen at 1280x800: a step onto a variable shown before (its statistics counted), and the
// first step onto a variable of a freshly opened study, also where every numeric variable carries
// eight value labels of its own, as users' studies do. A step costs what it shows; the number of
// variables beside it must not count (10,000 within twice the cost of 200).
#include <QApplication>
#include <QTreeWidget>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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
#include "xml/Element.h"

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

// Eight labels of the variable's own, of the lengths users write.
std::unique_ptr<XML::TElement> OwnLabels(int Variable)
{
    static const char* const answers[] = {"Not at all", "Hardly ever, and only when asked", "Now and then",
                                          "About half of the time", "More often than not",
                                          "Nearly always, at home and at work", "Always", "Will not say"};
    auto categories = std::make_unique<XML::TElement>("Categories");
    for (int k = 0; k < 8; ++k) {
        XML::TElement* category = categories->AddElement("Category");
        category->AddAttribute("Value", std::to_string(k + 1));
        category->AddAttribute("Label", "Q" + std::to_string(Variable + 1) + " " + answers[k]);
    }
    return categories;
}

std::string Study(int Variables, bool Labelled = false)
{
    static std::map<std::pair<int, bool>, std::string> files;
    std::string& file = files[{Variables, Labelled}];
    if (file.empty()) {
        file = BenchSupport::PathIn("treestepbench", (Labelled ? "labelled-" : "wide-") + std::to_string(Variables) +
                                                         ".Palvoro");
        StudyBuilder::TStudyFolder folder = StudyBuilder::MakeMixedFolder(Cases, Variables);
        if (Labelled)
            for (StudyBuilder::TFolderVariable& variable : folder.Datasets.front().Variables)
                if (variable.Kind == 0)
                    variable.Categories = OwnLabels(variable.ID - 1);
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

// The resident memory of the process, in megabytes.
double ResidentMB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The first step onto a variable of a study just opened: its statistics are counted, once. The
// memory it adds is counted too, and the time of the first run apart (first_ms): it alone meets
// the font's caches cold, as a fresh start of the program does.
void FirstStep(benchmark::State& State, bool Labelled)
{
    const int variables = static_cast<int>(State.range(0));
    const std::string file = Study(variables, Labelled);
    double grown = 0;
    double first = -1;
    for (auto _ : State) {
        State.PauseTiming();
        auto window = std::make_unique<TWindow>(file);
        const double before = ResidentMB();
        const auto start = std::chrono::steady_clock::now();
        State.ResumeTiming();
        window->Step(window->Stepped(Steps / 2));
        State.PauseTiming();
        if (first < 0)
            first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        grown = std::max(grown, ResidentMB() - before);
        window.reset();
        State.ResumeTiming();
    }
    State.counters["variables"] = variables;
    State.counters["grown_mb"] = grown;
    State.counters["first_ms"] = first;
}

void FirstTreeStep(benchmark::State& State) { FirstStep(State, false); }
void FirstLabelledTreeStep(benchmark::State& State) { FirstStep(State, true); }

BENCHMARK(TreeStep)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstTreeStep)->Arg(200)->Arg(2000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLabelledTreeStep)->Arg(200)->Arg(2000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::RunWindowBenchmarks(argc, argv, BenchSupport::PathIn("treestepbench", "windows"));
}
