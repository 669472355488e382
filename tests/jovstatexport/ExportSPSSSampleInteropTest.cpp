// Both datasets of the sample, in English and Norwegian, exported by study-export --format sav and
// read back by pspp (dictionary and every cell) and readstat, against what study-dump says of the
// study: names as the file must adjust them, labels in the code page, value labels, missing
// values, measure levels, formats and values.
//
// Built once the build names the programs (PALVORO_STUDY_EXPORT, PALVORO_STUDY_DUMP) and the
// sample (PALVORO_DEMO_STUDY) to test_jovstatexport_interop, which it does when study-export
// writes .sav files.
#ifdef PALVORO_STUDY_EXPORT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/Unicode.h"
#include "jovstatexport/SpssReservedWords.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/jovstatexport/SampleDump.h"

using Testing::Quoted;

namespace {

using namespace SampleDump;

// The name the file must hold for a study's name, worked out here apart from the exporter so that
// the tests check its rules. Name must not be empty, since its first character is read and may be
// replaced.
std::string SpssName(std::string Name)
{
    // A reserved word gets a prefix and keeps all its letters: "by" becomes "@by". This comes
    // first, on the name as the study has it.
    if (IsSpssReservedWord(Name.c_str()))
        Name = "@" + Name;
    auto Letter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
    // Here the character is replaced, not prefixed: "1st" becomes "@st".
    if (!Letter(Name[0]) && Name[0] != '@')
        Name[0] = '@';
    // Works byte by byte, so a character of two bytes turns into two underscores. Digits and @ $ #
    // are allowed from the second position on.
    for (std::size_t i = 1; i < Name.size(); ++i)
        if (!Letter(Name[i]) && !(Name[i] >= '0' && Name[i] <= '9') && std::string("@$#").find(Name[i]) == std::string::npos)
            Name[i] = '_';
    return Name.substr(0, 64);
}

// The width in bytes behind the A format and the padding of string values. Meant for fixed and
// dynamic strings; callers sort out numbers and dates first.
int StringWidth(const TDumpVariable& Variable)
{
    if (Variable.Kind == "fixed")
        return Variable.Width;
    // An open answer is as wide as its longest value in the code page, whatever width the
    // study records: the file holds 32,767 bytes.
    std::size_t Longest = 1;
    // Measured after conversion, as a letter such as "ø" takes two bytes in UTF-8 and one in the
    // code page. Starting from 1 keeps a variable with nothing but empty values at A1.
    for (const std::string& Value : Variable.Values)
        Longest = std::max(Longest, Unicode::UTF8ToAnsi(Value).size());
    return static_cast<int>(std::min<std::size_t>(Longest, 32767));
}

// pspp's missing-value column in one form: "range LO HI" and "value V" entries joined by "; ".
std::string MissingOfPspp(const std::string& Column, bool IsString)
{
    std::string Result;
    std::size_t From = 0;
    while (From < Column.size()) {
        std::size_t To = Column.find("; ", From);
        if (To == std::string::npos)
            To = Column.size();
        const std::string Item = Column.substr(From, To - From);
        std::string Entry;
        // The item still has its own quotes after the CSV is read: "NA      " in quotes loses the
        // first and last character, then the blanks that pad it, and gives "value NA".
        if (IsString)
            Entry = "value " + RightTrimmed(Item.substr(1, Item.size() - 2));
        else if (const std::size_t Thru = Item.find(" THRU "); Thru != std::string::npos)
            Entry = "range " + Number(Item.substr(0, Thru)) + " " + Number(Item.substr(Thru + 6));
        else
            Entry = "value " + Number(Item);
        Result += (Result.empty() ? "" : "; ") + Entry;
        // Steps over the two characters of the separator. After the last item From lands past the
        // end, which ends the loop. "7 THRU 8; 9" comes out as "range 7 8; value 9".
        From = To + 2;
    }
    return Result;
}

// The study's missing values in the form MissingOfPspp gives, so that the two can be compared as
// text. Range and single values are gathered apart because pspp shows the range first, wherever
// the study lists it.
std::string MissingOfDump(const TDumpVariable& Variable)
{
    std::string Range, Values;
    for (std::size_t i = 0; i < Variable.Missing.size(); ++i) {
        const auto& [Type, Value] = Variable.Missing[i];
        // A string missing value is taken at 8 bytes whatever the variable's width, and without
        // blanks at the end, as on pspp's side.
        if (Type == "discrete")
            Values += "; value " + (Variable.Kind == "fixed" ? RightTrimmed(FileText(Value, 8)) : Number(Value));
        else if (Type == "interval" && i + 1 < Variable.Missing.size())
            Range = "range " + Number(Value) + " " + Number(Variable.Missing[++i].second);
        else if (Type == "greater-equal")
            Range = "range " + Number(Value) + " HIGHEST";
        else if (Type == "less-equal")
            Range = "range LOWEST " + Number(Value);
    }
    // Each single value brings its own "; " in front, which joins it to a range. Without a range
    // the first separator has to go: "; value 9" becomes "value 9".
    const std::string All = Range + Values;
    return All.starts_with("; ") ? All.substr(2) : All;
}

// A study date in the month-first form that pspp-convert writes. Parts that are not there count as
// 01: "2009-03-07" gives "03/07/2009" and "2010" gives "01/01/2010".
std::string DateOfDump(const std::string& Date)
{
    if (Date == ".")
        return "";
    const std::string Month = Date.size() >= 7 ? Date.substr(5, 2) : "01";
    const std::string Day = Date.size() >= 10 ? Date.substr(8, 2) : "01";
    return Month + "/" + Day + "/" + Date.substr(0, 4);
}

// The rows of pspp's table Title, up to the blank row after it, without its heading row.
std::vector<std::vector<std::string>> Table(const std::vector<std::vector<std::string>>& Rows, const std::string& Title)
{
    std::vector<std::vector<std::string>> Result;
    std::size_t i = 0;
    while (i < Rows.size() && !(Rows[i].size() == 1 && Rows[i][0] == "Table: " + Title))
        ++i;
    // Skips the title and the heading row. If the title was not found, i is already at the end and
    // the result is empty, which callers see as a wrong number of rows or missing labels.
    for (i += 2; i < Rows.size() && !Rows[i].empty() && !Rows[i][0].starts_with("Table: ") &&
                 !Rows[i][0].starts_with("Footnote");
         ++i)
        Result.push_back(Rows[i]);
    return Result;
}

// Value-label rows grouped under the variable's heading, each group sorted: pspp lists a
// variable's labels in value order, the study in its own.
std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>>
ByVariable(const std::vector<std::vector<std::string>>& Rows)
{
    // A list of pairs and not a map: two variables may share a heading, and the order of the
    // variables is part of what is compared.
    std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> Groups;
    for (const auto& Row : Rows) {
        if (Row.empty())
            continue;
        // Only the first row of a variable carries its heading; the rows after it have an empty
        // first cell and join the last group. The test for no groups makes sure there is one to
        // join.
        if (!Row[0].empty() || Groups.empty())
            Groups.emplace_back(Row[0], std::vector<std::vector<std::string>>());
        std::vector<std::string> Entry(Row.begin() + 1, Row.end());
        if (!Entry.empty()) {
            // A reference, so the changes below alter the entry itself. A footnote mark is three
            // characters long: "9[a]" becomes "9".
            std::string& Value = Entry[0];
            // pspp marks a missing value with a footnote.
            if (Value.size() > 3 && Value.ends_with("]") && Value[Value.size() - 3] == '[')
                Value.resize(Value.size() - 3);
            Value = RightTrimmed(Value);
            // Numbers in one form; string codes such as "0000" too, on both sides alike.
            if (!Value.empty() && Value.find_first_not_of("-0123456789.") == std::string::npos)
                Value = Number(Value);
        }
        Groups.back().second.push_back(Entry);
    }
    // Only the rows inside a group are sorted, after their values have been brought to one form;
    // sorting earlier could order the two sides differently.
    for (auto& Group : Groups)
        std::sort(Group.second.begin(), Group.second.end());
    return Groups;
}

// One run of the tests. Dataset and Name must mean the same dataset: the dump is asked by number,
// the export by name.
struct TSampleCase {
    int Dataset;
    const char* Name;
    const char* Lang;
};

// Exports one dataset in one language anew for each test and keeps the study's own account of it
// in MVariables, which the tests take as the expected result.
class ExportSPSSSample : public ::testing::TestWithParam<TSampleCase> {
protected:
    void SetUp() override
    {
        const TSampleCase& Case = GetParam();
        MFile = MFolder / "sample.sav";
        const Testing::TRun Export = Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " " + Quoted(PALVORO_DEMO_STUDY) +
                                                      " --dataset " + Case.Name + " --format sav --lang " + Case.Lang +
                                                      " " + Quoted(MFile));
        // A fatal failure in SetUp keeps the test body from running, so no reader is started on a
        // file that was not written.
        ASSERT_EQ(Export.ExitCode, 0) << Export.Output;
        MVariables = DumpDemoDataset(Case.Dataset, Case.Lang);
        // The tests below take the number of cases from MVariables[0], so there must be at least
        // one variable.
        ASSERT_FALSE(MVariables.empty());
    }
    Testing::TScratchFolder MFolder;
    std::string MFile;
    std::vector<TDumpVariable> MVariables;
};

