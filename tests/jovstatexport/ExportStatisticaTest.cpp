// The Statistica writer over a stand-in library that logs every call (FakeStadev.cc), named by
// the setting in a registry of a scratch XDG_CONFIG_HOME.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Tracker.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/JovstatExportStatistica.h"
#include "platform/Registry.h"
#include "platform/StaDev.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/jovstatexport/NativeReading.h"
#include "tests/jovstatexport/StatisticaSetting.h"

using JovstatExport::EXPORT_STATISTICA;
using Jovstat::TNewVarInfo;
using Testing::TScratchFolder;

namespace {

using Testing::Listing;

class ExportStatistica : public ::testing::Test {
protected:
    ExportStatistica() : Dataset(FileUtils::TFileName(Folder / "data.jovs"), 1)
    {
        std::filesystem::create_directory(Folder / "config");
        std::filesystem::create_directory(Folder / "out");
        // Must come before SetLibrary below, so that the setting lands in the scratch registry and
        // not in that of the user running the tests.
        setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
        setenv("FAKE_STADEV_LOG", (Folder / "calls.log").c_str(), 1);
        // A failure request inherited from the shell would make calls fail in tests that expect
        // success.
        unsetenv("FAKE_STADEV_FAIL");
        platform::stadev::Unbind();
        SetLibrary(FAKE_STADEV_PATH);
    }
    ~ExportStatistica() override
    {
        platform::stadev::Unbind();
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("FAKE_STADEV_LOG");
        unsetenv("FAKE_STADEV_FAIL");
    }

    void SetLibrary(const std::string& Path) { Testing::SetStatisticaLibrary(Path); }

    // Name is relative to the "out" folder, and a subfolder in it is not created. The result is
    // the exporter's code, 0 for success. LeftOut is refreshed after failed runs too.
    std::int32_t Export(const std::string& Name = "data.sta")
    {
        // A fresh load counts the stand-in's calls from 1.
        platform::stadev::Unbind();
        std::error_code ignored;
        // Without this, lines of an earlier export could pass for calls of this one. A run that
        // never reaches the library leaves no log, and the overload with an error code does not
        // throw.
        std::filesystem::remove(Folder / "calls.log", ignored);
        EXPORT_STATISTICA exporter(Folder / ("out/" + Name), &Dataset, 8, "", "");
        const std::int32_t result = exporter.Export();
        LeftOut = exporter.GetLeftOut();
        return result;
    }

    // The log with the library's file name (a temporary beside the target) as <file>.
    std::vector<std::string> Log()
    {
        std::vector<std::string> lines;
        // If no log exists, the stream fails to open, the loop does not run and the result is
        // empty, which tests use as proof that the library was not called.
        std::ifstream in(Folder / "calls.log");
        for (std::string line; std::getline(in, line);) {
            const std::size_t quote = line.find(" '");
            // Only the opening call carries the file name, so the quoted names and labels of other
            // calls stay as logged. The name changes with the temporary and the scratch folder and
            // could not be compared literally.
            if (line.rfind("11 ", 0) == 0 && quote != std::string::npos) {
                // Skips the space and opening quote and drops the closing one: in "11 3 3
                // '/tmp/x'" the quote is found at 6 and the size is 15, so 6 characters from
                // position 8 give /tmp/x.
                const std::string name = line.substr(quote + 2, line.size() - quote - 3);
                // Searching backwards from position 0 can match only there, so this is a prefix
                // test. It shows that the library is handed a temporary in the target's folder,
                // not the target itself, and it fits exports named data.sta.
                EXPECT_EQ(name.rfind(Folder / "out/.data.sta.", 0), 0u) << name;
                line = line.substr(0, quote) + " <file>";
            }
            lines.push_back(line);
        }
        return lines;
    }

