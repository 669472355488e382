// Both datasets of the sample, in English and Norwegian, exported by study-export --format stata8
// and stata7 and read back by readstat (every value, the header's time stamp) and, for release
// 113, pandas (names, labels, ascending value labels, .a codes in the report's order), against
// what study-dump says of the study.
//
// Built once the build names the programs (PALVORO_STUDY_EXPORT, PALVORO_STUDY_DUMP) and the
// sample (PALVORO_DEMO_STUDY) to test_palvoroconvert_interop.
#ifdef PALVORO_STUDY_EXPORT
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "jovstatexport/ExportStata.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/jovstatexport/SampleDump.h"

using Testing::Quoted;

namespace {

using namespace SampleDump;

// Works out from the study dump which names, texts, day numbers and missing cells an exported
// Stata file should hold, and compares them with what outside readers print. SetUp exports one
// dataset in one language and release, and leaves the file's path and the dumped variables in the
// fixture for the test bodies. Everything is matched by position: variable i of the dump is column
// i of the file, and case c is data row c. The helpers restate the export's rules for the expected
// side, so a change to those rules has to be made here too.
std::string StataName(std::string Name)
{
    if (JovstatExport::IsStataReservedName(Name.c_str()))
        Name = "_" + Name;
    // Goes byte by byte, so a letter stored as two bytes can become two underscores. The cast
    // matters because isalnum is undefined for negative char values.
    for (char& C : Name)
        if (!std::isalnum(static_cast<unsigned char>(C)) && C != '_')
            C = '_';
    return Name.substr(0, 32);
}

// Width of the string field: the variable's, cut to the release's longest string.
int StataWidth(const TDumpVariable& V, int Release)
{
    // An open answer is as wide as the release holds, whatever width the study records.
    const int Width = V.Kind == "fixed" ? V.Width : 244;
    // An open answer gives 244 for release 8 and 128 for release 7; a fixed string of width 10
    // stays at 10 in both.
    return std::min(Width, Release == 8 ? 244 : 128);
}

// True for values the study declares missing. The plain "." is not among them, so callers that
// expect an empty cell for it test it themselves.
bool IsUserMissing(const TDumpVariable& V, const std::string& Value)
{
    // A missing text is left empty in the file.
    if (V.Kind == "fixed")
        return std::any_of(V.Missing.begin(), V.Missing.end(), [&](const auto& Entry) { return Entry.second == Value; });
    // strtod would read "." as 0, which a discrete missing 0 would then match.
    if (V.Kind != "numeric" || Value == ".")
        return false;
    const double X = std::strtod(Value.c_str(), nullptr);
    for (std::size_t i = 0; i < V.Missing.size(); ++i) {
        const auto& [Type, Bound] = V.Missing[i];
        const double B = std::strtod(Bound.c_str(), nullptr);
        if ((Type == "discrete" && X == B) || (Type == "greater-equal" && X >= B) || (Type == "less-equal" && X <= B))
            return true;
        // An interval spans two entries: its own holds the lower bound and the next one the upper.
        // With 7 followed by 9, the value 8 matches and 10 does not. An interval entry at the end
        // of the list has no upper bound and matches nothing.
        if (Type == "interval" && i + 1 < V.Missing.size() && X >= B &&
            X <= std::strtod(V.Missing[i + 1].second.c_str(), nullptr))
            return true;
    }
    return false;
}

// "YYYY", "YYYY-MM" or "YYYY-MM-DD" with the missing parts taken as 1.
std::string FullDate(const std::string& Date)
{
    // The length tells which parts are there: "2001-05" has 7 characters, so the month is taken
    // and the day filled in, giving 2001-05-01.
    return Date.substr(0, 4) + "-" + (Date.size() >= 7 ? Date.substr(5, 2) : "01") + "-" +
           (Date.size() >= 10 ? Date.substr(8, 2) : "01");
}

// Takes real dates only. A "." would become ".-01-01", which is too short to hold a day at offset
// 8, and substr would throw; the caller sorts out missing dates first.
std::int32_t DayNumber(const std::string& Date)
{
    const std::string Full = FullDate(Date);
    return JovstatExport::StataDate(std::stoi(Full.substr(8, 2)), std::stoi(Full.substr(5, 2)), std::stoi(Full.substr(0, 4)));
}

// Dataset goes to the dump and Name to the export's command line, so both have to mean the same
// dataset.
struct TSampleCase {
    int Dataset;
    const char* Name;
    const char* Lang;
    int Release;
};

class StataSample : public ::testing::TestWithParam<TSampleCase> {
protected:
    void SetUp() override
    {
        const TSampleCase& Case = GetParam();
        // The missing-value report is read from this folder under the same base name, so the two
        // names must change together.
        MFile = MFolder / "sample.dta";
        const Testing::TRun Export = Testing::RunTool(
            std::string(PALVORO_STUDY_EXPORT) + " " + Quoted(PALVORO_DEMO_STUDY) + " --dataset " + Case.Name + " --format stata" +
            std::to_string(Case.Release) + " --lang " + Case.Lang + " " + Quoted(MFile));
        ASSERT_EQ(Export.ExitCode, 0) << Export.Output;
        MVariables = DumpDemoDataset(Case.Dataset, Case.Lang);
        // The tests take the number of cases from MVariables[0]. A fatal failure in SetUp keeps
        // gtest from running the test body.
        ASSERT_FALSE(MVariables.empty());
    }
    Testing::TScratchFolder MFolder;
    std::string MFile;
    std::vector<TDumpVariable> MVariables;
};

TEST_P(StataSample, ReadstatGivesEveryValue)
{
    const int Release = GetParam().Release;
    const Testing::TRun Info = Testing::RunReader("readstat " + Quoted(MFile));
    ASSERT_EQ(Info.ExitCode, 0) << Info.Output;
    EXPECT_NE(Info.Output.find(Release == 8 ? "Format version: 113" : "Format version: 110"), std::string::npos);
    // The newline makes the whole count match; without it, 12 would also be found in 120.
    EXPECT_NE(Info.Output.find("Columns: " + std::to_string(MVariables.size()) + "\n"), std::string::npos) << Info.Output;
    EXPECT_NE(Info.Output.find("Rows: " + std::to_string(MVariables[0].Values.size()) + "\n"), std::string::npos);
    EXPECT_TRUE(std::regex_search(Info.Output, std::regex("Timestamp: \\d\\d [A-Z][a-z][a-z] \\d{4} \\d\\d:\\d\\d")))
        << Info.Output;
    const Testing::TRun Values = Testing::RunReader("(readstat " + Quoted(MFile) + " - 2>/dev/null)");
    ASSERT_EQ(Values.ExitCode, 0);
    const auto Rows = ReadCsv(Values.Output);
    // The extra row holds the names, which is why case c is read from Rows[c + 1].
    ASSERT_EQ(Rows.size(), MVariables[0].Values.size() + 1);
    for (std::size_t i = 0; i < MVariables.size(); ++i) {
        const TDumpVariable& V = MVariables[i];
        EXPECT_EQ(Rows[0][i], StataName(V.Name));
        int Wrong = 0;
        // Gives up on a variable after three wrong cells, so a column that is wrong throughout
        // does not flood the output.
        for (std::size_t c = 0; c < V.Values.size() && Wrong < 3; ++c) {
            const std::string& Value = V.Values[c];
            std::string Expected;
            // Both kinds of missing number are expected as an empty cell here, so this test cannot
            // tell them apart; the letters are compared in the pandas test.
            if (V.Kind == "numeric")
                Expected = Value == "." || IsUserMissing(V, Value) ? "" : Number(Value);
            else if (V.Kind == "date")
                Expected = Value == "." ? "" : std::to_string(DayNumber(Value));
            else
                Expected = IsUserMissing(V, Value) ? "" : FileText(Value, StataWidth(V, Release));
            const std::string& Shown = Rows[c + 1][i];
            // Number brings both sides to one notation. An empty cell bypasses it, since empty
            // means missing and must not turn into a number.
            const std::string Got = V.Kind != "fixed" && V.Kind != "dynamic" && !Shown.empty() ? Number(Shown) : RightTrimmed(Shown);
            if (Got != (V.Kind == "date" && !Expected.empty() ? Number(Expected) : Expected)) {
                ++Wrong;
                ADD_FAILURE() << V.Name << " case " << c << ": " << Shown << " instead of " << Expected;
            }
        }
    }
}

// The report's letters: variable name → original value → letter.
std::map<std::string, std::map<std::string, char>> ReadReport(const std::string& Text)
{
    // Outside a table, a line gives the current variable's name, up to the first double blank. The
    // "Orig. Value" heading opens a table whose rows belong to that variable, and an empty line
    // closes it.
    std::map<std::string, std::map<std::string, char>> Letters;
    std::istringstream In(Text);
    std::string Current;
    bool InTable = false;
    for (std::string Line; std::getline(In, Line);) {
        // A carriage return left on an empty line would make it look filled, and the table would
        // never close.
        if (!Line.empty() && Line.back() == '\r')
            Line.pop_back();
        if (Line.starts_with("Orig. Value")) {
            InTable = true;
        } else if (Line.empty()) {
            InTable = false;
        } else if (InTable && Line.size() > 16) {
            // The value stands in the first 15 characters and the letter at index 16, hence the
            // length check above. Lookups must pass their value through Number too, or the keys
            // will not match.
            Letters[Current][Number(RightTrimmed(Line.substr(0, 15)))] = static_cast<char>(std::tolower(Line[16]));
        } else if (!InTable && !Line.starts_with("Recoding of missing values")) {
            Current = Line.substr(0, Line.find("  "));
        }
    }
    return Letters;
}

// pandas 1.5 reads release 113 and later only.
class StataSample8 : public StataSample {};

TEST_P(StataSample8, PandasReadsNamesLabelsAndMissingValueCodes)
{
    const Testing::TRun Run = Testing::RunReader("/usr/bin/python3 " PALVORO_SOURCE_DIR "/tests/jovstatexport/stata_pandas.py " +
                                               Quoted(MFile) + " 2>&1");
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output.substr(0, 2000);
    const auto Letters = ReadReport(Testing::ReadWholeFile(MFolder / "sample.missRecode"));
    std::vector<std::string> VarLines, LabelLines, CaseLines;
    std::istringstream In(Run.Output);
    // Whatever has neither prefix counts as a case line. As error output is merged in, a stray
    // warning also lands there and upsets the count checked below.
    for (std::string Line; std::getline(In, Line);)
        (Line.starts_with("var ") ? VarLines : Line.starts_with("label ") ? LabelLines : CaseLines).push_back(Line);
    ASSERT_EQ(VarLines.size(), MVariables.size());
    ASSERT_EQ(CaseLines.size(), MVariables[0].Values.size());
    std::vector<std::string> ExpectedLabels;
    for (std::size_t i = 0; i < MVariables.size(); ++i) {
        const TDumpVariable& V = MVariables[i];
        const std::string Name = StataName(V.Name);
        EXPECT_TRUE(VarLines[i].starts_with("var " + Name + " \"" + FileText(V.Label, 80) + "\" ")) << VarLines[i];
        // Keyed by number, so the expected labels ascend whatever order the study lists them in,
        // with 10 after 9.
        std::map<std::int32_t, std::string> Entries;
        bool Numeric = V.Kind == "numeric";
        for (const auto& [Value, Label] : V.Categories) {
            // Only whole numbers are expected to carry labels. Without this check stoi would cut
            // 2.5 to 2 and put its label on the wrong value.
            if (V.Kind != "numeric" || Value.find_first_not_of("-0123456789") != std::string::npos)
                continue;
            if (IsUserMissing(V, Value))
                continue;
            Entries.emplace(std::stoi(Value), FileText(Label, 244));
        }
        const bool Labelled = VarLines[i].ends_with(" labels=" + Name);
        if (!Numeric || !Labelled)
            continue;
        std::string Line = "label " + Name;
        for (const auto& [Value, Label] : Entries)
            Line += " " + std::to_string(Value) + "=" + Label;
        ExpectedLabels.push_back(RightTrimmed(Line));
    }
    for (auto& Line : LabelLines)
        Line = RightTrimmed(Line);
    EXPECT_EQ(LabelLines, ExpectedLabels);
    // User-missing values carry the letters the report gives them.
    for (std::size_t i = 0; i < MVariables.size(); ++i) {
        const TDumpVariable& V = MVariables[i];
        if (V.Kind != "numeric")
            continue;
        const auto Table = Letters.find(StataName(V.Name));
        int Wrong = 0;
        for (std::size_t c = 0; c < V.Values.size() && Wrong < 3; ++c) {
            if (!IsUserMissing(V, V.Values[c]))
                continue;
            // A value the report gives no letter stays a plain "."; one listed with A is expected
            // as ".a".
            std::string Expected = ".";
            if (Table != Letters.end() && Table->second.count(Number(V.Values[c])) != 0)
                Expected = std::string(".") + Table->second.at(Number(V.Values[c]));
            const std::string& Line = CaseLines[c];
            std::vector<std::string> Cells;
            // The cells start after the first blank at index 5 or later and are split at the bars,
            // so 1|.a|x gives three. The last has no bar behind it and is added after the loop.
            std::size_t From = Line.find(' ', 5) + 1;
            for (std::size_t To; (To = Line.find('|', From)) != std::string::npos; From = To + 1)
                Cells.push_back(Line.substr(From, To - From));
            Cells.push_back(Line.substr(From));
            // The count is compared first, which keeps Cells[i] in range and reports a line that
            // splits into too many or too few cells.
            if (Cells.size() != MVariables.size() || Cells[i] != Expected) {
                ++Wrong;
                ADD_FAILURE() << V.Name << " case " << c << " (" << V.Values[c] << "): " << Line.substr(0, 200)
                              << " instead of " << Expected;
            }
        }
    }
}

// Gives names such as persons_EN_stata8. gtest accepts only letters, digits and underscores here,
// and the names must differ within a suite.
std::string CaseName(const ::testing::TestParamInfo<TSampleCase>& Info)
{
    return std::string(Info.param.Name) + "_" + Info.param.Lang + "_stata" + std::to_string(Info.param.Release);
}

const auto Release8 = ::testing::Values(TSampleCase{0, "persons", "EN", 8}, TSampleCase{0, "persons", "NO", 8},
                                        TSampleCase{1, "followup", "EN", 8}, TSampleCase{1, "followup", "NO", 8});
const auto Release7 = ::testing::Values(TSampleCase{0, "persons", "EN", 7}, TSampleCase{0, "persons", "NO", 7},
                                        TSampleCase{1, "followup", "EN", 7}, TSampleCase{1, "followup", "NO", 7});
INSTANTIATE_TEST_SUITE_P(Sample8, StataSample, Release8, CaseName);
INSTANTIATE_TEST_SUITE_P(Sample7, StataSample, Release7, CaseName);
// The prefix Sample8 can be used twice because the suite's name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Sample8, StataSample8, Release8, CaseName);

} // namespace

#endif
