// Both datasets of the sample, in English and Norwegian, exported by study-export --format sps
// (fixed-column text and its SPSS command file; the persons, which record no columns, through
// the export driver once the tool has refused them): pspp runs the command file without a complaint,
// and the data set it saves holds the values study-dump prints, with the study's labels,
// measure levels, value labels and missing values; the follow-up's columns are the locations
// its variables record.
#include <gtest/gtest.h>

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Unicode.h"
#include "jovstatexport/SpssReservedWords.h"
#include "palvoro/container/Study.h"
#include "palvoroconvert/DatasetIO.h"
#include "core/TypeConversion.h"
#include "study-dump/StudyDump.h"
#include "tests/core/RunTool.h"
#include "tests/jovstatexport/PsppCommandFile.h"
#include "tests/palvoroconvert/ConversionTesting.h"

namespace {

using ConversionTesting::Fields;

struct TSample {
    int DatasetID;
    int DatasetIndex;
    const char* Language;
};

struct TDumpVariable {
    std::string Name, Label, Kind;
    std::int64_t StartPos = 0, Width = 0;
    int MeasureLevel = 0;
    int Decimals = 0;
    bool HasMissing = false;
    int NumericCategories = 0;
    int Categories = 0;
    std::vector<std::string> Values;
};

// The variables of one dataset as study-dump prints them, values included.
std::vector<TDumpVariable> DumpedVariables(const TSample& Sample)
{
    StudyDump::TDumpOptions options;
    options.Variables = true;
    options.Values = true;
    if (std::string(Sample.Language) != "EN")
        options.Language = Sample.Language;
    std::ostringstream dump;
    EXPECT_EQ(StudyDump::DumpStudy(PALVORO_DEMO_STUDY, options, dump), 0);
    std::vector<TDumpVariable> variables;
    const std::string dataset = std::to_string(Sample.DatasetIndex);
    for (const std::string& line : ConversionTesting::Lines(dump.str())) {
        auto fields = Fields(line);
        if (fields["dataset"] != dataset)
            continue;
        const std::string what = fields["0"];
        if (what == "variable") {
            TDumpVariable variable;
            variable.Name = fields["name"];
            variable.Label = fields["label"];
            variable.Kind = fields["kind"];
            variable.StartPos = std::stoll(fields["start-pos"]);
            variable.Width = std::stoll(fields["width"]);
            variables.push_back(variable);
            continue;
        }
        if (variables.empty())
            continue;
        TDumpVariable& variable = variables.back();
        if (what == "numeric") {
            variable.MeasureLevel = std::stoi(fields["measure-level"]);
            variable.Decimals = std::stoi(fields["decimals"]);
        } else if (what == "missing" && fields["type"] != "none") {
            variable.HasMissing = true;
        } else if (what == "category") {
            ++variable.Categories;
            double number;
            if (TypeConversion::TryStringToDouble(fields["value"], number) && std::isfinite(number))
                ++variable.NumericCategories;
        } else if (what == "value") {
            variable.Values.push_back(fields.count("1") ? fields["1"] : std::string());
        }
    }
    return variables;
}

// A text as pspp shows it after the round trip through the ANSI code page, line breaks and
// tabs blank.
std::string ThroughAnsi(const std::string& Text, std::size_t Width = std::string::npos)
{
    std::string ansi = Unicode::UTF8ToAnsi(Text).substr(0, Width);
    for (char& c : ansi)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    while (!ansi.empty() && ansi.back() == ' ')
        ansi.pop_back();
    return Unicode::AnsiToUTF8(ansi);
}

// pspp-convert prints a number in its print format; the data file holds it rounded to the
// variable's decimals.
bool SameNumber(const std::string& Dumped, const std::string& Read, int Decimals)
{
    if (Dumped == ".")
        return Read == " " || Read.empty();
    double expected, read;
    if (!TypeConversion::TryStringToDouble(Dumped, expected) || !TypeConversion::TryStringToDouble(Read, read))
        return false;
    const int decimals = Decimals < 0 || Decimals > 16 ? 16 : Decimals;
    return std::fabs(expected - read) <= 0.5 * std::pow(10.0, -decimals) + 1e-9 * std::fabs(expected);
}

// The rows of one table of the dictionary, its header row first.
std::vector<std::vector<std::string>> Table(const std::string& Dictionary, const std::string& Title)
{
    std::vector<std::vector<std::string>> rows;
    bool inside = false;
    for (const auto& row : SampleDump::ReadCsv(Dictionary)) {
        if (!row.empty() && row[0] == "Table: " + Title) {
            inside = true;
            continue;
        }
        if (inside && (row.empty() || (row.size() == 1 && row[0].empty())))
            break;
        if (inside)
            rows.push_back(row);
    }
    return rows;
}

class FixedFormatSampleInterop : public ::testing::TestWithParam<TSample> {};

// The sample's dataset 2 as data.dat and data.sps in Folder.
void ExportSampleCommandFile(const Testing::TScratchFolder& Folder)
{
    const Testing::TRun run = Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " '" + PALVORO_DEMO_STUDY +
                                               "' --dataset 2 --format sps --temp '" + (Folder / "") + "' '" +
                                               (Folder / "data.x") + "'");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
}

} // namespace