TEST_P(ExportSPSSSample, PsppShowsTheStudysDictionary)
{
    const std::string Syntax = MFolder / "show.sps", Output = MFolder / "show.csv";
    std::ofstream(Syntax) << "GET FILE=" << Quoted(MFile) << ".\nDISPLAY DICTIONARY.\n";
    const Testing::TRun Run = Testing::RunReader("pspp -o " + Quoted(Output) + " " + Quoted(Syntax));
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    const std::string Text = Testing::ReadWholeFile(Output);
    // Without its first letter the word is found with a capital or a small w.
    EXPECT_EQ(Text.find("arning"), std::string::npos) << Text;
    const auto Rows = ReadCsv(Text);
    const auto Shown = Table(Rows, "Variables");
    // Must stop the test if it fails: the loop below uses the same index for both lists.
    ASSERT_EQ(Shown.size(), MVariables.size()) << Text;
    const char* Levels[] = {"", "Nominal", "Ordinal", "Scale"};
    std::vector<std::vector<std::string>> LabelRows;
    for (std::size_t i = 0; i < MVariables.size(); ++i) {
        const TDumpVariable& V = MVariables[i];
        const std::vector<std::string>& Row = Shown[i];
        // The checks below go by column position. pspp leaves the label column out when no
        // variable has a label, which would move every later column one to the left.
        ASSERT_EQ(Row.size(), 10u) << V.Name;
        EXPECT_EQ(Row[0], SpssName(V.Name));
        EXPECT_EQ(Row[2], InPage(V.Label)) << V.Name;
        // Levels is indexed by the study's measure level, 1 to 3. Other levels are not compared,
        // as the study then gives nothing definite to expect.
        if (V.Kind == "numeric" && V.Measure >= 1 && V.Measure <= 3) {
            EXPECT_EQ(Row[3], Levels[V.Measure]) << V.Name;
        }
        std::string Format;
        if (V.Kind == "numeric") {
            // The width is read from pspp's answer, "F8.2" giving 8, so the comparison below tests
            // the decimals; the width itself is only held to 40 at most.
            const int Width = std::stoi(Row[7].substr(1, Row[7].find('.') - 1));
            // Decimals below 0, 255 and 2147483647 count as not set and give 2. The rest is
            // limited to 16 and to one less than the width: 10 decimals at width 8 give 7.
            const int Decimals = std::min({V.Decimals < 0 || V.Decimals == 255 || V.Decimals == 2147483647 ? 2 : V.Decimals, 16, Width - 1});
            Format = "F" + std::to_string(Width) + "." + std::to_string(Decimals);
            EXPECT_LE(Width, 40) << V.Name;
        } else {
            Format = V.Kind == "date" ? "EDATE11" : "A" + std::to_string(StringWidth(V));
        }
        EXPECT_EQ(Row[7], Format) << V.Name;
        EXPECT_EQ(Row[8], Format) << V.Name;
        EXPECT_EQ(MissingOfPspp(Row[9], V.Kind == "fixed"), MissingOfDump(V)) << V.Name << ": " << Row[9];
        bool First = true;
        for (const auto& [Value, Label] : V.Categories) {
            const bool IsString = V.Kind == "fixed";
            // Categories the file can't hold are not expected: a string longer than its variable
            // in code page bytes, or a value such as "DK" on a number.
            if (IsString ? Unicode::UTF8ToAnsi(Value).size() > static_cast<std::size_t>(V.Width)
                         : Value.find_first_not_of("-0123456789.") != std::string::npos)
                continue;
            // Built like pspp's own rows, with the heading, the label or else the name, on the
            // first one only. The label is cut to 120 bytes in the code page, where a character is
            // one byte, so the cut never splits one.
            LabelRows.push_back({First ? (V.Label.empty() ? SpssName(V.Name) : InPage(V.Label)) : "",
                                 IsString ? FileText(Value, V.Width) : Number(Value),
                                 Unicode::AnsiToUTF8(Unicode::UTF8ToAnsi(Label).substr(0, 120))});
            // Cleared only once a row has been added, so that a category skipped above doesn't
            // take the heading with it.
            First = false;
        }
    }
    EXPECT_EQ(ByVariable(Table(Rows, "Value Labels")), ByVariable(LabelRows));
}

