// Outside readers take our portable and dBase files back: pspp-convert and readstat read the
// portable file's values, pspp its dictionary, dbfread the dBase table in code page 850.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Date.h"
#include "core/TypeConversion.h"
#include "jovstatexport/ExportDBase.h"
#include "jovstatexport/ExportSpssPort.h"
#include "tests/core/ReaderOutput.h"
#include "tests/core/RunTool.h"
#include "tests/jovstatexport/WriterTesting.h"

using Testing::Quoted;

namespace {

// The source values of the cases fixture, as text; dates as day numbers from 14 October 1582.
struct TSourceCase {
    double Q1;
    std::string S8, Long, Txt;
    double Days; // NAN when not set
    double By;
};

// The portable cases: the é of case 1 goes out as '?'.
std::vector<TSourceCase> SourceCases()
{
    return {{1, "abcdefgh", std::string(255, 'z'), "a long value here", 155738, 1},
            {-1, "x", "zzz", "caf? au lait", 152020, 2},
            {95.5, "NA", "zzz", "line break", NAN, 1e300}};
}

void ExpectNumber(const std::string& Text, double Value, const std::string& Where)
{
    double read = 0;
    ASSERT_TRUE(TypeConversion::TryStringToDouble(Text, read)) << Where << ": " << Text;
    EXPECT_NEAR(read, Value, std::fabs(Value) * 1e-13) << Where;
}

class PortableInteropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Out = Data.Folder / "c.por";
        // A character the portable file's table lacks: the reader must still read to the end.
        Data.Dataset.GetDynamicStringVariable("txt").SetValue(1, "caf\xC3\xA9 au lait");
        JovstatExport::EXPORT_SPSSPORT writer(Out, &Data.Dataset, 0, "", "");
        ASSERT_EQ(writer.Export(), 0);
    }
    Testing::TCasesFixture Data;
    std::string Out;
};

TEST_F(PortableInteropTest, PsppConvertReadsTheValues)
{
    const std::string csv = Data.Folder / "p.csv";
    const Testing::TRun run = Testing::RunReader("pspp-convert " + Quoted(Out) + " " + Quoted(csv));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Output, "");
    const auto rows = Testing::ReadCsvRows(Testing::ReadWholeFile(csv));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Q1", "S8", "LONG", "TXT", "D", "@BY"}));
    const char* dates[] = {"03/07/2009", "01/01/1999", " "};
    const auto source = SourceCases();
    for (std::size_t c = 0; c < source.size(); ++c) {
        const auto& row = rows[c + 1];
        ASSERT_EQ(row.size(), 6u);
        const std::string where = "case " + std::to_string(c);
        ExpectNumber(row[0], source[c].Q1, where);
        EXPECT_EQ(row[1], source[c].S8) << where;
        EXPECT_EQ(row[2], source[c].Long) << where;
        EXPECT_EQ(row[3], source[c].Txt) << where;
        EXPECT_EQ(row[4], dates[c]) << where;
        ExpectNumber(row[5], source[c].By, where);
    }
}

TEST_F(PortableInteropTest, ReadstatReadsTheValues)
{
    const std::string csv = Data.Folder / "r.csv";
    const Testing::TRun run = Testing::RunReader("readstat " + Quoted(Out) + " " + Quoted(csv));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const auto rows = Testing::ReadCsvRows(Testing::ReadWholeFile(csv));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"q1", "s8", "long", "txt", "d", "@by"}));
    const auto source = SourceCases();
    for (std::size_t c = 0; c < source.size(); ++c) {
        const auto& row = rows[c + 1];
        ASSERT_EQ(row.size(), 6u);
        const std::string where = "case " + std::to_string(c);
        ExpectNumber(row[0], source[c].Q1, where);
        EXPECT_EQ(row[1], source[c].S8) << where;
        EXPECT_EQ(row[2], source[c].Long) << where;
        EXPECT_EQ(row[3], source[c].Txt) << where;
        // readstat gives the date as its seconds since 14 October 1582: midnight of its day.
        if (std::isnan(source[c].Days))
            EXPECT_EQ(row[4], "") << where;
        else
            ExpectNumber(row[4], source[c].Days * 86400, where);
        ExpectNumber(row[5], source[c].By, where);
    }
}

TEST_F(PortableInteropTest, PsppShowsTheDictionary)
{
    const std::string syntax = Data.Folder / "d.sps";
    const std::string dictionary = Data.Folder / "d.csv";
    Testing::WriteWholeFile(syntax, "IMPORT FILE=" + Quoted(Out) + ".\nDISPLAY DICTIONARY.\n");
    const Testing::TRun run = Testing::RunReader("pspp " + Quoted(syntax) + " -o " + Quoted(dictionary));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Output.find("warning:"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("error:"), std::string::npos) << run.Output;
    const std::string text = Testing::ReadWholeFile(dictionary);
    for (const char* row :
         {"Q1,1,\"Satisfied \"\"really\"\" ~\",Scale,Input,8,Right,F8.2,F8.2,90 THRU HIGHEST; -1\n",
          "S8,2,,Nominal,Input,8,Left,A8,A8,\"\"\"NA      \"\"\"\n", "LONG,3,,Nominal,Input,32,Left,A255,A255,\n",
          "D,5,,Scale,Input,8,Right,DATE11,DATE11,\n", "@BY,6,,Scale,Input,8,Right,F2.0,F2.0,7 THRU 9; 0\n",
          "\"Satisfied \"\"really\"\" ~\",1.00,\"Yes \"\"really\"\"\"\n", ",2.00,No ~\n", "S8,a,\"Label \"\"A\"\" ~\""})
        EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
    // The category that is no number is left out.
    EXPECT_EQ(text.find("dk"), std::string::npos) << text;
}

TEST(DBaseInteropTest, DbfreadReadsTheTable)
{
    Testing::TCasesFixture data;
    data.Dataset.GetDynamicStringVariable("txt").SetValue(1, "caf\xC3\xA9");
    const std::string out = data.Folder / "c.dbf";
    JovstatExport::EXPORT_DBASE writer(out, &data.Dataset, 0x8000, "", "");
    ASSERT_EQ(writer.Export(), 0);
    const std::string script = data.Folder / "read.py";
    Testing::WriteWholeFile(script, "import sys, dbfread\n"
                                    "t = dbfread.DBF(sys.argv[1], encoding='cp850')\n"
                                    "for f in t.fields: print('F', f.name, f.type, f.length, f.decimal_count)\n"
                                    "for r in t: print('R', '|'.join(repr(v) for v in r.values()))\n");
    const Testing::TRun run = Testing::RunReader("/usr/bin/python3 " + Quoted(script) + " " + Quoted(out));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    const std::string z255 = "'" + std::string(255, 'z') + "'";
    // A number too large for its field reads as empty; the 300-long text as its first 255, the
    // field a character field holds; the other text as wide as its longest value.
    EXPECT_EQ(run.Output, "F q1 N 8 2\nF s8 C 8 0\nF long C 255 0\nF txt C 17 0\nF d C 10 0\nF by N 255 0\n"
                          "R 1.0|'abcdefgh'|" + z255 + "|'a long value here'|'2009-03-07'|1\n"
                          "R -1.0|'x'|'zzz'|'café'|'1999'|2\n"
                          "R 95.5|'NA'|'zzz'|'line break'|''|None\n");
}

} // namespace