TEST_P(FixedFormatSampleInterop, PsppReadsTheValuesAndTheDictionary)
{
    const TSample& sample = GetParam();
    Testing::TScratchFolder folder;
    const Testing::TRun run = Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " '" + PALVORO_DEMO_STUDY +
                                               "' --dataset " + std::to_string(sample.DatasetID) + " --lang " +
                                               sample.Language + " --format sps --temp '" + (folder / "") +
                                               "' '" + (folder / "data.txt") + "'");
    if (sample.DatasetID == 1) {
        // The persons record no columns: the tool refuses them as the browser does, and the
        // driver under both, which the browser reaches only after its check, writes them.
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Output, "Warning: Missing width\nVariable 1 (PID) has no width.\n");
        Palvoro::TStudy study(FileUtils::TFileName(PALVORO_DEMO_STUDY), true);
        if (std::string(sample.Language) != "EN")
            study.SetActiveLang(sample.Language);
        ASSERT_TRUE(DatasetIO::ExportSPSSSyntax(study, 1, FileUtils::TFileName(folder / "data.txt"),
                                                FileUtils::TFileName(folder / "x")));
    } else {
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
    }
    // The columns the data file gives each variable, as its DATA LIST declares them.
    std::vector<std::int32_t> starts, widths;
    const std::string sps = Testing::ReadWholeFile(folder / "data.sps");
    const std::string dataList = sps.substr(0, sps.find("VAR LABELS"));
    const std::regex entry("  (\\S+) ([0-9]+)(-([0-9]+))?");
    for (auto at = std::sregex_iterator(dataList.begin(), dataList.end(), entry); at != std::sregex_iterator(); ++at) {
        starts.push_back(std::stoi((*at)[2]));
        widths.push_back((*at)[4].matched ? std::stoi((*at)[4]) - std::stoi((*at)[2]) + 1 : 1);
    }
    const Testing::TPsppResult pspp = Testing::RunPsppCommandFile(folder, folder / "data.sps");
    ASSERT_TRUE(std::filesystem::exists(folder / "data.dat"));
    EXPECT_EQ(pspp.ExitCode, 0) << pspp.Output;
    EXPECT_TRUE(pspp.Complaints.empty()) << pspp.Output;

    const std::vector<TDumpVariable> variables = DumpedVariables(sample);
    ASSERT_EQ(widths.size(), variables.size());
    // The follow-up records the columns of its fixed-column file: they are the ones written.
    if (sample.DatasetID == 2) {
        for (std::size_t v = 0; v < variables.size(); ++v) {
            EXPECT_EQ(starts[v], variables[v].StartPos) << variables[v].Name;
            EXPECT_EQ(widths[v], variables[v].Width) << variables[v].Name;
        }
    }
    ASSERT_FALSE(pspp.Cases.empty());
    ASSERT_EQ(pspp.Cases[0].size(), variables.size());
    ASSERT_EQ(pspp.Cases.size(), variables[0].Values.size() + 1);
    for (std::size_t v = 0; v < variables.size(); ++v) {
        const TDumpVariable& variable = variables[v];
        // As the system file names it: "@" before a reserved word, "_" for a full stop.
        std::string name = IsSpssReservedWord(variable.Name.c_str()) ? "@" + variable.Name : variable.Name;
        std::replace(name.begin(), name.end(), '.', '_');
        EXPECT_EQ(pspp.Cases[0][v], name);
        int wrong = 0;
        for (std::size_t c = 0; c < variable.Values.size() && wrong < 3; ++c) {
            const std::string& read = pspp.Cases[c + 1][v];
            const std::string& dumped = variable.Values[c];
            const bool same = variable.Kind == "numeric" ? SameNumber(dumped, read, variable.Decimals)
                              : variable.Kind == "date" ? read == (dumped == "." ? "" : dumped)
                                                        : read == ThroughAnsi(dumped, widths[v]);
            if (!same)
                ADD_FAILURE() << name << " case " << c << ": study-dump " << dumped << ", pspp " << read
                              << (++wrong == 3 ? " (and so on)" : "");
        }
    }

    // Name, position, label, measurement level, ..., missing values.
    const auto dictionary = Table(pspp.Dictionary, "Variables");
    ASSERT_EQ(dictionary.size(), variables.size() + 1) << pspp.Dictionary;
    ASSERT_EQ(dictionary[0][2], "Label");
    const char* const levels[] = {"", "Nominal", "Ordinal", "Scale"};
    std::map<std::string, const TDumpVariable*> byLabel;
    for (std::size_t v = 0; v < variables.size(); ++v) {
        const TDumpVariable& variable = variables[v];
        const auto& row = dictionary[v + 1];
        EXPECT_EQ(row[2], ThroughAnsi(variable.Label)) << variable.Name;
        if (variable.MeasureLevel > 0 && variable.MeasureLevel <= 3) {
            EXPECT_EQ(row[3], levels[variable.MeasureLevel]) << variable.Name;
        }
        EXPECT_EQ(!row.back().empty(), variable.HasMissing) << variable.Name << ": " << row.back();
        byLabel[variable.Label.empty() ? row[0] : ThroughAnsi(variable.Label)] = &variable;
    }
    // The value labels, under the label of their variable (or its name); a numeric variable's
    // categories that are no numbers are left out.
    std::map<const TDumpVariable*, int> valueLabels;
    const TDumpVariable* current = nullptr;
    for (const auto& row : Table(pspp.Dictionary, "Value Labels")) {
        if (row.size() < 3 || row[0] == "Variable Value")
            continue;
        if (!row[0].empty())
            current = byLabel.count(row[0]) ? byLabel[row[0]] : nullptr;
        ++valueLabels[current];
    }
    for (const TDumpVariable& variable : variables) {
        const int expected = variable.Kind == "numeric" ? variable.NumericCategories : variable.Categories;
        EXPECT_EQ(valueLabels[&variable], expected) << variable.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sample, FixedFormatSampleInterop,
                         ::testing::Values(TSample{1, 0, "EN"}, TSample{2, 1, "EN"}, TSample{1, 0, "NO"},
                                           TSample{2, 1, "NO"}),
                         [](const auto& Info) {
                             return std::string(Info.param.DatasetIndex == 0 ? "Persons" : "Followup") +
                                    Info.param.Language;
                         });