TEST_P(ExportSPSSSample, PsppConvertGivesEveryValue)
{
    const std::string Csv = MFolder / "sample.csv";
    const Testing::TRun Convert = Testing::RunReader("pspp-convert " + Quoted(MFile) + " " + Quoted(Csv));
    ASSERT_EQ(Convert.ExitCode, 0) << Convert.Output;
    const auto Rows = ReadCsv(Testing::ReadWholeFile(Csv));
    // One row of names and one for each case; the loops below rely on it when they read Rows[c +
    // 1].
    ASSERT_EQ(Rows.size(), MVariables[0].Values.size() + 1);
    for (std::size_t i = 0; i < MVariables.size(); ++i) {
        const TDumpVariable& V = MVariables[i];
        EXPECT_EQ(Rows[0][i], SpssName(V.Name));
        // Zero is a filler for numbers and dates, which never use it.
        const int Width = V.Kind == "numeric" || V.Kind == "date" ? 0 : StringWidth(V);
        int Wrong = 0;
        // Stops after three wrong values of a variable, so that one systematic error doesn't flood
        // the output.
        for (std::size_t c = 0; c < V.Values.size() && Wrong < 3; ++c) {
            const std::string& Shown = Rows[c + 1][i];
            const std::string& Value = V.Values[c];
            std::string Expected;
            // The study writes a missing number or date as "."; pspp-convert writes a single
            // blank.
            if (V.Kind == "numeric")
                Expected = Value == "." ? " " : Number(Value);
            else if (V.Kind == "date")
                Expected = Value == "." ? " " : DateOfDump(Value);
            else
                Expected = FileText(Value, Width);
            // Both sides go through Number, so a different way of writing the same number is no
            // failure. The blank of a missing value is kept as it is.
            const std::string Got = V.Kind == "numeric" && Shown != " " ? Number(Shown) : Shown;
            if (Got != Expected) {
                ++Wrong;
                ADD_FAILURE() << V.Name << " case " << c << ": " << Shown << " instead of " << Expected;
            }
        }
    }
}

