// pspp reads what the SPSS command-file export writes: it runs the command file, saves the data
// set, and its values and dictionary are those of the source dataset. The SAS program, read as
// SAS reads it, takes the same cases as missing and gives them the same labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/Date.h"
#include "jovstat/Categories.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/ExportFixedFormat.h"
#include "jovstatexport/FixedFormatFields.h"
#include "tests/jovstatexport/PsppCommandFile.h"
#include "tests/jovstatexport/SasProgramReading.h"

namespace {

using Jovstat::TMissing;
using Jovstat::TNewVarInfo;

Jovstat::TCategories Categories(const std::vector<std::pair<std::string, std::string>>& ValuesAndLabels)
{
    Jovstat::TCategories categories;
    for (const auto& [value, label] : ValuesAndLabels) {
        Jovstat::TCategory category(value);
        category.SetLabel(label);
        categories.Add(category);
    }
    return categories;
}

// The cases of the table, one text per value as pspp-convert writes them; the line break inside
// a value became two blanks.
const std::vector<std::vector<std::string>> Rows = {
    {"1", "3.14", "12", "abcdefgh", "line  break", "2009-03-07"},
    {"2", "-1.5", "7", "x", "", "2009"},
    {"99", "0", "0", "", "s", ""},
    {"6", " ", " ", "o'k", "\xc3\xa6\xc3\xb8\xc3\xa5 \xe2\x82\xac", "2020-12-31"},
    {" ", "12.25", "3", "~\"q", "a longer text than the others", "2009-03"},
};

// Every kind of value and dictionary entry the command file declares: a reserved name with a
// discrete missing value before a range, quotes and tildes in labels and values, implied
// decimals with and without decimals, strings short after long and empty, a line break inside
// a value, text outside ASCII, and full and partial dates.
struct TInteropFixture {
    TInteropFixture() : Dataset(FileUtils::TFileName(Folder / "data.jovs"), 1)
    {
        TNewVarInfo code("code", TNewVarInfo::FIXEDSTRING);
        code.FixedStringLength = 8;
        Dataset.AddCases(5, true);
        Dataset.AddVariables({TNewVarInfo("BY", TNewVarInfo::REAL), TNewVarInfo("inc", TNewVarInfo::REAL),
                              TNewVarInfo("whole", TNewVarInfo::REAL), code,
                              TNewVarInfo("note", TNewVarInfo::DYNAMICSTRING), TNewVarInfo("when", TNewVarInfo::DATE)},
                             true);
        Jovstat::TNumericVariable& by = Dataset.GetNumericVariable("BY");
        by.SetLabel("Group \"A\" ~ B's");
        by.SetDecimals(0);
        by.SetWidth(2);
        by.SetMeasureLevel(1);
        by.SetValues({1, 2, 99, 6, DBL_MAX});
        by.SetCategories(Categories({{"1", "One"}, {"2", "Two's \"2\""}, {"99", "Refused ~"}, {"x", "Not a number"}}));
        by.SetMissing(0, {TMissing::VALUE, 99});
        by.SetMissing(1, {TMissing::LO_THRU_VALUE, -1});
        Jovstat::TNumericVariable& inc = Dataset.GetNumericVariable("inc");
        inc.SetLabel("Income");
        inc.SetDecimals(2);
        inc.SetImplicitDecimals(true);
        inc.SetWidth(6);
        inc.SetMeasureLevel(3);
        inc.SetValues({3.14, -1.5, 0, DBL_MAX, 12.25});
        Jovstat::TNumericVariable& whole = Dataset.GetNumericVariable("whole");
        whole.SetDecimals(0);
        whole.SetImplicitDecimals(true);
        whole.SetWidth(3);
        whole.SetMeasureLevel(2);
        whole.SetValues({12, 7, 0, DBL_MAX, 3});
        Jovstat::TFixedStringVariable& codeVariable = Dataset.GetFixedStringVariable("code");
        codeVariable.SetLabel("Code ~ \"c\"");
        codeVariable.SetCategories(Categories({{"x", "Ex"}, {"o'k", "Okay's"}, {"~\"q", "Tilde \"q\""}}));
        codeVariable.SetMissing(0, {TMissing::VALUE, "x"});
        const char* codes[] = {"abcdefgh", "x", "", "o'k", "~\"q"};
        const char* notes[] = {"line\r\nbreak", "", "s", "\xc3\xa6\xc3\xb8\xc3\xa5 \xe2\x82\xac",
                               "a longer text than the others"};
        for (int c = 0; c < 5; ++c) {
            codeVariable.SetValue(c, codes[c]);
            Dataset.GetDynamicStringVariable("note").SetValue(c, notes[c]);
        }
        Dataset.GetDynamicStringVariable("note").SetWidth(40);
        Jovstat::TDateVariable& when = Dataset.GetDateVariable("when");
        Utils::TDate date;
        date.Set(2009, 3, 7);
        when.SetValue(0, date);
        Utils::TDate year;
        year.SetYear(2009);
        when.SetValue(1, year);
        date.Set(2020, 12, 31);
        when.SetValue(3, date);
        Utils::TDate month;
        month.SetYear(2009);
        month.SetMonth(3);
        when.SetValue(4, month);
    }