TEST(FixedFormatSampleExport, EachFormatWritesItsDataFileAndOnlyItsOwnCommandFile)
{
    Testing::TScratchFolder folder;
    auto run = [&folder](const std::string& Format, const std::string& Output) {
        return Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " '" + PALVORO_DEMO_STUDY +
                                "' --dataset 2 --format " + Format + " --temp '" + (folder / "") + "' '" + Output + "'");
    };
    namespace fs = std::filesystem;
    for (const char* format : {"fixed", "sas"}) {
        const std::string base = folder / format;
        const Testing::TRun result = run(format, base + ".txt");
        ASSERT_EQ(result.ExitCode, 0) << format << ": " << result.Output;
        EXPECT_TRUE(fs::exists(base + ".dat")) << format;
        EXPECT_FALSE(fs::exists(base + ".sps")) << format;
        EXPECT_EQ(fs::exists(base + ".sas"), std::string(format) == "sas");
    }
    const std::string sas = Testing::ReadWholeFile(folder / "sas.sas");
    EXPECT_EQ(sas.find("LIBNAME LIBRARY '" + (folder / "") + "';\r\n"), 0u) << sas;
    EXPECT_NE(sas.find(" INFILE '" + (folder / "sas.dat") + "' LRECL = "), std::string::npos) << sas;
    // The reserved word needs no "@" in SAS; the name with a point is adjusted.
    EXPECT_NE(sas.find("    WITH='With whom most of the day was spent'\r\n"), std::string::npos) << sas;
    EXPECT_NE(sas.find("    sleep_quality='"), std::string::npos) << sas;

    const Testing::TRun missing = run("sps", folder / "none/out.dat");
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Output.find("Export failed. The export routine returned the following error:\nDirectory not found."),
              std::string::npos)
        << missing.Output;
    for (const auto& entry : fs::directory_iterator(folder / ""))
        EXPECT_NE(entry.path().extension(), ".Jovstat") << entry.path();
}