TEST_P(ExportSPSSSample, ReadstatReadsTheFile)
{
    const Testing::TRun Info = Testing::RunReader("readstat " + Quoted(MFile));
    ASSERT_EQ(Info.ExitCode, 0) << Info.Output;
    EXPECT_NE(Info.Output.find("Text encoding: WINDOWS-1252"), std::string::npos) << Info.Output;
    // The line break belongs to the text searched for: without it "Columns: 1" would also be found
    // in "Columns: 12".
    EXPECT_NE(Info.Output.find("Columns: " + std::to_string(MVariables.size()) + "\n"), std::string::npos) << Info.Output;
    EXPECT_NE(Info.Output.find("Rows: " + std::to_string(MVariables[0].Values.size()) + "\n"), std::string::npos)
        << Info.Output;
    // The messages on the error stream are dropped, so that only the CSV rows are parsed.
    const Testing::TRun Values = Testing::RunReader("(readstat " + Quoted(MFile) + " - 2>/dev/null)");
    ASSERT_EQ(Values.ExitCode, 0);
    const auto Rows = ReadCsv(Values.Output);
    ASSERT_EQ(Rows.size(), MVariables[0].Values.size() + 1);
    for (std::size_t i = 0; i < MVariables.size(); ++i) {
        const TDumpVariable& V = MVariables[i];
        EXPECT_EQ(Rows[0][i], SpssName(V.Name));
        // readstat prints dates as a count of seconds, 13455763200 for 7 March 2009, so their
        // values are left to the pspp-convert test. The name has been checked by now.
        if (V.Kind == "date")
            continue;
        const int Width = V.Kind == "numeric" ? 0 : StringWidth(V);
        int Wrong = 0;
        for (std::size_t c = 0; c < V.Values.size() && Wrong < 3; ++c) {
            const std::string& Value = V.Values[c];
            // Unlike pspp-convert, readstat leaves the cell of a missing number empty.
            const std::string Expected = V.Kind != "numeric" ? FileText(Value, Width)
                                         : Value == "."     ? ""
                                                            : Number(Value);
            const std::string& Shown = Rows[c + 1][i];
            const std::string Got = V.Kind == "numeric" && !Shown.empty() ? Number(Shown) : RightTrimmed(Shown);
            if (Got != Expected) {
                ++Wrong;
                ADD_FAILURE() << V.Name << " case " << c << ": " << Shown << " instead of " << Expected;
            }
        }
    }
}