    // Three cases: a number with a declared missing value and labels, a text, a date.
    void SmallDataset()
    {
        Dataset.AddCases(3, true);
        TNewVarInfo fixed("t", TNewVarInfo::FIXEDSTRING);
        fixed.FixedStringLength = 4;
        Dataset.AddVariables({TNewVarInfo("n", TNewVarInfo::REAL), fixed, TNewVarInfo("day", TNewVarInfo::DATE)}, true);
        auto& n = Dataset.GetNumericVariable("n");
        // One case of each kind: a valid value, the value declared missing below, and DBL_MAX, the
        // system-missing value. The last two must come out as the same unified number.
        n.SetValues({1.5, 9, DBL_MAX});
        n.SetDecimals(1);
        n.SetLabel("Number");
        Jovstat::TMissing missing;
        missing.Type = Jovstat::TMissing::VALUE;
        missing.Value = 9;
        n.SetMissing(0, missing);
        Jovstat::TCategories categories;
        categories.Add(Jovstat::TCategory(1, "one"));
        categories.Add(Jovstat::TCategory(9, "refused"));
        // Value 3 occurs in no case, yet its label is still written, cut from 60 characters to 40.
        categories.Add(Jovstat::TCategory(3, std::string(60, 'x')));
        n.SetCategories(categories);
        // The first text is "b" on purpose: codes follow the sorted texts, not their first
        // appearance, so "a" gets 1, "b" gets 2 and the cases are written as 2, 1, 2.
        const char* texts[] = {"b", "a", "b"};
        for (int c = 0; c < 3; ++c)
            Dataset.GetFixedStringVariable("t").SetValue(c, texts[c]);
        Utils::TDate day;
        // Only the first case gets a date; the other two stay missing and show how an absent date
        // is written.
        day.Set(2009, 3, 7);
        Dataset.GetDateVariable("day").SetValue(0, day);
    }

    TScratchFolder Folder;
    Jovstat::TDataset Dataset;
    // What the last export named.
    std::string LeftOut;
};

} // namespace

TEST_F(ExportStatistica, GoldenCallsAndReport)
{
    SmallDataset();
    ASSERT_EQ(Export(), 0);
    // The order is part of the expectation: the opening call with the numbers of variables and
    // cases, then the calls describing each variable in turn, then the values case by case as
    // variable, case, value, then the closing call. For "n" the unified missing value is 10, one
    // above the 9 it replaces, so cases 2 and 3 both hold 10. Category 9 gets no label call,
    // because its value no longer occurs in the file; the report names it instead.
    const std::vector<std::string> expected = {
        "11 3 3 <file>",
        "21 7 1 'n'",
        "23 7 1 'Number'",
        "25 7 1 8 1 0 0",
        "27 7 1 10",
        "41 7 1 1 'L1' 'one'",
        "41 7 1 3 'L3' '" + std::string(40, 'x') + "'",
        "21 7 2 't'",
        "23 7 2 ''",
        "25 7 2 1 0 0 0",
        "27 7 2 4",
        "41 7 2 1 'L1' 'a'",
        "41 7 2 2 'L2' 'b'",
        "21 7 3 'day'",
        "23 7 3 ''",
        "25 7 3 10 0 1 7",
        "27 7 3 99999999",
        "34 7 1 1 1.5",
        "34 7 2 1 2",
        "34 7 3 1 2454898",
        "34 7 1 2 10",
        "34 7 2 2 1",
        "34 7 3 2 99999999",
        "34 7 1 3 10",
        "34 7 2 3 2",
        "34 7 3 3 99999999",
        "12 7",
    };
    EXPECT_EQ(Log(), expected);
    // The exact listing also shows that the temporary is gone once the export has succeeded.
    EXPECT_EQ(Listing(Folder / "out"), (std::vector<std::string>{"data.missRecode", "data.sta"}));
    EXPECT_EQ(Testing::ReadBytes(Folder / "out/data.missRecode"),
              "Recoding of missing values exported to Statistica\r\n\r\n"
              "n  Number\r\n"
              "Original value(s):     9\r\n"
              "Unified missing value: 10\r\n"
              "Categories affected by missing value recodings:\r\n"
              "9  refused\r\n"
              "\r\n"
              "\r\nUnified missing value also includes System Missing values, if any.\r\n\r\n");
}