// The data file holds its decimals with a point on every desktop, and its command file says so:
// pspp in a locale whose decimal mark is a comma reads every value as in the C locale.
TEST(FixedFormatSampleExport, PsppReadsTheDataFileAlikeUnderADecimalCommaLocale)
{
    const char* const comma = "nb_NO.UTF-8";
    if (const locale_t installed = newlocale(LC_ALL_MASK, comma, static_cast<locale_t>(nullptr)))
        freelocale(installed);
    else
        GTEST_SKIP() << comma << " is not installed (scripts/install-deps generates it)";
    Testing::TScratchFolder folder;
    ASSERT_NO_FATAL_FAILURE(ExportSampleCommandFile(folder));
    const Testing::TPsppResult classic = Testing::RunPsppCommandFile(folder, folder / "data.sps");
    ASSERT_TRUE(classic.Complaints.empty()) << classic.Output;
    ASSERT_GT(classic.Cases.size(), 1u);
    const std::vector<std::vector<std::string>> inC = classic.Cases;
    const Testing::TPsppResult norwegian = Testing::RunPsppCommandFile(folder, folder / "data.sps", comma);
    EXPECT_TRUE(norwegian.Complaints.empty()) << norwegian.Output;
    ASSERT_EQ(norwegian.Cases.size(), inC.size());
    // FWEIGHT, TRAVELKM and SLEEPH hold decimals.
    const std::vector<std::string>& names = inC[0];
    for (const char* name : {"FWEIGHT", "TRAVELKM", "SLEEPH"}) {
        const auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end()) << name;
        const std::size_t v = static_cast<std::size_t>(at - names.begin());
        EXPECT_TRUE(std::any_of(inC.begin() + 1, inC.end(),
                                [v](const auto& Case) { return Case[v].find('.') != std::string::npos; }))
            << name << " holds no decimals";
    }
    int wrong = 0;
    for (std::size_t c = 1; c < inC.size() && wrong < 5; ++c)
        for (std::size_t v = 0; v < inC[c].size() && v < norwegian.Cases[c].size() && wrong < 5; ++v)
            if (norwegian.Cases[c][v] != inC[c][v])
                ADD_FAILURE() << names[v] << " case " << c << ": " << inC[c][v] << " in C, " << norwegian.Cases[c][v]
                              << " in " << comma << (++wrong == 5 ? " (and so on)" : "");
}

