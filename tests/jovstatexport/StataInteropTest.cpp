// Stata files read by outside readers: pandas reads release 113 with its missing-value codes,
// readstat reads both releases (values, labels and the header's time stamp).
#include "jovstatexport/ExportStata.h"

#include <cfloat>
#include <regex>

#include <gtest/gtest.h>

#include "core/Date.h"
#include "jovstat/Categories.h"
#include "jovstat/Dataset.h"
#include "jovstat/Variable.h"
#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"

using Testing::Quoted;

namespace {

// A dataset with what readers trip over: label order, two user-missing values (one without a
// category), an ANSI label, decimals, a cut string, dates with parts missing.
class StataInteropTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the dataset, whose file lies in this folder, goes
    // before the folder does.
    Testing::TScratchFolder MFolder;
    std::unique_ptr<Jovstat::TDataset> MDataset;

    // Fills five cases, one element of each list per case. DBL_MAX is the dataset's system-missing
    // value and must reach the readers as a plain missing one.
    void SetUp() override
    {
        MDataset = std::make_unique<Jovstat::TDataset>(FileUtils::TFileName(MFolder / "data.jovs"), 1);
        MDataset->AddCases(5, true);
        Jovstat::TNewVarInfo Name("name", Jovstat::TNewVarInfo::FIXEDSTRING);
        Name.FixedStringLength = 5;
        MDataset->AddVariables({Jovstat::TNewVarInfo("EDUC", Jovstat::TNewVarInfo::REAL),
                                Jovstat::TNewVarInfo("income", Jovstat::TNewVarInfo::REAL), Name,
                                Jovstat::TNewVarInfo("comment", Jovstat::TNewVarInfo::DYNAMICSTRING),
                                Jovstat::TNewVarInfo("born", Jovstat::TNewVarInfo::DATE),
                                Jovstat::TNewVarInfo("Using", Jovstat::TNewVarInfo::REAL)},
                               true);
        Jovstat::TNumericVariable& Educ = MDataset->GetNumericVariable("EDUC");
        Educ.SetValues({1, 11, 99, 98, DBL_MAX});
        Educ.SetDecimals(0);
        Educ.SetLabel("Education, highest level");
        Jovstat::TCategories Categories;
        // The categories are added as 1, 11, 12, 2, 99, while both readers are expected to list
        // them by value, with 2 before 11. Values 12 and 2 occur in no case, yet their labels must
        // be exported too.
        for (const auto& [Value, Label] : std::vector<std::pair<double, std::string>>{
                 {1, "Primary"}, {11, "Upper secondary"}, {12, "Vocational"}, {2, "Lower secondary"}, {99, "Ikke svart (\xc3\xb8)"}})
            Categories.Add(Jovstat::TCategory(Value, Label));
        Educ.SetCategories(Categories);
        // Puts 99 in the first missing slot and 98 in the second. 98 has no category, but as a
        // missing value of its own it still gets a letter: pandas must read 99 as .a and 98 as .b.
        for (const double Missing : {99.0, 98.0}) {
            Jovstat::TMissing Entry;
            Entry.Type = Jovstat::TMissing::VALUE;
            Entry.Value = Missing;
            Educ.SetMissing(Missing == 99 ? 0 : 1, Entry);
        }
        Jovstat::TNumericVariable& Income = MDataset->GetNumericVariable("income");
        Income.SetValues({1234.5, 0.25, DBL_MAX, -17, 1e6});
        Income.SetDecimals(2);
        const char* Names[] = {"Ola", "Kari", "", "abcde", "x"};
        for (int c = 0; c < 5; ++c)
            MDataset->GetFixedStringVariable("name").SetValue(c, Names[c]);
        // 300 characters are more than either release can hold, so the export cuts them to 244 in
        // release 113 and 128 in release 110.
        MDataset->GetDynamicStringVariable("comment").SetValue(0, std::string(300, 'c'));
        MDataset->GetDynamicStringVariable("comment").SetValue(1, "short");
        MDataset->GetDynamicStringVariable("comment").SetWidth(300);
        // Stata counts days from 1 January 1960. 29 February 2000 is day 14669, the bare year 1960
        // is exported as its first day, 0, and 31 December 1959 is -1. The last two cases have no
        // date and come out missing.
        Utils::TDate Day;
        Day.Set(2000, 2, 29);
        MDataset->GetDateVariable("born").SetValue(0, Day);
        Utils::TDate Year;
        Year.SetYear(1960);
        MDataset->GetDateVariable("born").SetValue(1, Year);
        Utils::TDate Early;
        Early.Set(1959, 12, 31);
        MDataset->GetDateVariable("born").SetValue(2, Early);
        // The readers must find this variable as _Using, since "using" is a reserved word in
        // Stata.
        MDataset->GetNumericVariable("Using").SetValues({1, 2, 3, 4, 5});
        MDataset->GetNumericVariable("Using").SetDecimals(0);
    }

