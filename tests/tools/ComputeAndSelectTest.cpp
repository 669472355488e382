// Conditions and definitions as a person scripting exports writes them, over both tools: one
// small study exported by study-export and its statistics dataset read by jovstat-dump, each
// result against the value worked out by hand.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Unicode.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/tools/ComputeAndSelectStudy.h"
#include "tests/tools/ToolPaths.h"

namespace {

using Testing::Quoted;
using Testing::RunTool;
using Testing::TRun;

using namespace Testing::Tools;

// The rows of the delimited text, each as its fields; the texts back in UTF-8.
std::vector<std::vector<std::string>> TextRows(const std::string& File)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(Unicode::AnsiToUTF8(Testing::ReadWholeFile(File)));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        if (!line.empty() && line.back() == '\t')
            fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

std::string WithoutPeriod(std::string Text)
{
    if (!Text.empty() && Text.back() == '.')
        Text.pop_back();
    return Text;
}

class ComputeAndSelectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Testing::WriteWholeFile(Path("s.txt"), Testing::ComputeAndSelectStudy);
        ASSERT_EQ(RunTool(PALVORO_TOOL_STUDY_BUILDER + std::string(" ") + Quoted(Path("s.txt")) + " " + Study).ExitCode,
                  0);
        ASSERT_EQ(RunTool(StudyExport + " " + Study + " --dataset 1 --convert " + Jovs).ExitCode, 0);
    }
    std::string Path(const std::string& Name) const { return Folder / Name; }
    // The text export with the options; its rows, or none when it failed (Run says why).
    std::vector<std::vector<std::string>> Export(const std::string& Options, TRun& Run)
    {
        Run = RunTool(StudyExport + " " + Study + " --dataset 1 --format text --replace " + Options + " " +
                      Quoted(Path("out")));
        return Run.ExitCode == 0 ? TextRows(Path("out.txt")) : std::vector<std::vector<std::string>>();
    }
    TRun Dump(const std::string& Options) { return RunTool(JovstatDump + " " + Options + " " + Jovs); }

    Testing::TScratchFolder Folder;
    const std::string Study = Quoted(Path("s.Palvoro"));
    const std::string Jovs = Quoted(Path("s.jovs"));
};

TEST_F(ComputeAndSelectTest, ConditionsSelectTheCasesThatHoldTheValues)
{
    // ID, A: 1 to 5; B: 1 5 . 4 9; Q: 8 9 -9 -8 3; S (fixed, Windows-1252): abc xyz Æøå "" æ;
    // D (dynamic): blåbær x Æøå "" y; DT: 2020-01-15 2021-02-01 . 2020-01-15 2019-12-31.
    const struct {
        const char* Condition;
        const char* Ids; // the IDs selected, the cases 1-based
    } cases[] = {
        // A missing second side is no value to compare with: case 3 (B empty) is never kept.
        {"A < B", "2 5"},
        {"B > A", "2 5"},
        {"A <> B", "2 5"},
        {"ID < B", "2 5"},
        {"B = B", "1 2 4 5"},
        // A fixed string compares as the text it holds.
        {"S = '\xC3\x86\xC3\xB8\xC3\xA5'", "3"},
        {"S = '\xC3\xA6', 'abc'", "1 5"},
        {"S = D", "3 4"},
        {"D = 'bl\xC3\xA5" "b\xC3\xA6r'", "1"},
        // A date compares as it is written; an empty one holds no relation.
        {"DT = '2020-01-15'", "1 4"},
        {"DT <> '2020-01-15'", "2 5"},
        {"DT >= '2020-01-01' And DT < '2021'", "1 4"},
        {"Q = 8-9", "1 2"},
        {"(A = 1 Or A = 5) And B > 4", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Condition);
        TRun run;
        const auto rows = Export("--cases \"" + std::string(c.Condition) + "\"", run);
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        std::string ids;
        for (const auto& row : rows)
            ids += (ids.empty() ? "" : " ") + row.front();
        EXPECT_EQ(ids, c.Ids);
        std::string cases;
        for (std::istringstream in(c.Ids); !in.eof();) {
            int id = 0;
            if (in >> id)
                cases += " " + std::to_string(id - 1);
        }
        const TRun dump = Dump("--select \"" + std::string(c.Condition) + "\"");
        EXPECT_EQ(dump.ExitCode, 0) << dump.Output;
        EXPECT_NE(dump.Output.find("\nselected" + cases + "\n"), std::string::npos) << dump.Output;
    }
}

