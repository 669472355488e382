// The Stata exporters over small statistics datasets: storage types, formats, value labels,
// missing-value codes and their report, dates, strings, names, and failed runs.
#include "jovstatexport/ExportStata.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/Date.h"
#include "jovstat/Categories.h"
#include "jovstat/Dataset.h"
#include "jovstat/Variable.h"
#include "jovstatexport/WriteFailure.h"
#include "tests/fileutils/FileSizeLimit.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/jovstatexport/StataReading.h"

using JovstatExport::EXPORT_STATA7;
using JovstatExport::EXPORT_STATA8;

namespace {

// Marks a number that is not set. AddNumbers fills the cases a test gives no value for with it,
// and the exporters are expected to write it as a missing value.
constexpr double SysMiss = DBL_MAX;

// One numeric variable as a test describes it. Values may be shorter than the dataset; AddNumbers
// fills up the rest with SysMiss.
struct TNumber {
    // Not owned: the text must live until AddNumbers has returned.
    const char* Name;
    std::vector<double> Values;
    std::int32_t Decimals = 0;
    // Pairs of category value and label. The value is text because a category need not be a
    // number, as with "DK".
    std::vector<std::pair<std::string, std::string>> Categories = {};
    // The order matters: in the release 113 file the first entry becomes .a and the second .b.
    std::vector<double> Missing = {};
};

// A test calls Create first, since AddNumbers and the exporters use MDataset, which is null until
// then. The members depend on their order: MOut is built from MFolder, and MDataset is destroyed
// before the folder that holds its file.
class ExportStataTest : public ::testing::Test {
protected:
    Testing::TScratchFolder MFolder;
    // The report of missing values takes its name from this one: out.dta gives out.missRecode in
    // the same folder.
    std::string MOut = MFolder / "out.dta";
    std::unique_ptr<Jovstat::TDataset> MDataset;

    // Replaces an earlier dataset, so a reference from a previous call is no longer valid.
    Jovstat::TDataset& Create(std::int32_t Cases)
    {
        MDataset = std::make_unique<Jovstat::TDataset>(FileUtils::TFileName(MFolder / "data.jovs"), 1);
        MDataset->AddCases(Cases, true);
        return *MDataset;
    }

