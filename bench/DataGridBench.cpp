// The data grid over 10^6 cases and 30 variables of every kind, offscreen at 1280x800: per
// screenful at 200 seeded positions, the direct typed reads of the visible cells, the model's
// texts of the same cells and a whole paint (labels on and off); and setting the grid up for a
// dataset of 2000 variables with 100 labels each.
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "bench/WindowBenchMain.h"
#include "ombrix/DataView.h"
#include "ombrix/MainForm.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "study-builder/StudySource.h"
#include "study-builder/StudyWriter.h"
#include "translation/LanguageLoader.h"

namespace {

// Times a screenful of the data grid at three depths (typed reads, cell texts, a whole paint) and
// the filling of the grid for a very wide study. BigStudy builds the large file, BigWindow opens
// it and Screens records which cells show at each random position; DirectReads and ModelTexts walk
// those records, while Paint scrolls the window again. Studies, the shared windows and the
// positions are made at first use and then kept, ahead of the timed loop that needs them. As three
// benchmarks share one window, what one of them changes there has to be put back.
constexpr int Cases = 1000000;
constexpr int Positions = 200;

std::string Folder()
{
    // The folder is made once; later calls return the same path, so the studies all land in one
    // place.
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "datagridbench-XXXXXX").string();
        return std::string(::mkdtemp(pattern.data()));
    }();
    return folder;
}

// With Text the values are S0, S1 and so on, otherwise 0, 1 and so on. They must match what the
// columns hold for a cell to find its label.
std::string Categories(int Count, bool Text)
{
    std::string xml = "<Categories>";
    for (int i = 0; i < Count; ++i) {
        const std::string value = Text ? "S" + std::to_string(i) : std::to_string(i);
        xml += "<Category Value=\"" + value + "\" Label=\"Label of category " + std::to_string(i) + "\"/>";
    }
    return xml + "</Categories>";
}

// A variable whose column is encoded at once, so that only one column of texts exists at a time.
void AddVariable(StudyBuilder::TDatasetSource& Dataset, std::uint8_t Kind, const std::string& Name,
                 std::optional<std::uint8_t> Type, int CategoryCount, const std::function<std::string(int)>& Value)
{
    StudyBuilder::TVariableSource var;
    // IDs count from 1 in the order of the calls, because the variable joins the list only at the
    // end.
    var.ID = static_cast<std::uint32_t>(Dataset.Variables.size() + 1);
    var.Kind = Kind;
    var.Name = Name;
    var.Column.DataType = Type;
    // The texts given for this kind must fit in 8 bytes; the longest here, such as T99999, has 6.
    if (Kind == 1)
        var.Column.Length = 8;
    var.Column.HasValues = true;
    var.Column.Values.reserve(Cases);
    // Value is called once per case in ascending order, and callers that draw random numbers
    // depend on that for repeatable data.
    for (int i = 0; i < Cases; ++i)
        var.Column.Values.push_back(Value(i));
    if (CategoryCount > 0)
        var.Categories = StudyBuilder::TBlockSource{StudyBuilder::TBlockSource::ELEMENT, Categories(CategoryCount, Kind == 1)};
    // Kind 2 stays as texts for the study builder. For the others the encoded bytes take over, and
    // clear() alone would keep the memory of 10^6 strings, hence shrink_to_fit().
    if (Kind != 2) {
        var.Data = StudyBuilder::EncodeColumn(var.Column, Kind);
        var.Column.Values.clear();
        var.Column.Values.shrink_to_fit();
        var.Column.HasValues = false;
    }
    Dataset.Variables.push_back(std::move(var));
}