// A condition the reader cannot take whole is refused with its reason, in both tools alike;
// none selects every case or nothing without a word.
TEST_F(ComputeAndSelectTest, AConditionThatDoesNotReadIsRefusedByBothTools)
{
    const struct {
        const char* Condition;
        int Code;
        const char* Message;
    } cases[] = {
        {" ", 4, "The case selection is empty."},
        {"Or ID = 1", 10, "The case selection 'Or ID = 1' begins with 'Or', which has no condition before it to join."},
        {"ID = 1 Or", 10, "The case selection 'ID = 1 Or' ends with 'Or', which has no condition after it to join."},
        {"ID = 1 And Or A = 2", 10,
         "'And' is followed by 'Or' without a condition between them in the case selection 'ID = 1 And Or A = 2'."},
        {"ID = 5-1", 1,
         "Unable to interpret case selection: the range '5-1' runs from its high bound down; write the low bound "
         "first, as '1-5', in the term 'ID = 5-1'."},
        {"DT = '15.01.2020'", 1,
         "Unable to interpret case selection: '15.01.2020' is not a date written YYYY-MM-DD (or YYYY-MM, YYYY) for "
         "the date variable 'DT' in the term 'DT = '15.01.2020''."},
        {"NOSUCH = 1", 6, "The case selection names the variable 'NOSUCH', which the dataset does not hold."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Condition);
        TRun run;
        Export("--cases \"" + std::string(c.Condition) + "\"", run);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Output, "study-export: --cases " + std::string(c.Condition) + ": " + WithoutPeriod(c.Message) +
                                  " (see study-export --help)\n");
        EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
        const TRun dump = Dump("--select \"" + std::string(c.Condition) + "\"");
        EXPECT_EQ(dump.ExitCode, 2);
        EXPECT_EQ(dump.Output, "open ok\nerror " + std::to_string(c.Code) + " " + c.Message + "\n");
    }
}

TEST_F(ComputeAndSelectTest, DefinitionsGiveTheValuesWorkedOutByHand)
{
    const struct {
        const char* Definition;
        int Type;
        std::vector<std::string> Values; // per case, "" for none
        const char* Label;               // of the computed variable in the export
    } cases[] = {
        // A negation is a new value: no copy of Q's label and missing values, which would mark
        // the answers 8 and 9 missing. Q's own missing values (-9, -8) give none.
        {"Z=-Q", 0, {"-8", "-9", "", "", "-3"}, ""},
        {"Z=0-Q", 0, {"-8", "-9", "", "", "-3"}, ""},
        {"Z=Q", 0, {"8", "9", "", "", "3"}, "Question"},
        {"Z=A-B", 0, {"0", "-3", "", "0", "-4"}, ""},
        {"Z=Percent(A,B)", 0, {"100", "40", "", "100", "55.5555555555556"}, ""},
        // A dynamic string copied, and joined with texts.
        {"X=D", 2, {"bl\xC3\xA5" "b\xC3\xA6r", "x", "\xC3\x86\xC3\xB8\xC3\xA5", "", "y"}, ""},
        {"X=D+'!'", 2, {"bl\xC3\xA5" "b\xC3\xA6r!", "x!", "\xC3\x86\xC3\xB8\xC3\xA5!", "!", "y!"}, ""},
        {"X='\xC3\xA6'+D", 2, {"\xC3\xA6" "bl\xC3\xA5" "b\xC3\xA6r", "\xC3\xA6x", "\xC3\xA6\xC3\x86\xC3\xB8\xC3\xA5", "\xC3\xA6", "\xC3\xA6y"}, ""},
        {"X=DT", 3, {"2020-01-15", "2021-02-01", "", "2020-01-15", "2019-12-31"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Definition);
        TRun run;
        const auto rows = Export("--names --labels --compute \"" + std::string(c.Definition) + "\" --type " +
                                     std::to_string(c.Type),
                                 run);
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[1].back(), c.Label);
        std::vector<std::string> exported;
        for (std::size_t r = 2; r < rows.size(); ++r)
            exported.push_back(rows[r].back());
        EXPECT_EQ(exported, c.Values);
        const TRun dump = Dump("--compute \"" + std::string(c.Definition) + "\" --type " + std::to_string(c.Type));
        EXPECT_EQ(dump.ExitCode, 0) << dump.Output;
        std::string lines;
        for (std::size_t k = 0; k < c.Values.size(); ++k) {
            const std::string& value = c.Values[k];
            lines += "case " + std::to_string(k) + " " +
                     (c.Type == 0 ? (value.empty() ? "SYSMISS" : value) : "[" + value + "]") + "\n";
        }
        EXPECT_NE(dump.Output.find(lines), std::string::npos) << dump.Output;
    }
}

