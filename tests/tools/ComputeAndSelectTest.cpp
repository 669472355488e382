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

namespace {

using Testing::Quoted;
using Testing::RunTool;
using Testing::TRun;

const std::string StudyExport = PALVORO_TOOL_STUDY_EXPORT;
const std::string JovstatDump = PALVORO_TOOL_JOVSTAT_DUMP;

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Definition);
        const std::string options = "--compute \"" + std::string(c.Definition) + "\" --type " + std::to_string(c.Type);
        TRun run;
        Export(options, run);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Output, "study-export: --compute " + std::string(c.Definition) + ": " + c.Message +
                                  " (see study-export --help)\n");
        if (c.Dump) {
            const TRun dump = Dump(options);
            EXPECT_EQ(dump.ExitCode, 2);
            EXPECT_EQ(dump.Output, "open ok\nerror 2 " + std::string(c.Message) + "\n");
        }
    }
}

} // namespace