std::string BigStudy()
{
    static const std::string file = [] {
        // One generator feeds the columns in turn, so a column added, moved or drawn differently
        // changes the random values of those after it.
        std::mt19937 random(7);
        StudyBuilder::TStudySource source;
        StudyBuilder::TDatasetSource dataset;
        dataset.ID = 1;
        dataset.CaseCount = Cases;
        using F = std::function<std::string(int)>;
        // The ten shapes below come three times each: V1, V11 and V21 are alike.
        for (int v = 0; v < 30; ++v) {
            const std::string name = "V" + std::to_string(v + 1);
            switch (v % 10) {
            // Values reach 5 but categories end at 4, so some cells have no label to show. The
            // columns with 1000, 3 and 20 categories leave such gaps too.
            case 0: AddVariable(dataset, 0, name, 3, 5, F([&](int) { return std::to_string(random() % 6); })); break;
            case 1: AddVariable(dataset, 0, name, 4, 1000, F([&](int) { return std::to_string(random() % 1200); })); break;
            case 2:
            case 3: {
                AddVariable(dataset, 0, name, 10, 0, F([&](int) { return std::to_string((random() % 1000000) / 100.0); }));
                // The field goes to the variable just added, so this line must directly follow its
                // AddVariable.
                dataset.Variables.back().Fields.push_back({139, "u8", "2"});
                break;
            }
            // Every 97th case is a dot and draws no random number.
            case 4: AddVariable(dataset, 0, name, 10, 3, F([&](int i) { return i % 97 == 0 ? "." : std::to_string(random() % 4); })); break;
            case 5: AddVariable(dataset, 0, name, 9, 0, F([&](int) { return std::to_string(random()); })); break;
            case 6: AddVariable(dataset, 1, name, std::nullopt, 20, F([&](int) { return "S" + std::to_string(random() % 25); })); break;
            case 7: AddVariable(dataset, 1, name, std::nullopt, 0, F([&](int) { return "T" + std::to_string(random() % 100000); })); break;
            // One case in 1000 has a text, the others are empty, which keeps the texts held in
            // memory few.
            case 8: AddVariable(dataset, 2, name, std::nullopt, 0, F([&](int i) { return i % 1000 == 0 ? "a longer text " + std::to_string(i) : std::string(); })); break;
            // Month 01 to 09 and day 10 to 19 make each combination a valid date: case 0 is
            // 1950-01-10, case 69 is 2019-07-19.
            default: AddVariable(dataset, 3, name, std::nullopt, 0, F([&](int i) { return std::to_string(1950 + i % 70) + "-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10); }));
            }
        }
        source.Datasets.push_back(std::move(dataset));
        const std::string name = Folder() + "/big.Palvoro";
        StudyBuilder::BuildStudy(source, name);
        return name;
    }();
    return file;
}

// 2000 variables of 100 categories: the same labels in every variable, or (Distinct) labels of
// their own.
std::string WideStudy(bool Distinct = false)
{
    auto build = [](bool Distinct) {
        std::string text = "dataset 1 cases 10\n";
        for (int v = 1; v <= 2000; ++v) {
            text += "var " + std::to_string(v) + " numeric W" + std::to_string(v) + "\n type uint8\n values";
            for (int i = 0; i < 10; ++i)
                text += " " + std::to_string(i);
            std::string categories = Categories(100, false);
            // Puts the variable's name into each label, as in "Label of W7 category 5", which
            // makes 200000 different labels instead of 100.
            if (Distinct)
                categories = std::regex_replace(categories, std::regex("Label of category"), "Label of W" + std::to_string(v) + " category");
            text += "\n categories\n" + categories + "\nend\n";
        }
        text += "end\n";
        const std::string name = Folder() + (Distinct ? "/wide-distinct.Palvoro" : "/wide.Palvoro");
        StudyBuilder::BuildStudy(text, name);
        return name;
    };
    // This study is built at the first call even when the distinct one is asked for; the distinct
    // one is built only on demand.
    static const std::string same = build(false);
    if (!Distinct)
        return same;
    static const std::string distinct = build(true);
    return distinct;
}

// The main window on a study with the data tab showing its first variable (unless not Select),
// 1280x800.
struct TWindow {
    explicit TWindow(const std::string& File, bool Select = true)
    {
        Form.resize(1280, 800);
        Form.OpenStudy(FileUtils::TFileName(File));
        // Searches depth first. A std::function is used because the lambda calls itself by name,
        // and the dash in the prefix keeps V10 from matching V1.
        std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* Item) -> QTreeWidgetItem* {
            if (Item->text(0).startsWith("V1 - "))
                return Item;
            for (int i = 0; i < Item->childCount(); ++i)
                if (QTreeWidgetItem* found = find(Item->child(i)))
                    return found;
            return nullptr;
        };
        for (int i = 0; i < Form.StudyView()->topLevelItemCount() && Variable == nullptr; ++i)
            Variable = find(Form.StudyView()->topLevelItem(i));
        if (Select)
            Form.StudyView()->setCurrentItem(Variable);
        Form.show();
        // Handles the events that opening and showing have queued, so that they do not fall into a
        // benchmark's measured time.
        QApplication::processEvents();
    }
    Ombrix::TDataGrid& Grid() { return *Form.DataView(); }
    Ombrix::TDataViewModel& Model() { return *Form.DataView()->Model(); }

    Ombrix::TMainForm Form;
    // Belongs to the tree in Form and is valid only as long as Form is. It stays null when no item
    // matches.
    QTreeWidgetItem* Variable = nullptr;
};

TWindow& BigWindow()
{
    // Held by a pointer and not deleted, so no widget is destroyed by static destruction, when the
    // QApplication may be gone. For the same reason it is made on demand: a widget needs the
    // QApplication first.
    static TWindow* window = new TWindow(BigStudy());
    return *window;
}

// Both ends are included: rows 10 to 34 and columns 3 to 12 are 25 * 10 = 250 cells.
struct TScreen {
    int FirstRow, LastRow, FirstColumn, LastColumn;
    std::int64_t Cells() const
    {
        return static_cast<std::int64_t>(LastRow - FirstRow + 1) * (LastColumn - FirstColumn + 1);
    }
};

// The seeded positions, each scrolled to once to learn its visible cells.
const std::vector<std::pair<QModelIndex, TScreen>>& Screens()
{
    static const std::vector<std::pair<QModelIndex, TScreen>> screens = [] {
        TWindow& window = BigWindow();
        std::mt19937 random(42);
        std::vector<std::pair<QModelIndex, TScreen>> list;
        QWidget* viewport = window.Grid().viewport();
        for (int i = 0; i < Positions; ++i) {
            const QModelIndex at = window.Model().index(static_cast<int>(random() % Cases), static_cast<int>(random() % 30));
            window.Grid().scrollTo(at, QAbstractItemView::PositionAtTop);
            TScreen screen{window.Grid().rowAt(0), window.Grid().rowAt(viewport->height() - 1),
                           window.Grid().columnAt(0), window.Grid().columnAt(viewport->width() - 1)};
            // rowAt and columnAt return -1 where the view extends past the last row or column, so
            // the end of the data stands in: row 999999 here, column 29 below.
            if (screen.LastRow < 0)
                screen.LastRow = Cases - 1;
            if (screen.LastColumn < 0)
                screen.LastColumn = 29;
            list.emplace_back(at, screen);
        }
        return list;
    }();
    return screens;
}

void DirectReads(benchmark::State& State)
{
    // The grid's column number serves as the variable's index in the dataset, here and in
    // ModelTexts.
    const Palvoro::TDataset& dataset = *BigWindow().Model().Dataset();
    const auto& screens = Screens();
    std::size_t k = 0;
    std::int64_t cells = 0;
    for (auto _ : State) {
        // Goes through the 200 positions in turn and starts over, so iteration 201 reads the first
        // screen again.
        const TScreen& s = screens[k++ % screens.size()].second;
        for (int c = s.FirstColumn; c <= s.LastColumn; ++c) {
            const Palvoro::TVariable& var = dataset.GetVarAtIndex(c);
            for (int r = s.FirstRow; r <= s.LastRow; ++r) {
                // The type is asked for each cell, as a caller without knowledge of the column
                // would do; DoNotOptimize keeps the unused reads from being removed.
                switch (var.GetType()) {
                case Palvoro::TVariable::NUMERIC: benchmark::DoNotOptimize(dataset.GetNumericVarAtIndex(c).GetData(r)); break;
                case Palvoro::TVariable::FIXED_STRING: benchmark::DoNotOptimize(dataset.GetFixedStringVarAtIndex(c).GetData(r)); break;
                case Palvoro::TVariable::DYNAMIC_STRING: benchmark::DoNotOptimize(dataset.GetDynamicStringVarAtIndex(c).GetData(r)); break;
                default: benchmark::DoNotOptimize(dataset.GetDateVarAtIndex(c).GetData(r));
                }
            }
        }
        cells += s.Cells();
    }
    // The average over the iterations, since screens differ in how many columns fit.
    State.counters["cells/screen"] = benchmark::Counter(static_cast<double>(cells) / State.iterations());
}

void ModelTexts(benchmark::State& State)
{
    const bool labels = State.range(0) != 0;
    const Palvoro::TDataset& dataset = *BigWindow().Model().Dataset();
    const auto& screens = Screens();
    std::size_t k = 0;
    for (auto _ : State) {
        const TScreen& s = screens[k++ % screens.size()].second;
        for (int c = s.FirstColumn; c <= s.LastColumn; ++c)
            for (int r = s.FirstRow; r <= s.LastRow; ++r)
                benchmark::DoNotOptimize(Ombrix::GetCellText(dataset, c, r, labels));
    }
    State.SetLabel(labels ? "labels on" : "labels off");
}

void Paint(benchmark::State& State)
{
    TWindow& window = BigWindow();
    window.Model().SetViewLabels(State.range(0) != 0);
    // The first call scrolls through all positions, so it has to stay ahead of the loop.
    const auto& screens = Screens();
    QWidget* viewport = window.Grid().viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    std::size_t k = 0;
    std::int64_t fetches = 0, visible = 0;
    for (auto _ : State) {
        const QModelIndex at = screens[k++ % screens.size()].first;
        // Scrolling is part of the measured time, along with the paint.
        window.Grid().scrollTo(at, QAbstractItemView::PositionAtTop);
        // What shows depends on where the view stood before (horizontally), so it is counted here.
        TScreen screen{window.Grid().rowAt(0), window.Grid().rowAt(viewport->height() - 1),
                       window.Grid().columnAt(0), window.Grid().columnAt(viewport->width() - 1)};
        if (screen.LastRow < 0)
            screen.LastRow = Cases - 1;
        if (screen.LastColumn < 0)
            screen.LastColumn = 29;
        // The count is taken right around render(), which paints at once into the image, so reads
        // caused by scrolling stay out of it.
        const std::int64_t before = window.Model().FetchCount();
        viewport->render(&image);
        const std::int64_t fetched = window.Model().FetchCount() - before;
        // A paint must read as many cells as show. More means repeated or hidden cells were read,
        // fewer that some were not fetched.
        if (fetched != screen.Cells()) {
            State.SkipWithError(("a paint read " + std::to_string(fetched) + " cells of " +
                                 std::to_string(screen.Cells()) + " visible").c_str());
            // Leaves only the loop, so that the labels are still switched back on below for the
            // other users of the window.
            break;
        }
        fetches += fetched;
        visible += screen.Cells();
    }
    window.Model().SetViewLabels(true);
    State.counters["fetches/screen"] = benchmark::Counter(static_cast<double>(fetches) / State.iterations());
    State.counters["visible/screen"] = benchmark::Counter(static_cast<double>(visible) / State.iterations());
    State.SetLabel(State.range(0) != 0 ? "labels on" : "labels off");
}

void UpdateDataView(benchmark::State& State)
{
    // The window is built, with its first variable selected, before the loop. This measures
    // setting up the grid again, in contrast to FirstUpdateDataView.
    static TWindow* window = new TWindow(WideStudy());
    for (auto _ : State)
        window->Form.UpdateDataView(1);
    State.counters["columns"] = window->Model().columnCount();
}

// The first showing of a freshly opened study: its categories read and every label measured.
void FirstUpdateDataView(benchmark::State& State)
{
    const std::string file = WideStudy(State.range(0) != 0);
    for (auto _ : State) {
        State.PauseTiming();
        // Select is false, so that the selection is left for the timed step. A new window for each
        // iteration keeps anything read or measured by the one before from being reused.
        auto window = std::make_unique<TWindow>(file, false);
        State.ResumeTiming();
        window->Form.StudyView()->setCurrentItem(window->Variable);
        State.PauseTiming();
        // Closing the window is not timed, but the timer must run again before the loop goes on.
        window.reset();
        State.ResumeTiming();
    }
    State.SetLabel(State.range(0) != 0 ? "labels of their own" : "labels shared");
}

BENCHMARK(DirectReads)->Unit(benchmark::kMicrosecond);
BENCHMARK(ModelTexts)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(Paint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateDataView)->Unit(benchmark::kMillisecond);
// Each iteration opens a study of 2000 variables anew outside the measured time, so the number is
// fixed at 3 rather than left to the library, which would go by the timed part alone.
BENCHMARK(FirstUpdateDataView)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// Folder() is evaluated before the call, so the folder exists before a benchmark builds a study in
// it.
int main(int argc, char** argv) { return BenchSupport::RunWindowBenchmarks(argc, argv, Folder()); }