    // Adds the variables in one call and then fills them one by one, looked up by name. The order
    // of Numbers is the order of the columns the tests read back, so the first entry is variable 0
    // in File.Number.
    void AddNumbers(const std::vector<TNumber>& Numbers)
    {
        std::vector<Jovstat::TNewVarInfo> Infos;
        for (const TNumber& Number : Numbers)
            Infos.emplace_back(Number.Name, Jovstat::TNewVarInfo::REAL);
        MDataset->AddVariables(Infos, true);
        for (const TNumber& Number : Numbers) {
            Jovstat::TNumericVariable& Variable = MDataset->GetNumericVariable(Number.Name);
            std::vector<double> Values = Number.Values;
            // Brings the values to exactly one per case: with two cases {1} becomes {1, SysMiss}.
            // A list longer than the dataset would be cut.
            Values.resize(static_cast<std::size_t>(MDataset->GetCaseCount()), SysMiss);
            Variable.SetValues(Values);
            Variable.SetDecimals(Number.Decimals);
            Jovstat::TCategories Categories;
            for (const auto& [Value, Label] : Number.Categories) {
                Jovstat::TCategory Category(Value);
                Category.SetLabel(Label);
                Categories.Add(Category);
            }
            Variable.SetCategories(Categories);
            // The position in the list is the slot of the missing value, which in turn decides its
            // letter in the release 113 file.
            for (std::size_t m = 0; m < Number.Missing.size(); ++m) {
                Jovstat::TMissing Missing;
                Missing.Type = Jovstat::TMissing::VALUE;
                Missing.Value = Number.Missing[m];
                Variable.SetMissing(static_cast<std::int32_t>(m), Missing);
            }
        }
    }

};

// Checks the storage type chosen for each variable on both sides of the limits, which differ
// between the releases: 101 still fits a byte in release 110 but needs an int in release 113,
// whose bytes end at 100.
TEST_F(ExportStataTest, NumericStorageFollowsTheRangeDecimalsAndCategories)
{
    Create(2);
    // Most names state the value under test. Variables with a single value have an unset second
    // case, which must not widen the type. The later entries show what else counts besides the
    // values: two decimals or a category "1.5" ask for a double, and category 200 turns a variable
    // that holds just 1 into an int.
    AddNumbers({
        {"b125", {0, 125}},
        {"b126", {0, 126}},
        {"m128", {-128}},
        {"m129", {-129}},
        {"v100", {0, 100}},
        {"v101", {101}},
        {"m127", {-127}},
        {"v32740", {32740}},
        {"v32741", {32741}},
        {"v32766", {32766}},
        {"v2147483620", {2147483620}},
        {"v2147483621", {2147483621}},
        {"v2147483646", {2147483646}},
        {"decimals", {1}, 2},
        {"dotted", {1}, 0, {{"1.5", "half"}}},
        {"catwide", {1}, 0, {{"200", "far"}}},
        {"half", {2.5}},
        {"nothing", {}, 2},
        {"notset", {1}, 2147483647},
        {"textcat", {1}, 0, {{"1", "one"}, {"DK", "Don't know"}}},
    });
    struct TExpected {
        const char* Name;
        unsigned char Stata7;
        unsigned char Stata8;
    };
    // Release 110 names its types by letter, release 113 by number: b and 251 are byte, i and 252
    // int, l and 253 long, d and 255 double. A variable without any value is the odd one: a double
    // in release 110, a byte in release 113, although both see two decimals.
    const TExpected Table[] = {
        {"b125", 'b', 252},        {"b126", 'i', 252},         {"m128", 'i', 252}, {"m129", 'i', 252},
        {"v100", 'b', 251},        {"v101", 'b', 252},         {"m127", 'b', 251}, {"v32740", 'i', 252},
        {"v32741", 'i', 253},      {"v32766", 'l', 253},       {"v2147483620", 'l', 253},
        {"v2147483621", 'l', 255}, {"v2147483646", 'd', 255},  {"decimals", 'd', 255},
        {"dotted", 'd', 255},      {"catwide", 'i', 252},      {"half", 'd', 255},
        {"nothing", 'd', 251},     {"notset", 'd', 255},       {"textcat", 'b', 251},
    };
    EXPORT_STATA7 Seven(MOut, MDataset.get(), 7, 8, "", "");
    ASSERT_EQ(0, Seven.Export());
    const Testing::TStataRead File7 = Testing::ReadStata(MOut);
    EXPORT_STATA8 Eight(MFolder / "out8.dta", MDataset.get(), 8, 8, "", "");
    ASSERT_EQ(0, Eight.Export());
    const Testing::TStataRead File8 = Testing::ReadStata(MFolder / "out8.dta");
    for (const TExpected& Row : Table) {
        SCOPED_TRACE(Row.Name);
        // Checked before the lookup below, because -1 cast to size_t would index far beyond the
        // end of Types.
        ASSERT_NE(-1, File7.Find(Row.Name));
        EXPECT_EQ(Row.Stata7, File7.Types[static_cast<std::size_t>(File7.Find(Row.Name))]);
        EXPECT_EQ(Row.Stata8, File8.Types[static_cast<std::size_t>(File8.Find(Row.Name))]);
    }
    // Whole-number types keep their values; 2.5 stays 2.5.
    EXPECT_EQ(-128, File7.Number(0, File7.Find("m128")));
    EXPECT_EQ(2.5, File8.Number(0, File8.Find("half")));
    // The largest value the table expects as a long in release 113; one more and the variable
    // becomes a double.
    EXPECT_EQ(2147483620, File8.Number(0, File8.Find("v2147483620")));
    const std::string Format = File8.Formats[static_cast<std::size_t>(File8.Find("decimals"))];
    // Compares the end of the format alone, so the width before the point is left open.
    EXPECT_EQ(".2f", Format.substr(Format.size() - 3));
    // Decimals that were never set are held to 16 places.
    const std::string NotSet = File7.Formats[static_cast<std::size_t>(File7.Find("notset"))];
    EXPECT_EQ(".16f", NotSet.substr(NotSet.size() - 4));
    // A category without a number has no place in a numeric label.
    using TEntries = std::vector<std::pair<std::int32_t, std::string>>;
    // MOut holds the release 110 file here; the category "DK" is gone from its label, while "1"
    // remains.
    EXPECT_EQ((TEntries{{1, "one"}}), Testing::ReadStata(MOut).ValueLabels["textcat"]);
}

// Value labels must be sorted as numbers. The categories of EDUC come in text order, 1, 11, 12, 2,
// 99, and the file must hold 1, 2, 11, 12. In release 113 the label of missing value 99 moves to
// the report, as 99 itself no longer occurs in the data.
TEST_F(ExportStataTest, ValueLabelsAscendAndLeaveMissingValuesToTheReport)
{
    Create(3);
    AddNumbers({
        {"EDUC", {1, 11, 99}, 0, {{"1", "Primary"}, {"11", "Upper"}, {"12", "Vocational"}, {"2", "Lower"}, {"99", "Refused"}}, {99}},
        {"allmiss", {1, 99}, 0, {{"99", "Refused"}}, {99}},
        {"plain", {5, 7}},
    });
    EXPORT_STATA8 Eight(MOut, MDataset.get(), 8, 8, "", "");
    ASSERT_EQ(0, Eight.Export());
    Testing::TStataRead File = Testing::ReadStata(MOut);
    using TEntries = std::vector<std::pair<std::int32_t, std::string>>;
    EXPECT_EQ((TEntries{{1, "Primary"}, {2, "Lower"}, {11, "Upper"}, {12, "Vocational"}}), File.ValueLabels["EDUC"]);
    // A byte variable whose only category is missing still gets its (empty) label.
    ASSERT_EQ(1u, File.ValueLabels.count("allmiss"));
    EXPECT_TRUE(File.ValueLabels["allmiss"].empty());
    EXPECT_EQ("allmiss", File.LabelNames[1]);
    // A variable without categories has no label name.
    EXPECT_EQ("", File.LabelNames[2]);
    EXPECT_EQ(251, File.Types[1]);
    // 99 is the first missing value: .a, whose byte code is 102.
    EXPECT_EQ(102, File.Number(1, 1));
    // The arguments are case and variable, both from 0: this is EDUC in the third case.
    EXPECT_EQ(102, File.Number(2, 0));
    // allmiss has two values for three cases, so its third is unset and becomes the plain ".", 101
    // in a byte, and not .a.
    EXPECT_EQ(101, File.Number(2, 1));

    const std::string Report = Testing::ReadWholeFile(MFolder / "out.missRecode");
    // The report has CRLF line ends and one block per variable with missing values; "plain" has
    // none and does not appear. The first two columns are 15 characters wide, so "99" is followed
    // by 13 spaces.
    EXPECT_EQ("Recoding of missing values exported to Stata\r\n\r\n"
              "EDUC  \r\n\r\nOrig. Value    New Value      Label\r\n"
              "99             .A             Refused\r\n\r\n\r\n"
              "allmiss  \r\n\r\nOrig. Value    New Value      Label\r\n"
              "99             .A             Refused\r\n\r\n\r\n",
              Report);
    // The data file and the report; the report is the second entry.
    ASSERT_EQ(2u, Eight.GetOutputFiles().size());
    EXPECT_EQ(MFolder / "out.missRecode", Eight.GetOutputFiles()[1].GetFullName());

    // Release 110 writes every missing value as "." and has no report.
    EXPORT_STATA7 Seven(MFolder / "seven.dta", MDataset.get(), 7, 8, "", "");
    ASSERT_EQ(0, Seven.Export());
    File = Testing::ReadStata(MFolder / "seven.dta");
    // In a release 110 byte 127 is the one missing code, so 99 and an unset value can no longer be
    // told apart. The label of 99 stays in the file, as there is no report to carry it.
    EXPECT_EQ(0x7F, File.Number(2, 0));
    EXPECT_EQ((TEntries{{1, "Primary"}, {2, "Lower"}, {11, "Upper"}, {12, "Vocational"}, {99, "Refused"}}),
              File.ValueLabels["EDUC"]);
    EXPECT_FALSE(std::filesystem::exists(MFolder / "seven.missRecode"));
}

// Each missing value gets the label of its own category, found by the number itself, and the
// report names it by a text that reads back as it: 15 digits cannot tell 0.30000000000000004
// from 0.3, nor 2.0000000000000004 from 2.
TEST_F(ExportStataTest, TheReportLabelsEachMissingValueByItsExactNumber)
{
    Create(3);
    // 0.1 + 0.2 is the double that reads 0.30000000000000004, so data, missing value and category
    // text must meet at the same number. In Z the missing value is the next double above 2. It has
    // no category of its own, and must not borrow the label "two".
    AddNumbers({
        {"X", {0.3, 0.1 + 0.2, -15.190000000000001}, 2,
         {{"0.3", "exactly 0.3"}, {"0.30000000000000004", "sum 0.1+0.2"}, {"-15.190000000000001", "computed"}},
         {0.1 + 0.2, -15.190000000000001}},
        {"Z", {2, 2.0000000000000004}, 2, {{"2", "two"}}, {2.0000000000000004}},
        {"W", {1, 99}, 0, {{"99", "Refused"}}, {99}},
    });
    EXPORT_STATA8 Eight(MOut, MDataset.get(), 8, 8, "", "");
    ASSERT_EQ(0, Eight.Export());
    // A value longer than its 15-character column is not cut: the next column follows after one
    // space, as for the 19 characters of 0.30000000000000004.
    EXPECT_EQ("Recoding of missing values exported to Stata\r\n\r\n"
              "X  \r\n\r\nOrig. Value    New Value      Label\r\n"
              "0.30000000000000004 .A             sum 0.1+0.2\r\n"
              "-15.190000000000001 .B             computed\r\n\r\n\r\n"
              "Z  \r\n\r\nOrig. Value    New Value      Label\r\n"
              "2.0000000000000004 .A             \r\n\r\n\r\n"
              "W  \r\n\r\nOrig. Value    New Value      Label\r\n"
              "99             .A             Refused\r\n\r\n\r\n",
              Testing::ReadWholeFile(MFolder / "out.missRecode"));
    // The valid 0.3 and 2 stay values; only the missing ones become .a and .b.
    const Testing::TStataRead File = Testing::ReadStata(MOut);
    // Both X and Z are stored as doubles, so the codes are those of a double and differ from the
    // byte codes 101 and 102 above.
    const auto AZmissingCode = [](char Letter) { return AZmissing::MissingCode(AZmissing::StorageDouble, Letter); };
    EXPECT_EQ(0.3, File.Number(0, 0));
    EXPECT_EQ(2, File.Number(0, 1));
    EXPECT_EQ(AZmissingCode('A'), File.Number(1, 0));
    // The second missing value of X, hence .b; the letters follow the order of the missing values.
    EXPECT_EQ(AZmissingCode('B'), File.Number(2, 0));
    EXPECT_EQ(AZmissingCode('A'), File.Number(1, 1));
}

// Covers the rounding of label values, the day count and the export of dates in both releases.
TEST_F(ExportStataTest, LabelValuesAndDayNumbers)
{
    // Rounded to the nearest whole number; cutting off the decimals would give 2.
    EXPECT_EQ(3, JovstatExport::StataLabelValue(2.99995));
    EXPECT_EQ(-1, JovstatExport::StataLabelValue(-1));
    // Days count from 1 January 1960, which is 0, and earlier dates are negative. For 1 January
    // 2000 that is 40 years of 365 days plus the 10 leap days from 1960 to 1996, 14610. 29
    // February 2000 exists, 31 + 28 days later, at 14669.
    struct TDay {
        std::int32_t Day, Month, Year, Number;
    };
    for (const TDay& Row : {TDay{1, 1, 1960, 0}, TDay{1, 1, 2000, 14610}, TDay{31, 12, 1959, -1}, TDay{29, 2, 1960, 59},
                            TDay{29, 2, 2000, 14669}, TDay{1, 3, 2000, 14670}, TDay{1, 3, 1900, -21855},
                            TDay{7, 3, 2010, 18328}, TDay{1, 1, 1601, -131121}, TDay{31, 12, 9999, 2936549}})
        EXPECT_EQ(Row.Number, JovstatExport::StataDate(Row.Day, Row.Month, Row.Year))
            << Row.Year << "-" << Row.Month << "-" << Row.Day;

    // Four cases, of which the last never gets a date and so must come out as missing.
    Create(4);
    MDataset->AddVariables({Jovstat::TNewVarInfo("when", Jovstat::TNewVarInfo::DATE)}, true);
    Jovstat::TDateVariable& When = MDataset->GetDateVariable("when");
    Utils::TDate Day;
    Day.Set(2000, 1, 1);
    When.SetValue(0, Day);
    Utils::TDate Year;
    Year.SetYear(2009);
    When.SetValue(1, Year);
    Utils::TDate Early;
    Early.Set(1959, 12, 31);
    When.SetValue(2, Early);
    for (const bool Is8 : {false, true}) {
        SCOPED_TRACE(Is8);
        std::int32_t Result;
        if (Is8) {
            EXPORT_STATA8 Export(MOut, MDataset.get(), 8, 8, "", "");
            Result = Export.Export();
        } else {
            EXPORT_STATA7 Export(MOut, MDataset.get(), 7, 8, "", "");
            Result = Export.Export();
        }
        ASSERT_EQ(0, Result);
        const Testing::TStataRead File = Testing::ReadStata(MOut);
        EXPECT_EQ(Is8 ? 253 : 'l', File.Types[0]);
        EXPECT_EQ(Is8 ? "%dD_m_CY" : "%dDmCY", File.Formats[0]);
        EXPECT_EQ(14610, File.Number(0, 0));
        // A date with just a year is written as 1 January of that year.
        EXPECT_EQ(JovstatExport::StataDate(1, 1, 2009), File.Number(1, 0));
        EXPECT_EQ(-1, File.Number(2, 0));
        // The missing code of a long: in release 113 it is one above the largest long, 2147483620;
        // in release 110 it is the largest 32-bit number.
        EXPECT_EQ(Is8 ? 2147483621 : 2147483647, File.Number(3, 0));
    }
}

// Release 110 holds at most 128 bytes of text per value, release 113 at most 244. The three
// variables lie below both limits, between them and above both. A value that fills its field has
// no NUL after it, and a shorter one is padded with NULs.
TEST_F(ExportStataTest, StringsGetTheirReleasesWidthsAndAreCutWithoutATerminator)
{
    Create(2);
    Jovstat::TNewVarInfo Short("short", Jovstat::TNewVarInfo::FIXEDSTRING);
    Short.FixedStringLength = 3;
    Jovstat::TNewVarInfo Wide("wide", Jovstat::TNewVarInfo::FIXEDSTRING);
    Wide.FixedStringLength = 150;
    MDataset->AddVariables({Short, Wide, Jovstat::TNewVarInfo("comment", Jovstat::TNewVarInfo::DYNAMICSTRING)}, true);
    MDataset->GetFixedStringVariable("short").SetValue(0, "abc");
    // A missing text is left empty.
    MDataset->GetFixedStringVariable("short").SetValue(1, "n/a");
    Jovstat::TStringMissing NotAnswered;
    NotAnswered.Type = Jovstat::TMissing::VALUE;
    NotAnswered.Value = "n/a";
    MDataset->GetFixedStringVariable("short").SetMissing(0, NotAnswered);
    MDataset->GetFixedStringVariable("wide").SetValue(0, std::string(150, 'w'));
    MDataset->GetDynamicStringVariable("comment").SetValue(0, std::string(300, 'c'));
    MDataset->GetDynamicStringVariable("comment").SetValue(1, "short");
    MDataset->GetDynamicStringVariable("comment").SetWidth(300);

    // Release 110 codes a string type as 127 plus its width: 3 gives 130, and 128 gives 255, the
    // largest value of the type byte.
    EXPORT_STATA7 Seven(MOut, MDataset.get(), 7, 8, "", "");
    ASSERT_EQ(0, Seven.Export());
    Testing::TStataRead File = Testing::ReadStata(MOut);
    // Release 110's string types go to str128; the cut values are told.
    EXPECT_EQ((std::vector<unsigned char>{130, 255, 255}), File.Types);
    EXPECT_EQ("abc", File.Text(0, 0));
    EXPECT_EQ(std::string(128, 'w'), File.Text(0, 1));
    EXPECT_EQ(std::string(128, 'c'), File.Text(0, 2));
    // 5 characters and 123 NULs fill the 128 bytes.
    EXPECT_EQ(std::string("short") + std::string(123, '\0'), File.Text(1, 2));
    // Lengths are listed per variable with the number of cut cases. "short" lost nothing and is
    // not named.
    EXPECT_EQ("Texts longer than the file holds, cut:\n  wide: 1 case cut to 128 bytes, the longest 150 bytes\n"
              "  comment: 1 case cut to 128 bytes, the longest 300 bytes\n",
              Seven.GetLeftOut());
    // This case holds the text "n/a", which is declared missing, so the field is three NULs and
    // not the text.
    EXPECT_EQ(std::string(3, '\0'), File.Text(1, 0));
    EXPECT_EQ("%-3s", File.Formats[0]);

    EXPORT_STATA8 Eight(MOut, MDataset.get(), 8, 8, "", "");
    ASSERT_EQ(0, Eight.Export());
    File = Testing::ReadStata(MOut);
    // Release 113 uses the width itself as the type. The 150 bytes of "wide" fit now, so "comment"
    // is the one variable that is cut and reported.
    EXPECT_EQ((std::vector<unsigned char>{3, 150, 244}), File.Types);
    EXPECT_EQ(std::string(150, 'w'), File.Text(0, 1));
    EXPECT_EQ(std::string(244, 'c'), File.Text(0, 2));
    EXPECT_EQ("Texts longer than the file holds, cut:\n  comment: 1 case cut to 244 bytes, the longest 300 bytes\n",
              Eight.GetLeftOut());
}

// A reserved word gets an underscore in front, whatever its case: "Using" becomes "_Using". The
// original capitals are kept.
TEST_F(ExportStataTest, NamesFollowStataRules)
{
    Create(1);
    // Stata allows names of up to 32 characters, so this one must pass uncut. The string is a
    // variable of its own because TNumber keeps just the pointer to its text.
    const std::string Long(32, 'x');
    AddNumbers({{"Using", {1}}, {"in", {1}}, {Long.c_str(), {1}}, {"age", {1}}});
    EXPORT_STATA8 Eight(MOut, MDataset.get(), 8, 8, "", "");
    ASSERT_EQ(0, Eight.Export());
    const Testing::TStataRead File = Testing::ReadStata(MOut);
    EXPECT_EQ("_Using", File.Names[0]);
    EXPECT_EQ("_in", File.Names[1]);
    EXPECT_EQ(std::string(32, 'x'), File.Names[2]);
    EXPECT_EQ("age", File.Names[3]);
    EXPECT_TRUE(JovstatExport::IsStataReservedName("E"));
    EXPECT_TRUE(JovstatExport::IsStataReservedName("_N"));
    // The whole name has to match; starting with a reserved letter is not enough.
    EXPECT_FALSE(JovstatExport::IsStataReservedName("ee"));
}

// A run that fails while writing must leave the folder as it found it: both older files unchanged
// and no temporary beside them.
TEST_F(ExportStataTest, AFailedRunLeavesNoFilesAndKeepsTheOlderOnes)
{
    // The fractions make "a" and "b" doubles, so the data take at least 20000 * 2 * 8 = 320000
    // bytes, well beyond the limit of 102400.
    Create(20000);
    std::vector<double> Values(20000);
    for (std::size_t c = 0; c < Values.size(); ++c)
        Values[c] = static_cast<double>(c) + 0.5;
    // "c" has a missing value, so the release 113 run has a report to write as well, and the older
    // report is at stake too.
    AddNumbers({{"a", Values}, {"b", Values}, {"c", {1, 99}, 0, {{"99", "Refused"}}, {99}}});
    Testing::WriteWholeFile(MOut, "older data");
    Testing::WriteWholeFile(MFolder / "out.missRecode", "older report");
    // The callback returns an empty text for success and otherwise says what went wrong.
    Testing::RunWithFileSizeLimit(100 * 1024, [&]() -> std::string {
        EXPORT_STATA8 Eight(MOut, MDataset.get(), 8, 8, "", "");
        const std::int32_t Result = Eight.Export();
        return Result == JovstatExport::WriteFailureCode(EFBIG) ? "" : "result " + std::to_string(Result);
    });
    Testing::RunWithFileSizeLimit(100 * 1024, [&]() -> std::string {
        EXPORT_STATA7 Seven(MOut, MDataset.get(), 7, 8, "", "");
        const std::int32_t Result = Seven.Export();
        return Result == JovstatExport::WriteFailureCode(EFBIG) ? "" : "result " + std::to_string(Result);
    });
    EXPECT_EQ("older data", Testing::ReadWholeFile(MOut));
    EXPECT_EQ("older report", Testing::ReadWholeFile(MFolder / "out.missRecode"));
    // data.jovs belongs to the dataset, which lives in the same folder as the output. Any further
    // name would be a leftover of the failed runs.
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(MFolder / ""))
        Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ((std::vector<std::string>{"data.jovs", "out.dta", "out.missRecode"}), Names);