    Testing::TScratchFolder Folder;
    Jovstat::TDataset Dataset;
};

} // namespace

TEST(FixedFormatInterop, PsppRunsTheCommandFileAndReadsTheSourceValuesAndDictionary)
{
    TInteropFixture fixture;
    const std::string folder = fixture.Folder / "o'brien";
    std::filesystem::create_directory(folder);
    JovstatExport::EXPORT_FIXEDFORMAT exporter(folder + "/data.dat", &fixture.Dataset, true, "", false, "", "", 0, "",
                                               "");
    ASSERT_EQ(exporter.Export(), 0);
    const std::string sps = Testing::ReadWholeFile(folder + "/data.sps");
    const Testing::TPsppResult pspp = Testing::RunPsppCommandFile(fixture.Folder, folder + "/data.sps");
    EXPECT_EQ(pspp.ExitCode, 0) << pspp.Output << sps;
    EXPECT_TRUE(pspp.Complaints.empty()) << pspp.Output << sps;
    const auto& rows = pspp.Cases;
    ASSERT_EQ(rows.size(), Rows.size() + 1) << pspp.Output;
    EXPECT_EQ(rows[0], (std::vector<std::string>{"@BY", "inc", "whole", "code", "note", "when"}));
    for (std::size_t c = 0; c < Rows.size(); ++c)
        EXPECT_EQ(rows[c + 1], Rows[c]) << "case " << c;

    const std::string& dictionary = pspp.Dictionary;
    for (const char* entry : {"@BY,1,\"Group \"\"A\"\" ~ B's\",Nominal,Input,8,Right,F2.0,F2.0,LOWEST THRU -1; 99",
                              "inc,2,Income,Scale,Input,8,Right,F6.2,F6.2,",
                              "whole,3,,Ordinal,Input,8,Right,F3.0,F3.0,",
                              "code,4,\"Code ~ \"\"c\"\"\",Nominal,Input,8,Left,A8,A8,\"\"\"x       \"\"\"",
                              "when,6,,Nominal,Input,10,Left,A10,A10,",
                              "\"Group \"\"A\"\" ~ B's\",1,One\n,2,\"Two's \"\"2\"\"\"\n,99[a],Refused ~\n\"Code",
                              "o'k,Okay's\n,x[a],Ex\n,\"~\"\"q\",\"Tilde \"\"q\"\"\"\n"})
        EXPECT_NE(dictionary.find(entry), std::string::npos) << entry << "\n" << dictionary;
}

