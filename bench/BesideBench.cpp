// Many single files written beside their names into one folder and put in place one after the
// other, as the page dump writes its pages (238 for the sample study, 4003 for a large one): into
// a new folder each time, and over the files of the time before. The counter "probes/folder" is
// how often each folder's kind was probed: once, never once a file. The Pages benchmarks write them
// as the page dump does: in batches of 64, each batch synced together before its renames. Beside
// another program's large write to the same file system (dd of 1 GB) they show whether a batch
// waits for that program's data too.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/BesideFile.h"

namespace {

int Probes = 0;
void CountProbe(int) { ++Probes; }

const std::string Page(2000, 'p');

void WriteFiles(const std::string& Folder, std::int64_t Count)
{
    // A run's scope, as the page dump holds it.
    platform::TCleanUpOnce run;
    for (std::int64_t i = 0; i < Count; ++i) {
        platform::TBesideTemp temp = platform::CreateBeside(Folder + "/page-" + std::to_string(i) + ".html");
        if (temp.Fd() < 0 || ::write(temp.Fd(), Page.data(), Page.size()) != static_cast<ssize_t>(Page.size()) ||
            !platform::PublishBeside(std::move(temp)))
            throw std::runtime_error("a file could not be written");
    }
}

void Publish(platform::TBesideTemp Temp)
{
    if (!platform::PublishBeside(std::move(Temp)))
        throw std::runtime_error("a file could not be put in place");
}

// As the page dump writes them: each page complete as it comes, a batch synced together, then
// put in place in order.
void WritePages(const std::string& Folder, std::int64_t Count)
{
    constexpr std::size_t Batch = 64;
    platform::TCleanUpOnce run;
    std::vector<platform::TBesideTemp> pending;
    auto finish = [&] {
        std::vector<platform::TBesideTemp*> temps;
        for (platform::TBesideTemp& temp : pending)
            temps.push_back(&temp);
        platform::SyncBesideTogether(temps);
        for (platform::TBesideTemp& temp : pending)
            Publish(std::move(temp));
        pending.clear();
    };
    for (std::int64_t i = 0; i < Count; ++i) {
        platform::TBesideTemp temp = platform::CreateBeside(Folder + "/page-" + std::to_string(i) + ".html");
        if (temp.Fd() < 0 || ::write(temp.Fd(), Page.data(), Page.size()) != static_cast<ssize_t>(Page.size()))
            throw std::runtime_error("a file could not be written");
        platform::StartToDisk(temp.Fd());
        pending.push_back(std::move(temp));
        if (pending.size() >= Batch)
            finish();
    }
    finish();
}

void Report(benchmark::State& State, std::int64_t Files, std::int64_t Folders)
{
    State.SetItemsProcessed(Files);
    State.counters["probes/folder"] = static_cast<double>(Probes) / static_cast<double>(Folders);
}

template <bool Batched> void IntoANewFolder(benchmark::State& State)
{
    platform::SetProbeHook(&CountProbe);
    Probes = 0;
    std::int64_t files = 0;
    std::int64_t folders = 0;
    // Folders of every call of the loop apart.
    static int run = 0;
    for (auto _ : State) {
        const std::string folder = BenchSupport::PathIn("besidebench", std::string(Batched ? "pages-" : "new-") + std::to_string(run++));
        ++folders;
        State.PauseTiming();
        ::mkdir(folder.c_str(), 0700);
        State.ResumeTiming();
        (Batched ? WritePages : WriteFiles)(folder, State.range(0));
        files += State.range(0);
    }
    Report(State, files, folders);
    platform::SetProbeHook(nullptr);
}

template <bool Batched> void OverTheirOlderOnes(benchmark::State& State)
{
    // A folder of its own for each call of the loop, so that its probe is counted once.
    static int calls = 0;
    const std::string folder = BenchSupport::PathIn("besidebench", std::string(Batched ? "pages-over-" : "over-") + std::to_string(calls++));
    ::mkdir(folder.c_str(), 0700);
    platform::SetProbeHook(&CountProbe);
    Probes = 0;
    const auto write = Batched ? WritePages : WriteFiles;
    write(folder, State.range(0));
    std::int64_t files = 0;
    for (auto _ : State) {
        write(folder, State.range(0));
        files += State.range(0);
    }
    Report(State, files, 1);
    platform::SetProbeHook(nullptr);
}

} // namespace

void ManyFilesIntoANewFolder(benchmark::State& State) { IntoANewFolder<false>(State); }
void ManyFilesOverTheirOlderOnes(benchmark::State& State) { OverTheirOlderOnes<false>(State); }
void PagesIntoANewFolder(benchmark::State& State) { IntoANewFolder<true>(State); }
void PagesOverTheirOlderOnes(benchmark::State& State) { OverTheirOlderOnes<true>(State); }

BENCHMARK(ManyFilesIntoANewFolder)->Arg(238)->Arg(4003)->Unit(benchmark::kMillisecond);
BENCHMARK(ManyFilesOverTheirOlderOnes)->Arg(238)->Arg(4003)->Unit(benchmark::kMillisecond);
BENCHMARK(PagesIntoANewFolder)->Arg(238)->Arg(4003)->Unit(benchmark::kMillisecond);
BENCHMARK(PagesOverTheirOlderOnes)->Arg(238)->Arg(4003)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