// The report names every value as the exports write numbers: a unified value of seven digits and
// a missing value of sixteen keep them all.
// Codes stand for the texts, and a label holds 40 bytes of one: the texts it cuts are named, and
// the codes the cut leaves with one label.
TEST_F(ExportStatistica, TextsWhoseLabelsAreCutAreNamed)
{
    Dataset.AddCases(4, true);
    Dataset.AddVariables({TNewVarInfo("a", TNewVarInfo::DYNAMICSTRING)}, true);
    // The first two texts have 41 and 42 bytes and differ only after byte 40, so both are cut and
    // end up with the same label: 2 cases cut, 2 codes alike. The text of exactly 40 bytes fits
    // and must not be counted.
    const std::string values[] = {std::string(40, 'x') + "1", std::string(40, 'x') + "22", "short", std::string(40, 'y')};
    for (int c = 0; c < 4; ++c)
        Dataset.GetDynamicStringVariable("a").SetValue(c, values[c]);
    platform::stadev::Unbind();
    EXPORT_STATISTICA exporter(Folder / "out/data.sta", &Dataset, 8, "", "");
    ASSERT_EQ(exporter.Export(), 0);
    // The exporter returns this text with plain line feeds, while the report below holds the same
    // lines ending in CR LF.
    EXPECT_EQ(exporter.GetLeftOut(), "Texts longer than the file holds, cut:\n  a: 2 cases cut to 40 bytes, the longest 42 bytes\n"
                                     "Codes whose labels are alike, the texts they stand for not:\n  a: 2 codes\n");
    // The report beside the data names them too.
    const std::string report = Testing::ReadBytes(Folder / "out/data.missRecode");
    EXPECT_NE(report.find("\r\nTexts longer than the file holds, cut:\r\n  a: 2 cases cut to 40 bytes, the longest 42 bytes\r\n"
                          "Codes whose labels are alike, the texts they stand for not:\r\n  a: 2 codes\r\n"),
              std::string::npos)
        << report;
    const std::vector<std::string> log = Log();
    // "short" sorts before the texts starting with x and takes code 1, so the 41-byte text has
    // code 2.
    EXPECT_NE(std::find(log.begin(), log.end(), "41 7 1 2 'L2' '" + std::string(40, 'x') + "'"), log.end());
}

TEST_F(ExportStatistica, TheReportKeepsTheDigitsOfWholeNumbers)
{
    Dataset.AddCases(2, true);
    Dataset.AddVariables({TNewVarInfo("id", TNewVarInfo::REAL)}, true);
    auto& id = Dataset.GetNumericVariable("id");
    // The magnitude is 2^53 - 1, which a double holds exactly, so all sixteen digits can be
    // demanded. The unified value becomes 1234566 + 1 = 1234567, which six significant digits
    // would turn into 1.23457e+06.
    id.SetValues({-9007199254740991.0, 1234566});
    Jovstat::TMissing missing;
    missing.Type = Jovstat::TMissing::VALUE;
    missing.Value = -9007199254740991.0;
    id.SetMissing(0, missing);
    Jovstat::TCategories categories;
    categories.Add(Jovstat::TCategory(-9007199254740991.0, "none"));
    id.SetCategories(categories);
    ASSERT_EQ(Export(), 0);
    EXPECT_EQ(Testing::ReadBytes(Folder / "out/data.missRecode"),
              "Recoding of missing values exported to Statistica\r\n\r\n"
              "id  \r\n"
              "Original value(s):     -9007199254740991\r\n"
              "Unified missing value: 1234567\r\n"
              "Categories affected by missing value recodings:\r\n"
              "-9007199254740991  none\r\n"
              "\r\n"
              "\r\nUnified missing value also includes System Missing values, if any.\r\n\r\n");
}