    // Permissions do not bind root, so under root the export would succeed and there would be no
    // refusal to check.
    if (::geteuid() != 0) {
        const std::string Locked = MFolder / "locked";
        std::filesystem::create_directory(Locked);
        ::chmod(Locked.c_str(), 0555);
        EXPORT_STATA8 Eight(Locked + "/out.dta", MDataset.get(), 8, 8, "", "");
        EXPECT_EQ(35, Eight.Export());
        ::chmod(Locked.c_str(), 0755);
        EXPECT_TRUE(std::filesystem::is_empty(Locked));
    }
    // A folder that does not exist has a code of its own, apart from the 35 of a folder without
    // write access.
    EXPORT_STATA7 NoFolder(MFolder / "missing/out.dta", MDataset.get(), 7, 8, "", "");
    EXPECT_EQ(36, NoFolder.Export());
}

} // namespace

namespace {

// A Stata writer held to the case-by-case path, to set the runs against.
template <class TBase> class TCaseByCase : public TBase {
public:
    using TBase::TBase;

protected:
    // The exporter asks this to choose between writing runs of cases and writing one case at a
    // time. Both ways must give the same bytes.
    bool WritesCaseRuns() const override { return false; }
};

// The file without its time stamp, which may differ by a minute between two runs.
std::string WithoutTimeStamp(const std::string& Name)
{
    // The Stata header starts with 10 bytes of fixed fields and an 81-byte data label, so the 18
    // bytes of the time stamp lie at 91 to 108. They are overwritten and not removed, which keeps
    // the positions behind them. A file too short to hold a stamp is returned as it is.
    std::string Bytes = Testing::ReadWholeFile(Name);
    if (Bytes.size() >= 109)
        Bytes.replace(91, 18, 18, '\0');
    return Bytes;
}

} // namespace

