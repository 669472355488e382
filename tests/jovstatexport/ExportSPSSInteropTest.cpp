#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Date.h"
#include "jovstat/Categories.h"
#include "jovstat/Dataset.h"
#include "jovstat/Variable.h"
#include "jovstatexport/ExportSPSS.h"
#include "tests/core/ReaderOutput.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"

using Jovstat::TDataset;
using Jovstat::TNewVarInfo;

using Testing::Quoted;
using Testing::Lines;

namespace {

TNewVarInfo Fixed(const std::string& Name, std::int32_t Length)
{
    TNewVarInfo Info(Name, TNewVarInfo::FIXEDSTRING);
    Info.FixedStringLength = Length;
    return Info;
}

Jovstat::TCategory TextCategory(const std::string& Value, const std::string& Label)
{
    Jovstat::TCategory Category(Value);
    Category.SetLabel(Label);
    return Category;
}

Jovstat::TMissing Missing(Jovstat::TMissing::TType Type, double Value)
{
    Jovstat::TMissing Result;
    Result.Type = Type;
    Result.Value = Value;
    return Result;
}

void SetStringMissing(Jovstat::TFixedStringVariable& Variable, std::int32_t Index, const std::string& Value)
{
    Jovstat::TStringMissing Missing;
    Missing.Type = Jovstat::TMissing::VALUE;
    Missing.Value = Value;
    Variable.SetMissing(Index, Missing);
}

Utils::TDate Date(std::int32_t Year, std::int32_t Month = -1, std::int32_t Day = -1)
{
    Utils::TDate Result;
    if (Year > 0)
        Result.SetYear(Year);
    if (Month > 0)
        Result.SetMonth(Month);
    if (Day > 0)
        Result.SetDay(Day);
    return Result;
}

// The edge cases of the writer and its mends, in three cases:
//   age     scale, 0 decimals, "99 and above" missing
//   by      a reserved word (→ @by), no label, decimals never set
//   answer  a range and a value missing, categories 1, 2 and "DK" (no numeric value)
//   code8   width 8 with a label; code9 width 9 with a label and a category longer than it
//   code10  a 10-byte missing value (the file holds 8)
//   wide    width 120, a label at that width
//   when    dates: a whole one, a year alone (1 January), none
//   note    a dynamic string
std::string MakeEdgeCases(const std::string& Folder)
{
    const std::string Name = Folder + "/edges.Jovstat";
    TDataset Dataset(FileUtils::TFileName(Name), 1);
    Dataset.AddCases(3, true);
    Dataset.AddVariables({TNewVarInfo("age", TNewVarInfo::REAL), TNewVarInfo("by", TNewVarInfo::REAL),
                          TNewVarInfo("answer", TNewVarInfo::REAL), Fixed("code8", 8), Fixed("code9", 9),
                          Fixed("code10", 10), Fixed("wide", 120), TNewVarInfo("when", TNewVarInfo::DATE),
                          TNewVarInfo("note", TNewVarInfo::DYNAMICSTRING)},
                         true);
    Jovstat::TNumericVariable& Age = Dataset.GetNumericVariable("age");
    Age.SetLabel("Age in years");
    Age.SetDecimals(0);
    Age.SetMeasureLevel(3);
    Age.SetMissing(0, Missing(Jovstat::TMissing::VALUE_THRU_HI, 99));
    Age.SetValues({30, 99, DBL_MAX});

    Jovstat::TNumericVariable& By = Dataset.GetNumericVariable("by");
    By.SetDecimals(2147483647);
    By.SetValues({1.25, -2, 1000});

    Jovstat::TNumericVariable& Answer = Dataset.GetNumericVariable("answer");
    Answer.SetLabel("Answer \xC3\xA6\xC3\xB8\xC3\xA5");
    Answer.SetDecimals(0);
    Answer.SetMeasureLevel(1);
    Answer.SetMissing(0, Missing(Jovstat::TMissing::INTERVAL, 7));
    Answer.SetMissing(1, Missing(Jovstat::TMissing::INTERVAL, 8));
    Answer.SetMissing(2, Missing(Jovstat::TMissing::VALUE, 9));
    Jovstat::TCategories Answers;
    Answers.Add(Jovstat::TCategory(1, "yes"));
    Answers.Add(Jovstat::TCategory(2, "no \xC3\xA6"));
    Answers.Add(TextCategory("DK", "Don't know"));
    Answer.SetCategories(Answers);
    Answer.SetValues({1, 9, 2});

    Jovstat::TFixedStringVariable& Code8 = Dataset.GetFixedStringVariable("code8");
    Jovstat::TCategories Eight;
    Eight.Add(TextCategory("ABCDEFGH", "all eight"));
    Code8.SetCategories(Eight);
    SetStringMissing(Code8, 0, "NA");
    Jovstat::TFixedStringVariable& Code9 = Dataset.GetFixedStringVariable("code9");
    Jovstat::TCategories Nine;
    Nine.Add(TextCategory("ABCDEFGHI", "all nine"));
    Nine.Add(TextCategory("ABCDEFGHIJKL", "longer than the variable"));
    Code9.SetCategories(Nine);
    Jovstat::TFixedStringVariable& Code10 = Dataset.GetFixedStringVariable("code10");
    SetStringMissing(Code10, 0, "ABCDEFGHIJ");
    Jovstat::TFixedStringVariable& Wide = Dataset.GetFixedStringVariable("wide");
    Jovstat::TCategories Widest;
    Widest.Add(TextCategory(std::string(120, 'w'), "a hundred and twenty"));
    Wide.SetCategories(Widest);
    const char* Codes[] = {"ABCDEFGH", "NA", ""};
    for (int c = 0; c < 3; ++c) {
        Code8.SetValue(c, Codes[c]);
        Code9.SetValue(c, c == 0 ? "ABCDEFGHI" : "x");
        Code10.SetValue(c, c == 1 ? "ABCDEFGHIJ" : "ten");
        Wide.SetValue(c, c == 0 ? std::string(120, 'w') : "short");
    }
    Jovstat::TDateVariable& When = Dataset.GetDateVariable("when");
    When.SetValue(0, Date(2009, 3, 7));
    When.SetValue(1, Date(2010));
    Jovstat::TDynamicStringVariable& Note = Dataset.GetDynamicStringVariable("note");
    Note.SetValue(0, "hello \xC3\xA6\xC3\xB8\xC3\xA5");
    Note.SetValue(2, "a, b");
    EXPECT_TRUE(Dataset.Save());
    return Name;
}

class ExportSPSSInterop : public ::testing::Test {
protected:
    void SetUp() override
    {
        MFile = MFolder / "edges.sav";
        TDataset Dataset(FileUtils::TFileName(MakeEdgeCases(MFolder / "")), true);
        JovstatExport::EXPORT_SPSS Exporter(MFile, &Dataset, 0, "", "");
        ASSERT_EQ(Exporter.Export(), 0);
    }
    Testing::TScratchFolder MFolder;
    std::string MFile;
};

TEST_F(ExportSPSSInterop, PsppReadsTheDictionaryWithoutWarnings)
{
    const std::string Syntax = MFolder / "show.sps";
    const std::string Output = MFolder / "show.csv";
    std::ofstream(Syntax) << "GET FILE=" << Quoted(MFile) << ".\nDISPLAY DICTIONARY.\nLIST.\n";
    const Testing::TRun Run = Testing::RunReader("pspp -o " + Quoted(Output) + " " + Quoted(Syntax));
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    const std::string Text = Testing::ReadWholeFile(Output);
    for (const char* Word : {"arning", "rror"})
        EXPECT_EQ(Text.find(Word), std::string::npos) << Text;
    const std::string W120(120, 'w');
    const std::vector<std::string> Expected = {
        // Formats: F with the decimals, two where they were never set; EDATE11 for dates.
        "age,1,Age in years,Scale,Input,8,Right,F8.0,F8.0,99 THRU HIGHEST",
        "@by,2,,Nominal,Input,8,Right,F8.2,F8.2,",
        "answer,3,Answer \u00e6\u00f8\u00e5,Nominal,Input,8,Right,F8.0,F8.0,7 THRU 8; 9",
        "code8,4,,Nominal,Input,8,Left,A8,A8,\"\"\"NA      \"\"\"",
        "code9,5,,Nominal,Input,9,Left,A9,A9,",
        "code10,6,,Nominal,Input,10,Left,A10,A10,\"\"\"ABCDEFGH\"\"\"",
        "wide,7,,Nominal,Input,120,Left,A120,A120,",
        "when,8,,Nominal,Input,11,Right,EDATE11,EDATE11,",
        // An open answer as wide as its longest value, "hello æøå" in the code page.
        "note,9,,Nominal,Input,9,Left,A9,A9,",
        // Value labels: "DK" on a number and a value longer than its variable are left out;
        // strings of every width keep theirs.
        "Answer \u00e6\u00f8\u00e5,1,yes",
        ",2,no \u00e6",
        "code8,ABCDEFGH,all eight",
        "code9,ABCDEFGHI,all nine",
        "wide," + W120 + ",a hundred and twenty",
        // The cases: a date alone with its year is 1 January, one without a year is missing.
        "30,1.25,1,ABCDEFGH,ABCDEFGHI,ten," + W120 + ",07.03.2009,hello \u00e6\u00f8\u00e5",
        "99,-2.00,9,NA,x,ABCDEFGHIJ,short,01.01.2010,",
        ".,1000.00,2,,x,ten,short,.,\"a, b\"",
    };
    const std::vector<std::string> Shown = Lines(Text);
    for (const std::string& Line : Expected)
        EXPECT_NE(std::find(Shown.begin(), Shown.end(), Line), Shown.end()) << Line << "\n" << Text;
    EXPECT_EQ(Text.find("longer than the variable"), std::string::npos);
    EXPECT_EQ(Text.find("Don't know"), std::string::npos);
}

TEST_F(ExportSPSSInterop, ReadstatReadsEveryValue)
{
    const Testing::TRun Run = Testing::RunReader("(readstat " + Quoted(MFile) + " - 2>/dev/null)");
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    const std::string W120(120, 'w');
    const std::vector<std::string> Expected = {
        "\"age\",\"@by\",\"answer\",\"code8\",\"code9\",\"code10\",\"wide\",\"when\",\"note\"",
        "30.000000,1.250000,1.000000,\"ABCDEFGH\",\"ABCDEFGHI\",\"ten\",\"" + W120 +
            "\",13455763200.000000,\"hello \u00e6\u00f8\u00e5\"",
        "99.000000,-2.000000,9.000000,\"NA\",\"x\",\"ABCDEFGHIJ\",\"short\",13481683200.000000,\"\"",
        ",1000.000000,2.000000,\"\",\"x\",\"ten\",\"short\",,\"a, b\"",
    };
    EXPECT_EQ(Lines(Run.Output), Expected) << Run.Output;
    const Testing::TRun Info = Testing::RunReader("readstat " + Quoted(MFile));
    EXPECT_NE(Info.Output.find("Text encoding: WINDOWS-1252"), std::string::npos) << Info.Output;
    EXPECT_NE(Info.Output.find("Rows: 3"), std::string::npos) << Info.Output;
}

// A dataset without cases still makes a file both readers open.
TEST(ExportSPSSInteropEmpty, ADatasetWithoutCasesIsAValidFile)
{
    Testing::TScratchFolder Folder;
    const std::string Name = Folder / "empty.Jovstat";
    {
        TDataset Dataset(FileUtils::TFileName(Name), 1);
        Dataset.AddVariables({TNewVarInfo("x", TNewVarInfo::REAL), Fixed("s", 3)}, true);
        ASSERT_TRUE(Dataset.Save());
    }
    const std::string File = Folder / "empty.sav";
    {
        TDataset Dataset(FileUtils::TFileName(Name), true);
        JovstatExport::EXPORT_SPSS Exporter(File, &Dataset, 0, "", "");
        ASSERT_EQ(Exporter.Export(), 0);
    }
    const std::string Syntax = Folder / "show.sps";
    std::ofstream(Syntax) << "GET FILE=" << Quoted(File) << ".\nDISPLAY DICTIONARY.\nLIST.\n";
    const Testing::TRun Pspp = Testing::RunReader("pspp " + Quoted(Syntax));
    EXPECT_EQ(Pspp.ExitCode, 0) << Pspp.Output;
    EXPECT_EQ(Pspp.Output.find("arning"), std::string::npos) << Pspp.Output;
    const Testing::TRun Readstat = Testing::RunReader("readstat " + Quoted(File));
    EXPECT_EQ(Readstat.ExitCode, 0) << Readstat.Output;
    EXPECT_NE(Readstat.Output.find("Rows: 0"), std::string::npos) << Readstat.Output;
}

// A string missing value longer than 8 bytes or than its variable cut short would mark another
// value as missing: the file leaves it out and keeps the others, blanks at the end dropped. Both
// readers take the file, pspp shows exactly the kept values, and every value reads back whole.
TEST(ExportSPSSInteropStringMissing, TheReadersSeeOnlyTheValuesTheFileKeeps)
{
    Testing::TScratchFolder Folder;
    // Exported as built: the dataset's file keeps only 8 bytes of a missing value.
    const std::string File = Folder / "missing.sav";
    {
        TDataset Dataset(FileUtils::TFileName(Folder / "missing.Jovstat"), 1);
        Dataset.AddCases(3, true);
        Dataset.AddVariables({Fixed("answer", 12), Fixed("code", 4), Fixed("eight", 8)}, true);
        Jovstat::TFixedStringVariable& Answer = Dataset.GetFixedStringVariable("answer");
        // One value at most on a string wider than 8: pspp and readstat read two or more of them
        // from the long-string record apart.
        SetStringMissing(Answer, 0, "DONTKNOWXX");
        SetStringMissing(Answer, 1, "REFUSED     ");
        Jovstat::TFixedStringVariable& Code = Dataset.GetFixedStringVariable("code");
        SetStringMissing(Code, 0, "ABCDE");
        SetStringMissing(Code, 1, "AB");
        Jovstat::TFixedStringVariable& Eight = Dataset.GetFixedStringVariable("eight");
        SetStringMissing(Eight, 0, "a");
        SetStringMissing(Eight, 1, "NINEBYTES");
        SetStringMissing(Eight, 2, "b");
        const char* Answers[] = {"DONTKNOWXX", "NA", "yes"};
        const char* Codes[] = {"ABCD", "AB", "x"};
        const char* Eights[] = {"a", "NINEBYTE", "e"};
        for (int c = 0; c < 3; ++c) {
            Answer.SetValue(c, Answers[c]);
            Code.SetValue(c, Codes[c]);
            Eight.SetValue(c, Eights[c]);
        }
        JovstatExport::EXPORT_SPSS Exporter(File, &Dataset, 0, "", "");
        ASSERT_EQ(Exporter.Export(), 0);
    }
    const std::string Syntax = Folder / "show.sps";
    const std::string Output = Folder / "show.csv";
    std::ofstream(Syntax) << "GET FILE=" << Quoted(File) << ".\nDISPLAY DICTIONARY.\n";
    const Testing::TRun Pspp = Testing::RunReader("pspp -o " + Quoted(Output) + " " + Quoted(Syntax));
    ASSERT_EQ(Pspp.ExitCode, 0) << Pspp.Output;
    EXPECT_EQ(Pspp.Output.find("warning:"), std::string::npos) << Pspp.Output;
    const std::string Dictionary = Testing::ReadWholeFile(Output);
    const std::vector<std::string> Shown = Lines(Dictionary);
    for (const char* Line : {"answer,1,Nominal,Input,12,Left,A12,A12,\"\"\"REFUSED \"\"\"",
                             "code,2,Nominal,Input,4,Left,A4,A4,\"\"\"AB  \"\"\"",
                             "eight,3,Nominal,Input,8,Left,A8,A8,\"\"\"a       \"\"; \"\"b       \"\"\""})
        EXPECT_NE(std::find(Shown.begin(), Shown.end(), Line), Shown.end()) << Line << "\n" << Dictionary;

    const std::string Csv = Folder / "missing.csv";
    const Testing::TRun Convert = Testing::RunReader("pspp-convert " + Quoted(File) + " " + Quoted(Csv));
    ASSERT_EQ(Convert.ExitCode, 0) << Convert.Output;
    EXPECT_EQ(Convert.Output.find("warning:"), std::string::npos) << Convert.Output;
    EXPECT_EQ(Lines(Testing::ReadWholeFile(Csv)),
              (std::vector<std::string>{"answer,code,eight", "DONTKNOWXX,ABCD,a", "NA,AB,NINEBYTE", "yes,x,e"}));
    const Testing::TRun Readstat = Testing::RunReader("(readstat " + Quoted(File) + " - 2>/dev/null)");
    ASSERT_EQ(Readstat.ExitCode, 0) << Readstat.Output;
    EXPECT_EQ(Lines(Readstat.Output),
              (std::vector<std::string>{"\"answer\",\"code\",\"eight\"", "\"DONTKNOWXX\",\"ABCD\",\"a\"",
                                        "\"NA\",\"AB\",\"NINEBYTE\"", "\"yes\",\"x\",\"e\""}))
        << Readstat.Output;
}

} // namespace
