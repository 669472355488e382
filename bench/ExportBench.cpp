// Exports of large statistics datasets, each beside the fastest way to the same file.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Date.h"
#include "core/TypeConversion.h"
#include "core/Unicode.h"
#include "fileutils/FileName.h"
#include "jovstat/Dataset.h"
#include "jovstat/Variable.h"
#include "jovstatexport/ExportSPSS.h"
#include "jovstatexport/ExportStata.h"
#include "jovstatexport/ExportTextData.h"
#include "jovstatexport/JovstatExportJov.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoroconvert/DatasetIO.h"
#include "palvoroconvert/JovstatExport.h"
#include "platform/SpssIO.h"
#include "metaexport/DDIDocGenerator.h"
#include "study-builder/FolderBuilder.h"
#include "study-builder/MixedStudy.h"
#include "varstatistics/Statistics.h"
#include "xml/Element.h"

// ---- SPSS system files: 10^6 cases of 20 numbers and 20 eight-byte strings ----------------------
// EXPORT_SPSS over the open statistics dataset; spssio alone, from columns decoded beforehand (the
// limit of the writer); and the two outside writers on the same content, inputs made untimed:
// readstat from CSV with its metadata JSON, pspp-convert from an uncompressed .sav.
// PALVORO_BENCH_CASES sets a smaller case count for quick loops; the figures are for 10^6.
std::int32_t BenchCases() { return BenchSupport::Cases(1000000); }

// PALVORO_BENCH_KEEP set: the folders and the converted datasets stay, to compare their bytes.
bool KeepOutputs() { return std::getenv("PALVORO_BENCH_KEEP") != nullptr; }

// Every folder the benchmarks write under the temporary folder, removed when the program ends.
struct TBenchFolders {
    std::vector<std::filesystem::path> Paths;
    ~TBenchFolders()
    {
        if (KeepOutputs())
            return;
        std::error_code Ignored;
        for (const auto& Path : Paths)
            std::filesystem::remove_all(Path, Ignored);
    }
};

// The benchmark program's own process: a child it forks writes into the same folders.
const pid_t BenchProcess = ::getpid();

// A run stopped by Ctrl-C or a kill would leave gigabytes in the temporary folder: on SIGINT and
// SIGTERM the handler ends the children this program started, removes the folders and lets the
// signal end the program. It makes only async-signal-safe calls, over paths noted beforehand.
namespace Interrupt {

constexpr int MaxFolders = 8;
char Folders[MaxFolders][4096];
volatile std::sig_atomic_t FolderCount = 0;
// The measuring launcher; the child making an input or running an outside command, which leads
// a process group of its own, so that a command's own children end with it.
volatile pid_t Launcher = 0;
volatile pid_t Started = 0;

void NoteFolder(const std::string& Path)
{
    if (FolderCount >= MaxFolders || Path.size() >= sizeof Folders[0])
        std::abort();
    std::memcpy(Folders[FolderCount], Path.c_str(), Path.size() + 1);
    FolderCount = FolderCount + 1;
}

void RemoveFolders()
{
    char* Argv[MaxFolders + 4] = {const_cast<char*>("rm"), const_cast<char*>("-rf"), const_cast<char*>("--")};
    const int Count = FolderCount;
    for (int k = 0; k < Count; ++k)
        Argv[3 + k] = Folders[k];
    Argv[3 + Count] = nullptr;
    const pid_t Remover = ::_Fork();
    if (Remover == 0) {
        ::execv("/bin/rm", Argv);
        ::_exit(127);
    }
    if (Remover > 0)
        ::waitpid(Remover, nullptr, 0);
}

bool AnyFolderLeft()
{
    for (int k = 0; k < FolderCount; ++k)
        if (::access(Folders[k], F_OK) == 0)
            return true;
    return false;
}

extern "C" void OnStop(int Signal)
{
    // A forked child that has not yet run a program only ends.
    if (::getpid() == BenchProcess) {
        if (const pid_t Child = Launcher; Child > 0) {
            ::kill(Child, SIGKILL);
            ::waitpid(Child, nullptr, 0);
        }
        if (const pid_t Child = Started; Child > 0) {
            ::kill(-Child, SIGKILL);
            ::waitpid(Child, nullptr, 0);
        }
        // The launcher's run dies with it: once more, should that run have made a file meanwhile.
        for (int Pass = 0; Pass < 2 && FolderCount > 0 && AnyFolderLeft(); ++Pass)
            RemoveFolders();
    }
    ::signal(Signal, SIG_DFL);
    sigset_t Set;
    sigemptyset(&Set);
    sigaddset(&Set, Signal);
    ::sigprocmask(SIG_UNBLOCK, &Set, nullptr);
    ::raise(Signal);
}

void Install()
{
    struct sigaction Action {};
    Action.sa_handler = &OnStop;
    sigemptyset(&Action.sa_mask);
    sigaddset(&Action.sa_mask, SIGINT);
    sigaddset(&Action.sa_mask, SIGTERM);
    for (const int Signal : {SIGINT, SIGTERM})
        ::sigaction(Signal, &Action, nullptr);
}

} // namespace Interrupt

std::filesystem::path BenchFolder(const char* Folder)
{
    static TBenchFolders Folders;
    const auto Path =
        std::filesystem::temp_directory_path() / (std::string(Folder) + "-" + std::to_string(BenchProcess));
    if (std::find(Folders.Paths.begin(), Folders.Paths.end(), Path) == Folders.Paths.end()) {
        std::filesystem::create_directories(Path);
        Folders.Paths.push_back(Path);
        if (!KeepOutputs())
            Interrupt::NoteFolder(Path.string());
    }
    return Path;
}

// Command through /bin/sh, reading nothing; its exit status, -1 when it did not exit. Unlike
// std::system, which ignores SIGINT while the command runs, a Ctrl-C ends this program, and its
// handler the command.
int RunShell(const std::string& Command)
{
    extern char** environ;
    const char* const Argv[] = {"sh", "-c", Command.c_str(), nullptr};
    posix_spawnattr_t Attributes;
    posix_spawn_file_actions_t Actions;
    ::posix_spawnattr_init(&Attributes);
    ::posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&Attributes, 0);
    ::posix_spawn_file_actions_init(&Actions);
    ::posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t Child = 0;
    const int Failed =
        ::posix_spawn(&Child, "/bin/sh", &Actions, &Attributes, const_cast<char* const*>(Argv), environ);
    ::posix_spawn_file_actions_destroy(&Actions);
    ::posix_spawnattr_destroy(&Attributes);
    if (Failed != 0)
        return -1;
    Interrupt::Started = Child;
    int Status = 0;
    const bool Waited = ::waitpid(Child, &Status, 0) == Child;
    Interrupt::Started = 0;
    return Waited && WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// Leaf in the folder of that name under the temporary folder, made when missing.
std::string BenchPath(const char* Folder, const std::string& Leaf)
{
    return (BenchFolder(Folder) / Leaf).string();
}

namespace SavBench {

const std::int32_t SavCases = BenchCases();
constexpr int SavNumbers = 20;
constexpr int SavStrings = 20;

std::string SavPath(const std::string& Leaf) { return BenchPath("palvoro-savbench", Leaf); }

double SavNumber(std::int32_t Case, int Variable)
{
    return Variable % 2 == 0 ? static_cast<double>((Case * 7 + Variable) % 1000) : (Case % 4000) * 0.25 + Variable;
}

std::string SavText(std::int32_t Case, int Variable)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyz";
    std::string Text(static_cast<std::size_t>(1 + (Case + Variable) % 8), 'a');
    for (std::size_t k = 0; k < Text.size(); ++k)
        Text[k] = Letters[(static_cast<std::size_t>(Case) * 31 + k * 7 + static_cast<std::size_t>(Variable)) % 26];
    return Text;
}