// pspp refuses a string missing value longer than 8 bytes or than its variable with an error
// (and cut short it would name another value): the command file leaves such a value out and
// declares the others, which pspp then takes. No variable has a label, so the file has no
// VAR LABELS, which pspp refuses empty.
TEST(FixedFormatInterop, PsppTakesTheStringMissingValuesTheCommandFileDeclares)
{
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "data.jovs"), 1);
    TNewVarInfo answer("answer", TNewVarInfo::FIXEDSTRING);
    answer.FixedStringLength = 12;
    TNewVarInfo code("code", TNewVarInfo::FIXEDSTRING);
    code.FixedStringLength = 4;
    dataset.AddCases(3, true);
    dataset.AddVariables({answer, code}, true);
    Jovstat::TFixedStringVariable& answerVariable = dataset.GetFixedStringVariable("answer");
    answerVariable.SetMissing(0, {TMissing::VALUE, "DONTKNOWXX"});
    answerVariable.SetMissing(1, {TMissing::VALUE, "NA"});
    answerVariable.SetMissing(2, {TMissing::VALUE, "REFUSED     "});
    Jovstat::TFixedStringVariable& codeVariable = dataset.GetFixedStringVariable("code");
    codeVariable.SetMissing(0, {TMissing::VALUE, "ABCDE"});
    codeVariable.SetMissing(1, {TMissing::VALUE, "AB"});
    const char* answers[] = {"DONTKNOWXX", "NA", "yes"};
    const char* codes[] = {"ABCD", "AB", "x"};
    for (int c = 0; c < 3; ++c) {
        answerVariable.SetValue(c, answers[c]);
        codeVariable.SetValue(c, codes[c]);
    }
    JovstatExport::EXPORT_FIXEDFORMAT exporter(folder / "data.dat", &dataset, true, "", false, "", "", 0, "", "");
    ASSERT_EQ(exporter.Export(), 0);
    const std::string sps = Testing::ReadWholeFile(folder / "data.sps");
    EXPECT_NE(sps.find("  answer  ('NA', 'REFUSED') /\r\n  code  ('AB')\r\n"), std::string::npos) << sps;
    const Testing::TPsppResult pspp = Testing::RunPsppCommandFile(folder, folder / "data.sps");
    EXPECT_EQ(pspp.ExitCode, 0) << pspp.Output << sps;
    EXPECT_TRUE(pspp.Complaints.empty()) << pspp.Output << sps;
    for (const char* entry : {"answer,1,Nominal,Input,12,Left,A12,A12,\"\"\"NA      \"\"; \"\"REFUSED \"\"\"\n",
                              "code,2,Nominal,Input,4,Left,A4,A4,\"\"\"AB  \"\"\"\n"})
        EXPECT_NE(pspp.Dictionary.find(entry), std::string::npos) << entry << "\n" << pspp.Dictionary;
    ASSERT_EQ(pspp.Cases.size(), 4U) << pspp.Output;
    EXPECT_EQ(pspp.Cases[1], (std::vector<std::string>{"DONTKNOWXX", "ABCD"}));
}

// A number field is at most 40 columns, the widest pspp takes; a value too wide for its field
// is written in exponent notation, which the declared input format reads (implied decimals
// too), and pspp reads back every value exactly, a missing value among them.
TEST(FixedFormatInterop, PsppReadsNumbersTooWideForFortyColumnsExactly)
{
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "data.jovs"), 1);
    const std::vector<double> wide = {1e39, 3.25, -1.5e38, 12345678901234567890123456789012345678.0};
    const std::vector<double> loose = {1e300, 0.1, -2.5e-5, 123456789.125};
    const std::vector<double> implied = {1e39, 12.25, -7, 0.5};
    dataset.AddCases(4, true);
    dataset.AddVariables({TNewVarInfo("wide", TNewVarInfo::REAL), TNewVarInfo("loose", TNewVarInfo::REAL),
                          TNewVarInfo("implied", TNewVarInfo::REAL)},
                         true);
    // The bounds a conversion gives each variable from its values widen the fields.
    auto set = [&dataset](const char* Name, const std::vector<double>& Values) -> Jovstat::TNumericVariable& {
        Jovstat::TNumericVariable& variable = dataset.GetNumericVariable(Name);
        variable.SetValues(Values);
        variable.SetMin(*std::min_element(Values.begin(), Values.end()));
        variable.SetMax(*std::max_element(Values.begin(), Values.end()));
        return variable;
    };
    Jovstat::TNumericVariable& w = set("wide", wide);
    w.SetDecimals(2);
    w.SetMissing(0, {TMissing::VALUE, 1e39});
    // Decimals not set: as many in the field as each value needs, two in its print format.
    set("loose", loose);
    Jovstat::TNumericVariable& i = set("implied", implied);
    i.SetDecimals(2);
    i.SetImplicitDecimals(true);
    JovstatExport::EXPORT_FIXEDFORMAT exporter(folder / "data.dat", &dataset, true, "", false, "", "", 0, "", "");
    ASSERT_EQ(exporter.Export(), 0);
    const std::string sps = Testing::ReadWholeFile(folder / "data.sps");
    EXPECT_NE(sps.find("  wide 1-40  loose 41-80  implied 81-120 (2).\r\n"), std::string::npos) << sps;
    EXPECT_NE(sps.find("   wide  (F40.2)\r\n / loose  (F40.2)\r\n / implied  (F40.2)\r\n"), std::string::npos)
        << sps;

    const std::string listing = folder / "values.txt";
    const Testing::TRun run = Testing::RunPsppAfter(folder, folder / "data.sps",
                                                    "WRITE OUTFILE=" + Testing::SpssQuoted(listing) +
                                                        " /wide loose implied (3(RBHEX16,1X)).\nEXECUTE.\n");
    EXPECT_EQ(run.ExitCode, 0) << run.Output << sps;
    EXPECT_EQ(run.Output.find("error:"), std::string::npos) << run.Output << sps;
    EXPECT_EQ(run.Output.find("warning:"), std::string::npos) << run.Output << sps;
    std::istringstream lines(Testing::ReadWholeFile(listing));
    const auto hexDouble = Testing::PsppHexDouble;
    const std::string data = Testing::ReadWholeFile(folder / "data.dat");
    for (std::size_t c = 0; c < wide.size(); ++c) {
        std::string a, b, d;
        ASSERT_TRUE(lines >> a >> b >> d) << "case " << c << "\n" << data;
        EXPECT_EQ(hexDouble(a), wide[c]) << "case " << c << "\n" << data;
        EXPECT_EQ(hexDouble(b), loose[c]) << "case " << c << "\n" << data;
        EXPECT_EQ(hexDouble(d), implied[c]) << "case " << c << "\n" << data;
    }
}