// A definition left unfinished, or one that reads a variable as a kind it is not, is refused
// before anything is exported; none gives a column of missing values.
TEST_F(ComputeAndSelectTest, ADefinitionThatDoesNotReadIsRefusedByBothTools)
{
    const struct {
        const char* Definition;
        int Type;
        const char* Message;
        bool Dump; // jovstat-dump refuses it when it reads it
    } cases[] = {
        {"X=", 0, "At position 2: expected an operand", true},
        {"X=()", 0, "At position 3: expected an operand", true},
        {"X=Abs()", 0, "At position 6: expected an operand", true},
        {"X=Percent(A,)", 0, "At position 12: expected an operand", true},
        {"X=D", 0, "the computed variable X is numeric, but D is a dynamic string variable: give --type 2 after this "
                   "--compute", true},
        {"X=(D)", 2, "the expression reads D as a fixed-string text, but it is a dynamic string variable", true},
        {"X=DT", 1, "the computed variable X is fixed string, but DT is a date variable: give --type 3 after this "
                    "--compute", true},
        // What would fail at the first case, inside the export, naming a source line.
        {"Z=-S", 1, "Text values cannot be combined with '-'; a text definition joins texts with '+'.", true},
        {"X=S-S", 2, "Text values cannot be combined with '-'; a text definition joins texts with '+'.", true},
        {"X=S*2", 1, "Text values cannot be combined with '*' or '/'; a text definition joins texts with '+'.", true},
        {"X=Abs(A)", 1, "A function gives a number, not a text or a date.", true},
        {"Z=-DT", 3, "Date values cannot be combined with '+' or '-'; a date definition takes one date.", true},
        {"Z=NOSUCH+1", 0, "the definition names the variable 'NOSUCH', which the dataset does not hold", true},
        {"X=X+A", 0, "The computed variable 'X' refers to itself.", true},
        // A name the new variable cannot take: the dataset's own in any letter case, or one the
        // export's names do not take (jovstat-dump's variable is the dataset's alone).
        {"a=B+1", 0, "the dataset already holds a variable named 'A'; a computed variable takes a name of its own", true},
        {"dt=D", 2, "the dataset already holds a variable named 'DT'; a computed variable takes a name of its own", true},
        {"_X=A", 0, "the name '_X' is no variable name: 1 to 32 characters, a letter a-z or A-Z first, then letters, "
                    "digits and . _ # @ $", false},
        {"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX=A", 0, "the name 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX' is no variable name: 1 "
                    "to 32 characters, a letter a-z or A-Z first, then letters, digits and . _ # @ $", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Definition);
        const std::string options = "--compute \"" + std::string(c.Definition) + "\" --type " + std::to_string(c.Type);
        TRun run;
        Export(options, run);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Output, "study-export: --compute " + std::string(c.Definition) + ": " + WithoutPeriod(c.Message) +
                                  " (see study-export --help)\n");
        EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
        if (c.Dump) {
            const TRun dump = Dump(options);
            EXPECT_EQ(dump.ExitCode, 2);
            EXPECT_EQ(dump.Output, "open ok\nerror 2 " + std::string(c.Message) + "\n");
        }
    }
}