// Values that 15 digits cannot tell from another (0.30000000000000004 from the valid 0.3) are
// named by a text that reads back as themselves, with their own category's label.
TEST_F(ExportStatistica, TheReportNamesInexactValuesByTextsThatReadBackAsThem)
{
    Dataset.AddCases(3, true);
    Dataset.AddVariables({TNewVarInfo("x", TNewVarInfo::REAL)}, true);
    auto& x = Dataset.GetNumericVariable("x");
    // In doubles 0.1 + 0.2 is not 0.3 but the neighbouring 0.30000000000000004. The first case is
    // therefore valid and the second missing, though both print as 0.3 with 15 digits.
    x.SetValues({0.3, 0.1 + 0.2, -15.190000000000001});
    // Two decimals would show both values as 0.30; the report must not round to the variable's
    // display format.
    x.SetDecimals(2);
    const double missingValues[] = {0.1 + 0.2, -15.190000000000001};
    for (int m = 0; m < 2; ++m) {
        Jovstat::TMissing missing;
        missing.Type = Jovstat::TMissing::VALUE;
        missing.Value = missingValues[m];
        x.SetMissing(m, missing);
    }
    Jovstat::TCategories categories;
    // The category values are given as texts, which have to parse to exactly the doubles used
    // above; otherwise a label would belong to the wrong value or to none.
    for (const auto& [value, label] : {std::pair<const char*, const char*>{"0.3", "exactly 0.3"},
                                       {"0.30000000000000004", "sum 0.1+0.2"},
                                       {"-15.190000000000001", "computed"}}) {
        Jovstat::TCategory category{std::string(value)};
        category.SetLabel(label);
        categories.Add(category);
    }
    x.SetCategories(categories);
    ASSERT_EQ(Export(), 0);
    const std::string report = Testing::ReadBytes(Folder / "out/data.missRecode");
    EXPECT_NE(report.find("Original value(s):     0.30000000000000004, -15.190000000000001\r\n"), std::string::npos)
        << report;
    EXPECT_NE(report.find("Categories affected by missing value recodings:\r\n"
                          "0.30000000000000004  sum 0.1+0.2\r\n"
                          "-15.190000000000001  computed\r\n\r\n"),
              std::string::npos)
        << report;
    // The valid 0.3 keeps its label in the file and is no missing value in the report.
    EXPECT_EQ(report.find("exactly 0.3"), std::string::npos) << report;
    const std::vector<std::string> calls = Log();
    // The log shows the double nearest to 0.3 with 17 digits, hence 0.29999999999999999.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "41 7 1 0.29999999999999999 'L1' 'exactly 0.3'"), calls.end());
}