namespace {

// One variable of five cases: its values, missing values and categories, and what a reader of
// the command files makes of its data file. A value in 15 digits is not the double the data
// file holds: the data file writes each value with the variable's decimals, or, with decimals
// not set, with those it needs in a field that the missing values widen to hold them whole.
struct TDataColumn {
    const char* Name;
    std::int32_t Decimals;
    bool Implied;
    std::int32_t Width;
    std::vector<double> Values;
    std::vector<TMissing> Missing;
    std::vector<std::pair<std::string, std::string>> Categories;
    // Per case: '1' where pspp counts the case as missing; the letter of the special missing
    // value the SAS program gives it, or '-'; the label both readers give its value.
    const char* PsppMissing;
    const char* SasMissing;
    std::vector<std::string> Labels;
};

const TDataColumn DataColumns[] = {
    {"free", JovstatExport::DecimalsNotSet, false, 3,
     {-15.190000000000001, 0.30000000000000004, 1.234567890123456e-06, -15.19, 0.3},
     {{TMissing::VALUE, -15.190000000000001}, {TMissing::VALUE, 0.30000000000000004}, {TMissing::VALUE, 1.234567890123456e-06}},
     {{"0.30000000000000004", "Sum"}, {"-15.19", "Typed"}},
     "11100", "ABC--", {"", "Sum", "", "Typed", ""}},
    // 1.005 and 2.675 lie just below their halves: the data file holds 1.00 and 2.67.
    {"two", 2, false, 6, {1.005, 1.5, 2.675, 2.67, 7.5}, {{TMissing::VALUE, 1.005}}, {{"2.675", "Label"}},
     "10000", "A----", {"", "", "Label", "Label", ""}},
    // Valid values next to missing codes: written with the variable's decimals they would be a
    // code's text (97.6 as 98, in 98 THRU HI; 9.9 as the code 9.95's 9.9; 1 as 1.005's 1.00;
    // 0.1 as 0.05's), so the field takes the decimals that keep them apart.
    {"score", 0, false, 2, {97.6, 97.5, 98, 99, 5}, {{TMissing::VALUE_THRU_HI, 98}}, {{"98", "refused"}}, "00110",
     "--D--", {"", "", "refused", "", ""}},
    {"hm", 1, false, 3, {9.9, 9.9, 9.95, 1, 2}, {{TMissing::VALUE, 9.95}}, {}, "00100", "--A--", {"", "", "", "", ""}},
    {"hmi", 1, true, 2, {9.9, 9.95, 3, 4, 5}, {{TMissing::VALUE, 9.95}}, {}, "01000", "-A---", {"", "", "", "", ""}},
    {"near", 2, false, 4, {1.005, 1, 3, 4, 5}, {{TMissing::VALUE, 1.005}}, {}, "10000", "A----", {"", "", "", "", ""}},
    {"free98", JovstatExport::DecimalsNotSet, false, 2, {97.6, 98, 5, 1, 2}, {{TMissing::VALUE_THRU_HI, 98}}, {},
     "01000", "-----", {"", "", "", "", ""}},
    {"implied", 2, true, 5, {1.005, 2.675, 2, 0.5, 3}, {{TMissing::INTERVAL, 1.005}, {TMissing::INTERVAL, 2.675}},
     {{"2", "Two"}}, "11100", "--D--", {"", "", "Two", "", ""}},
    {"big", 8, false, 20, {123456789.123456789, 123456789.123457, 5, 5, 5}, {{TMissing::VALUE, 123456789.123456789}},
     {}, "10000", "A----", {"", "", "", "", ""}},
    // 0.05 is written 0.1 with one decimal, and so is the valid 0.1: the field takes two.
    {"lowthru", 1, false, 4, {0.05, 0.1, 0.2, -3, 1}, {{TMissing::LO_THRU_VALUE, 0.05}}, {}, "10010", "-----",
     {"", "", "", "", ""}},
    // Negative codes are missing: the field of the valid 1 to 5 holds -99 and every code.
    {"q", 0, false, 1, {3, -1, -9, -99, 5}, {{TMissing::LO_THRU_VALUE, -1}},
     {{"-1", "refused"}, {"-99", "not applicable"}}, "01110", "-D-E-", {"", "refused", "", "not applicable", ""}},
    // A labelled code beyond a missing range that starts within the field.
    {"p", 0, false, 1, {1, 999, 5, 99, 2}, {{TMissing::VALUE_THRU_HI, 99}}, {{"999", "dont know"}}, "01010", "-D---",
     {"", "dont know", "", "", ""}},
    // Labelled categories beyond the values, with implied decimals.
    {"pi", 1, true, 2, {1, 2, 3, -77.5, 88.8}, {{TMissing::VALUE, 88.8}}, {{"-77.5", "low"}, {"88.8", "refused"}},
     "00001", "----A", {"", "", "", "low", "refused"}},
    // Three categories the data file writes as 2: every 2 is "two", the category that 2 names.
    {"g", 0, false, 1, {2, 1.5, 2.4, 1, 3}, {}, {{"1.5", "one and a half"}, {"2", "two"}, {"2.4", "two point four"}},
     "00000", "-----", {"two", "two", "two", "", ""}},
};

} // namespace