    // Release is the Stata version, 7 or 8, not the number in the file's header, which is 110 or
    // 113. It is part of the file name, so both exports can stand in the folder together.
    std::string Export(int Release)
    {
        const std::string Out = MFolder / ("out" + std::to_string(Release) + ".dta");
        std::int32_t Result;
        if (Release == 8) {
            JovstatExport::EXPORT_STATA8 Export(Out, MDataset.get(), 8, 8, "", "");
            Result = Export.Export();
        } else {
            JovstatExport::EXPORT_STATA7 Export(Out, MDataset.get(), 7, 8, "", "");
            Result = Export.Export();
        }
        // An EXPECT is used because the function returns a value, and ASSERT works only in
        // functions that return void.
        EXPECT_EQ(0, Result);
        return Out;
    }
};

TEST_F(StataInteropTest, PandasReadsRelease113WithItsMissingValueCodes)
{
    const Testing::TRun Run = Testing::RunReader("/usr/bin/python3 " PALVORO_SOURCE_DIR "/tests/jovstatexport/stata_pandas.py " +
                                               Quoted(Export(8)));
    ASSERT_EQ(0, Run.ExitCode) << Run.Output;
    const std::string Comment(244, 'c');
    // The script prints a line for each variable, its label set and each case. The label of 99 is
    // absent from the EDUC set because release 113 stores that value as .a. Empty strings show as
    // nothing between two bars, unlike missing numbers and dates, which show as a dot.
    EXPECT_EQ("var EDUC \"Education, highest level\" %8.0f labels=EDUC\n"
              "var income \"\" %10.2f labels=\n"
              "var name \"\" %-5s labels=\n"
              "var comment \"\" %-244s labels=\n"
              "var born \"\" %dD_m_CY labels=\n"
              "var _Using \"\" %8.0f labels=\n"
              "label EDUC 1=Primary 2=Lower secondary 11=Upper secondary 12=Vocational\n"
              "case 0 1|1234.5|Ola|" + Comment + "|2000-02-29|1\n"
              "case 1 11|0.25|Kari|short|1960-01-01|2\n"
              "case 2 .a|.|||1959-12-31|3\n"
              "case 3 .b|-17|abcde||.|4\n"
              "case 4 .|1000000|x||.|5\n",
              Run.Output);
}