// A range with an end at the system-missing value is open there: the report names it as the
// range of that kind, with the categories it covers, not by the system-missing value's number.
TEST_F(ExportStatistica, TheReportNamesARangeOpenAtOneEndAsSuch)
{
    using Jovstat::TMissing;
    // An interval takes two entries, the lower end first and the upper second, and DBL_MAX in
    // either place leaves that end open. The kinds with one bound need a single entry and must be
    // named the same way. In "LO--1" the first hyphen joins the ends and the second is the sign of
    // -1.
    const struct {
        const char* Name;
        std::vector<TMissing> Missing;
        const char* Named;
        const char* Affected;
    } cases[] = {
        {"lothru", {{TMissing::INTERVAL, DBL_MAX}, {TMissing::INTERVAL, -1}}, "LO--1", "-1  minus one\r\n"},
        {"lesseq", {{TMissing::LO_THRU_VALUE, -1}}, "LO--1", "-1  minus one\r\n"},
        {"thruhi", {{TMissing::INTERVAL, 97}, {TMissing::INTERVAL, DBL_MAX}}, "97-HI", "97  refused\r\n"},
        {"greatereq", {{TMissing::VALUE_THRU_HI, 97}}, "97-HI", "97  refused\r\n"},
        {"closed", {{TMissing::INTERVAL, -1}, {TMissing::INTERVAL, 97}}, "-1-97", "-1  minus one\r\n1  one\r\n97  refused\r\n"},
    };
    Dataset.AddCases(3, true);
    std::vector<TNewVarInfo> variables;
    for (const auto& c : cases)
        variables.emplace_back(c.Name, TNewVarInfo::REAL);
    Dataset.AddVariables(variables, true);
    for (const auto& c : cases) {
        auto& variable = Dataset.GetNumericVariable(c.Name);
        variable.SetValues({1, -1, 97});
        variable.SetDecimals(0);
        for (std::size_t m = 0; m < c.Missing.size(); ++m)
            variable.SetMissing(static_cast<std::int32_t>(m), c.Missing[m]);
        Jovstat::TCategories categories;
        categories.Add(Jovstat::TCategory(-1, "minus one"));
        categories.Add(Jovstat::TCategory(1, "one"));
        categories.Add(Jovstat::TCategory(97, "refused"));
        variable.SetCategories(categories);
    }
    ASSERT_EQ(Export(), 0);
    const std::string report = Testing::ReadBytes(Folder / "out/data.missRecode");
    // The unified value is 98 for each variable, whether 97 is valid as in the first two or
    // missing as in the others. The empty line closing the searched text makes the list of
    // categories exact: for "lothru", a further line "1  one" would break the match.
    for (const auto& c : cases)
        EXPECT_NE(report.find(std::string(c.Name) + "  \r\nOriginal value(s):     " + c.Named +
                              "\r\nUnified missing value: 98\r\nCategories affected by missing value recodings:\r\n" +
                              c.Affected + "\r\n"),
                  std::string::npos)
            << c.Name << "\n" << report;
}

TEST_F(ExportStatistica, LabelCallsStopAt2200AndPassNullFromThe721stAndTheReportNamesThem)
{
    Dataset.AddCases(1, true);
    Dataset.AddVariables({TNewVarInfo("many", TNewVarInfo::REAL)}, true);
    auto& many = Dataset.GetNumericVariable("many");
    many.SetValues({1});
    many.SetDecimals(0);
    Jovstat::TMissing missing;
    missing.Type = Jovstat::TMissing::VALUE;
    // A missing value among the first 720 categories shows that the limits count categories, not
    // label calls.
    missing.Value = 4;
    many.SetMissing(0, missing);
    Jovstat::TCategories categories;
    // 2500 categories exceed both limits, the 720 whose labels are passed and the 2200 for which
    // calls are made.
    for (int v = 1; v <= 2500; ++v)
        categories.Add(Jovstat::TCategory(v, "c" + std::to_string(v)));
    many.SetCategories(categories);
    ASSERT_EQ(Export(), 0);
    std::vector<std::string> labels;
    for (const std::string& line : Log())
        if (line.rfind("41 ", 0) == 0)
            labels.push_back(line);
    // With 4 skipped, the call for a value v above 4 stands at index v - 2: 720 at 718, 721 at 719
    // and 2200 at 2198, the last of 2199.
    ASSERT_EQ(labels.size(), 2199u) << "2200 categories looked at, the missing value 4 skipped";
    EXPECT_EQ(labels[2], "41 7 1 3 'L3' 'c3'");
    EXPECT_EQ(labels[3], "41 7 1 5 'L5' 'c5'");
    EXPECT_EQ(labels[718], "41 7 1 720 'L720' 'c720'");
    EXPECT_EQ(labels[719], "41 7 1 721 'L721' (null)");
    EXPECT_EQ(labels.back(), "41 7 1 2200 'L2200' (null)");
    // The 1,780 values from the 721st on keep no label, and are named.
    EXPECT_EQ(LeftOut, "Value labels the file keeps none of (it labels the first 720 values of a variable):\n"
                       "  many: 1780 values\n");
    EXPECT_NE(Testing::ReadBytes(Folder / "out/data.missRecode")
                  .find("Value labels the file keeps none of (it labels the first 720 values of a variable):\r\n"
                        "  many: 1780 values\r\n"),
              std::string::npos);
}