// The command file is often INCLUDEd in a session of the user's own: its SET holds for its own
// commands only, and the data the session reads after it are read with the session's settings
// (a decimal comma and blanks as 0 set by the user, or a decimal-comma desktop's own), while the
// sample reads as it does alone.
TEST(FixedFormatSampleExport, ASessionThatIncludesTheCommandFileKeepsItsOwnSettings)
{
    Testing::TScratchFolder folder;
    ASSERT_NO_FATAL_FAILURE(ExportSampleCommandFile(folder));
    const Testing::TPsppResult alone = Testing::RunPsppCommandFile(folder, folder / "data.sps");
    ASSERT_TRUE(alone.Complaints.empty()) << alone.Output;
    ASSERT_GT(alone.Cases.size(), 1u);
    const struct {
        const char* What;
        const char* Locale;
        const char* Settings;
        const char* Blank; // a blank field as the session reads it
    } sessions[] = {
        {"its own SETs", Testing::ReaderLocale, "SET DECIMAL=COMMA.\nSET BLANKS=0.\n", "0"},
        {"a decimal-comma desktop", "nb_NO.UTF-8", "", "."},
    };
    for (const auto& session : sessions) {
        SCOPED_TRACE(session.What);
        if (const locale_t installed = newlocale(LC_ALL_MASK, session.Locale, static_cast<locale_t>(nullptr))) {
            freelocale(installed);
        } else {
            // The last session: the others have run.
            GTEST_SKIP() << session.Locale << " is not installed (scripts/install-deps generates it)";
        }
        const std::string syntax = folder / "session.sps";
        const std::string saved = folder / "session.sav";
        Testing::WriteWholeFile(syntax, std::string("SET LOCALE='windows-1252'.\n") + session.Settings +
                                            "INCLUDE FILE=" + Testing::SpssQuoted(folder / "data.sps") +
                                            ".\nSAVE OUTFILE=" + Testing::SpssQuoted(saved) +
                                            ".\nDATA LIST LIST /x y.\nBEGIN DATA\n3,5 2,25\nEND DATA.\nLIST.\n"
                                            "DATA LIST FIXED /a 1-4 (1) b 5-8.\nBEGIN DATA\n 3,5    \nEND DATA.\n"
                                            "LIST.\n");
        const Testing::TRun pspp =
            Testing::RunReader("pspp -o '" + (folder / "session.csv") + "' '" + syntax + "'", session.Locale);
        EXPECT_EQ(pspp.ExitCode, 0) << pspp.Output;
        EXPECT_EQ(pspp.Output.find("warning:"), std::string::npos) << pspp.Output;
        const std::string shown = Testing::ReadWholeFile(folder / "session.csv");
        EXPECT_NE(shown.find("x,y\n\"3,50\",\"2,25\"\n"), std::string::npos) << shown;
        EXPECT_NE(shown.find(std::string("a,b\n\"3,5\",") + session.Blank + "\n"), std::string::npos) << shown;
        const Testing::TRun convert = Testing::RunReader("pspp-convert '" + saved + "' '" + (folder / "session-data.csv") + "'");
        ASSERT_EQ(convert.ExitCode, 0) << convert.Output;
        EXPECT_TRUE(SampleDump::ReadCsv(Testing::ReadWholeFile(folder / "session-data.csv")) == alone.Cases)
            << "the sample reads otherwise inside the session";
    }
}

// A relative OUT goes into the command files as an absolute name, so that they read the data
// file from any folder; an existing OUT is refused unless --replace, which then replaces it.
TEST(FixedFormatSampleExport, ARelativeOutIsNamedAbsoluteAndAnExistingOneNeedsReplace)
{
    Testing::TScratchFolder folder;
    std::filesystem::create_directory(folder / "rel");
    auto run = [&folder](const std::string& Format, const std::string& Extra) {
        return Testing::RunTool("cd '" + (folder / "") + "' && " + PALVORO_STUDY_EXPORT + " '" + PALVORO_DEMO_STUDY +
                                "' --dataset 2 --format " + Format + Extra + " --temp '" + (folder / "") +
                                "' rel/one.x");
    };
    const Testing::TRun sps = run("sps", "");
    ASSERT_EQ(sps.ExitCode, 0) << sps.Output;
    const std::string data = folder / "rel/one.dat";
    EXPECT_NE(Testing::ReadWholeFile(folder / "rel/one.sps").find("DATA LIST FILE='" + data + "' ENCODING='WINDOWS-1252' FIXED /\r\n"),
              std::string::npos);
    // pspp runs in the test's folder, not the export's.
    const Testing::TPsppResult pspp = Testing::RunPsppCommandFile(folder, folder / "rel/one.sps");
    EXPECT_TRUE(pspp.Complaints.empty()) << pspp.Output;
    EXPECT_GT(pspp.Cases.size(), 1u) << pspp.Output;

    const std::string olderData = Testing::ReadWholeFile(data);
    Testing::WriteWholeFile(data, "older");
    const Testing::TRun refused = run("sps", "");
    EXPECT_EQ(refused.ExitCode, 1);
    // The command file of the first run is named too.
    EXPECT_EQ(refused.Output, "The file '" + data + "' exists already (--replace replaces it).\nThe file '" +
                                  (folder / "rel/one.sps") + "' exists already (--replace replaces it).\n");
    EXPECT_EQ(Testing::ReadWholeFile(data), "older");
    const Testing::TRun replaced = run("sas", " --replace");
    ASSERT_EQ(replaced.ExitCode, 0) << replaced.Output;
    EXPECT_EQ(Testing::ReadWholeFile(data), olderData);
    const std::string sas = Testing::ReadWholeFile(folder / "rel/one.sas");
    EXPECT_EQ(sas.find("LIBNAME LIBRARY '" + (folder / "rel/") + "';\r\n"), 0u) << sas;
    EXPECT_NE(sas.find(" INFILE '" + data + "' LRECL = "), std::string::npos) << sas;
}