// Every kind of missing range the dataset stores: one with an end at the system-missing value
// is open there, and its labelled values are the report's like those of the ranges of their own
// kinds. pandas reads each as the letter the report gives it, the unlabelled ones as ".".
TEST(StataMissingRangesInterop, EveryRangeKeepsTheLabelsOfItsMissingValues)
{
    // Each case becomes a variable of one shared dataset, and Name is both its name there and its
    // heading in the report.
    struct TCase {
        const char* Name;
        // An INTERVAL takes two entries, the lower end first and then the upper; the other kinds
        // take one.
        std::vector<Jovstat::TMissing> Missing;
        std::vector<double> Values;
        const char* Cases; // pandas' reading of the values, case by case
        const char* Report;
    };
    using Jovstat::TMissing;
    // The same value opens either end: as the lower bound it means no lower limit, as the upper
    // bound no upper limit.
    const double Open = DBL_MAX;
    const std::vector<double> Low = {1, -1, -2, -3}, High = {1, 97, 98, 99};
    // -3 lies in the open ranges but has no label, so it gets no letter and no line in the report.
    const char* const LowReport = "Orig. Value    New Value      Label\r\n"
                                  "-1             .A             Minus one\r\n"
                                  "-2             .B             Minus two\r\n";
    const char* const HighReport = "Orig. Value    New Value      Label\r\n"
                                   "97             .A             Refused\r\n"
                                   "98             .B             Don't know\r\n";
    // The first two rows describe the same set of values in two ways and must give the same
    // result, as must the last two. "closed" stops at -2, so there -3 stays an ordinary value.
    const std::vector<TCase> Cases = {
        {"lothru", {{TMissing::INTERVAL, Open}, {TMissing::INTERVAL, -1}}, Low, "1|.a|.b|.", LowReport},
        {"lesseq", {{TMissing::LO_THRU_VALUE, -1}}, Low, "1|.a|.b|.", LowReport},
        {"closed", {{TMissing::INTERVAL, -2}, {TMissing::INTERVAL, -1}}, Low, "1|.a|.b|-3", LowReport},
        {"thruhi", {{TMissing::INTERVAL, 97}, {TMissing::INTERVAL, Open}}, High, "1|.a|.b|.", HighReport},
        {"greatereq", {{TMissing::VALUE_THRU_HI, 97}}, High, "1|.a|.b|.", HighReport},
    };
    Testing::TScratchFolder Folder;
    Jovstat::TDataset Dataset(FileUtils::TFileName(Folder / "ranges.jovs"), 1);
    Dataset.AddCases(4, true);
    std::vector<Jovstat::TNewVarInfo> Variables;
    for (const TCase& Case : Cases)
        Variables.emplace_back(Case.Name, Jovstat::TNewVarInfo::REAL);
    Dataset.AddVariables(Variables, true);
    for (const TCase& Case : Cases) {
        Jovstat::TNumericVariable& Variable = Dataset.GetNumericVariable(Case.Name);
        Variable.SetValues(Case.Values);
        Variable.SetDecimals(0);
        // Each variable gets all five categories, also those outside its missing range. The report
        // must pick out just the ones that are missing for that variable.
        Jovstat::TCategories Categories;
        for (const auto& [Value, Label] : std::vector<std::pair<double, std::string>>{
                 {1, "One"}, {-1, "Minus one"}, {-2, "Minus two"}, {97, "Refused"}, {98, "Don't know"}})
            Categories.Add(Jovstat::TCategory(Value, Label));
        Variable.SetCategories(Categories);
        for (std::size_t m = 0; m < Case.Missing.size(); ++m)
            Variable.SetMissing(static_cast<std::int32_t>(m), Case.Missing[m]);
        // Checks first that the dataset itself treats the values as missing, so that a later
        // difference points to the export. The sum counts the true answers: three for the open
        // ranges, two for "closed". Name is turned into a string because comparing two char
        // pointers would compare addresses.
        ASSERT_EQ(Variable.IsMissing(Case.Values[1]) + Variable.IsMissing(Case.Values[2]) +
                      Variable.IsMissing(Case.Values[3]),
                  Case.Name == std::string("closed") ? 2 : 3)
            << Case.Name;
    }
    const std::string Out = Folder / "ranges.dta";
    ASSERT_EQ(0, JovstatExport::EXPORT_STATA8(Out, &Dataset, 8, 8, "", "").Export());

    // The whole report is compared, so the order of the variables, the blank lines and the line
    // ends all count. The letters start again at .A for each variable.
    std::string Report = "Recoding of missing values exported to Stata\r\n\r\n";
    for (const TCase& Case : Cases)
        Report += std::string(Case.Name) + "  \r\n\r\n" + Case.Report + "\r\n\r\n";
    EXPECT_EQ(Report, Testing::ReadWholeFile(Folder / "ranges.missRecode"));

    const Testing::TRun Run = Testing::RunReader("/usr/bin/python3 " PALVORO_SOURCE_DIR
                                                 "/tests/jovstatexport/stata_pandas.py " + Quoted(Out));
    ASSERT_EQ(0, Run.ExitCode) << Run.Output;
    // The table above lists the readings by variable while the script prints them by case, so each
    // row is put together from one field of every variable. Case 3 becomes "case 3 .|.|-3|.|.".
    for (std::size_t c = 0; c < 4; ++c) {
        std::string Row = "case " + std::to_string(c) + " ";
        for (std::size_t v = 0; v < Cases.size(); ++v) {
            // Works on a copy, because the fields before the wanted one are erased. Each text has
            // three bars and c is at most 3, so every erase finds a bar; for the last field find
            // gives npos and substr takes the rest.
            std::string Shown = Cases[v].Cases;
            for (std::size_t k = 0; k < c; ++k)
                Shown.erase(0, Shown.find('|') + 1);
            Row += (v == 0 ? "" : "|") + Shown.substr(0, Shown.find('|'));
        }
        // The newline belongs to the search, so a row that merely begins with the expected text
        // does not match.
        EXPECT_NE(std::string::npos, Run.Output.find(Row + "\n")) << Row << "\n" << Run.Output;
    }
}