std::string SavName(bool Number, int Index) { return (Number ? "n" : "s") + std::to_string(Index); }

// The statistics dataset, made once per run.
const std::string& SavDataset()
{
    static const std::string Name = [] {
        const std::string File = SavPath("data.Jovstat");
        std::filesystem::remove(File);
        Jovstat::TDataset Dataset(FileUtils::TFileName(File), 1);
        Dataset.AddCases(SavCases, false);
        std::vector<Jovstat::TNewVarInfo> List;
        for (int k = 0; k < SavNumbers; ++k)
            List.emplace_back(SavName(true, k), Jovstat::TNewVarInfo::REAL);
        for (int k = 0; k < SavStrings; ++k) {
            List.emplace_back(SavName(false, k), Jovstat::TNewVarInfo::FIXEDSTRING);
            List.back().FixedStringLength = 8;
        }
        Dataset.AddVariables(List, false);
        std::vector<double> Values(static_cast<std::size_t>(SavCases));
        for (int k = 0; k < SavNumbers; ++k) {
            for (std::int32_t i = 0; i < SavCases; ++i)
                Values[static_cast<std::size_t>(i)] = SavNumber(i, k);
            Dataset.GetNumericVariable(k).SetValues(Values);
        }
        for (int k = 0; k < SavStrings; ++k) {
            Jovstat::TFixedStringVariable& Variable = Dataset.GetFixedStringVariable(SavNumbers + k);
            for (std::int32_t i = 0; i < SavCases; ++i)
                Variable.SetValue(i, SavText(i, k));
        }
        Dataset.Save();
        return File;
    }();
    return Name;
}

void BM_ExportSPSS(benchmark::State& State)
{
    Jovstat::TDataset Dataset(FileUtils::TFileName(SavDataset()), true);
    for (auto _ : State) {
        JovstatExport::EXPORT_SPSS Exporter(SavPath("export.sav"), &Dataset, 0, "", "");
        if (Exporter.Export() != 0)
            State.SkipWithError("the export failed");
    }
    State.SetItemsProcessed(State.iterations() * SavCases);
}
BENCHMARK(BM_ExportSPSS)->Unit(benchmark::kMillisecond)->Iterations(3);

// The columns as the writer's calls take them: doubles and NUL-terminated texts.
struct TSavColumns {
    std::vector<std::vector<double>> Numbers;
    std::vector<std::vector<std::string>> Texts;
};

const TSavColumns& SavColumns()
{
    static const TSavColumns Columns = [] {
        TSavColumns Result;
        Result.Numbers.resize(SavNumbers, std::vector<double>(static_cast<std::size_t>(SavCases)));
        Result.Texts.resize(SavStrings, std::vector<std::string>(static_cast<std::size_t>(SavCases)));
        for (int k = 0; k < SavNumbers; ++k)
            for (std::int32_t i = 0; i < SavCases; ++i)
                Result.Numbers[k][static_cast<std::size_t>(i)] = SavNumber(i, k);
        for (int k = 0; k < SavStrings; ++k)
            for (std::int32_t i = 0; i < SavCases; ++i)
                Result.Texts[k][static_cast<std::size_t>(i)] = SavText(i, k);
        return Result;
    }();
    return Columns;
}

// Writes the columns through spssio alone; false on any refusal.
bool WriteSavColumns(const std::string& File, int Compression)
{
    using namespace platform::spssio;
    const TSavColumns& Columns = SavColumns();
    int Handle = 0;
    if (spssOpenWrite(File.c_str(), &Handle) != SpssOk)
        return false;
    bool Ok = spssSetCompression(Handle, Compression) == SpssOk;
    for (int k = 0; k < SavNumbers && Ok; ++k)
        Ok = spssSetVarName(Handle, SavName(true, k).c_str(), 0) == SpssOk;
    for (int k = 0; k < SavStrings && Ok; ++k)
        Ok = spssSetVarName(Handle, SavName(false, k).c_str(), 8) == SpssOk;
    Ok = Ok && spssCommitHeader(Handle) == SpssOk;
    std::vector<double> Handles(SavNumbers + SavStrings);
    for (int k = 0; k < SavNumbers + SavStrings && Ok; ++k)
        Ok = spssGetVarHandle(Handle, SavName(k < SavNumbers, k < SavNumbers ? k : k - SavNumbers).c_str(),
                              &Handles[static_cast<std::size_t>(k)]) == SpssOk;
    for (std::int32_t i = 0; i < SavCases && Ok; ++i) {
        const std::size_t c = static_cast<std::size_t>(i);
        for (int k = 0; k < SavNumbers; ++k)
            Ok &= spssSetValueNumeric(Handle, Handles[static_cast<std::size_t>(k)], Columns.Numbers[k][c]) == SpssOk;
        for (int k = 0; k < SavStrings; ++k)
            Ok &= spssSetValueChar(Handle, Handles[static_cast<std::size_t>(SavNumbers + k)],
                                   Columns.Texts[k][c].c_str()) == SpssOk;
        Ok = Ok && spssCommitCaseRecord(Handle) == SpssOk;
    }
    if (!Ok) {
        DiscardWrite(Handle);
        return false;
    }
    return spssCloseWrite(Handle) == SpssOk;
}

void BM_SpssioFromColumns(benchmark::State& State)
{
    SavColumns();
    for (auto _ : State)
        if (!WriteSavColumns(SavPath("columns.sav"), 1))
            State.SkipWithError("spssio refused a call");
    State.SetItemsProcessed(State.iterations() * SavCases);
}
BENCHMARK(BM_SpssioFromColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

void RunOutside(benchmark::State& State, const std::string& Command)
{
    for (auto _ : State)
        if (RunShell(Command + " >/dev/null 2>&1") != 0)
            State.SkipWithError(("failed: " + Command).c_str());
    State.SetItemsProcessed(State.iterations() * SavCases);
}

void BM_ReadstatCsvToSav(benchmark::State& State)
{
    const std::string Csv = SavPath("data.csv"), Json = SavPath("data.json");
    {
        const TSavColumns& Columns = SavColumns();
        std::ofstream Out(Csv, std::ios::binary);
        std::ofstream Meta(Json, std::ios::binary);
        Meta << "{\"type\": \"SPSS\", \"variables\": [";
        for (int k = 0; k < SavNumbers + SavStrings; ++k) {
            const bool Number = k < SavNumbers;
            const std::string Name = SavName(Number, Number ? k : k - SavNumbers);
            Out << (k ? "," : "") << Name;
            Meta << (k ? ", " : "") << "{\"type\": \"" << (Number ? "NUMERIC" : "STRING") << "\", \"name\": \"" << Name
                 << "\"" << (Number ? "" : ", \"max_len\": 8") << "}";
        }
        Meta << "]}";
        Out << "\n";
        char Buffer[32];
        for (std::int32_t i = 0; i < SavCases; ++i) {
            const std::size_t c = static_cast<std::size_t>(i);
            for (int k = 0; k < SavNumbers; ++k) {
                const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Columns.Numbers[k][c]).ptr;
                Out << (k ? "," : "");
                Out.write(Buffer, End - Buffer);
            }
            for (int k = 0; k < SavStrings; ++k)
                Out << ',' << Columns.Texts[k][c];
            Out << '\n';
        }
    }
    RunOutside(State, "readstat '" + Csv + "' '" + Json + "' '" + SavPath("readstat.sav") + "'");
}
BENCHMARK(BM_ReadstatCsvToSav)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PsppConvertSavToSav(benchmark::State& State)
{
    const std::string Plain = SavPath("plain.sav");
    if (!WriteSavColumns(Plain, 0)) {
        State.SkipWithError("the input could not be written");
        return;
    }
    RunOutside(State, "pspp-convert -O sav '" + Plain + "' '" + SavPath("pspp.sav") + "'");
}
BENCHMARK(BM_PsppConvertSavToSav)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace SavBench