TEST(FixedFormatInterop, TheCommandFilesMissingValuesAndLabelsMeetTheValuesOfTheirDataFile)
{
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "data.jovs"), 1);
    dataset.AddCases(5, true);
    std::vector<TNewVarInfo> infos;
    for (const TDataColumn& column : DataColumns)
        infos.emplace_back(column.Name, TNewVarInfo::REAL);
    dataset.AddVariables(infos, true);
    std::string compute, write;
    for (const TDataColumn& column : DataColumns) {
        Jovstat::TNumericVariable& variable = dataset.GetNumericVariable(column.Name);
        variable.SetDecimals(column.Decimals);
        variable.SetImplicitDecimals(column.Implied);
        variable.SetWidth(column.Width);
        variable.SetValues(column.Values);
        for (std::size_t m = 0; m < column.Missing.size(); ++m)
            variable.SetMissing(static_cast<std::int32_t>(m), column.Missing[m]);
        variable.SetCategories(Categories(column.Categories));
        const std::string name = column.Name;
        compute += "COMPUTE m_" + name + " = MISSING(" + name + ").\nSTRING l_" + name + " (A20).\nCOMPUTE l_" + name +
                   " = VALUELABEL(" + name + ").\n";
        write += " m_" + name + " (F1.0) '|' l_" + name + " '|'";
    }
    JovstatExport::EXPORT_FIXEDFORMAT exporter(folder / "data.dat", &dataset, true, "", true, "", "", 0, "", "");
    ASSERT_EQ(exporter.Export(), 0);
    const std::string sps = Testing::ReadWholeFile(folder / "data.sps");
    const std::string data = Testing::ReadWholeFile(folder / "data.dat");
    EXPECT_EQ(data.find('#'), std::string::npos) << data;
    EXPECT_EQ(exporter.GetLeftOut(), "Value labels on values the data file writes alike (each value keeps one label):\n"
                                     "  g: 2 keeps 'two', not 'one and a half' of 1.5, 'two point four' of 2.4\n");

    const std::string listing = folder / "read.txt";
    const Testing::TRun run = Testing::RunPsppAfter(
        folder, folder / "data.sps", compute + "WRITE OUTFILE=" + Testing::SpssQuoted(listing) + " /" + write + ".\nEXECUTE.\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Output << sps;
    EXPECT_EQ(run.Output.find("error:"), std::string::npos) << run.Output << sps;
    EXPECT_EQ(run.Output.find("warning:"), std::string::npos) << run.Output << sps;
    std::vector<std::vector<std::string>> pspp; // per case, missing and label of each column
    std::istringstream lines(Testing::ReadWholeFile(listing));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '|');)
            fields.push_back(cell.substr(0, cell.find_last_not_of(' ') + 1));
        pspp.push_back(fields);
    }
    ASSERT_EQ(pspp.size(), 5u) << data;

    const auto sas = Testing::ReadThroughSasProgram(Testing::ReadWholeFile(folder / "data.sas"), data);
    for (std::size_t v = 0; v < std::size(DataColumns); ++v) {
        const TDataColumn& column = DataColumns[v];
        SCOPED_TRACE(column.Name);
        ASSERT_EQ(sas.count(column.Name), 1u);
        const std::vector<Testing::TSasValue>& read = sas.at(column.Name);
        ASSERT_EQ(read.size(), 5u);
        for (std::size_t c = 0; c < 5; ++c) {
            SCOPED_TRACE("case " + std::to_string(c));
            ASSERT_EQ(pspp[c].size(), 2 * std::size(DataColumns)) << data;
            EXPECT_EQ(pspp[c][2 * v], std::string(1, column.PsppMissing[c])) << sps << data;
            EXPECT_EQ(pspp[c][2 * v + 1], column.Labels[c]) << sps << data;
            EXPECT_EQ(read[c].Special == 0 ? '-' : read[c].Special, column.SasMissing[c]) << data;
            EXPECT_EQ(read[c].Label, column.Labels[c]) << data;
        }
    }
}

