// Values at the edges of what each format holds, exported by study-export and read back by the
// outside readers: missing texts that differ only by a trailing blank, doubles in 15 digits save
// whole numbers and the largest, delimiters of two characters, values Stata keeps for its missing
// codes, two open missing ranges in the three SPSS forms, missing codes wider than the columns
// of the valid values, a tab inside a fixed column, the files
// an export writes beside its data, dates at midnight in both SPSS files, and missing values of a
// string wider than 8.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "study-builder/StudyWriter.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/jovstatexport/DelimitedReading.h"

using Testing::Quoted;

namespace {

class ExportEdges : public ::testing::Test {
protected:
    Testing::TScratchFolder MFolder;
    std::string MStudy = MFolder / "study.Palvoro";

    void Build(const std::string& Source) { StudyBuilder::BuildStudy(Source, MStudy); }

    // study-export of dataset 1 into OUT (the format gives the extension).
    Testing::TRun Export(const std::string& Format, const std::string& Out, const std::string& Extra = "")
    {
        return Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " " + Quoted(MStudy) + " --dataset 1 --format " +
                                Format + " " + Extra + " " + Quoted(Out));
    }
    std::string Exported(const std::string& Format, const std::string& Extension)
    {
        const std::string out = MFolder / ("out-" + Format);
        const Testing::TRun run = Export(Format, out);
        EXPECT_EQ(run.ExitCode, 0) << Format << "\n" << run.Output;
        return out + "." + Extension;
    }
    Testing::TRun Python(const std::string& Script, const std::string& File)
    {
        Testing::WriteWholeFile(MFolder / "read.py", Script);
        return Testing::RunReader("/usr/bin/python3 " + Quoted(MFolder / "read.py") + " " + Quoted(File));
    }
    // pspp's output (CSV) of the syntax.
    Testing::TRun Pspp(const std::string& Syntax)
    {
        Testing::WriteWholeFile(MFolder / "read.sps", Syntax);
        Testing::TRun run =
            Testing::RunReader("pspp " + Quoted(MFolder / "read.sps") + " -o " + Quoted(MFolder / "read.csv"));
        run.Output += Testing::ReadWholeFile(MFolder / "read.csv");
        return run;
    }
};

std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// 'n/a ' is missing, 'n/a' is not: only the first leaves an empty field.
const char* const MissingTexts = R"(dataset 1 cases 5
var 1 fixed S
 length 4
 values "NA" "n/a " "n/a" "ok" "-9"
 missing 1 discrete "NA"
 missing 2 discrete "-9"
 missing 3 discrete "n/a "
end
)";

TEST_F(ExportEdges, StataEmptiesExactlyTheMissingTexts)
{
    Build(MissingTexts);
    for (const char* format : {"stata7", "stata8"}) {
        const std::string file = Exported(format, "dta");
        const Testing::TRun read = Testing::RunReader("(readstat " + Quoted(file) + " - 2>/dev/null)");
        ASSERT_EQ(read.ExitCode, 0) << read.Output;
        EXPECT_EQ(Lines(read.Output), (std::vector<std::string>{"\"S\"", "\"\"", "\"\"", "\"n/a\"", "\"ok\"", "\"\""}))
            << format;
    }
    const Testing::TRun pandas =
        Python("import sys, pandas\nprint(list(pandas.read_stata(sys.argv[1])['S']))\n", MFolder / "out-stata8.dta");
    ASSERT_EQ(pandas.ExitCode, 0) << pandas.Output;
    EXPECT_EQ(pandas.Output, "['', '', 'n/a', 'ok', '']\n");
}

