// The statistics pane of a variable with 10^2, 10^3 and 10^4 categories, offscreen in a shown
// viewer of the pane's size: from loading the fragment until the viewer has taken it at its width
// and knows its size (a page of lines lays out only what it shows; Qt's layout, of other pages,
// lays the page out whole for its size). The fragment is built once per size, outside the
// timing. Again: the same, when the variable is selected again after another one. Resize: the
// shown pane made narrower or wider by a few pixels, from the resize until the viewer has handled
// it and knows the page's size; Drag: ten such resizes in a row, as an edge dragged by the mouse
// sends them. ResizeScrolled: the pane of 10^3 and 10^4 categories, and a text of a million
// characters as the Documentation tab shows it, scrolled to the top, the middle or the end
// (categories 0: the text; where 0, 1, 2: top, middle, end); one resize by a few pixels, from
// the resize until the view is drawn again where it stands.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench/WindowBenchMain.h"
#include "components/HtmlView.h"
#include "pages/PageHelpers.h"
#include "palvoro/container/Study.h"
#include "study-builder/StudyWriter.h"
#include "translation/LanguageLoader.h"
#include "varstatistics/BufferedStatistics.h"
#include "varstatistics/StatisticsPreview.h"

namespace {

std::string Folder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "htmlviewbench-XXXXXX").string();
        return std::string(::mkdtemp(pattern.data()));
    }();
    return folder;
}

// One case per category, so that every category is a row of the frequency table.
std::string StatisticsFragment(int Categories)
{
    static std::map<int, std::string> fragments;
    auto it = fragments.find(Categories);
    if (it != fragments.end())
        return it->second;
    std::string text = "dataset 1 cases " + std::to_string(Categories) + "\nvar 1 numeric V\n type uint16\n values";
    std::string categories = "<Categories>";
    for (int i = 0; i < Categories; ++i) {
        text += " " + std::to_string(i);
        categories += "<Category Value=\"" + std::to_string(i) + "\" Label=\"Label of category " + std::to_string(i) + "\"/>";
    }
    text += "\n categories\n" + categories + "</Categories>\nend\nend\n";
    const std::string file = Folder() + "/categories-" + std::to_string(Categories) + ".Palvoro";
    StudyBuilder::BuildStudy(text, file);
    Palvoro::TStudy study(FileUtils::TFileName(file), true);
    BufferedStatistics::TBufferedStatistics cache;
    PalvoroTavrane::TPalvoroStatPreview preview;
    Pages::TBorrowed<Palvoro::TStudy> borrowed(study);
    const std::string html = preview.GetFormattedStatistics(borrowed.Get(), 1, cache);
    return fragments.emplace(Categories, html).first->second;
}

void LoadStatisticsPane(benchmark::State& State)
{
    const int categories = static_cast<int>(State.range(0));
    const QString html = QString::fromUtf8(StatisticsFragment(categories));
    Components::THtmlView view;
    view.resize(640, 240);
    view.show();
    QApplication::processEvents();
    for (auto _ : State) {
        view.LoadFromString(html);
        benchmark::DoNotOptimize(view.document()->documentLayout()->documentSize());
        State.PauseTiming();
        view.clear();
        QApplication::processEvents();
        State.ResumeTiming();
    }
    State.counters["categories"] = categories;
    State.counters["bytes"] = static_cast<double>(html.size());
}

// The variable selected again after another one: its page was built before.
void LoadStatisticsPaneAgain(benchmark::State& State)
{
    const int categories = static_cast<int>(State.range(0));
    const QString html = QString::fromUtf8(StatisticsFragment(categories));
    const QString other = QString::fromUtf8(StatisticsFragment(10));
    Components::THtmlView view;
    view.resize(640, 240);
    view.show();
    view.LoadFromString(html);
    QApplication::processEvents();
    for (auto _ : State) {
        State.PauseTiming();
        view.LoadFromString(other);
        QApplication::processEvents();
        State.ResumeTiming();
        view.LoadFromString(html);
        benchmark::DoNotOptimize(view.document()->documentLayout()->documentSize());
    }
    State.counters["categories"] = categories;
}

// Handles what the view has pending and asks the page's size, which Qt's layout gives laid out
// whole.
void LayOutWhole(Components::THtmlView& View)
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(View.document()->documentLayout()->documentSize());
}

void ResizeStatisticsPane(benchmark::State& State, int Steps)
{
    const int categories = static_cast<int>(State.range(0));
    const QString html = QString::fromUtf8(StatisticsFragment(categories));
    Components::THtmlView view;
    view.resize(640, 240);
    view.show();
    view.LoadFromString(html);
    LayOutWhole(view);
    int width = 640;
    int direction = -1;
    for (auto _ : State) {
        for (int step = 0; step < Steps; ++step) {
            width += direction * 7;
            view.resize(width, 240);
            QApplication::processEvents();
        }
        LayOutWhole(view);
        direction = -direction;
    }
    State.counters["categories"] = categories;
}

// A question text of a million characters, words and blanks, without a line break.
QString MillionCharacterText()
{
    static const QString html = [] {
        const std::string words[] = {"respondent ", "was ", "asked ", "whether ", "the ", "household ", "owns ", "a ", "car "};
        std::string text;
        for (std::size_t i = 0; text.size() < 1000000; ++i)
            text += words[i % std::size(words)];
        text.resize(1000000);
        return QString::fromStdString("<font size=-1><b>Question text</b><br/>" + text + "</font>");
    }();
    return html;
}

// Where: 0 the top, 1 the middle, 2 the end; Size: categories, or 0 for the million-character text.
void ResizeScrolled(benchmark::State& State)
{
    const int size = static_cast<int>(State.range(0));
    const int where = static_cast<int>(State.range(1));
    const QString html = size == 0 ? MillionCharacterText() : QString::fromUtf8(StatisticsFragment(size));
    Components::THtmlView view;
    view.resize(640, 240);
    view.show();
    view.LoadFromString(html);
    LayOutWhole(view);
    QScrollBar& bar = *view.verticalScrollBar();
    const auto place = [&] {
        QApplication::processEvents();
        bar.setValue(bar.maximum() * where / 2);
        QApplication::processEvents();
        view.viewport()->repaint();
    };
    place();
    int width = 640;
    int direction = -1;
    for (auto _ : State) {
        width += direction * 7;
        view.resize(width, 240);
        QApplication::processEvents();
        view.viewport()->repaint();
        State.PauseTiming();
        direction = -direction;
        place();
        State.ResumeTiming();
    }
    State.counters["categories"] = size;
    State.counters["value"] = bar.value();
    State.counters["maximum"] = bar.maximum();
}

void ResizeStatisticsPaneOnce(benchmark::State& State) { ResizeStatisticsPane(State, 1); }
void DragStatisticsPaneEdge(benchmark::State& State) { ResizeStatisticsPane(State, 10); }

BENCHMARK(LoadStatisticsPane)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadStatisticsPaneAgain)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeStatisticsPaneOnce)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DragStatisticsPaneEdge)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeScrolled)
    ->ArgsProduct({{1000, 10000, 0}, {0, 1, 2}})
    ->ArgNames({"categories", "where"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return BenchSupport::RunWindowBenchmarks(argc, argv, Folder()); }