// ---- Delimited text: 10^6 cases of 40 variables, ten of each kind ------------------------------
// EXPORT_TEXTDATA over the open statistics dataset; its limit, a plain loop writing the same bytes
// (compared once) from columns decoded beforehand; the entry point from a study of that content,
// conversion included; and an outside reader turning an equivalent .sav (made by pspp from our
// text, untimed) into CSV.
namespace TextBench {

const std::int32_t Cases = BenchCases();

// Ten variables of each kind: numbers of four storage types, codes and words, free texts with
// delimiters and quotes, and dates.
StudyBuilder::TStudyFolder MakeFolder()
{
    StudyBuilder::TStudyFolder folder;
    StudyBuilder::TFolderDataset dataset;
    dataset.ID = 1;
    dataset.Name = "bench";
    dataset.Cases = Cases;
    dataset.FileDescription = std::make_unique<XML::TElement>("FileDesc");
    dataset.FileDescription->AddElement("FileName", "bench");
    const char* const words[] = {"alpha", "beta, gamma", "delta \"quoted\"", "tab\there", "", "øre", "x"};
    static const std::uint8_t numericTypes[] = {3, 4, 6, 10};
    std::int32_t id = 1;
    for (int k = 0; k < 10; ++k) {
        StudyBuilder::TFolderVariable numeric;
        numeric.ID = id++;
        numeric.Name = "N" + std::to_string(k);
        numeric.Kind = 0;
        numeric.DataType = numericTypes[k % 4];
        numeric.Decimals = numeric.DataType == 10 ? 3 : 0;
        numeric.Label = "Number " + std::to_string(k);
        numeric.Reserve(Cases);
        for (std::int32_t c = 0; c < Cases; ++c) {
            const std::uint32_t r = std::uint32_t(c) * 2654435761u + std::uint32_t(k);
            numeric.AppendNumber(c % 97 == 0    ? Palvoro::GetSysMissing()
                                 : k % 4 == 0   ? double(r % 200)
                                 : k % 4 == 1   ? double(r % 60000)
                                 : k % 4 == 2   ? double(r % 4000000)
                                                : double(r % 1000000) / 1000.0);
        }
        dataset.Variables.push_back(std::move(numeric));
    }
    for (int k = 0; k < 10; ++k) {
        StudyBuilder::TFolderVariable fixed;
        fixed.ID = id++;
        fixed.Name = "F" + std::to_string(k);
        fixed.Kind = 1;
        fixed.Length = 6;
        fixed.Label = "Code " + std::to_string(k);
        fixed.Reserve(Cases);
        for (std::int32_t c = 0; c < Cases; ++c)
            fixed.AppendText(std::to_string((c * 7 + k) % 100000));
        dataset.Variables.push_back(std::move(fixed));
    }
    for (int k = 0; k < 10; ++k) {
        StudyBuilder::TFolderVariable dynamic;
        dynamic.ID = id++;
        dynamic.Name = "T" + std::to_string(k);
        dynamic.Kind = 2;
        dynamic.Label = "Text " + std::to_string(k);
        dynamic.Reserve(Cases);
        for (std::int32_t c = 0; c < Cases; ++c)
            dynamic.AppendText(words[(c + k) % 7]);
        dataset.Variables.push_back(std::move(dynamic));
    }
    for (int k = 0; k < 10; ++k) {
        StudyBuilder::TFolderVariable date;
        date.ID = id++;
        date.Name = "D" + std::to_string(k);
        date.Kind = 3;
        date.Label = "Date " + std::to_string(k);
        date.Reserve(Cases);
        for (std::int32_t c = 0; c < Cases; ++c) {
            Utils::TDate value;
            if (c % 50 != 0)
                value.Set(1950 + (c + k) % 70, 1 + c % 12, 1 + c % 28);
            date.AppendDate(value);
        }
        dataset.Variables.push_back(std::move(date));
    }
    folder.Datasets.push_back(std::move(dataset));
    return folder;
}

// The study, its statistics dataset and the decoded columns, made once for every benchmark.
struct TBenchData {
    std::string Folder = (std::filesystem::temp_directory_path() / ("export-bench-" + std::to_string(::getpid()))).string();
    std::string StudyFile = Folder + "/bench.Palvoro";
    std::string JovstatFile = Folder + "/bench.jovs";
    std::string TextFile = Folder + "/exporter.txt";
    std::unique_ptr<Palvoro::TStudy> Study;
    std::unique_ptr<Jovstat::TDataset> Dataset;