// A double of the study and its text in every export: 15 significant digits (a computed value
// one unit in the last place off stays -15.19), whole numbers up to 2^53 with every digit, and
// the largest doubles never as a text that reads back as infinity; the command files write a
// value as their data file does.
const struct {
    const char* Study;
    const char* Written;
} Doubles[] = {
    {"-15.190000000000001", "-15.19"},
    {"0.30000000000000004", "0.3"},
    {"0.1", "0.1"},
    {"9007199254740991", "9007199254740991"},
    {"-9007199254740991", "-9007199254740991"},
    {"9007199254740992", "9007199254740992"},
    {"1234567890123456789", "1.23456789012346e+18"},
    {"1.7976931348623155e+308", "1.7976931348623155e+308"},
    {"-1.7976931348623157e+308", "-1.7976931348623157e+308"},
    {"-0", "0"},
};

// X holds the doubles; M and N declare some as missing values and categories, W spans 2^53 - 1
// to 2^53.
std::string DoublesSource()
{
    std::string values;
    for (const auto& d : Doubles)
        values += std::string(" ") + d.Study;
    // Columns of their own, as the fixed-column formats need.
    return "dataset 1 cases 10\n"
           "var 1 numeric X\n field 145 i32 1\n field 149 i32 25\n values" +
           values +
           "\n min -1.7976931348623157e+308\n max 1.7976931348623155e+308\n"
           "var 2 numeric M\n field 145 i32 26\n field 149 i32 2\n values 1 2 3 4 5 6 7 8 9 10\n"
           " missing 1 discrete -15.190000000000001\n missing 2 less-equal -9007199254740991\n"
           " categories\n<Categories><Category Value=\"9007199254740992\" Label=\"Whole\"/>"
           "<Category Value=\"0.30000000000000004\" Label=\"Sum\"/></Categories>\nend\n"
           "var 3 numeric N\n field 145 i32 28\n field 149 i32 2\n values 1 2 3 4 5 6 7 8 9 10\n"
           " missing 1 discrete 9007199254740992\n missing 2 discrete 1.7976931348623155e+308\n"
           " missing 3 discrete 1234567\n"
           "var 4 numeric W\n field 145 i32 30\n field 149 i32 16\n"
           " values 9007199254740991 9007199254740992 1 1 1 1 1 1 1 1\n"
           " min 9007199254740991\n max 9007199254740992\n"
           "end\n";
}

double Parsed(const std::string& Text) { return std::strtod(Text.c_str(), nullptr); }