// Exports the same dataset by both paths, in both releases and under several selections, and
// compares the files byte by byte. The data below mix unset, missing, cut and unusual values at
// different intervals, so that they fall at changing places within a run.
TEST_F(ExportStataTest, RunsOfCasesWriteTheBytesOfTheCaseByCasePath)
{
    // More cases than one read run, and selections that leave gaps across the runs.
    constexpr std::int32_t Cases = 9000;
    Create(Cases);
    std::vector<double> Small(Cases), Big(Cases), Frac(Cases), Miss(Cases);
    for (std::int32_t c = 0; c < Cases; ++c) {
        // Unset in one case of seven; the values go up to 199, too large for a byte in either
        // release.
        Small[c] = c % 7 == 3 ? SysMiss : c % 200;
        // Scatters values from -2000000 to 2999999 over the cases, so that the selection "big > 0"
        // picks them with irregular gaps.
        Big[c] = double((std::int64_t(c) * 104729) % 5000000 - 2000000);
        Frac[c] = c % 11 == 0 ? SysMiss : c * 0.37 - 20;
        // 99 is declared missing below, so one case in a hundred is recoded in release 113.
        Miss[c] = c % 100;
    }
    AddNumbers({{"small", Small}, {"big", Big}, {"frac", Frac, 2}, {"miss", Miss, 0, {{"1", "one"}, {"99", "no"}}, {99}}});
    Jovstat::TNewVarInfo Code("code", Jovstat::TNewVarInfo::FIXEDSTRING);
    Code.FixedStringLength = 6;
    Jovstat::TNewVarInfo Wide("wide", Jovstat::TNewVarInfo::FIXEDSTRING);
    Wide.FixedStringLength = 30;
    MDataset->AddVariables({Code, Wide, Jovstat::TNewVarInfo("note", Jovstat::TNewVarInfo::DYNAMICSTRING),
                            Jovstat::TNewVarInfo("when", Jovstat::TNewVarInfo::DATE)},
                           true);
    Jovstat::TStringMissing TextMissing;
    TextMissing.Type = Jovstat::TMissing::VALUE;
    TextMissing.Value = "zz";
    MDataset->GetFixedStringVariable("code").SetMissing(0, TextMissing);
    // An empty text, leading spaces, the missing value "zz", a byte outside ASCII and a text that
    // fills all 6 bytes.
    const char* const Codes[] = {"ab", "", "  lead", "zz", "\xf8re", "abcdef"};
    // 300 bytes exceed the limit of both releases. The text with a NUL inside is given its length
    // of 9, as otherwise it would end after "nul". Here "zz" is plain text, because it is declared
    // missing for "code" alone.
    const std::string Notes[] = {"hello", "", std::string(300, 'w'), std::string("nul\0after", 9), "zz", "\xc3\xb8re"};
    for (std::int32_t c = 0; c < Cases; ++c) {
        MDataset->GetFixedStringVariable("code").SetValue(c, Codes[c % 6]);
        // Lengths run from 0 to 30, from an empty field to a full one.
        MDataset->GetFixedStringVariable("wide").SetValue(c, std::string(static_cast<std::size_t>(c % 31), 'a' + c % 26));
        // As 5 and 6 share no factor, this visits all six notes, but in another order than the
        // codes: case 1 pairs the second code with the last note.
        MDataset->GetDynamicStringVariable("note").SetValue(c, Notes[(c * 5) % 6]);
        Utils::TDate Day;
        // Of nine cases one stays without a date, one gets just a year and seven get a full date.
        // Days stop at 28, so they exist in every month.
        if (c % 9 == 1)
            Day.SetYear(1990 + c % 30);
        else if (c % 9 != 0)
            Day.Set(1950 + c % 70, 1 + c % 12, 1 + c % 28);
        MDataset->GetDateVariable("when").SetValue(c, Day);
    }
    // Variables and case selection: everything, a selection of cases, and a subset of the
    // variables in another order than the dataset's with scattered cases.
    const std::pair<const char*, const char*> Selections[] = {
        {"", ""}, {"", "small < 150"}, {"when,note,small,code", "big > 0"}};
    for (const auto& [Variables, CaseSelection] : Selections) {
        SCOPED_TRACE(std::string(Variables) + " / " + CaseSelection);
        const std::string Runs7 = MFolder / "runs7.dta", Plain7 = MFolder / "plain7.dta";
        const std::string Runs8 = MFolder / "runs8.dta", Plain8 = MFolder / "plain8.dta";
        ASSERT_EQ(0, EXPORT_STATA7(Runs7, MDataset.get(), 7, 8, Variables, CaseSelection).Export());
        ASSERT_EQ(0, TCaseByCase<EXPORT_STATA7>(Plain7, MDataset.get(), 7, 8, Variables, CaseSelection).Export());
        ASSERT_EQ(0, EXPORT_STATA8(Runs8, MDataset.get(), 8, 8, Variables, CaseSelection).Export());
        ASSERT_EQ(0, TCaseByCase<EXPORT_STATA8>(Plain8, MDataset.get(), 8, 8, Variables, CaseSelection).Export());
        const std::string Bytes7 = WithoutTimeStamp(Runs7), Bytes8 = WithoutTimeStamp(Runs8);
        // Guards the comparison below, which two nearly empty files would pass as well.
        EXPECT_GT(Bytes7.size(), 1000u);
        // Compared inside EXPECT_TRUE, so a failure does not print the contents of two large
        // binary files.
        EXPECT_TRUE(Bytes7 == WithoutTimeStamp(Plain7));
        EXPECT_TRUE(Bytes8 == WithoutTimeStamp(Plain8));
    }
}