// readstat's metadata extractor (Debian 12's stops at a string missing value, so the export leaves
// those variables out, and it reads no value labels of strings wider than 8) sees names, labels,
// value labels and numeric missing values.
TEST_P(ExportSPSSSample, ReadstatExtractsTheMetadata)
{
    std::string Vars;
    std::vector<const TDumpVariable*> Kept;
    for (const TDumpVariable& V : MVariables)
        if (V.Kind == "numeric" || V.Missing.empty()) {
            // The study's own names, since --vars picks variables in the study; the adjusted names
            // matter only when the result is read.
            Vars += (Vars.empty() ? "" : ",") + V.Name;
            Kept.push_back(&V);
        }
    // Fails if nothing was left out: the sample must have a string variable with missing values,
    // or this selection would have no purpose.
    ASSERT_LT(Kept.size(), MVariables.size());
    const std::string File = MFolder / "meta.sav", Json = MFolder / "meta.json", Script = MFolder / "meta.py";
    const Testing::TRun Export = Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " " + Quoted(PALVORO_DEMO_STUDY) +
                                                  " --dataset " + GetParam().Name + " --format sav --lang " +
                                                  GetParam().Lang + " --vars " + Quoted(Vars) + " " + Quoted(File));
    ASSERT_EQ(Export.ExitCode, 0) << Export.Output;
    const Testing::TRun Extract = Testing::RunReader("extract_metadata " + Quoted(File) + " " + Quoted(Json));
    ASSERT_EQ(Extract.ExitCode, 0) << Extract.Output;
    // One line per name, label, value label and missing-value entry, fields apart by \x1f.
    std::ofstream(Script) << R"(import json, re, sys