TEST_F(ExportEdges, NumbersAreWrittenInFifteenDigitsSaveWholeNumbersAndTheLargest)
{
    Build(DoublesSource());
    // The delimited text holds the texts; pandas reads each as the finite double they name.
    const std::string txt = Exported("text", "txt");
    const std::vector<std::string> lines = Lines(Testing::ReadWholeFile(txt));
    ASSERT_EQ(lines.size(), std::size(Doubles));
    const Testing::TRun text = Python("import sys, pandas\n"
                                      "d = pandas.read_csv(sys.argv[1], sep='\\t', header=None, "
                                      "float_precision='round_trip')\n"
                                      "for x in d[0]: print(repr(float(x)))\n",
                                      txt);
    ASSERT_EQ(text.ExitCode, 0) << text.Output;
    const std::vector<std::string> read = Lines(text.Output);
    ASSERT_EQ(read.size(), std::size(Doubles)) << text.Output;
    // DIF: a numeric cell is "0,<number>" then "V"; X is the first cell of each tuple.
    const std::vector<std::string> dif = Lines(Testing::ReadWholeFile(Exported("dif", "dif")));
    std::vector<std::string> cells;
    for (std::size_t i = 0; i + 1 < dif.size(); ++i)
        if (dif[i] == "BOT" && dif[i + 1].rfind("0,", 0) == 0)
            cells.push_back(dif[i + 1].substr(2));
    ASSERT_EQ(cells.size(), std::size(Doubles));
    for (std::size_t i = 0; i < std::size(Doubles); ++i) {
        SCOPED_TRACE(Doubles[i].Study);
        EXPECT_EQ(lines[i].substr(0, lines[i].find('\t')), Doubles[i].Written);
        EXPECT_EQ(Parsed(read[i]), Parsed(Doubles[i].Written)) << read[i];
        EXPECT_TRUE(std::isfinite(Parsed(read[i]))) << read[i];
        EXPECT_EQ(cells[i], Doubles[i].Written);
    }

    // The command file declares the missing values and labels in the texts of its data file,
    // whose fields they widen to hold them whole, and pspp takes it.
    const std::string sps = Exported("sps", "sps");
    const std::string commands = Testing::ReadWholeFile(sps);
    for (const char* expected : {"  M  (-15.190000000000001, LO THRU -9007199254740991) /",
                                 "  N  (9007199254740992, 1.7976931348623155E+308, 1234567)",
                                 "     9007199254740992  'Whole'", "     0.30000000000000004  'Sum'"})
        EXPECT_NE(commands.find(expected), std::string::npos) << expected << "\n" << commands;
    const Testing::TRun pspp = Pspp("INCLUDE FILE='" + sps + "'.\nDISPLAY DICTIONARY.\n");
    EXPECT_EQ(pspp.ExitCode, 0) << pspp.Output;
    EXPECT_EQ(pspp.Output.find("rror"), std::string::npos) << pspp.Output;
    EXPECT_NE(pspp.Output.find("LOWEST THRU -9007199254740991"), std::string::npos) << pspp.Output;

    // The SAS program recodes the same values.
    const std::string sas = Testing::ReadWholeFile(Exported("sas", "sas"));
    for (const char* expected : {"  IF  M = -15.190000000000001  THEN  M = .A ;",
                                 "  IF  N = 9007199254740992  THEN  N = .A ;",
                                 "  IF  N = 1.7976931348623155E+308  THEN  N = .B ;",
                                 "  IF  N = 1234567  THEN  N = .C ;"})
        EXPECT_NE(sas.find(expected), std::string::npos) << expected << "\n" << sas;

    // Stata 8's report names the recoded values by texts that read back as them, not six digits
    // nor 15 of them.
    const std::string report = Testing::ReadWholeFile(Exported("stata8", "missRecode"));
    for (const char* expected :
         {"\r\n-15.190000000000001 .A", "\r\n9007199254740992 .A", "\r\n1.7976931348623155e+308 .B", "\r\n1234567        .C"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
    EXPECT_EQ(report.find("e+06"), std::string::npos) << report;

    // The codebook's ranges, as xmllint reads them.
    const std::string ddi = MFolder / "codebook.xml";
    const Testing::TRun codebook = Testing::RunTool(std::string(PALVORO_STUDY_EXPORT) + " " + Quoted(MStudy) +
                                                    " --ddi " + Quoted(ddi));
    ASSERT_EQ(codebook.ExitCode, 0) << codebook.Output;
    const auto range = [&](const char* Name, const char* Bound) {
        return Testing::RunReader("xmllint --xpath \"string(//*[local-name()='var'][@name='" + std::string(Name) +
                                "']/*[local-name()='valrng']/*[local-name()='range']/@" + Bound + ")\" " +
                                Quoted(ddi))
            .Output;
    };
    EXPECT_EQ(range("W", "min"), "9007199254740991\n");
    EXPECT_EQ(range("W", "max"), "9007199254740992\n");
    EXPECT_EQ(range("X", "min"), "-1.7976931348623157e+308\n");
    EXPECT_EQ(range("X", "max"), "1.7976931348623155e+308\n");
}

// With a delimiter of two characters, a value that holds one of them is quoted, and every line
// reads back field by field.
TEST_F(ExportEdges, TwoCharacterDelimitersReadBackFieldByField)
{
    Build("dataset 1 cases 3\n"
          "var 1 numeric N\n values 2 5 7\n"
          "var 2 dynamic T\n values \"x;\" \"a\" \"b;;a\"\n"
          "var 3 numeric M\n values 1.5 4.5 -1\n"
          "end\n");
    const std::vector<std::vector<std::string>> cases = {{"2", "x;", "1.5"}, {"5", "a", "4.5"}, {"7", "b;;a", "-1"}};
    const struct {
        const char* Delimiter;
        const char* Name;
        std::size_t Case;
        const char* Line;
    } runs[] = {{";;", "semicolons", 0, "2;;\"x;\";;1.5"}, {"aa", "letters", 1, "5aa\"a\"aa4.5"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.Delimiter);
        const std::string out = MFolder / run.Name;
        const Testing::TRun exported = Export("text", out, std::string("--delimiter '") + run.Delimiter + "'");
        ASSERT_EQ(exported.ExitCode, 0) << exported.Output;
        const std::vector<std::string> lines = Lines(Testing::ReadWholeFile(out + ".txt"));
        ASSERT_EQ(lines.size(), cases.size());
        EXPECT_EQ(lines[run.Case], run.Line);
        for (std::size_t c = 0; c < cases.size(); ++c)
            EXPECT_EQ(Testing::DelimitedFields(lines[c], run.Delimiter), cases[c]) << lines[c];
    }
}

// Under a delimiter of one character that numbers hold (a digit, a sign, the point, the
// exponent) or that they never hold (a comma, a blank), pandas reads every field back.
TEST_F(ExportEdges, DelimitersThatNumbersHoldReadBackInPandas)
{
    Build("dataset 1 cases 4\n"
          "var 1 numeric N\n values 3.5 -2.25 1e20 150\n"
          "var 2 dynamic T\n values \"a.b\" \"5\" \"e-1\" \"x y,z\"\n"
          "var 3 numeric M\n values 0.5 -1 105 2e-05\n"
          "end\n");
    const std::string expected = "['3.5', 'a.b', '0.5']\n['-2.25', '5', '-1']\n['1e+20', 'e-1', '105']\n"
                                 "['150', 'x y,z', '2e-05']\n";
    for (const char* delimiter : {"5", "0", ".", "-", "+", "e", ",", " "}) {
        SCOPED_TRACE(std::string("delimiter '") + delimiter + "'");
        const std::string out = MFolder / "delimited";
        const Testing::TRun exported = Export("text", out, std::string("--replace --delimiter '") + delimiter + "'");
        ASSERT_EQ(exported.ExitCode, 0) << exported.Output;
        const Testing::TRun read =
            Python(std::string("import sys, pandas\n"
                               "d = pandas.read_csv(sys.argv[1], sep='") +
                       delimiter +
                       "', header=None, dtype=str, keep_default_na=False, encoding='cp1252', engine='c')\n"
                       "for row in d.itertuples(index=False): print(list(row))\n",
                   out + ".txt");
        ASSERT_EQ(read.ExitCode, 0) << read.Output;
        EXPECT_EQ(read.Output, expected) << Testing::ReadWholeFile(out + ".txt");
    }
}

// 2^1023 and beyond are Stata's missing codes, the infinities no Stata value; 1e308 is
// user-missing.
const char* const Reserved = R"(dataset 1 cases 6
var 1 numeric Y
 values 1.5 8.98846567431158e+307 inf -inf 1e308 -8.98846567431158e+307
 missing 1 discrete 1e308
end
)";

TEST_F(ExportEdges, StataMarksTheValuesItCannotHoldAsMissing)
{
    Build(Reserved);
    const std::string file = Exported("stata8", "dta");
    const Testing::TRun pandas = Python("import sys, pandas\n"
                                        "d = pandas.read_stata(sys.argv[1], convert_missing=True)\n"
                                        "print([str(v) if not isinstance(v, float) else v for v in d['Y']])\n",
                                        file);
    ASSERT_EQ(pandas.ExitCode, 0) << pandas.Output;
    EXPECT_EQ(pandas.Output, "[1.5, '.', '.', '.', '.a', '.']\n");
    for (const std::string& dta : {file, Exported("stata7", "dta")}) {
        const Testing::TRun read = Testing::RunReader("(readstat " + Quoted(dta) + " - 2>/dev/null)");
        ASSERT_EQ(read.ExitCode, 0) << read.Output;
        const std::vector<std::string> rows = Lines(read.Output);
        ASSERT_EQ(rows.size(), 7u) << read.Output;
        EXPECT_EQ(rows[1], "1.500000");
        for (std::size_t i = 2; i < rows.size(); ++i)
            EXPECT_TRUE(rows[i].empty() || rows[i] == "a") << dta << " row " << i << ": " << rows[i];
    }
    // The report lists them beside the recoded one.
    const std::string report = Testing::ReadWholeFile(MFolder / "out-stata8.missRecode");
    EXPECT_NE(report.find(".A"), std::string::npos) << report;
    for (const char* value : {"8.98846567431158e+307 ", "-8.98846567431158e+307 ", "inf ", "-inf "})
        EXPECT_NE(report.find("\r\n" + std::string(value)), std::string::npos) << value << "\n" << report;
}

// Missing at -1 and below and at 99 and above; T holds a tab, U follows it in its own columns.
const char* const Ranges = "dataset 1 cases 3\n"
                           "var 1 numeric R\n field 145 i32 1\n field 149 i32 4\n values -5 5 100\n"
                           " missing 1 less-equal -1\n missing 2 greater-equal 99\n"
                           "var 2 fixed T\n field 145 i32 5\n field 149 i32 5\n length 5\n"
                           " values \"a\tb\" \"c\" \"d\"\n"
                           "var 3 fixed U\n field 145 i32 10\n field 149 i32 2\n length 2\n"
                           " values \"zz\" \"yy\" \"xx\"\n"
                           "end\n";

TEST_F(ExportEdges, TwoOpenRangesKeepTheLaterInEverySpssForm)
{
    Build(Ranges);
    const struct {
        const char* Format;
        const char* Extension;
        const char* Open;
    } forms[] = {{"sav", "sav", "GET FILE"}, {"por", "por", "IMPORT FILE"}, {"sps", "sps", "INCLUDE FILE"}};
    for (const auto& form : forms) {
        const std::string out = MFolder / (std::string("out-") + form.Format);
        const Testing::TRun run = Export(form.Format, out);
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        // Standard error names what was left out, and the tab that the portable file and the
        // fixed columns write as a blank; no file beside the data does.
        const std::string tab = std::string(form.Format) == "sav" ? ""
                                                                   : "Control characters inside texts (line breaks, tabs and "
                                                                     "others), written as blanks:\n  T: 1 case\n";
        EXPECT_EQ(run.Output, "Missing values the SPSS file cannot hold (it keeps one range and one value, or three "
                              "values):\n  R: LO THRU -1 left out, 99 THRU HI kept\n" + tab)
            << form.Format;
        EXPECT_FALSE(std::filesystem::exists(out + ".missRecode")) << form.Format;
        const Testing::TRun pspp =
            Pspp(std::string(form.Open) + "='" + out + "." + form.Extension + "'.\nDISPLAY DICTIONARY.\n");
        ASSERT_EQ(pspp.ExitCode, 0) << pspp.Output;
        EXPECT_NE(pspp.Output.find("99 THRU HIGHEST"), std::string::npos) << form.Format << "\n" << pspp.Output;
        EXPECT_EQ(pspp.Output.find("LOWEST THRU"), std::string::npos) << form.Format << "\n" << pspp.Output;
    }
}

// A Stata 8 export's report is the only record of how its missing values were recoded: an SPSS
// export of the same name, replacing or not, leaves it as it is.
TEST_F(ExportEdges, AnSpssExportOfTheSameNameKeepsTheStataReport)
{
    Build(Ranges);
    const std::string out = MFolder / "shared";
    ASSERT_EQ(Export("stata8", out).ExitCode, 0);
    const std::string report = Testing::ReadWholeFile(out + ".missRecode");
    ASSERT_NE(report.find("Recoding of missing values exported to Stata"), std::string::npos) << report;
    for (const char* format : {"sav", "por", "sps"}) {
        for (const char* replace : {"", "--replace"}) {
            SCOPED_TRACE(std::string(format) + " " + replace);
            const Testing::TRun run = Export(format, out, replace);
            EXPECT_EQ(run.ExitCode, 0) << run.Output;
            EXPECT_EQ(run.Output.find("missRecode"), std::string::npos) << run.Output;
            EXPECT_EQ(Testing::ReadWholeFile(out + ".missRecode"), report);
        }
    }
    // The data file still describes the recoded values.
    EXPECT_TRUE(std::filesystem::exists(out + ".dta"));
}

// Negative codes are missing, beyond the columns the study gives the valid values: the fixed
// columns widen to hold every code, and pspp reads each as missing with its label.
TEST_F(ExportEdges, MissingCodesBeyondTheValidValuesKeepTheirColumnsAndLabels)
{
    Build("dataset 1 cases 5\n"
          "var 1 numeric Q\n field 145 i32 1\n field 149 i32 2\n values 1 5 -1 -9 -99\n"
          " missing 1 less-equal -1\n"
          " categories\n<Categories><Category Value=\"-1\" Label=\"refused\"/>"
          "<Category Value=\"-99\" Label=\"not applicable\"/></Categories>\nend\n"
          "var 2 numeric P\n field 145 i32 3\n field 149 i32 1\n values 1 999 5 99 2\n"
          " missing 1 greater-equal 99\n"
          " categories\n<Categories><Category Value=\"999\" Label=\"dont know\"/></Categories>\nend\n"
          "end\n");
    const std::string out = MFolder / "out-sps";
    const Testing::TRun run = Export("sps", out);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Output, "");
    EXPECT_EQ(Testing::ReadWholeFile(out + ".dat").find('#'), std::string::npos);
    const Testing::TRun pspp = Pspp("INCLUDE FILE='" + out + ".sps'.\nCOMPUTE mq = MISSING(Q).\nCOMPUTE mp = MISSING(P)."
                                    "\nSTRING lq lp (A20).\nCOMPUTE lq = VALUELABEL(Q).\nCOMPUTE lp = VALUELABEL(P)."
                                    "\nLIST Q mq lq P mp lp.\n");
    ASSERT_EQ(pspp.ExitCode, 0) << pspp.Output;
    EXPECT_EQ(pspp.Output.find("warning"), std::string::npos) << pspp.Output;
    for (const char* row : {"\n1.0,.00,,1.0,.00,\n", "\n5.0,.00,,999,1.00,dont know\n", "\n-1,1.00,refused,5.0,.00,\n",
                            "\n-9,1.00,,99,1.00,\n", "\n-99,1.00,not applicable,2.0,.00,\n"})
        EXPECT_NE(pspp.Output.find(row), std::string::npos) << row << pspp.Output;
}