// The forms a user writes by hand, each read whole or refused with its reason by both tools from
// one fixture; the text jovstat-dump writes back reads again as the same selection.
TEST_F(ComputeAndSelectTest, EveryConditionIsReadWholeOrRefusedByBothTools)
{
    // ID, A: 1 to 5; B: 1 5 . 4 9; S: abc xyz \xC6\xF8\xE5 "" \xE6; D: bl\xE5b\xE6r x \xC6\xF8\xE5 "" y;
    // DT: 2020-01-15 2021-02-01 . 2020-01-15 2019-12-31; R: 0.5 0.00001 -2.25 . 3.5.
    const struct {
        const char* Condition;
        const char* Ids; // the IDs selected; null when refused
        int Code = 0;
        const char* Message = nullptr;
    } cases[] = {
        // A connector is a word after a blank, a ")" and a value's closing quote alike.
        {"S = 'abc' Or A = 2", "1 2"},
        {"S = 'abc'Or A = 2", "1 2"},
        {"S = 'abc'And A = 1", "1"},
        {"S = 'xyz'or(A = 1)", "1 2"},
        {"S = 'abc'Orr A = 2", nullptr, 1,
         "Unable to interpret case selection: the value ''abc'' goes on after its closing quote, at 'Orr A = 2' (a "
         "comma separates values) in the term 'S = 'abc'Orr A = 2'."},
        // A value ends at its own closing quote; two quoted texts joined by a dash are a range.
        {"S = 'a,b', 'abc'", "1"},
        {"S = 'A'-'B'", "1"},
        {"S <> 'A' - 'B'", "2 3 4 5"},
        {"DT = '2020-01-01'-'2020-12-31'", "1 4"},
        {"S = 'abc' 'def'", nullptr, 1,
         "Unable to interpret case selection: the value ''abc'' goes on after its closing quote, at ''def'' (a comma "
         "separates values) in the term 'S = 'abc' 'def''."},
        {"S = ab'c'", nullptr, 1,
         "Unable to interpret case selection: a quote stands inside the value at ''c''; a text in quotes begins with "
         "its quote, in the term 'S = ab'c''."},
        {"S = 'b'-'a'", nullptr, 1,
         "Unable to interpret case selection: the range ''b'-'a'' runs from its high bound down; write the low bound "
         "first, as ''a'-'b'', in the term 'S = 'b'-'a''."},
        // Groups are joined by a connector like any term.
        {"(A = 1 Or A = 2) And (B = 5)", "2"},
        {"(A = 1) (B = 5)", nullptr, 8, "'And' or 'Or' is missing before '(B = 5)' in the case selection '(A = 1) (B = 5)'."},
        {"(A = 1)(B = 5)", nullptr, 8, "'And' or 'Or' is missing before '(B = 5)' in the case selection '(A = 1)(B = 5)'."},
        {"(A = 1) B = 5", nullptr, 8, "'And' or 'Or' is missing before 'B = 5' in the case selection '(A = 1) B = 5'."},
        {"A = 1 (B = 5)", nullptr, 8, "'And' or 'Or' is missing before '(B = 5)' in the case selection 'A = 1 (B = 5)'."},
        // A number is one token, exponent and all.
        {"R < 1e-4", "2 3"},
        {"R = 1e-5", "2"},
        {"R = 0.00001", "2"},
        {"R = -2.25--1e-1", "3"},
        {"R > -2.5e0 And R <= 5E-1", "1 2 3"},
        {"R < 1e-", nullptr, 1,
         "Unable to interpret case selection: '1e-' is not a number or a number range (such as 1-5) in the term "
         "'R < 1e-'."},
        // A date and a number do not compare; a date and a text compare as the date's text.
        {"DT <> D", "1 2 4 5"},
        {"DT < A", nullptr, 1,
         "Unable to interpret case selection: the date variable 'DT' and the numeric variable 'A' do not compare, in "
         "the term 'DT < A'."},
        {"A > DT", nullptr, 1,
         "Unable to interpret case selection: the numeric variable 'A' and the date variable 'DT' do not compare, in "
         "the term 'A > DT'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Condition);
        std::filesystem::remove(Path("out.txt"));
        TRun run;
        const auto rows = Export("--cases \"" + std::string(c.Condition) + "\"", run);
        const TRun dump = Dump("--select \"" + std::string(c.Condition) + "\"");
        if (c.Ids == nullptr) {
            EXPECT_EQ(run.ExitCode, 2);
            EXPECT_EQ(run.Output, "study-export: --cases " + std::string(c.Condition) + ": " +
                                      WithoutPeriod(c.Message) + " (see study-export --help)\n");
            EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
            EXPECT_EQ(dump.ExitCode, 2);
            EXPECT_EQ(dump.Output, "open ok\nerror " + std::to_string(c.Code) + " " + c.Message + "\n");
            continue;
        }
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        std::string ids, cases;
        for (const auto& row : rows) {
            ids += (ids.empty() ? "" : " ") + row.front();
            cases += " " + std::to_string(std::stoi(row.front()) - 1);
        }
        EXPECT_EQ(ids, c.Ids);
        ASSERT_EQ(dump.ExitCode, 0) << dump.Output;
        const std::string selected = "\nselected" + cases + "\n";
        EXPECT_NE(dump.Output.find(selected), std::string::npos) << dump.Output;
        const std::size_t from = dump.Output.find("selection ") + 10;
        const std::string written = dump.Output.substr(from, dump.Output.find('\n', from) - from);
        const TRun again = Dump("--select \"" + written + "\"");
        EXPECT_EQ(again.ExitCode, 0) << written << ": " << again.Output;
        EXPECT_EQ(again.Output, dump.Output) << written;
    }
}

// A definition may name a variable computed before it, as the kind it was given; one computed
// after it has no value yet.
TEST_F(ComputeAndSelectTest, ADefinitionReadsTheVariablesComputedBeforeIt)
{
    TRun run;
    const auto rows = Export("--compute Y=A*10 --compute X=Y+B", run);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    std::vector<std::string> x;
    for (const auto& row : rows)
        x.push_back(row.back());
    EXPECT_EQ(x, (std::vector<std::string>{"11", "25", "", "44", "59"}));
    const struct {
        const char* Options;
        const char* Message;
    } refused[] = {
        {"--compute X=Y+B --compute Y=A*10",
         "--compute X=Y+B: the definition names the variable 'Y', which the dataset does not hold"},
        {"--compute Y=S --type 1 --compute X=Y+1",
         "--compute X=Y+1: the expression reads Y as a number, but it is a fixed string variable"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Options);
        Export(c.Options, run);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Output, "study-export: " + std::string(c.Message) + " (see study-export --help)\n");
    }
}

} // namespace