    TBenchData()
    {
        std::filesystem::create_directories(Folder);
        Interrupt::NoteFolder(Folder);
        {
            StudyBuilder::TStudyFolder folder = MakeFolder();
            StudyBuilder::BuildStudyFromFolder(folder, StudyFile);
        }
        Study = std::make_unique<Palvoro::TStudy>(FileUtils::TFileName(StudyFile), true);
        const Memory::TShared<Progress::TProgress> progress(new Progress::TProgress);
        if (!PalvoroConvert::ExportJovstat(*Study, 1, FileUtils::TFileName(JovstatFile), progress))
            std::abort();
        Dataset = std::make_unique<Jovstat::TDataset>(FileUtils::TFileName(JovstatFile), true);
    }
    ~TBenchData()
    {
        Dataset.reset();
        Study.reset();
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
};

TBenchData& Data()
{
    static TBenchData data;
    return data;
}

std::string ReadAll(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void SetBytes(benchmark::State& State, const std::string& File)
{
    State.SetBytesProcessed(std::int64_t(State.iterations()) * std::int64_t(std::filesystem::file_size(File)));
    State.counters["cases/s"] = benchmark::Counter(double(Cases) * double(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_TextExporter(benchmark::State& State)
{
    TBenchData& data = Data();
    for (auto _ : State) {
        JovstatExport::EXPORT_TEXTDATA exporter(data.TextFile, data.Dataset.get(), "\t", 0, "", "");
        if (exporter.Export() != 0)
            State.SkipWithError("the export failed");
    }
    SetBytes(State, data.TextFile);
}
BENCHMARK(BM_TextExporter)->Unit(benchmark::kMillisecond)->Iterations(3);

// The texts of a column as the writer puts them: ANSI, quoted where a reader needs it.
std::string Field(const std::string& Text)
{
    if (Text.find_first_of("\t\"\r\n") == std::string::npos)
        return Text;
    std::string quoted = "\"";
    for (const char c : Text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

void BM_PlainLoopLimit(benchmark::State& State)
{
    TBenchData& data = Data();
    Jovstat::TDataset& dataset = *data.Dataset;
    const std::int32_t vars = dataset.GetVariableCount();
    // Decoded beforehand: numbers as doubles, texts and dates as their final fields.
    std::vector<std::vector<double>> numbers(static_cast<std::size_t>(vars));
    std::vector<std::vector<std::string>> texts(static_cast<std::size_t>(vars));
    for (std::int32_t v = 0; v < vars; ++v) {
        switch (dataset.GetVariableType(v)) {
        case Jovstat::TVariable::NUMERIC: dataset.GetNumericVariable(v).GetValues(numbers[v]); break;
        case Jovstat::TVariable::FIXEDSTRING:
            for (std::int32_t c = 0; c < Cases; ++c)
                texts[v].push_back(Field(dataset.GetFixedStringVariable(v).GetValue(c)));
            break;
        case Jovstat::TVariable::DYNAMICSTRING:
            for (std::int32_t c = 0; c < Cases; ++c)
                texts[v].push_back(Field(Unicode::UTF8ToAnsi(dataset.GetDynamicStringVariable(v).GetValue(c))));
            break;
        case Jovstat::TVariable::DATE:
            for (std::int32_t c = 0; c < Cases; ++c)
                texts[v].push_back(dataset.GetDateVariable(v).GetValue(c).ToString());
            break;
        }
    }
    const std::string file = data.Folder + "/plain.txt";
    for (auto _ : State) {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::string line;
        for (std::int32_t c = 0; c < Cases; ++c) {
            line.clear();
            for (std::int32_t v = 0; v < vars; ++v) {
                if (v > 0)
                    line += '\t';
                if (!numbers[v].empty()) {
                    if (!Jovstat::IsSysMiss(numbers[v][c]))
                        line += TypeConversion::DoubleToString(numbers[v][c]);
                } else {
                    line += texts[v][c];
                }
            }
            line += "\r\n";
            std::fwrite(line.data(), 1, line.size(), out);
        }
        std::fclose(out);
    }
    if (!std::filesystem::exists(data.TextFile)) {
        JovstatExport::EXPORT_TEXTDATA exporter(data.TextFile, data.Dataset.get(), "\t", 0, "", "");
        exporter.Export();
    }
    if (ReadAll(file) != ReadAll(data.TextFile))
        State.SkipWithError("the plain loop's bytes differ from the writer's");
    SetBytes(State, file);
}
BENCHMARK(BM_PlainLoopLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EntryPoint(benchmark::State& State)
{
    TBenchData& data = Data();
    const FileUtils::TFileName temp(data.Folder + "/temp");
    for (auto _ : State)
        if (!DatasetIO::ExportDelimitedText(*data.Study, 1, FileUtils::TFileName(data.Folder + "/entry.txt"), temp))
            State.SkipWithError("the export failed");
    SetBytes(State, data.Folder + "/entry.txt");
}
BENCHMARK(BM_EntryPoint)->Unit(benchmark::kMillisecond)->Iterations(2);

// pspp reads our text into an equivalent .sav (untimed); the outside reader's .sav to CSV.
void BM_OutsideSavToCsv(benchmark::State& State)
{
    TBenchData& data = Data();
    if (!std::filesystem::exists(data.TextFile)) {
        JovstatExport::EXPORT_TEXTDATA exporter(data.TextFile, data.Dataset.get(), "\t", 0, "", "");
        exporter.Export();
    }
    const std::string sav = data.Folder + "/bench.sav";
    {
        std::ofstream syntax(data.Folder + "/make.sps");
        syntax << "DATA LIST LIST (TAB) FILE='" << data.TextFile << "' /";
        for (int k = 0; k < 10; ++k)
            syntax << " N" << k << " (F12.3)";
        for (int k = 0; k < 10; ++k)
            syntax << " F" << k << " (A6)";
        for (int k = 0; k < 10; ++k)
            syntax << " T" << k << " (A20)";
        for (int k = 0; k < 10; ++k)
            syntax << " D" << k << " (A10)";
        syntax << ".\nSAVE OUTFILE='" << sav << "'.\n";
    }
    if (RunShell("pspp '" + data.Folder + "/make.sps' >/dev/null 2>&1") != 0 || !std::filesystem::exists(sav)) {
        State.SkipWithError("pspp could not make the .sav");
        return;
    }
    const bool readstat = RunShell("command -v readstat >/dev/null 2>&1") == 0;
    const std::string csv = data.Folder + "/outside.csv";
    const std::string command = readstat ? "readstat '" + sav + "' '" + csv + "' >/dev/null 2>&1"
                                         : "pspp-convert '" + sav + "' '" + csv + "' >/dev/null 2>&1";
    for (auto _ : State) {
        std::filesystem::remove(csv);
        if (RunShell(command) != 0)
            State.SkipWithError("the outside reader failed");
    }
    State.SetLabel(readstat ? "readstat" : "pspp-convert");
    SetBytes(State, csv);
}
BENCHMARK(BM_OutsideSavToCsv)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace TextBench

// ---- Stata 8 files: 10^6 cases of 20 numbers and 20 dynamic strings 32 wide ---------------------
// EXPORT_STATA8 over the open statistics dataset, beside readstat turning the equivalent .sav
// (made untimed from our own file) into a .dta.
namespace StataBench {

const std::int32_t StataCases = BenchCases();
constexpr int StataNumbers = 20;
constexpr int StataStrings = 20;

std::string StataPath(const std::string& Leaf) { return BenchPath("palvoro-statabench", Leaf); }

const std::string& StataDataset()
{
    static const std::string Name = [] {
        const std::string File = StataPath("data.Jovstat");
        std::filesystem::remove(File);
        Jovstat::TDataset Dataset(FileUtils::TFileName(File), 1);
        Dataset.AddCases(StataCases, false);
        std::vector<Jovstat::TNewVarInfo> List;
        for (int k = 0; k < StataNumbers; ++k)
            List.emplace_back("n" + std::to_string(k), Jovstat::TNewVarInfo::REAL);
        for (int k = 0; k < StataStrings; ++k)
            List.emplace_back("s" + std::to_string(k), Jovstat::TNewVarInfo::DYNAMICSTRING);
        Dataset.AddVariables(List, false);
        std::vector<double> Values(static_cast<std::size_t>(StataCases));
        for (int k = 0; k < StataNumbers; ++k) {
            for (std::int32_t i = 0; i < StataCases; ++i)
                Values[static_cast<std::size_t>(i)] = SavBench::SavNumber(i, k);
            Dataset.GetNumericVariable(k).SetValues(Values);
            Dataset.GetNumericVariable(k).SetDecimals(k % 2 == 0 ? 0 : 2);
        }
        for (int k = 0; k < StataStrings; ++k) {
            Jovstat::TDynamicStringVariable& Variable = Dataset.GetDynamicStringVariable(StataNumbers + k);
            Variable.SetWidth(32);
            for (std::int32_t i = 0; i < StataCases; ++i)
                Variable.SetValue(i, SavBench::SavText(i, k) + SavBench::SavText(i + 1, k) + SavBench::SavText(i + 2, k));
        }
        Dataset.Save();
        return File;
    }();
    return Name;
}

bool ExportStata8(Jovstat::TDataset& Dataset, const std::string& Out)
{
    JovstatExport::EXPORT_STATA8 Exporter(Out, &Dataset, 8, 8, "", "");
    return Exporter.Export() == 0;
}

void BM_ExportStata8(benchmark::State& State)
{
    Jovstat::TDataset Dataset(FileUtils::TFileName(StataDataset()), true);
    for (auto _ : State)
        if (!ExportStata8(Dataset, StataPath("export.dta")))
            State.SkipWithError("the export failed");
    State.SetItemsProcessed(State.iterations() * StataCases);
}
BENCHMARK(BM_ExportStata8)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadstatSavToDta(benchmark::State& State)
{
    const std::string Sav = StataPath("equivalent.sav");
    {
        Jovstat::TDataset Dataset(FileUtils::TFileName(StataDataset()), true);
        const std::string Dta = StataPath("source.dta");
        if (!ExportStata8(Dataset, Dta) ||
            RunShell("readstat '" + Dta + "' '" + Sav + "' >/dev/null 2>&1") != 0) {
            State.SkipWithError("the input could not be written");
            return;
        }
    }
    const std::string Command = "readstat '" + Sav + "' '" + StataPath("readstat.dta") + "' >/dev/null 2>&1";
    for (auto _ : State) {
        std::filesystem::remove(StataPath("readstat.dta"));
        if (RunShell(Command) != 0)
            State.SkipWithError(("failed: " + Command).c_str());
    }
    State.SetItemsProcessed(State.iterations() * StataCases);
}
BENCHMARK(BM_ReadstatSavToDta)->Unit(benchmark::kMillisecond)->Iterations(3);

// The native set (9600 layout) of the same dataset: texts recoded into codes with labels, every
// column written in windows of cases.
void BM_ExportNative(benchmark::State& State)
{
    Jovstat::TDataset Dataset(FileUtils::TFileName(StataDataset()), true);
    for (auto _ : State) {
        JovstatExport::EXPORT_JOV Exporter(StataPath("export.jsf"), &Dataset, 0, "", "", 9600);
        if (Exporter.Export() != 0)
            State.SkipWithError("the export failed");
    }
    State.SetItemsProcessed(State.iterations() * StataCases);
}
BENCHMARK(BM_ExportNative)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace StataBench

// ---- The path a user takes: 10^6 cases of 100 variables of the ten mixed kinds -----------------
// Every run is a child process of its own, started by a launcher forked before the benchmarks
// grow this process, so that its peak resident memory (the counter peak_MiB) is its own; the
// counter written_MiB is the bytes it wrote. The runs: reading the study file's bytes, the conversion into the temporary
// statistics dataset alone, and the .sav, Stata 8 and .por exports through their entry points,
// each beside the outside writers of that format (readstat for .sav and .dta, pspp-convert for
// .sav and .por; readstat writes no portable file of texts beyond ASCII) from our .sav. A DDI codebook of
// 2,000 variables stands beside the statistics of its variables alone.
namespace MixedBench {

// PALVORO_BENCH_VARIABLES sets another width (300 for the stress study); 100 unless set.
std::int32_t MixedVariables()
{
    const char* Text = std::getenv("PALVORO_BENCH_VARIABLES");
    const long Count = Text ? std::strtol(Text, nullptr, 10) : 0;
    return Count > 0 && Count <= 2000 ? static_cast<std::int32_t>(Count) : 100;
}
constexpr std::int32_t DdiVariables = 2000;
constexpr std::int32_t DdiCases = 10000;

std::string MixedPath(const std::string& Leaf) { return BenchPath("palvoro-mixedbench", Leaf); }

struct TChildRun {
    double Seconds = 0;
    // User and system time: steadier than the wall clock on a busy machine.
    double CpuSeconds = 0;
    double PeakMiB = 0;
    // The bytes the child handed to write calls (wchar of /proc/<pid>/io).
    double WrittenMiB = 0;
    bool Ok = false;
};

// A measured run takes place in a child of the launcher, a process forked at the start of main,
// before any benchmark has grown this one: the peak resident memory the kernel gives a child
// counts the pages it inherits at fork (and, across exec, the peak of the image it replaces), so
// a child of this process, which holds the other benchmarks' data, would report that as its own.
// A run is a function and its words (a job), or a program and its arguments (a command); both
// are sent to the launcher over a pipe, which forks the child, reads its counters before reaping
// it and sends them back.
using TJob = bool (*)(const std::vector<std::string>&);

namespace Launcher {

struct TReply {
    std::int64_t Ok = 0;
    std::int64_t MaxRssKiB = 0;
    std::int64_t CpuMicroseconds = 0;
    std::int64_t WrittenBytes = 0;
};

int Requests = -1;
int Replies = -1;

bool ReadAll(int File, void* Data, std::size_t Size)
{
    auto* Bytes = static_cast<char*>(Data);
    while (Size > 0) {
        const ssize_t Got = ::read(File, Bytes, Size);
        if (Got <= 0)
            return false;
        Bytes += Got;
        Size -= std::size_t(Got);
    }
    return true;
}

bool WriteAll(int File, const void* Data, std::size_t Size)
{
    const auto* Bytes = static_cast<const char*>(Data);
    while (Size > 0) {
        const ssize_t Put = ::write(File, Bytes, Size);
        if (Put <= 0)
            return false;
        Bytes += Put;
        Size -= std::size_t(Put);
    }
    return true;
}

std::int64_t WrittenBytes(pid_t Child)
{
    std::ifstream Io("/proc/" + std::to_string(Child) + "/io");
    std::string Key;
    std::int64_t Value = 0;
    while (Io >> Key >> Value)
        if (Key == "wchar:")
            return Value;
    return 0;
}

[[noreturn]] void RunChild(char Kind, TJob Job, const std::vector<std::string>& Words)
{
    if (Kind == 'J') {
        bool Ok = false;
        try {
            Ok = Job(Words);
        } catch (...) {
        }
        ::_exit(Ok ? 0 : 1);
    }
    std::vector<char*> Argv;
    for (const std::string& Word : Words)
        Argv.push_back(const_cast<char*>(Word.c_str()));
    Argv.push_back(nullptr);
    const int Null = ::open("/dev/null", O_WRONLY);
    ::dup2(Null, 1);
    ::dup2(Null, 2);
    ::execvp(Argv[0], Argv.data());
    ::_exit(127);
}

[[noreturn]] void Serve(int In, int Out)
{
    for (;;) {
        char Kind = 0;
        std::uint64_t Job = 0;
        std::uint32_t Count = 0;
        if (!ReadAll(In, &Kind, 1) || !ReadAll(In, &Job, sizeof Job) || !ReadAll(In, &Count, sizeof Count))
            ::_exit(0);
        std::vector<std::string> Words(Count);
        for (std::string& Word : Words) {
            std::uint32_t Size = 0;
            if (!ReadAll(In, &Size, sizeof Size))
                ::_exit(0);
            Word.resize(Size);
            if (Size > 0 && !ReadAll(In, Word.data(), Size))
                ::_exit(0);
        }
        TReply Reply;
        const pid_t Self = ::getpid();
        const pid_t Child = ::fork();
        if (Child == 0) {
            ::close(In);
            ::close(Out);
            // A run ends with the launcher, which the program's interrupt handler ends.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != Self)
                ::_exit(1);
            RunChild(Kind, reinterpret_cast<TJob>(Job), Words);
        }
        siginfo_t Info{};
        if (Child > 0 && ::waitid(P_PID, id_t(Child), &Info, WEXITED | WNOWAIT) == 0) {
            Reply.WrittenBytes = WrittenBytes(Child);
            int Status = 0;
            rusage Usage{};
            if (::wait4(Child, &Status, 0, &Usage) == Child) {
                Reply.Ok = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
                Reply.MaxRssKiB = Usage.ru_maxrss;
                Reply.CpuMicroseconds = std::int64_t(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1000000 +
                                        Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec;
            }
        }
        if (!WriteAll(Out, &Reply, sizeof Reply))
            ::_exit(0);
    }
}

// Called first thing in main.
void Start()
{
    int Down[2];
    int Up[2];
    if (::pipe(Down) != 0 || ::pipe(Up) != 0)
        std::abort();
    const pid_t Child = ::fork();
    if (Child < 0)
        std::abort();
    if (Child == 0) {
        ::close(Down[1]);
        ::close(Up[0]);
        Serve(Down[0], Up[1]);
    }
    Interrupt::Launcher = Child;
    ::close(Down[0]);
    ::close(Up[1]);
    Requests = Down[1];
    Replies = Up[0];
}

TChildRun Run(char Kind, TJob Job, const std::vector<std::string>& Words)
{
    TChildRun Run;
    std::string Request(1, Kind);
    const auto Put = [&](const void* Data, std::size_t Size) { Request.append(static_cast<const char*>(Data), Size); };
    const auto JobWord = reinterpret_cast<std::uint64_t>(Job);
    const auto Count = std::uint32_t(Words.size());
    Put(&JobWord, sizeof JobWord);
    Put(&Count, sizeof Count);
    for (const std::string& Word : Words) {
        const auto Size = std::uint32_t(Word.size());
        Put(&Size, sizeof Size);
        Put(Word.data(), Word.size());
    }
    const auto Begin = std::chrono::steady_clock::now();
    TReply Reply;
    if (Requests < 0 || !WriteAll(Requests, Request.data(), Request.size()) || !ReadAll(Replies, &Reply, sizeof Reply))
        return Run;
    Run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Begin).count();
    Run.PeakMiB = double(Reply.MaxRssKiB) / 1024.0;
    Run.CpuSeconds = double(Reply.CpuMicroseconds) / 1e6;
    Run.WrittenMiB = double(Reply.WrittenBytes) / (1024.0 * 1024.0);
    Run.Ok = Reply.Ok != 0;
    return Run;
}

} // namespace Launcher

// Job with its words in a child of the launcher; the job ends with _exit, so nothing is flushed
// or destroyed.
TChildRun InChild(TJob Job, const std::vector<std::string>& Words) { return Launcher::Run('J', Job, Words); }

TChildRun Command(const std::vector<std::string>& Words) { return Launcher::Run('C', nullptr, Words); }

// Body in a child forked from this process, for making inputs: its peak is not measured.
template <typename TBody> bool Forked(TBody Body)
{
    const pid_t Child = ::fork();
    if (Child == 0) {
        ::setpgid(0, 0);
        bool Ok = false;
        try {
            Ok = Body();
        } catch (...) {
        }
        ::_exit(Ok ? 0 : 1);
    }
    if (Child < 0)
        return false;
    ::setpgid(Child, Child);
    Interrupt::Started = Child;
    int Status = 0;
    const bool Waited = ::waitpid(Child, &Status, 0) == Child;
    Interrupt::Started = 0;
    return Waited && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

// Runs each iteration through Run, times it by hand and reports the highest peak.
// Mean seconds and highest peak of each benchmark measured so far, by its name, for the goals
// reported last.
struct TResult {
    double Seconds = 0;
    double PeakMiB = 0;
};

std::map<std::string, TResult>& Results()
{
    static std::map<std::string, TResult> Kept;
    return Kept;
}

// Key names the figures among the results: the benchmark function's name.
template <typename TRun> void Measure(benchmark::State& State, const char* Key, std::int64_t Cases, TRun Run)
{
    double Peak = 0;
    double Written = 0;
    double Total = 0;
    double Cpu = 0;
    for (auto _ : State) {
        const TChildRun Result = Run();
        if (!Result.Ok) {
            State.SkipWithError("the run failed");
            return;
        }
        State.SetIterationTime(Result.Seconds);
        Total += Result.Seconds;
        Cpu += Result.CpuSeconds;
        Peak = std::max(Peak, Result.PeakMiB);
        Written = std::max(Written, Result.WrittenMiB);
    }
    State.counters["peak_MiB"] = Peak;
    State.counters["written_MiB"] = Written;
    State.counters["cpu_s"] = State.iterations() > 0 ? Cpu / double(State.iterations()) : 0.0;
    State.SetItemsProcessed(State.iterations() * Cases);
    if (State.iterations() > 0)
        Results()[Key] = {Total / double(State.iterations()), Peak};
}

// Built in a child, so that the builder's columns never swell this process.
std::string BuildOnce(const std::string& Leaf, std::int32_t Cases, std::int32_t Variables)
{
    const std::string File = MixedPath(Leaf);
    if (!std::filesystem::exists(File) && !Forked([&] {
            StudyBuilder::TStudyFolder Folder = StudyBuilder::MakeMixedFolder(Cases, Variables);
            StudyBuilder::BuildStudyFromFolder(Folder, File);
            return true;
        }))
        std::abort();
    return File;
}

const std::string& MixedStudy()
{
    static const std::string File = BuildOnce("mixed.Palvoro", BenchCases(), MixedVariables());
    return File;
}

using TEntry = bool (*)(Palvoro::TStudy&, int, FileUtils::TFileName, const FileUtils::TFileName&);

// The entry point travels as its address: the launcher's children run the same program image.
TEntry EntryOf(const std::string& Word) { return reinterpret_cast<TEntry>(std::stoull(Word)); }
std::string WordOf(TEntry Entry) { return std::to_string(reinterpret_cast<std::uintptr_t>(Entry)); }

// Words: the entry, the study, the output file, the temporary file.
bool ExportJob(const std::vector<std::string>& Words)
{
    Palvoro::TStudy Study(FileUtils::TFileName(Words[1]), true);
    return EntryOf(Words[0])(Study, 1, FileUtils::TFileName(Words[2]), FileUtils::TFileName(Words[3]));
}

TChildRun ExportInChild(TEntry Entry, const std::string& Study, const std::string& Leaf)
{
    return InChild(&ExportJob, {WordOf(Entry), Study, MixedPath(Leaf), MixedPath("temp")});
}

TChildRun ExportInChild(TEntry Entry, const std::string& Leaf) { return ExportInChild(Entry, MixedStudy(), Leaf); }

// Words: the study, the statistics dataset to make.
bool ConversionJob(const std::vector<std::string>& Words)
{
    Palvoro::TStudy Study(FileUtils::TFileName(Words[0]), true);
    const Memory::TShared<Progress::TProgress> Progress(new Progress::TProgress);
    return PalvoroConvert::ExportJovstat(Study, 1, FileUtils::TFileName(Words[1]), Progress);
}

// Our own .sav of the study, the outside writers' input; made once, untimed.
const std::string& OurSav()
{
    static const std::string File = [] {
        MixedStudy();
        if (!ExportInChild(&DatasetIO::ExportSPSS, "ours.sav").Ok)
            std::abort();
        return MixedPath("ours.sav");
    }();
    return File;
}

void BM_MixedReadStudyBytes(benchmark::State& State)
{
    const std::string File = MixedStudy();
    Measure(State, __func__, BenchCases(), [&] {
        return InChild(
            +[](const std::vector<std::string>& Words) {
                const int In = ::open(Words[0].c_str(), O_RDONLY);
                std::vector<char> Buffer(1 << 20);
                std::int64_t Total = 0;
                for (ssize_t Got; (Got = ::read(In, Buffer.data(), Buffer.size())) > 0;)
                    Total += Got;
                ::close(In);
                return Total > 0;
            },
            {File});
    });
}
BENCHMARK(BM_MixedReadStudyBytes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_MixedConversion(benchmark::State& State)
{
    const std::string File = MixedStudy();
    const std::string Out = MixedPath("converted.Jovstat");
    // The converted file is removed outside the timed child: unlinking it is no part of the
    // conversion.
    Measure(State, __func__, BenchCases(), [&] {
        std::filesystem::remove(Out);
        return InChild(&ConversionJob, {File, Out});
    });
    // What the conversion wrote over what it made: the block table written once keeps it near 1.
    if (std::filesystem::exists(Out))
        State.counters["dataset_MiB"] = double(std::filesystem::file_size(Out)) / (1024.0 * 1024.0);
    if (!KeepOutputs())
        std::filesystem::remove(Out);
}
BENCHMARK(BM_MixedConversion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void ExportBench(benchmark::State& State, const char* Key, TEntry Entry, const std::string& Leaf)
{
    MixedStudy();
    Measure(State, Key, BenchCases(), [&] { return ExportInChild(Entry, Leaf); });
    std::filesystem::remove(MixedPath(Leaf));
}

void OutsideBench(benchmark::State& State, const char* Key, const std::vector<std::string>& Words)
{
    OurSav();
    // readstat can end with 0 having written nothing: the output must be there.
    Measure(State, Key, BenchCases(), [&] {
        std::filesystem::remove(Words.back());
        TChildRun Run = Command(Words);
        Run.Ok = Run.Ok && std::filesystem::exists(Words.back());
        return Run;
    });
    std::filesystem::remove(Words.back());
}

void BM_MixedExportSav(benchmark::State& State) { ExportBench(State, __func__, &DatasetIO::ExportSPSS, "export.sav"); }
BENCHMARK(BM_MixedExportSav)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
void BM_MixedReadstatSav(benchmark::State& State) { OutsideBench(State, __func__, {"readstat", OurSav(), MixedPath("readstat.sav")}); }
BENCHMARK(BM_MixedReadstatSav)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
void BM_MixedPsppConvertSav(benchmark::State& State)
{
    OutsideBench(State, __func__, {"pspp-convert", "-O", "sav", OurSav(), MixedPath("pspp.sav")});
}
BENCHMARK(BM_MixedPsppConvertSav)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_MixedExportStata8(benchmark::State& State) { ExportBench(State, __func__, &DatasetIO::ExportSTATA8, "export.dta"); }
BENCHMARK(BM_MixedExportStata8)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
void BM_MixedReadstatDta(benchmark::State& State) { OutsideBench(State, __func__, {"readstat", OurSav(), MixedPath("readstat.dta")}); }
BENCHMARK(BM_MixedReadstatDta)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_MixedExportPor(benchmark::State& State) { ExportBench(State, __func__, &DatasetIO::ExportSPSSPortable, "export.por"); }
BENCHMARK(BM_MixedExportPor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
void BM_MixedPsppConvertPor(benchmark::State& State)
{
    OutsideBench(State, __func__, {"pspp-convert", "-O", "por", OurSav(), MixedPath("pspp.por")});
}
BENCHMARK(BM_MixedPsppConvertPor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The native set: the data file with its index and documentation files.
void BM_MixedExportNative(benchmark::State& State)
{
    ExportBench(State, __func__, &DatasetIO::ExportJsf96, "export.jsf");
    for (const char* Extension : {".ind", ".dkm"})
        std::filesystem::remove(MixedPath(std::string("export") + Extension));
}
BENCHMARK(BM_MixedExportNative)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_MixedExportText(benchmark::State& State) { ExportBench(State, __func__, &DatasetIO::ExportDelimitedText, "export.txt"); }
BENCHMARK(BM_MixedExportText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_MixedExportDBase(benchmark::State& State) { ExportBench(State, __func__, &DatasetIO::ExportDBase, "export.dbf"); }
BENCHMARK(BM_MixedExportDBase)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// ---- Memory: 4 dynamic texts of about 100 bytes per case, at the full case count and a fifth
// of it; the peak of the conversion and of the text export through its entry point.
std::string TextsStudy(std::int32_t Cases)
{
    const std::string File = MixedPath("texts-" + std::to_string(Cases) + ".Palvoro");
    if (!std::filesystem::exists(File) && !Forked([&] {
            StudyBuilder::TStudyFolder Folder;
            StudyBuilder::TFolderDataset Dataset;
            Dataset.ID = 1;
            Dataset.Name = "texts";
            Dataset.Cases = Cases;
            Dataset.FileDescription = std::make_unique<XML::TElement>("FileDesc");
            Dataset.FileDescription->AddElement("FileName", "texts");
            for (std::int32_t v = 0; v < 4; ++v) {
                StudyBuilder::TFolderVariable Variable;
                Variable.ID = v + 1;
                Variable.Name = "T" + std::to_string(v + 1);
                Variable.Kind = 2;
                Variable.Reserve(Cases);
                for (std::int32_t c = 0; c < Cases; ++c)
                    Variable.AppendText("case " + std::to_string(c) + " of text " + std::to_string(v) +
                                        std::string(80 + (c + v) % 40, char('a' + (c + v) % 26)));
                Dataset.Variables.push_back(std::move(Variable));
            }
            Folder.Datasets.push_back(std::move(Dataset));
            StudyBuilder::BuildStudyFromFolder(Folder, File);
            return true;
        }))
        std::abort();
    return File;
}

void TextsConversion(benchmark::State& State, const char* Key, std::int32_t Cases)
{
    const std::string File = TextsStudy(Cases);
    const std::string Out = MixedPath("texts.Jovstat");
    Measure(State, Key, Cases, [&] {
        std::filesystem::remove(Out);
        return InChild(&ConversionJob, {File, Out});
    });
    if (std::filesystem::exists(Out))
        State.counters["dataset_MiB"] = double(std::filesystem::file_size(Out)) / (1024.0 * 1024.0);
    if (KeepOutputs())
        std::filesystem::rename(Out, Out + "-" + std::to_string(Cases));
    else
        std::filesystem::remove(Out);
}

void TextsExport(benchmark::State& State, const char* Key, std::int32_t Cases)
{
    const std::string File = TextsStudy(Cases);
    const std::string Out = MixedPath("texts.txt");
    Measure(State, Key, Cases, [&] { return ExportInChild(&DatasetIO::ExportDelimitedText, File, "texts.txt"); });
    std::filesystem::remove(Out);
}

void BM_TextsConversionFull(benchmark::State& State) { TextsConversion(State, __func__, BenchCases()); }
BENCHMARK(BM_TextsConversionFull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
void BM_TextsConversionFifth(benchmark::State& State) { TextsConversion(State, __func__, BenchCases() / 5); }
BENCHMARK(BM_TextsConversionFifth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
void BM_TextsExportFull(benchmark::State& State) { TextsExport(State, __func__, BenchCases()); }
BENCHMARK(BM_TextsExportFull)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
void BM_TextsExportFifth(benchmark::State& State) { TextsExport(State, __func__, BenchCases() / 5); }
BENCHMARK(BM_TextsExportFifth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// ---- One variable of many categories (PALVORO_BENCH_CATEGORIES, 10^6 unless set), each with a
// label, exported as text and as DIF; the peak of each.
std::int32_t BenchCategories()
{
    const char* Text = std::getenv("PALVORO_BENCH_CATEGORIES");
    const long Count = Text ? std::strtol(Text, nullptr, 10) : 0;
    return Count > 0 && Count <= 1000000 ? static_cast<std::int32_t>(Count) : 1000000;
}

const std::string& CategoriesStudy()
{
    static const std::string File = [] {
        const std::string Name = MixedPath("categories.Palvoro");
        const std::int32_t Count = BenchCategories();
        if (!Forked([&] {
                StudyBuilder::TStudyFolder Folder;
                StudyBuilder::TFolderDataset Dataset;
                Dataset.ID = 1;
                Dataset.Name = "categories";
                Dataset.Cases = 100;
                Dataset.FileDescription = std::make_unique<XML::TElement>("FileDesc");
                Dataset.FileDescription->AddElement("FileName", "categories");
                StudyBuilder::TFolderVariable Variable;
                Variable.ID = 1;
                Variable.Name = "code";
                Variable.Kind = 0;
                Variable.DataType = 9;
                Variable.Categories = std::make_unique<XML::TElement>("Categories");
                for (std::int32_t k = 0; k < Count; ++k) {
                    XML::TElement* Category = Variable.Categories->AddElement("Category");
                    Category->AddAttribute("Value", std::to_string(k));
                    Category->AddAttribute("Label", "code " + std::to_string(k));
                }
                for (std::int32_t c = 0; c < 100; ++c)
                    Variable.AppendNumber(double(c * 7919 % Count));
                Dataset.Variables.push_back(std::move(Variable));
                Folder.Datasets.push_back(std::move(Dataset));
                StudyBuilder::BuildStudyFromFolder(Folder, Name);
                return true;
            }))
            std::abort();
        return Name;
    }();
    return File;
}

void CategoriesExport(benchmark::State& State, const char* Key, TEntry Entry, const std::string& Leaf)
{
    const std::string File = CategoriesStudy();
    Measure(State, Key, BenchCategories(), [&] { return ExportInChild(Entry, File, Leaf); });
    std::filesystem::remove(MixedPath(Leaf));
}

void BM_CategoriesText(benchmark::State& State) { CategoriesExport(State, __func__, &DatasetIO::ExportDelimitedText, "categories.txt"); }
BENCHMARK(BM_CategoriesText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
void BM_CategoriesDif(benchmark::State& State) { CategoriesExport(State, __func__, &DatasetIO::ExportDIF, "categories.dif"); }
BENCHMARK(BM_CategoriesDif)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The goals, from the figures above measured in this run: each export's time over the faster
// outside writer of its format, the native set over the .sav export, the conversion over a
// plain read of the study's bytes, and the peaks. Reported as counters; 0 where a figure is
// missing (a benchmark filtered out or failed).
void BM_Goals(benchmark::State& State)
{
    for (auto _ : State) {
    }
    const auto& Kept = Results();
    const auto Seconds = [&](const std::string& Name) {
        const auto Found = Kept.find(Name);
        return Found == Kept.end() ? TResult{} : Found->second;
    };
    const auto Ratio = [](double Top, double Bottom) { return Top > 0 && Bottom > 0 ? Top / Bottom : 0.0; };
    const auto Faster = [](double A, double B) { return A > 0 && B > 0 ? std::min(A, B) : std::max(A, B); };
    const double Sav = Seconds("BM_MixedExportSav").Seconds;
    State.counters["sav_over_peer"] = Ratio(Sav, Faster(Seconds("BM_MixedReadstatSav").Seconds, Seconds("BM_MixedPsppConvertSav").Seconds));
    State.counters["dta_over_peer"] = Ratio(Seconds("BM_MixedExportStata8").Seconds, Seconds("BM_MixedReadstatDta").Seconds);
    State.counters["por_over_peer"] = Ratio(Seconds("BM_MixedExportPor").Seconds, Seconds("BM_MixedPsppConvertPor").Seconds);
    State.counters["native_over_sav"] = Ratio(Seconds("BM_MixedExportNative").Seconds, Sav);
    State.counters["conversion_over_read"] = Ratio(Seconds("BM_MixedConversion").Seconds, Seconds("BM_MixedReadStudyBytes").Seconds);
    double Peak = 0;
    for (const char* Name : {"BM_MixedExportSav", "BM_MixedExportStata8", "BM_MixedExportPor", "BM_MixedExportNative", "BM_MixedExportText"})
        Peak = std::max(Peak, Seconds(Name).PeakMiB);
    State.counters["mixed_export_peak_MiB"] = Peak;
    State.counters["texts_conversion_peak_MiB"] = Seconds("BM_TextsConversionFull").PeakMiB;
    State.counters["texts_conversion_growth"] =
        Ratio(Seconds("BM_TextsConversionFull").PeakMiB, Seconds("BM_TextsConversionFifth").PeakMiB);
    State.counters["texts_export_peak_MiB"] = Seconds("BM_TextsExportFull").PeakMiB;
    State.counters["texts_export_growth"] = Ratio(Seconds("BM_TextsExportFull").PeakMiB, Seconds("BM_TextsExportFifth").PeakMiB);
    State.counters["categories_peak_MiB"] =
        std::max(Seconds("BM_CategoriesText").PeakMiB, Seconds("BM_CategoriesDif").PeakMiB);
}
BENCHMARK(BM_Goals)->Iterations(1);

const std::string& DdiStudy()
{
    static const std::string File = BuildOnce("ddi.Palvoro", DdiCases, DdiVariables);
    return File;
}

void BM_DdiCodebook(benchmark::State& State)
{
    const std::string File = DdiStudy();
    Measure(State, __func__, DdiVariables, [&] {
        return InChild(
            +[](const std::vector<std::string>& Words) {
                const Palvoro::TStudy Study(FileUtils::TFileName(Words[0]), true);
                std::filesystem::remove(Words[1]);
                DDI::GenerateDDIDoc(Study, "Jovstat", DDI::TParams(), FileUtils::TFileName(Words[1]));
                std::filesystem::remove(Words[1]);
                return true;
            },
            {File, MixedPath("codebook.xml")});
    });
}
BENCHMARK(BM_DdiCodebook)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_DdiStatisticsAlone(benchmark::State& State)
{
    const std::string File = DdiStudy();
    Measure(State, __func__, DdiVariables, [&] {
        return InChild(+[](const std::vector<std::string>& Words) {
            const Palvoro::TStudy Study(FileUtils::TFileName(Words[0]), true);
            const Palvoro::TDataset& Dataset = Study.GetDataset(1);
            std::int64_t Total = 0;
            for (std::int32_t i = 0; i < Dataset.VarCount(); ++i) {
                Statistics::TStatistics Result;
                switch (Dataset.GetVarAtIndex(i).GetType()) {
                case Palvoro::TVariable::NUMERIC:
                    Result = Statistics::GetNumericVarStatistics(Dataset.GetNumericVarAtIndex(i), nullptr, false);
                    break;
                case Palvoro::TVariable::FIXED_STRING:
                    Result = Statistics::GetFixedStringVarStatistics(Dataset.GetFixedStringVarAtIndex(i), nullptr);
                    break;
                case Palvoro::TVariable::DYNAMIC_STRING:
                    Result = Statistics::GetDynamicStringVarStatistics(Dataset.GetDynamicStringVarAtIndex(i), nullptr);
                    break;
                case Palvoro::TVariable::DATE:
                    Result = Statistics::GetDateVarStatistics(Dataset.GetDateVarAtIndex(i), nullptr);
                    break;
                }
                Total += std::int64_t(Result.CategoryStatistics.Frequencies.size());
            }
            return Total >= 0;
        }, {File});
    });
}
BENCHMARK(BM_DdiStatisticsAlone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace MixedBench

int main(int argc, char** argv)
{
    // Before anything grows this process; the launcher keeps the signals' default actions.
    MixedBench::Launcher::Start();
    Interrupt::Install();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
