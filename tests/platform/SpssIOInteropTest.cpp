/*
 * Has two outside readers, PSPP and readstat, open system files written through the spss calls,
 * and compares what they print with fixed text. The parameterised fixture writes one shared table
 * into a new temporary folder before each of its tests, once for each compression setting. Each
 * test then runs a reader on that file and looks for dictionary lines, cell values or counts in
 * its output. Two further tests write small files of their own: one without cases, one with labels
 * and numeric missing values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SpssIO.h"
#include "tests/core/ReaderOutput.h"
#include "tests/core/RunTool.h"
#include "tests/platform/SpssTable.h"
#include "tests/platform/TempFolder.h"

using namespace platform::spssio;

using Testing::Quoted;
using Testing::Lines;

namespace {

// A file that cannot be opened gives an empty string, not an error, so a report that was never
// written fails in the caller's comparison.
std::string ReadText(const std::string& FileName)
{
    std::ifstream In(FileName, std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

// The cells of the table as pspp-convert writes them (dates as mm/dd/yyyy, strings in UTF-8 with
// trailing blanks dropped, system-missing as a blank) and as readstat writes them (numbers and
// dates as plain numbers, strings quoted, HIGHEST and system-missing empty).
struct TExpectedRow {
    std::string PsppNum, PsppBorn, ReadstatNum, ReadstatBorn, Code, Nine;
};

// Row i holds what the readers show for Testing::SpssTableCases()[i], so both lists must keep the
// same order and length.
const std::vector<TExpectedRow>& ExpectedRows()
{
    // Born is one cell in two spellings: 86400 seconds is one day after 14 October 1582, hence
    // 10/15/1582. Code and Nine have one text for both readers; the comparison adds readstat's
    // quotes.
    static const std::vector<TExpectedRow> Rows = {
        {"-99", "10/15/1582", "-99.000000", "86400.000000", "ABCDEFGH", "ABCDEFGHI"},
        {"151", "02/29/1600", "151.000000", "548380800.000000", "", ""},
        {"152", "12/31/9999", "152.000000", "265621593600.000000", "A", "x"},
        {"0.5", "01/01/1970", "0.500000", "12219379200.000000", "\u00e6\u00f8\u00e5 \u20ac", "UNKNOWN"},
        {"-0", " ", "-0.000000", "", "NA", "nine"},
        {" ", "06/05/2024", "", "13936924800.000000", "B", ""},
        {"1.7976931348623157e+308", " ", "", "", "  lead", "\u00c6\u00d8\u00c5"},
    };
    return Rows;
}

class SpssIOInterop : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        MFile = MFolder.Path() + "/table.sav";
        // A fatal failure here keeps the test body from running, so no reader is started on a
        // table that was not written.
        ASSERT_EQ(Testing::WriteSpssTable(MFile, GetParam()), SpssOk);
    }
    Testing::TTempFolder MFolder;
    std::string MFile;
};

// Each expected line must stand somewhere in the report as a whole line; neither the order of the
// lines nor the remaining text is checked.
TEST_P(SpssIOInterop, PsppShowsTheDictionaryWithoutWarnings)
{
    const std::string Syntax = MFolder.Path() + "/show.sps";
    const std::string Output = MFolder.Path() + "/show.csv";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // syntax file before pspp is started on it.
    std::ofstream(Syntax) << "GET FILE=" << Quoted(MFile) << ".\nDISPLAY DICTIONARY.\nLIST.\n";
    const Testing::TRun Run = Testing::RunReader("pspp -o " + Quoted(Output) + " " + Quoted(Syntax));
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    const std::string Text = ReadText(Output);
    // The first letter is left out so that the search finds the words with a capital as well as
    // without.
    for (const char* Word : {"arning", "rror"})
        EXPECT_EQ(Text.find(Word), std::string::npos) << Text;
    const std::vector<std::string> Shown = Lines(Text);
    // CSV encloses a field that has quotes in it and doubles those inside, so the missing values
    // of Code read as "NA      "; "  lead  ", padded to the eight bytes of the variable.
    const std::vector<std::string> Variables = {
        "Num,1,Numbers \u00e6\u00f8\u00e5,Scale,Input,12,Right,F12.3,F12.3,1000 THRU HIGHEST; -5",
        "Born,2,,Nominal,Input,11,Right,EDATE11,EDATE11,LOWEST THRU 86400",
        "Code,3,Eight bytes,Nominal,Input,8,Left,A8,A8,\"\"\"NA      \"\"; \"\"  lead  \"\"\"",
        "Nine,4,,Ordinal,Input,9,Left,A9,A9,\"\"\"UNKNOWN \"\"\"",
        "Huge,5," + std::string(255, 'h') + ",Nominal,Input,255,Left,A32767,A32767,",
        "LongName1,6,,Nominal,Input,8,Right,F8.2,F8.2,",
        "LongName2,7,,Nominal,Input,8,Right,F8.2,F8.2,",
        "abcdefg.x,8,,Nominal,Input,8,Right,F8.2,F8.2,",
        "@by,9,,Nominal,Input,8,Right,F8.2,F8.2,",
    };
    for (const std::string& Line : Variables)
        EXPECT_NE(std::find(Shown.begin(), Shown.end(), Line), Shown.end()) << Line << "\n" << Text;
    // The variable's label, or its name where it has none as with Nine, stands only on the line of
    // its first value; the lines after it begin with an empty field.
    const std::vector<std::string> Labels = {
        "Numbers \u00e6\u00f8\u00e5,-99.000,lowest small",
        ",.500," + std::string(120, 'L'),
        "Eight bytes,ABCDEFGH,all eight",
        ",\u00e6\u00f8\u00e5 \u20ac,Norwegian \u00e6\u00f8\u00e5",
        "Nine,ABCDEFGHI,all nine",
        ",nine,the word",
        std::string(255, 'h') + ",abc,three letters",
    };
    for (const std::string& Line : Labels)
        EXPECT_NE(std::find(Shown.begin(), Shown.end(), Line), Shown.end()) << Line << "\n" << Text;
}

TEST_P(SpssIOInterop, PsppConvertAndReadstatReadEveryValue)
{
    const std::string Csv = MFolder.Path() + "/table.csv";
    const Testing::TRun Convert = Testing::RunReader("pspp-convert " + Quoted(MFile) + " " + Quoted(Csv));
    ASSERT_EQ(Convert.ExitCode, 0) << Convert.Output;
    // The inner redirect drops what readstat writes to its error stream, so the output holds only
    // the table and the count of lines below can be exact.
    const Testing::TRun Readstat = Testing::RunReader("(readstat " + Quoted(MFile) + " - 2>/dev/null)");
    ASSERT_EQ(Readstat.ExitCode, 0) << Readstat.Output;
    const std::vector<std::string> Pspp = Lines(ReadText(Csv));
    const std::vector<std::string> Stat = Lines(Readstat.Output);
    // One header line and seven rows. The sizes are asserted because the loop reads up to element
    // i + 1 = 7 of both lists.
    ASSERT_EQ(Pspp.size(), 8u);
    ASSERT_EQ(Stat.size(), 8u);
    EXPECT_EQ(Pspp[0], "Num,Born,Code,Nine,Huge,LongName1,LongName2,abcdefg.x,@by");
    EXPECT_EQ(Stat[0], "\"Num\",\"Born\",\"Code\",\"Nine\",\"Huge\",\"LongName1\",\"LongName2\",\"abcdefg.x\",\"@by\"");
    for (std::size_t i = 0; i < ExpectedRows().size(); ++i) {
        const TExpectedRow& Row = ExpectedRows()[i];
        // The long cell is made by the same function and length that describe the table, not
        // spelled out in ExpectedRows.
        const std::string Huge = Testing::HugeText(Testing::SpssTableCases()[i].HugeLength);
        const std::string Number = std::to_string(i + 1);
        // The three variables before the last are system-missing in every row: a blank for pspp,
        // nothing for readstat. The last column counts the rows from 1.
        EXPECT_EQ(Pspp[i + 1], Row.PsppNum + "," + Row.PsppBorn + "," + Row.Code + "," + Row.Nine + "," + Huge +
                                   ", , , ," + Number)
            << "row " << i;
        // readstat keeps at most 32766 bytes of a string (its buffer ends in a NUL); pspp shows all.
        EXPECT_EQ(Stat[i + 1], Row.ReadstatNum + "," + Row.ReadstatBorn + ",\"" + Row.Code + "\",\"" + Row.Nine +
                                   "\",\"" + Huge.substr(0, 32766) + "\",,,," + Number + ".000000")
            << "row " << i;
    }
}

TEST_P(SpssIOInterop, ReadstatNamesTheCodePageAndCountsTheCases)
{
    const Testing::TRun Run = Testing::RunReader("readstat " + Quoted(MFile));
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    // Nine columns are expected although the widest string is stored in several segments: readstat
    // has to join them into one variable again.
    for (const char* Line : {"Columns: 9", "Rows: 7", "Table label: Jovstat generated file",
                             "Text encoding: WINDOWS-1252"})
        EXPECT_NE(Run.Output.find(Line), std::string::npos) << Line << "\n" << Run.Output;
}

// The generated suffix stands in the test's name in place of a bare index, so a failure tells
// which form of the data broke.
INSTANTIATE_TEST_SUITE_P(BothForms, SpssIOInterop, ::testing::Values(0, 1),
                         [](const auto& Info) { return Info.param == 0 ? "Plain" : "Bytecode"; });

// A file without cases is still whole: both readers open it and find no rows.
TEST(SpssIOInteropEmpty, AFileWithoutCasesIsValid)
{
    for (int Compression : {0, 1}) {
        Testing::TTempFolder Folder;
        const std::string File = Folder.Path() + "/empty.sav";
        int Handle = 0;
        ASSERT_EQ(spssOpenWrite(File.c_str(), &Handle), SpssOk);
        ASSERT_EQ(spssSetCompression(Handle, Compression), SpssOk);
        ASSERT_EQ(spssSetVarName(Handle, "x", 0), SpssOk);
        // At 300 bytes the string is past the 255 that one segment holds, so the empty file also
        // carries the records that tie segments together.
        ASSERT_EQ(spssSetVarName(Handle, "s", 300), SpssOk);
        ASSERT_EQ(spssCommitHeader(Handle), SpssOk);
        // The file must be closed before a reader starts, since it appears under its own name only
        // at a successful close.
        ASSERT_EQ(spssCloseWrite(Handle), SpssOk);
        const std::string Syntax = Folder.Path() + "/show.sps";
        std::ofstream(Syntax) << "GET FILE=" << Quoted(File) << ".\nDISPLAY DICTIONARY.\nLIST.\n";
        // Without -o the report comes back in the run's own output, where the search for warnings
        // looks.
        const Testing::TRun Pspp = Testing::RunReader("pspp " + Quoted(Syntax));
        EXPECT_EQ(Pspp.ExitCode, 0) << Pspp.Output;
        EXPECT_EQ(Pspp.Output.find("arning"), std::string::npos) << Pspp.Output;
        const Testing::TRun Readstat = Testing::RunReader("readstat " + Quoted(File));
        EXPECT_EQ(Readstat.ExitCode, 0) << Readstat.Output;
        EXPECT_NE(Readstat.Output.find("Rows: 0"), std::string::npos) << Readstat.Output;
    }
}

// readstat's metadata extractor (Debian 12's stops at string missing values and skips labels of
// strings wider than 8, so the file has neither) sees names, labels, value labels and numeric
// missing values.
TEST(SpssIOInteropMetadata, ReadstatExtractsLabelsAndNumericMissingValues)
{
    Testing::TTempFolder Folder;
    const std::string File = Folder.Path() + "/meta.sav";
    int Handle = 0;
    ASSERT_EQ(spssOpenWrite(File.c_str(), &Handle), SpssOk);
    ASSERT_EQ(spssSetCompression(Handle, 1), SpssOk);
    ASSERT_EQ(spssSetVarName(Handle, "Num", 0), SpssOk);
    ASSERT_EQ(spssSetVarLabel(Handle, "Num", "Numbers \xE6\xF8\xE5"), SpssOk);
    // Format -3 is a range and one single value: 1000 to 2000, and -5. Format 2 for Born takes two
    // single values and ignores the last argument.
    ASSERT_EQ(spssSetVarNMissingValues(Handle, "Num", -3, 1000, 2000, -5), SpssOk);
    ASSERT_EQ(spssSetVarNValueLabel(Handle, "Num", -99, "low"), SpssOk);
    ASSERT_EQ(spssSetVarNValueLabel(Handle, "Num", 1, "one \x80"), SpssOk);
    ASSERT_EQ(spssSetVarName(Handle, "Code", 4), SpssOk);
    ASSERT_EQ(spssSetVarCValueLabel(Handle, "Code", "A", "letter"), SpssOk);
    ASSERT_EQ(spssSetVarName(Handle, "Born", 0), SpssOk);
    ASSERT_EQ(spssSetVarNMissingValues(Handle, "Born", 2, 86400, 172800, 0), SpssOk);
    ASSERT_EQ(spssCommitHeader(Handle), SpssOk);
    ASSERT_EQ(spssCommitCaseRecord(Handle), SpssOk);
    ASSERT_EQ(spssCloseWrite(Handle), SpssOk);
    const std::string Json = Folder.Path() + "/meta.json";
    const Testing::TRun Extract = Testing::RunReader("extract_metadata " + Quoted(File) + " " + Quoted(Json));
    ASSERT_EQ(Extract.ExitCode, 0) << Extract.Output;
    const std::string Script = Folder.Path() + "/check.py";
    std::ofstream(Script) << R"(import json, sys
v = {x['name']: x for x in json.load(open(sys.argv[1], encoding='utf-8'))['variables']}
assert list(v) == ['Num', 'Code', 'Born'], list(v)
n = v['Num']
assert n['label'] == 'Numbers \u00e6\u00f8\u00e5', n
assert [(c['code'], c['label']) for c in n['categories']] == [(-99, 'low'), (1, 'one \u20ac')], n
assert n['missing'] == {'type': 'RANGE', 'low': 1000, 'high': 2000, 'discrete-value': -5}, n
assert [(c['code'], c['label']) for c in v['Code']['categories']] == [('A', 'letter')], v['Code']
assert v['Born']['missing'] == {'type': 'DISCRETE', 'values': [86400, 172800]}, v['Born']
print('ok')
)";
    const Testing::TRun Check = Testing::RunReader("/usr/bin/python3 " + Quoted(Script) + " " + Quoted(Json));
    EXPECT_EQ(Check.ExitCode, 0) << Check.Output << ReadText(Json);
    EXPECT_EQ(Check.Output, "ok\n");
}

} // namespace