std::string ReadFile(const std::string& Name)
{
    return Testing::ReadWholeFile(Name);
}

TEST_F(StataInteropTest, ReadstatReadsBothReleases)
{
    // Stata versions 7 and 8 give releases 110 and 113. Apart from the length of the long string,
    // both must give the same table.
    for (const int Release : {7, 8}) {
        SCOPED_TRACE(Release);
        const std::string File = Export(Release);
        Testing::TRun Run = Testing::RunReader("readstat " + Quoted(File));
        ASSERT_EQ(0, Run.ExitCode) << Run.Output;
        EXPECT_NE(std::string::npos, Run.Output.find(Release == 8 ? "Format version: 113" : "Format version: 110"));
        EXPECT_NE(std::string::npos, Run.Output.find("Rows: 5"));
        // The export takes the current time, so only the form of the stamp can be checked.
        EXPECT_TRUE(std::regex_search(Run.Output, std::regex("Timestamp: \\d\\d [A-Z][a-z][a-z] \\d{4} \\d\\d:\\d\\d")))
            << Run.Output;

        // With a second file name readstat converts the data instead of describing it, and the
        // ending .csv chooses the format.
        Run = Testing::RunReader("readstat " + Quoted(File) + " " + Quoted(File + ".csv"));
        ASSERT_EQ(0, Run.ExitCode) << Run.Output;
        // Release 110 holds str128, 113 str244.
        const std::string Comment(Release == 8 ? 244 : 128, 'c');
        // Missing numbers are empty here, whether system-missing or with a letter, so 99, 98 and
        // DBL_MAX look alike in EDUC. Dates show as their bare day counts: 14669, 0 and -1.
        EXPECT_EQ("\"EDUC\",\"income\",\"name\",\"comment\",\"born\",\"_Using\"\n"
                  "1,1234.500000,\"Ola\",\"" + Comment + "\",14669,1\n"
                  "11,0.250000,\"Kari\",\"short\",0,2\n"
                  ",,\"\",\"\",-1,3\n"
                  ",-17.000000,\"abcde\",\"\",,4\n"
                  ",1000000.000000,\"x\",\"\",,5\n",
                  ReadFile(File + ".csv"));

        Run = Testing::RunReader("extract_metadata " + Quoted(File) + " " + Quoted(File + ".json"));
        ASSERT_EQ(0, Run.ExitCode) << Run.Output;
        const std::string Metadata = ReadFile(File + ".json");
        // Release 113 leaves the missing value's category to the report; 110 labels it.
        const std::string Refused = Release == 8 ? "" : ", { \"code\": 99, \"label\": \"Ikke svart (\xc3\xb8)\"} ";
        // Searches for one passage, since the metadata describes the other variables as well. The
        // passage ends with the closing bracket, so an extra category after the last expected one
        // would fail the test.
        EXPECT_NE(std::string::npos,
                  Metadata.find("\"name\": \"EDUC\", \"format\": \"UNSPECIFIED\", \"label\": \"Education, highest level\", "
                                "\"categories\": [{ \"code\": 1, \"label\": \"Primary\"} , { \"code\": 2, \"label\": "
                                "\"Lower secondary\"} , { \"code\": 11, \"label\": \"Upper secondary\"} , { \"code\": 12, "
                                "\"label\": \"Vocational\"} " + Refused + "]"))
            << Metadata;
    }
}

} // namespace