// A number whose decimals are not set and whose bounds the study does not declare is written
// with the decimals it needs, as far as its columns hold them: pspp reads each value, and the
// command files declare no implied decimals for it.
TEST(FixedFormatInterop, PsppReadsNumbersWithoutDecimalsInTheirOwnColumns)
{
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "data.jovs"), 1);
    const std::vector<double> values = {1, 2, 37, 1.5, -7, 0.26, 9.96};
    const std::vector<double> read = {1, 2, 37, 1.5, -7, 0.3, 10};
    dataset.AddCases(static_cast<std::int32_t>(values.size()), true);
    dataset.AddVariables({TNewVarInfo("n", TNewVarInfo::REAL), TNewVarInfo("i", TNewVarInfo::REAL)}, true);
    Jovstat::TNumericVariable& n = dataset.GetNumericVariable("n");
    n.SetWidth(3);
    n.SetValues(values);
    // Implied decimals need a count of them; without one the point is written.
    Jovstat::TNumericVariable& i = dataset.GetNumericVariable("i");
    i.SetWidth(3);
    i.SetImplicitDecimals(true);
    i.SetValues(values);
    JovstatExport::EXPORT_FIXEDFORMAT exporter(folder / "data.dat", &dataset, true, "", true, "", "", 0, "", "");
    ASSERT_EQ(exporter.Export(), 0);
    const std::string data = Testing::ReadWholeFile(folder / "data.dat");
    EXPECT_EQ(data.substr(0, 16), "  1  1\r\n  2  2\r\n");
    const std::string sps = Testing::ReadWholeFile(folder / "data.sps");
    EXPECT_NE(sps.find("  n 1-3  i 4-6.\r\nFORMATS\r\n   n  (F3.2)\r\n / i  (F3.2)\r\n"), std::string::npos) << sps;
    EXPECT_NE(Testing::ReadWholeFile(folder / "data.sas").find(" INPUT\r\n  n 1-3  i 4-6 ;\r\n"), std::string::npos);

    const std::string listing = folder / "values.txt";
    const Testing::TRun run = Testing::RunPsppAfter(
        folder, folder / "data.sps", "WRITE OUTFILE=" + Testing::SpssQuoted(listing) + " /n i (2(RBHEX16,1X)).\nEXECUTE.\n");
    EXPECT_EQ(run.ExitCode, 0) << run.Output << sps;
    EXPECT_EQ(run.Output.find("error:"), std::string::npos) << run.Output << sps;
    EXPECT_EQ(run.Output.find("warning:"), std::string::npos) << run.Output << data;
    std::istringstream lines(Testing::ReadWholeFile(listing));
    for (std::size_t c = 0; c < values.size(); ++c) {
        std::string a, b;
        ASSERT_TRUE(lines >> a >> b) << "case " << c << "\n" << data;
        EXPECT_EQ(Testing::PsppHexDouble(a), read[c]) << "case " << c << "\n" << data;
        EXPECT_EQ(Testing::PsppHexDouble(b), read[c]) << "case " << c << "\n" << data;
    }
}