TEST_F(ExportEdges, ATabKeepsTheLaterColumnsInPlace)
{
    Build(Ranges);
    const Testing::TRun pspp = Pspp("INCLUDE FILE='" + Exported("sps", "sps") + "'.\nLIST.\n");
    ASSERT_EQ(pspp.ExitCode, 0) << pspp.Output;
    EXPECT_NE(pspp.Output.find(",a b,zz\n"), std::string::npos) << pspp.Output;
    EXPECT_NE(pspp.Output.find(",c,yy\n"), std::string::npos) << pspp.Output;
}

TEST_F(ExportEdges, AnOlderFileBesideTheDataIsKeptWithoutReplace)
{
    Build("dataset 1 cases 2\nvar 1 numeric A\n field 145 i32 1\n field 149 i32 1\n values 1 2\n"
          " missing 1 discrete 2\nend\n");
    const struct {
        const char* Format;
        const char* Data;
        const char* Side;
    } cases[] = {{"sps", "dat", "sps"},   {"sas", "dat", "sas"}, {"stata8", "dta", "missRecode"},
                 {"jsf", "jsf", "ind"},   {"jsf", "jsf", "dkm"}};
    for (const auto& c : cases) {
        const std::string out = MFolder / (std::string("older-") + c.Format + "-" + c.Side);
        const std::string side = out + "." + c.Side;
        Testing::WriteWholeFile(side, "older");
        const Testing::TRun refused = Export(c.Format, out);
        EXPECT_EQ(refused.ExitCode, 1) << c.Format << " " << c.Side;
        EXPECT_NE(refused.Output.find("'" + side + "' exists already"), std::string::npos) << refused.Output;
        EXPECT_EQ(Testing::ReadWholeFile(side), "older");
        EXPECT_FALSE(std::filesystem::exists(out + "." + c.Data)) << c.Format;

        const Testing::TRun replaced = Export(c.Format, out, "--replace");
        EXPECT_EQ(replaced.ExitCode, 0) << replaced.Output;
        EXPECT_NE(Testing::ReadWholeFile(side), "older") << c.Format << " " << c.Side;
    }
}