TEST_F(ExportStatistica, NoCasesWriteOneCaseOfUnifiedMissingValues)
{
    // No cases are added, so the opening call must still announce one case for the two variables.
    Dataset.AddVariables({TNewVarInfo("a", TNewVarInfo::REAL), TNewVarInfo("d", TNewVarInfo::DATE)}, true);
    ASSERT_EQ(Export(), 0);
    const std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "11 2 1 <file>");
    // A value call follows the opening directly, with no calls describing the variables in
    // between. With no data to derive a unified value from, the number gets 1e+30.
    EXPECT_EQ(log[1], "34 7 1 1 1e+30");
    EXPECT_EQ(log[2], "34 7 2 1 99999999");
    EXPECT_EQ(log.back(), "12 7");
}

TEST_F(ExportStatistica, FailedCallsCloseTheFileAndLeaveNothing)
{
    SmallDataset();
    {
        // An existing target shows that a failed export neither replaces nor truncates what was
        // there before.
        std::ofstream older(Folder / "out/data.sta");
        older << "older";
    }
    // The entries stop the run at the opening, within the description of the variables, among the
    // values and at the closing call. Those with a count rely on Export() loading the library
    // afresh, since the counting restarts there.
    for (const char* fail : {"11", "21", "23:2", "25:3", "27", "34:4", "12"}) {
        setenv("FAKE_STADEV_FAIL", fail, 1);
        EXPECT_EQ(Export(), 1) << fail;
        const std::vector<std::string> log = Log();
        // After a failed opening there is nothing to close, so that call stays the only one. After
        // any other failure the closing call must still come last, and when closing itself fails
        // it is the last line anyway.
        if (std::string(fail) != "11")
            EXPECT_EQ(log.back(), "12 7") << fail;
        else
            EXPECT_EQ(log.size(), 1u);
        // Neither the temporary nor a report may remain beside the older file.
        EXPECT_EQ(Listing(Folder / "out"), std::vector<std::string>{"data.sta"}) << fail;
        EXPECT_EQ(Testing::ReadBytes(Folder / "out/data.sta"), "older") << fail;
    }
}

TEST_F(ExportStatistica, WithoutALibraryNothingIsWrittenAndTheTraceSaysWhy)
{
    SmallDataset();
    struct TCase {
        std::string Setting;
        std::string Trace;
    };
    // All three causes return the same code 1, so only the trace tells them apart. The last
    // library does load but lacks a function, which must be noticed before anything is written.
    const TCase cases[] = {
        {"", "no setting StatisticaLibrary"},
        {Folder / "nowhere.so", "nowhere.so"},
        {FAKE_STADEV_INCOMPLETE_PATH, "stadev_41"},
    };
    for (const TCase& c : cases) {
        SetLibrary(c.Setting);
        // Otherwise a message from the preceding case could satisfy the search.
        Tracker::ClearTrace();
        EXPECT_EQ(Export(), 1) << c.Setting;
        EXPECT_NE(Tracker::GetTraceText().find(c.Trace), std::string::npos) << Tracker::GetTraceText();
        EXPECT_TRUE(Listing(Folder / "out").empty()) << c.Setting;
    }
}

TEST_F(ExportStatistica, AFolderThatTakesNoFileFailsBeforeTheLibrary)
{
    SmallDataset();
    // A folder that does not exist and one that cannot be written to have codes of their own, 36
    // and 35, distinct from the 1 of a library failure.
    EXPECT_EQ(Export("missing/data.sta"), 36);
    std::filesystem::permissions(Folder / "out", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Permission bits do not hold back a privileged user such as root, for whom the export could
    // succeed, so the check runs only where the folder really refuses writing.
    if (::access((Folder / "out").c_str(), W_OK) != 0) {
        EXPECT_EQ(Export(), 35);
    }
    // Gives back write access, so that later steps do not meet a folder they cannot change.
    std::filesystem::permissions(Folder / "out", std::filesystem::perms::owner_all);
    // Not even the opening call may be logged: the target folder is tried first.
    EXPECT_TRUE(Log().empty());
}
