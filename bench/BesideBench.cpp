// Many single files written beside their names into one folder and put in place one after the
// other, as the page dump writes its pages (238 for the sample study, 4003 for a large one): into
// a new folder each time, and over the files of the time before. The counter "probes/folder" is
// how often each folder's kind was probed: once, never once a file.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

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

void Report(benchmark::State& State, std::int64_t Files, std::int64_t Folders)
{
    State.SetItemsProcessed(Files);
    State.counters["probes/folder"] = static_cast<double>(Probes) / static_cast<double>(Folders);
}

void ManyFilesIntoANewFolder(benchmark::State& State)
{
    platform::SetProbeHook(&CountProbe);
    Probes = 0;
    std::int64_t files = 0;
    std::int64_t folders = 0;
    // Folders of every call of the loop apart.
    static int run = 0;
    for (auto _ : State) {
        const std::string folder = BenchSupport::PathIn("besidebench", "new-" + std::to_string(run++));
        ++folders;
        State.PauseTiming();
        ::mkdir(folder.c_str(), 0700);
        State.ResumeTiming();
        WriteFiles(folder, State.range(0));
        files += State.range(0);
    }
    Report(State, files, folders);
    platform::SetProbeHook(nullptr);
}

void ManyFilesOverTheirOlderOnes(benchmark::State& State)
{
    // A folder of its own for each call of the loop, so that its probe is counted once.
    static int calls = 0;
    const std::string folder = BenchSupport::PathIn("besidebench", "over-" + std::to_string(calls++));
    ::mkdir(folder.c_str(), 0700);
    platform::SetProbeHook(&CountProbe);
    Probes = 0;
    WriteFiles(folder, State.range(0));
    std::int64_t files = 0;
    for (auto _ : State) {
        WriteFiles(folder, State.range(0));
        files += State.range(0);
    }
    Report(State, files, 1);
    platform::SetProbeHook(nullptr);
}

} // namespace

BENCHMARK(ManyFilesIntoANewFolder)->Arg(238)->Arg(4003)->Unit(benchmark::kMillisecond);
BENCHMARK(ManyFilesOverTheirOlderOnes)->Arg(238)->Arg(4003)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