// Both SPSS files hold a date as midnight of its day: DATE.DMY finds it, and no second is left.
TEST_F(ExportEdges, SpssDatesAreMidnightInTheSystemAndThePortableFile)
{
    Build("dataset 1 cases 3\nvar 1 date DT\n values 2000-01-01 1904-02-29 2009\nend\n");
    for (const auto& [format, open] : {std::pair<const char*, const char*>{"por", "IMPORT FILE"}, {"sav", "GET FILE"}}) {
        const Testing::TRun pspp = Pspp(std::string(open) + "='" + Exported(format, format) +
                                        "'.\nCOMPUTE same = DT = DATE.DMY(1,1,2000) OR DT = DATE.DMY(29,2,1904) OR "
                                        "DT = DATE.DMY(1,1,2009).\nCOMPUTE sec = XDATE.SECOND(DT) + XDATE.HOUR(DT).\n"
                                        "FORMATS same sec (F2.0).\nLIST same sec.\n");
        ASSERT_EQ(pspp.ExitCode, 0) << pspp.Output;
        EXPECT_NE(pspp.Output.find("same,sec\n1,0\n1,0\n1,0\n"), std::string::npos) << format << "\n" << pspp.Output;
    }
}

// A 9-wide string's missing values go in their own record, one length for all of them, as SPSS
// writes it: readstat reads the file, and pspp takes a single value without a warning. (pspp
// before 2.0 expects a length before each of two or three values and warns; readstat refuses that
// form outright, so the file keeps the form SPSS defines.)
TEST_F(ExportEdges, MissingValuesOfAWideStringReadBack)
{
    Build("dataset 1 cases 4\nvar 1 fixed S\n length 9\n values \"abc\" \"missing\" \"zz\" \"NA\"\n"
          " missing 1 discrete \"missing\"\n missing 2 discrete \"NA\"\n missing 3 discrete \"zz\"\n"
          "var 2 fixed T\n length 12\n values \"a\" \"-\" \"b\" \"-\"\n missing 1 discrete \"-\"\nend\n");
    const std::string file = Exported("sav", "sav");
    const Testing::TRun read = Testing::RunReader("(readstat " + Quoted(file) + " - 2>/dev/null)");
    ASSERT_EQ(read.ExitCode, 0) << read.Output;
    EXPECT_EQ(Lines(read.Output), (std::vector<std::string>{"\"S\",\"T\"", "\"abc\",\"a\"", "\"missing\",\"-\"",
                                                           "\"zz\",\"b\"", "\"NA\",\"-\""}));

    Build("dataset 1 cases 2\nvar 1 fixed T\n length 12\n values \"a\" \"-\"\n missing 1 discrete \"-\"\nend\n");
    const std::string single = MFolder / "single";
    ASSERT_EQ(Export("sav", single).ExitCode, 0);
    const Testing::TRun pspp = Pspp("GET FILE='" + single + ".sav'.\nDISPLAY DICTIONARY.\nFREQUENCIES T.\n");
    ASSERT_EQ(pspp.ExitCode, 0) << pspp.Output;
    EXPECT_EQ(pspp.Output.find("warning"), std::string::npos) << pspp.Output;
    EXPECT_NE(pspp.Output.find("Missing,-,1,"), std::string::npos) << pspp.Output;
}