// A control character in a string value is a blank in the data file: the missing values and
// value labels of the command file name the value by the same text, so pspp takes the case as
// missing and labels it. A value that differs only there shares that text, and its label wins;
// when it is valid, pspp takes it for missing too, and the report of the export says so.
TEST(FixedFormatInterop, PsppMeetsStringValuesWithControlCharactersAsTheDataFileWritesThem)
{
    Testing::TScratchFolder folder;
    Jovstat::TDataset dataset(FileUtils::TFileName(folder / "data.jovs"), 1);
    TNewVarInfo info("s", TNewVarInfo::FIXEDSTRING);
    info.FixedStringLength = 4;
    dataset.AddCases(4, true);
    dataset.AddVariables({info}, true);
    Jovstat::TFixedStringVariable& s = dataset.GetFixedStringVariable("s");
    s.SetMissing(0, {TMissing::VALUE, "t\tb"});
    s.SetCategories(Categories({{"t\tb", "tabbed"}, {"t b", "spaced"}, {"x\x01y", "odd"}}));
    const char* values[] = {"t\tb", "ok", "x\x01y", "t b"};
    for (int c = 0; c < 4; ++c)
        s.SetValue(c, values[c]);
    JovstatExport::EXPORT_FIXEDFORMAT exporter(folder / "data.dat", &dataset, true, "", true, "", "", 0, "", "");
    ASSERT_EQ(exporter.Export(), 0);
    const std::string sps = Testing::ReadWholeFile(folder / "data.sps");
    const std::string sas = Testing::ReadWholeFile(folder / "data.sas");
    EXPECT_EQ(sps.find_first_of("\t\x01"), std::string::npos) << sps;
    EXPECT_EQ(sas.find_first_of("\t\x01"), std::string::npos) << sas;
    EXPECT_NE(sps.find("  s  ('t b')\r\n"), std::string::npos) << sps;
    EXPECT_NE(sas.find("  Value  $V1_F\r\n    't b'='spaced'\r\n    'x y'='odd'\r\n  ;\r\n"), std::string::npos)
        << sas;
    // No decimals keep the valid "t b" apart from the code: the report names it, and the two
    // values whose control characters went out as blanks.
    EXPECT_EQ(exporter.GetLeftOut(), "Value labels on values the data file writes alike (each value keeps one label):\n"
                                     "  s: 't b' keeps 'spaced', not 'tabbed' of 't\tb'\n"
                                     "Control characters inside texts (line breaks, tabs and others), written as blanks:\n"
                                     "  s: 2 cases\n"
                                     "Valid values written as the text of a missing value, which readers of the "
                                     "command files take for missing:\n"
                                     "  s: 't b'\n");

    const std::string listing = folder / "read.txt";
    const Testing::TRun run = Testing::RunPsppAfter(
        folder, folder / "data.sps",
        "RECODE s (MISSING=1) (ELSE=0) INTO m.\nSTRING l (A20).\nCOMPUTE l = VALUELABEL(s).\nWRITE OUTFILE=" +
            Testing::SpssQuoted(listing) + " / m (F1.0) '|' l '|'.\nEXECUTE.\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Output << sps;
    EXPECT_EQ(run.Output.find("error:"), std::string::npos) << run.Output << sps;
    EXPECT_EQ(run.Output.find("warning:"), std::string::npos) << run.Output << sps;
    std::vector<std::string> read;
    std::istringstream lines(Testing::ReadWholeFile(listing));
    for (std::string line; std::getline(lines, line);)
        read.push_back(line.substr(0, line.find_last_not_of(" |") + 1));
    EXPECT_EQ(read, (std::vector<std::string>{"1|spaced", "0", "0|odd", "1|spaced"}));
}

// The command files read a text of 32,767 bytes at most: pspp refuses a wider A field, and with
// it the whole DATA LIST. An open answer whose recorded width is wider takes 32,767 columns
// where a command file reads them, the longer value is cut to them in the data file and the
// report names the cut; without a command file the recorded width lays out the columns.
TEST(FixedFormatInterop, ARecordedWidthTakesWhatTheCommandFilesRead)
{
    const std::string longest(33000, 'a');
    const struct {
        std::int32_t Recorded;
        bool CommandFiles;
        std::size_t Columns;
    } cases[] = {
        {32766, true, 32766}, {32767, true, 32767}, {32768, true, 32767},
        {40000, true, 32767}, {32768, false, 32768}, {40000, false, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Recorded) + (c.CommandFiles ? " with command files" : " alone"));
        Testing::TScratchFolder folder;
        Jovstat::TDataset dataset(FileUtils::TFileName(folder / "data.jovs"), 1);
        dataset.AddCases(2, true);
        dataset.AddVariables({TNewVarInfo("long", TNewVarInfo::DYNAMICSTRING), TNewVarInfo("after", TNewVarInfo::REAL)},
                             true);
        Jovstat::TDynamicStringVariable& text = dataset.GetDynamicStringVariable("long");
        text.SetWidth(c.Recorded);
        text.SetValue(0, longest.substr(0, longest.size() - 1) + "z");
        text.SetValue(1, "x");
        dataset.GetNumericVariable("after").SetValues({1, 2});
        dataset.GetNumericVariable("after").SetDecimals(0);
        JovstatExport::EXPORT_FIXEDFORMAT exporter(folder / "data.dat", &dataset, c.CommandFiles, "", c.CommandFiles, "",
                                                   "", 0, "", "");
        ASSERT_EQ(exporter.Export(), 0);
        const std::string data = Testing::ReadWholeFile(folder / "data.dat");
        const std::size_t columns = c.Columns;
        const std::string first = data.substr(0, data.find("\r\n"));
        const std::string second = data.substr(first.size() + 2, data.find("\r\n", first.size() + 2) - first.size() - 2);
        ASSERT_GT(first.size(), columns);
        EXPECT_EQ(data.size(), 2 * (first.size() + 2));
        std::string value = longest.substr(0, longest.size() - 1) + "z";
        value.resize(columns, ' ');
        EXPECT_EQ(first.substr(0, columns), value);
        EXPECT_EQ(first.substr(first.find_last_of(' ') + 1), "1");
        EXPECT_EQ(second.substr(0, columns), "x" + std::string(columns - 1, ' '));
        EXPECT_EQ(second.substr(second.find_last_of(' ') + 1), "2");
        const std::size_t cut = std::min<std::size_t>(c.Columns, static_cast<std::size_t>(c.Recorded));
        EXPECT_EQ(exporter.GetLeftOut(),
                  cut < longest.size() ? "Texts longer than the file holds, cut:\n  long: 1 case cut to " +
                                             std::to_string(cut) + " bytes, the longest 33000 bytes\n"
                                       : std::string());
        if (!c.CommandFiles)
            continue;
        const std::string after = std::to_string(columns + 1) + "-" + std::to_string(first.size());
        const std::string sps = Testing::ReadWholeFile(folder / "data.sps");
        EXPECT_NE(sps.find("  long 1-" + std::to_string(columns) + " (A)  after " + after), std::string::npos)
            << sps.substr(0, 400);
        const std::string sas = Testing::ReadWholeFile(folder / "data.sas");
        EXPECT_NE(sas.find("  long $ 1-" + std::to_string(columns) + "  after " + after), std::string::npos)
            << sas.substr(0, 600);
        const Testing::TPsppResult pspp = Testing::RunPsppCommandFile(folder, folder / "data.sps");
        EXPECT_EQ(pspp.ExitCode, 0) << pspp.Output;
        EXPECT_TRUE(pspp.Complaints.empty()) << pspp.Output;
        ASSERT_EQ(pspp.Cases.size(), 3u) << pspp.Output;
        EXPECT_EQ(pspp.Cases[1][0], std::string(columns, 'a')) << "the text as its columns hold it";
        EXPECT_EQ(pspp.Cases[1][1], "1");
        EXPECT_EQ(pspp.Cases[2][0], "x");
        EXPECT_EQ(pspp.Cases[2][1], "2");
    }
}