def number(v):
    return 'HIGHEST' if v >= 1e308 else 'LOWEST' if v <= -1e308 else '%.15g' % v
# The extractor writes HIGHEST and LOWEST as inf and -inf, which JSON lacks.
text = re.sub(r'(?<=: )(-?)inf\b', r'\1Infinity', open(sys.argv[1], encoding='utf-8').read())
for x in json.loads(text)['variables']:
    name = x['name']
    print('var\x1f%s\x1f%s' % (name, x.get('label', '')))
    for c in x.get('categories', []):
        code = c['code']
        print('cat\x1f%s\x1f%s\x1f%s' % (name, code.rstrip(' ') if isinstance(code, str) else number(code), c['label']))
    m = x.get('missing')
    if m and m['type'] == 'RANGE':
        print('miss\x1f%s\x1frange %s %s' % (name, number(m['low']), number(m['high'])))
        if 'discrete-value' in m:
            print('miss\x1f%s\x1fvalue %s' % (name, number(m['discrete-value'])))
    elif m and m['type'] == 'DISCRETE':
        for v in m['values']:
            print('miss\x1f%s\x1fvalue %s' % (name, number(v)))
)";
    // The script's lines have the same fields in the same order as those built in Expected below,
    // so a change to one needs the same change to the other.
    const Testing::TRun Read = Testing::RunReader("/usr/bin/python3 " + Quoted(Script) + " " + Quoted(Json));
    ASSERT_EQ(Read.ExitCode, 0) << Read.Output;
    std::string Expected;
    for (const TDumpVariable* V : Kept) {
        const std::string Name = SpssName(V->Name);
        Expected += "var\x1f" + Name + "\x1f" + InPage(V->Label) + "\n";
        const bool IsString = V->Kind == "fixed";
        // Follows the extractor's limit: for wider strings no value labels are expected, though
        // the file may hold them.
        if (!IsString || V->Width <= 8)
            for (const auto& [Value, Label] : V->Categories) {
                if (IsString ? Unicode::UTF8ToAnsi(Value).size() > static_cast<std::size_t>(V->Width)
                             : Value.find_first_not_of("-0123456789.") != std::string::npos)
                    continue;
                Expected += "cat\x1f" + Name + "\x1f" + (IsString ? FileText(Value, V->Width) : Number(Value)) + "\x1f" +
                            Unicode::AnsiToUTF8(Unicode::UTF8ToAnsi(Label).substr(0, 120)) + "\n";
            }
        // The script prints a range and its single value on lines of their own, so "range 7 8;
        // value 9" is split into two entries here.
        std::string Missing = MissingOfDump(*V);
        while (!Missing.empty()) {
            const std::size_t End = Missing.find("; ");
            Expected += "miss\x1f" + Name + "\x1f" + Missing.substr(0, End) + "\n";
            // Without a separator, End is npos: the line above has then taken the whole rest, and
            // the empty string ends the loop.
            Missing = End == std::string::npos ? "" : Missing.substr(End + 2);
        }
    }
    // The extractor lists a variable's value labels in an order of its own.
    auto Lines = [](const std::string& Text) {
        std::vector<std::string> Result;
        std::istringstream In(Text);
        for (std::string Line; std::getline(In, Line);)
            Result.push_back(Line);
        // Both sides are sorted as whole lines. The order is lost, but a line that is missing,
        // extra or doubled still shows.
        std::sort(Result.begin(), Result.end());
        return Result;
    };
    EXPECT_EQ(Lines(Read.Output), Lines(Expected));
}

// Runs every test above four times, both datasets in both languages. The function makes the name
// of each run, such as persons_EN; the names must differ and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Sample, ExportSPSSSample,
                         ::testing::Values(TSampleCase{0, "persons", "EN"}, TSampleCase{0, "persons", "NO"},
                                           TSampleCase{1, "followup", "EN"}, TSampleCase{1, "followup", "NO"}),
                         [](const auto& Info) { return std::string(Info.param.Name) + "_" + Info.param.Lang; });

} // namespace

#endif