namespace {

// 2^1023 and above are the missing codes of a double, the infinities no Stata value at all:
// such a value leaves the field at "." in both releases, through runs as case by case, and the
// release 113 report lists it; the double just below 2^1023 is data.
TEST_F(ExportStataTest, ValuesBeyondWhatATypeHoldsBecomeItsSystemMissingCode)
{
    // Written as a power of two to be exact; in 15 digits it reads 8.98846567431158e+307.
    const double Code = 0x1p1023;
    const double Inf = std::numeric_limits<double>::infinity();
    // Five of the seven lie beyond the range: 2^1023 twice, its negative and both infinities. 1.5
    // and the double just below 2^1023 are data and must survive exactly.
    const std::vector<double> Values = {1.5, Code, Inf, -Inf, -Code, std::nextafter(Code, 0.0), Code};
    Create(static_cast<std::int32_t>(Values.size()));
    AddNumbers({{"Y", Values, 2}});
    for (const bool Runs : {true, false}) {
        SCOPED_TRACE(Runs ? "runs" : "case by case");
        const std::string Out7 = MFolder / "seven.dta";
        // The two paths use exporters of different types, so the results are copied out before
        // each exporter goes out of scope.
        std::string LeftOut7;
        if (Runs) {
            EXPORT_STATA7 Seven(Out7, MDataset.get(), 7, 8, "", "");
            ASSERT_EQ(0, Seven.Export());
            LeftOut7 = Seven.GetLeftOut();
        } else {
            TCaseByCase<EXPORT_STATA7> Seven(Out7, MDataset.get(), 7, 8, "", "");
            ASSERT_EQ(0, Seven.Export());
            LeftOut7 = Seven.GetLeftOut();
        }
        std::string Report;
        std::string LeftOut8;
        if (Runs) {
            EXPORT_STATA8 Eight(MOut, MDataset.get(), 8, 8, "", "");
            ASSERT_EQ(0, Eight.Export());
            Report = Eight.GetReport();
            LeftOut8 = Eight.GetLeftOut();
        } else {
            TCaseByCase<EXPORT_STATA8> Eight(MOut, MDataset.get(), 8, 8, "", "");
            ASSERT_EQ(0, Eight.Export());
            Report = Eight.GetReport();
            LeftOut8 = Eight.GetLeftOut();
        }
        // Named where every other changed value is too (standard error), in both releases.
        for (const std::string& LeftOut : {LeftOut7, LeftOut8})
            EXPECT_EQ(LeftOut, "Values beyond what Stata holds, written as system missing:\n  Y: 5 cases\n");
        for (const std::string& Out : {Out7, MOut}) {
            const Testing::TStataRead File = Testing::ReadStata(Out);
            // The "." of a double is 2^1023 itself, in both releases, so the five values beyond
            // the range all read back as that number.
            const std::vector<double> Stored = {1.5, Code, Code, Code, Code, std::nextafter(Code, 0.0), Code};
            for (std::size_t c = 0; c < Stored.size(); ++c)
                EXPECT_EQ(File.Number(static_cast<int>(c), 0), Stored[c]) << Out << " case " << c;
        }
        // Equal values share a line and the lines ascend, so 2^1023 is listed once with 2 cases,
        // and the counts add up to the 5 above. The neighbour just below it looks the same in 15
        // digits, and would raise that count to 3 if it were taken for missing.
        EXPECT_NE(Report.find("Values beyond what Stata holds, exported as system missing\r\n\r\nY  \r\n\r\n"
                              "Orig. Value                New Value      Cases\r\n"
                              "-inf                       .              1\r\n"
                              "-8.98846567431158e+307     .              1\r\n"
                              "8.98846567431158e+307      .              2\r\n"
                              "inf                        .              1\r\n"),
                  std::string::npos)
            << Report;
        // The text the exporter returns and the file it writes must agree. Each pass overwrites
        // the report, so this compares with the run just made.
        EXPECT_EQ(Report, Testing::ReadWholeFile(MFolder / "out.missRecode"));
    }
}

} // namespace