// A name ending in a full stop would end the command naming it (VALUE LABELS ... end.): the
// command file names every variable as the system file does. Its data file is Windows-1252, as
// the DATA LIST says, so Norwegian letters come back exactly. (pspp holds a string's width in
// UTF-8 bytes: a text that fills its columns with such letters would lose its end, so S is wider
// than its longest text.)
// Columns of their own, as the fixed-column formats need; the numbers, whose decimals are not set,
// show two, as in the system file.
TEST_F(ExportEdges, TheCommandFileNamesAsTheSystemFileAndNamesItsDataEncoding)
{
    Build("dataset 1 cases 2\n"
          "var 1 fixed S\n field 145 i32 1\n field 149 i32 20\n length 20\n values \"bl\\xe5b\\xe6rsyltet\\xf8y\" \"\\xc6\\xd8\\xc5\"\n categories\n"
          "<Categories><Category Value=\"ÆØÅ\" Label=\"Store bokstaver æøå\"/></Categories>\nend\n"
          "var 2 numeric end.\n field 145 i32 21\n field 149 i32 18\n label Slutt på året\n values 1 2\n categories\n"
          "<Categories><Category Value=\"1\" Label=\"én\"/><Category Value=\"2\" Label=\"tø\"/></Categories>\nend\n"
          "var 3 numeric a.b\n field 145 i32 39\n field 149 i32 18\n values 3 4\n missing 1 discrete 4\n"
          "var 4 dynamic D\n field 145 i32 57\n field 149 i32 5\n values \"søt\" \"grøt\"\n"
          "end\n");
    const std::string sps = Exported("sps", "sps");
    EXPECT_NE(Testing::ReadWholeFile(sps).find(" ENCODING='WINDOWS-1252' FIXED /\r\n"), std::string::npos);
    const Testing::TRun commands = Pspp("INCLUDE FILE='" + sps + "'.\nLIST.\nDISPLAY DICTIONARY.\nDISPLAY LABELS.\n");
    ASSERT_EQ(commands.ExitCode, 0) << commands.Output;
    EXPECT_EQ(commands.Output.find("error"), std::string::npos) << commands.Output;
    EXPECT_EQ(commands.Output.find("warning"), std::string::npos) << commands.Output;
    for (const char* expected : {"\nblåbærsyltetøy,", "\nÆØÅ,", ",søt\n", ",grøt\n", "S,ÆØÅ,Store bokstaver æøå\n",
                                 "Slutt på året,1.00,én\n", ",2.00,tø\n"})
        EXPECT_NE(commands.Output.find(expected), std::string::npos) << expected << "\n" << commands.Output;

    // The names are the system file's.
    const Testing::TRun system = Pspp("GET FILE='" + Exported("sav", "sav") + "'.\nDISPLAY NAMES.\n");
    ASSERT_EQ(system.ExitCode, 0) << system.Output;
    for (const char* name : {"\nend_\n", "\na_b\n"}) {
        EXPECT_NE(system.Output.find(name), std::string::npos) << system.Output;
        EXPECT_NE(commands.Output.find(std::string(name).substr(0, std::strlen(name) - 1) + ","), std::string::npos)
            << commands.Output;
    }
}

} // namespace
