// pspp reads what the SPSS command-file export writes: it runs the command file, saves the data
// set, and its values and dictionary are those of the source dataset.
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
#include "tests/jovstatexport/PsppCommandFile.h"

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
    // Decimals not set: 16 in the field.
    set("loose", loose);
    Jovstat::TNumericVariable& i = set("implied", implied);
    i.SetDecimals(2);
    i.SetImplicitDecimals(true);
    JovstatExport::EXPORT_FIXEDFORMAT exporter(folder / "data.dat", &dataset, true, "", false, "", "", 0, "", "");
    ASSERT_EQ(exporter.Export(), 0);
    const std::string sps = Testing::ReadWholeFile(folder / "data.sps");
    EXPECT_NE(sps.find("  wide 1-40  loose 41-80  implied 81-120 (2).\r\n"), std::string::npos) << sps;
    EXPECT_NE(sps.find("   wide  (F40.2)\r\n / loose  (F40.16)\r\n / implied  (F40.2)\r\n"), std::string::npos)
        << sps;

    const std::string listing = folder / "values.txt";
    Testing::WriteWholeFile(folder / "run.sps", "INCLUDE FILE=" + Testing::SpssQuoted(folder / "data.sps") +
                                                    ".\nWRITE OUTFILE=" + Testing::SpssQuoted(listing) +
                                                    " /wide loose implied (3(RBHEX16,1X)).\nEXECUTE.\n");
    const Testing::TRun run = Testing::RunTool("pspp " + Testing::Quoted(folder / "run.sps"));
    EXPECT_EQ(run.ExitCode, 0) << run.Output << sps;
    EXPECT_EQ(run.Output.find("error:"), std::string::npos) << run.Output << sps;
    EXPECT_EQ(run.Output.find("warning:"), std::string::npos) << run.Output << sps;
    std::istringstream lines(Testing::ReadWholeFile(listing));
    auto hexDouble = [](const std::string& Hex) {
        unsigned char bytes[8] = {};
        for (int b = 0; b < 8 && 2 * b + 2 <= static_cast<int>(Hex.size()); ++b)
            bytes[b] = static_cast<unsigned char>(std::stoi(Hex.substr(2 * static_cast<std::size_t>(b), 2), nullptr, 16));
        double value = 0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    };
    const std::string data = Testing::ReadWholeFile(folder / "data.dat");
    for (std::size_t c = 0; c < wide.size(); ++c) {
        std::string a, b, d;
        ASSERT_TRUE(lines >> a >> b >> d) << "case " << c << "\n" << data;
        EXPECT_EQ(hexDouble(a), wide[c]) << "case " << c << "\n" << data;
        EXPECT_EQ(hexDouble(b), loose[c]) << "case " << c << "\n" << data;
        EXPECT_EQ(hexDouble(d), implied[c]) << "case " << c << "\n" << data;
    }
}
