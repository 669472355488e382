// Exports of large statistics datasets, each beside the fastest way to the same file.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jovstat/Dataset.h"
#include "jovstat/Variable.h"
#include "jovstatexport/ExportSPSS.h"
#include "platform/SpssIO.h"

// ---- SPSS system files: 10^6 cases of 20 numbers and 20 eight-byte strings ----------------------
// EXPORT_SPSS over the open statistics dataset; spssio alone, from columns decoded beforehand (the
// limit of the writer); and the two outside writers on the same content, inputs made untimed:
// readstat from CSV with its metadata JSON, pspp-convert from an uncompressed .sav.
namespace SavBench {

constexpr std::int32_t SavCases = 1000000;
constexpr int SavNumbers = 20;
constexpr int SavStrings = 20;

std::string SavPath(const std::string& Leaf)
{
    const auto Folder = std::filesystem::temp_directory_path() / "palvoro-savbench";
    std::filesystem::create_directories(Folder);
    return (Folder / Leaf).string();
}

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
        if (std::system((Command + " >/dev/null 2>&1").c_str()) != 0)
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
BENCHMARK_MAIN();
