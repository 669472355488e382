// Our statistics of the sample study against pspp's over the sample's CSV data, with the model's
// missing values: per-value counts, valid counts, means, standard deviations and extremes, plain
// and weighted by the dataset's weight variable, for every numeric and fixed-string variable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "study-builder/StudyFolder.h"
#include "tests/core/RunTool.h"
#include "tests/varstatistics/StatisticsTesting.h"
#include "tests/fileutils/TestSupport.h"
#include "varstatistics/BufferedStatistics.h"
#include "varstatistics/Statistics.h"

namespace {

using Palvoro::IsSysMissing;

// The tolerance is relative, with a floor: 1e-9 for figures up to 1 in size, 1e-3 for figures near
// a million. A NaN on either side compares as different.
bool Near(double A, double B) { return std::fabs(A - B) <= 1e-9 * std::max({1.0, std::fabs(A), std::fabs(B)}); }

// Seventeen significant digits are enough to read back the same double, so both programs start
// from equal values. The classic locale keeps the decimal point and leaves out digit grouping,
// which would break the CSV and the syntax.
std::string Number(double Value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    out << Value;
    return out.str();
}

// Doubles quotes inside the text, as CSV requires: a"b becomes "a""b". The outer quotes keep a
// comma within the text from splitting the field.
std::string Quoted(const std::string& Text)
{
    std::string quoted = "\"";
    for (const char c : Text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string PsppString(const std::string& Text) { return "'" + Text + "'"; }

// The rows of a CSV file that SAVE TRANSLATE wrote, by header name.
std::vector<std::map<std::string, std::string>> ReadCSV(const std::string& FileName)
{
    // Row 0 holds the header names, so the data starts at row 1. The fields are in the second
    // member of each row.
    const auto rows = StudyBuilder::ParseCSV(Testing::ReadWholeFile(FileName), FileName);
    std::vector<std::map<std::string, std::string>> result;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        std::map<std::string, std::string> row;
        // Stops at the shorter of header and row. A name without a field is then absent from the
        // map, and the at() calls of the comparison throw instead of reading an empty value.
        // Values are trimmed on the right, so padding does not keep equal texts apart.
        for (std::size_t c = 0; c < rows[0].second.size() && c < rows[r].second.size(); ++c)
            row[rows[0].second[c]] = TrimRight(rows[r].second[c]);
        result.push_back(row);
    }
    return result;
}

// An empty field and "." both stand for a missing number and become system-missing.
double Value(const std::string& Text)
{
    double value = Palvoro::GetSysMissing();
    if (!Text.empty() && Text != ".")
        TypeConversion::TryFromString(Text, value);
    return value;
}

// Ties a variable to its name in the pspp syntax and to its place in the source CSV. Variable
// points into the dataset owned by MStudy, so a column must not outlive the study.
struct TColumn {
    const Palvoro::TVariable* Variable;
    std::string Name;
    // Index in the source file's header. It differs from the column's position in the reduced file
    // once a variable of another type has been left out.
    std::size_t SourceColumn;
};

class StatisticsInteropTest : public testing::Test {
protected:
    // Looks for pspp before anything is loaded. GTEST_SKIP returns from SetUp, so without pspp the
    // test body does not run and MStudy stays unset.
    void SetUp() override
    {
        if (std::system(Testing::ReaderCommandLine("pspp --version > /dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << "pspp not found";
        MStudy.SetPointer(new Palvoro::TStudy(FileUtils::TFileName(PALVORO_DEMO_STUDY), true));
    }

    // Runs the syntax; the text of pspp's output when it fails.
    std::string RunPspp(const std::string& Syntax)
    {
        // The file names are the same on each call, so a second run in one test overwrites the
        // first one's syntax and output.
        Testing::WriteWholeFile(MFolder / "run.sps", Syntax);
        const std::string command = "pspp -o " + (MFolder / "out.txt") + " " + (MFolder / "run.sps") + " > " +
                                    (MFolder / "log.txt") + " 2>&1";
        if (std::system(Testing::ReaderCommandLine(command).c_str()) != 0)
            return Testing::ReadWholeFile(MFolder / "log.txt") + Testing::ReadWholeFile(MFolder / "out.txt");
        // An empty text means success, and CheckDataset compares the result with "".
        return std::string();
    }

    // Index is the dataset's position in the study, CSVName its source file in the demo data
    // folder, and WeightID the ID of its weight variable, which must be numeric. An ASSERT in it
    // ends this function but not the calling test, so the call should stay the last step there.
    void CheckDataset(int Index, const std::string& CSVName, int WeightID);

    // Holds every file exchanged with pspp. Each test has its own fixture object, hence its own
    // folder.
    Testing::TScratchFolder MFolder;
    Memory::TSafePointer<Palvoro::TStudy> MStudy;
};

// Writes the reduced data, builds a single syntax file for all plain and weighted figures, runs
// pspp once, then compares file by file. The order of columns fixes the data layout, the variable
// list and the V numbers, so it must not change in between.
void StatisticsInteropTest::CheckDataset(int Index, const std::string& CSVName, int WeightID)
{
    Palvoro::TDataset& dataset = MStudy->GetDatasetAtIndex(Index);
    const std::string source = std::string(PALVORO_DEMO_DATA) + "/" + CSVName;
    const auto rows = StudyBuilder::ParseCSV(Testing::ReadWholeFile(source), source);
    // One row per case plus the header. A source file out of step with the study would make every
    // later comparison meaningless.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(dataset.CaseCount()) + 1);
    const std::vector<std::string>& header = rows[0].second;

    // The numeric and fixed-string columns, renamed V1, V2, ... for pspp.
    std::vector<TColumn> columns;
    for (int v = 0; v < dataset.VarCount(); ++v) {
        const Palvoro::TVariable& variable = dataset.GetVarAtIndex(v);
        if (variable.GetType() != Palvoro::TVariable::NUMERIC && variable.GetType() != Palvoro::TVariable::FIXED_STRING)
            continue;
        const auto at = std::find(header.begin(), header.end(), variable.GetName());
        ASSERT_NE(at, header.end()) << variable.GetName();
        // The size is read before the element is added, so the first column is V1. These names are
        // valid in pspp whatever the variable is called, and take a one-letter prefix for each
        // figure: nV1, mV1.
        columns.push_back({&variable, "V" + std::to_string(columns.size() + 1),
                           static_cast<std::size_t>(at - header.begin())});
    }
    // The file gets no header line; pspp assigns the fields by position to the variables listed in
    // the syntax.
    std::string csv;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string& text = rows[r].second[columns[c].SourceColumn];
            // Numbers are copied as they stand in the source, so both sides start from the same
            // digits. Texts are quoted to match the QUALIFIER of the GET DATA command.
            csv += (c ? "," : "") + (columns[c].Variable->GetType() == Palvoro::TVariable::NUMERIC ? text : Quoted(text));
        }
        csv += "\n";
    }
    Testing::WriteWholeFile(MFolder / "data.csv", csv);

    std::string syntax = "GET DATA /TYPE=TXT /FILE='" + (MFolder / "data.csv") +
                         "' /ARRANGEMENT=DELIMITED /DELCASE=LINE /DELIMITERS=\",\" /QUALIFIER='\"'\n /VARIABLES=";
    for (const TColumn& column : columns) {
        if (column.Variable->GetType() == Palvoro::TVariable::NUMERIC)
            syntax += " " + column.Name + " F40.16";
        else
            syntax += " " + column.Name + " A" +
                      std::to_string(static_cast<const Palvoro::TFixedStringVar*>(column.Variable)->GetLength());
    }
    syntax += ".\n";
    // Filled in the same pass over the columns but used later: valid has to stand before the SAVE,
    // and overall goes into both the plain and the weighted AGGREGATE.
    std::string valid, overall;
    for (const TColumn& column : columns) {
        if (column.Variable->GetType() == Palvoro::TVariable::NUMERIC) {
            const auto& numeric = *static_cast<const Palvoro::TNumericVar*>(column.Variable);
            std::vector<std::string> discrete;
            std::string range;
            // Translates the three missing-value slots. An interval takes two of them, the lower
            // bound in slot 0 and the upper in slot 1, hence the extra step of k, which keeps the
            // upper bound from being read as a value of its own. An interval 90 to 99 with a
            // discrete 0 in slot 2 gives "90 THRU 99 0".
            for (int k = 0; k < 3; ++k) {
                const Palvoro::TMissing missing = numeric.GetMissing(k);
                if (missing.Type == Palvoro::TMissing::DISCRETE)
                    discrete.push_back(Number(missing.Value));
                else if (missing.Type == Palvoro::TMissing::INTERVAL && k == 0)
                    range = Number(missing.Value) + " THRU " + Number(numeric.GetMissing(1).Value), ++k;
                else if (missing.Type == Palvoro::TMissing::GREATER_EQUAL)
                    range = Number(missing.Value) + " THRU HI";
                else if (missing.Type == Palvoro::TMissing::LESS_EQUAL)
                    range = "LO THRU " + Number(missing.Value);
            }
            std::string list = range;
            for (const std::string& value : discrete)
                list += (list.empty() ? "" : " ") + value;
            if (!list.empty())
                syntax += "MISSING VALUES " + column.Name + " (" + list + ").\n";
            // The letters n, m, s, l and h before the column name are the keys by which the
            // comparison below finds count, mean, deviation, minimum and maximum.
            overall += " /n" + column.Name + "=N(" + column.Name + ") /m" + column.Name + "=MEAN(" + column.Name +
                       ") /s" + column.Name + "=SD(" + column.Name + ") /l" + column.Name + "=MIN(" + column.Name +
                       ") /h" + column.Name + "=MAX(" + column.Name + ")";
        } else {
            const auto& fixed = *static_cast<const Palvoro::TFixedStringVar*>(column.Variable);
            // Builds the condition for a valid text. With XX as missing value, V2 gives V2 <> ''
            // AND V2 <> 'XX', which COMPUTE turns into 1 or 0. The sum of okV2 is then the number
            // of valid cases or, under a weight, their weight. N(V2) would count empty texts too.
            std::string list, test = column.Name + " <> ''";
            for (int k = 0; k < 3; ++k)
                if (fixed.GetMissing(k).Type == 1) {
                    list += " " + PsppString(fixed.GetMissing(k).Text);
                    test += " AND " + column.Name + " <> " + PsppString(fixed.GetMissing(k).Text);
                }
            if (!list.empty())
                syntax += "MISSING VALUES " + column.Name + " (" + list + ").\n";
            // The empty value counts nowhere in our tables.
            valid += "COMPUTE ok" + column.Name + " = (" + test + ").\n";
            overall += " /n" + column.Name + "=SUM(ok" + column.Name + ")";
        }
    }
    // The constant "one" serves as break variable, so the overall AGGREGATE puts the whole dataset
    // into one row.
    syntax += valid + "COMPUTE one = 1.\nSAVE OUTFILE='" + (MFolder / "data.sav") + "'.\n";
    for (const bool weighted : {false, true}) {
        const std::string tag = weighted ? "w" : "p";
        // The exports at the end of the plain pass leave an aggregate as the active file, so each
        // pass must load the data again.
        syntax += "GET FILE='" + (MFolder / "data.sav") + "'.\n";
        // The position found plus 1 is the number in the V name. An ID that is not among the
        // columns would give a number no column has, and pspp would reject the name.
        if (weighted)
            syntax += "WEIGHT BY V" + std::to_string(std::find_if(columns.begin(), columns.end(), [&](const TColumn& c) {
                                                         return c.Variable->GetID() == WeightID;
                                                     }) - columns.begin() + 1) +
                      ".\n";
        // Writing to a file leaves the active data in place, so all the AGGREGATE commands of a
        // pass read the same cases. The exports replace the active file and therefore wait for a
        // loop of their own.
        syntax += "AGGREGATE OUTFILE='" + (MFolder / (tag + "all.sav")) + "' /BREAK=one" + overall + ".\n";
        // One row per distinct value, with n as its number of cases or, in the weighted pass, the
        // sum of their weights.
        for (const TColumn& column : columns)
            syntax += "AGGREGATE OUTFILE='" + (MFolder / (tag + column.Name + ".sav")) + "' /BREAK=" + column.Name +
                      " /n=N.\n";
        syntax += "GET FILE='" + (MFolder / (tag + "all.sav")) + "'.\nFORMATS ALL (F40.16).\n";
        syntax += "SAVE TRANSLATE /OUTFILE='" + (MFolder / (tag + "all.csv")) + "' /TYPE=CSV /REPLACE /FIELDNAMES.\n";
        for (const TColumn& column : columns) {
            syntax += "GET FILE='" + (MFolder / (tag + column.Name + ".sav")) + "'.\n";
            // A numeric format cannot be given to a string variable, so for texts just the count
            // is formatted.
            syntax += std::string(column.Variable->GetType() == Palvoro::TVariable::NUMERIC ? "FORMATS ALL (F40.16).\n"
                                                                                             : "FORMATS n (F40.16).\n");
            syntax += "SAVE TRANSLATE /OUTFILE='" + (MFolder / (tag + column.Name + ".csv")) +
                      "' /TYPE=CSV /REPLACE /FIELDNAMES.\n";
        }
    }
    const std::string failure = RunPspp(syntax);
    ASSERT_EQ(failure, "") << syntax;

    Containers::TVector<double> weights;
    // Takes the weights from the study itself, one per case, so that the weight variable is read
    // by our code on this side and by WEIGHT BY on the other.
    BufferedStatistics::CalculateWeights(MStudy, {WeightID}, weights);
    for (const bool weighted : {false, true}) {
        const std::string tag = weighted ? "w" : "p";
        const auto all = ReadCSV(MFolder / (tag + "all.csv"));
        ASSERT_EQ(all.size(), 1u);
        for (const TColumn& column : columns) {
            const Palvoro::TVariable& variable = *column.Variable;
            SCOPED_TRACE(variable.GetName() + (weighted ? " weighted" : " plain"));
            const bool numeric = variable.GetType() == Palvoro::TVariable::NUMERIC;
            // The last argument asks for a row for every numeric value, not just for categories;
            // otherwise pspp's groups without a category would find no match.
            const Statistics::TStatistics ours =
                numeric ? Statistics::GetNumericVarStatistics(*static_cast<const Palvoro::TNumericVar*>(&variable),
                                                              weighted ? &weights : nullptr, true)
                        : Statistics::GetFixedStringVarStatistics(
                              *static_cast<const Palvoro::TFixedStringVar*>(&variable), weighted ? &weights : nullptr);
            const Statistics::TSummaryStatistics& s = ours.SummaryStatistics;
            const std::map<std::string, std::string>& theirs = all[0];
            EXPECT_PRED2(Near, weighted ? s.WeightedValid : s.Valid, Value(theirs.at("n" + column.Name)));
            // Texts have no mean, deviation or extremes, and the syntax asked pspp for none, so
            // at() would throw for them.
            if (numeric) {
                EXPECT_PRED2(Near, weighted ? s.GetWeightedMean() : s.GetMean(), Value(theirs.at("m" + column.Name)));
                EXPECT_PRED2(Near, weighted ? s.GetWeightedStdDev() : s.GetStdDev(),
                             Value(theirs.at("s" + column.Name)));
                EXPECT_PRED2(Near, s.Min, Value(theirs.at("l" + column.Name)));
                EXPECT_PRED2(Near, s.Max, Value(theirs.at("h" + column.Name)));
            }
            // Per-value counts, where our table counted every value.
            if (ours.CategoryStatistics.Total < 0)
                continue;
            // Adds up pspp's groups for the comparison with our total. A negative total means that
            // the values were not counted, as with more than 1000 distinct ones, and such a
            // variable has been left above.
            double pspp = 0;
            for (const auto& row : ReadCSV(MFolder / (tag + column.Name + ".csv"))) {
                const std::string& value = row.at(column.Name);
                if (!numeric && value.empty())
                    continue;
                const double n = Value(row.at("n"));
                pspp += n;
                // Takes the first matching row, which is the one that holds the count when a value
                // has several categories.
                const auto match = std::find_if(
                    ours.CategoryStatistics.Frequencies.begin(), ours.CategoryStatistics.Frequencies.end(),
                    [&](const Statistics::TCategoryFrequency& f) {
                        // System-missing is matched by kind and not by size, so it can pair only
                        // with an empty field or ".".
                        return numeric ? (IsSysMissing(f.NumericValue) ? IsSysMissing(Value(value))
                                                                       : Near(f.NumericValue, Value(value)))
                                       : std::string(f.StringValue) == value;
                    });
                ASSERT_NE(match, ours.CategoryStatistics.Frequencies.end()) << value;
                EXPECT_PRED2(Near, weighted ? match->WeightedFrequency : match->Frequency, n) << value;
            }
            // The loop goes through pspp's values alone. A count of ours for a value pspp does not
            // have would show up here, as a total that is too large.
            EXPECT_PRED2(Near, weighted ? ours.CategoryStatistics.WeightedTotal : ours.CategoryStatistics.Total, pspp);
        }
    }
}

} // namespace

// Values of a large common offset, which a sum of the values and their squares loses: time
// stamps, identifiers, a negative offset with quarters, one value in every case; plain and
// weighted. pspp's DESCRIPTIVES keeps the spread of such values (its AGGREGATE does not, nor does
// either keep every digit of their mean, so only the deviations are compared).
TEST_F(StatisticsInteropTest, DeviationsOfValuesOfALargeOffsetAgreeWithPspp)
{
    // The cycle of seven meets values that repeat after 10, 7 and 5 cases. In X1 each value thus
    // keeps one weight, while in X0 and X2 the pairs vary.
    const std::vector<double> weightCycle = {1, 2, 0.5, 3, 1.5, 0.25, 4};
    // The integers and quarters are held exactly by a double, so a wrong deviation comes from the
    // calculation and not from the input. The square of -4.5e14 is about 2e29, where neighbouring
    // doubles lie some 3.5e13 apart, far more than the spread of 0 to 1. X3 is constant, so its
    // deviation should be 0.
    const auto value = [](int Column, int Case) {
        switch (Column) {
        case 0: return 1700000000.0 + Case % 10;
        case 1: return 123456789012345.0 + Case % 7;
        case 2: return -4.5e14 + 0.25 * (Case % 5);
        default: return 123456789.123;
        }
    };
    constexpr int cases = 1000, columns = 4;
    std::string csv, vars = "var 1 numeric w\n values";
    std::vector<std::string> values(columns);
    for (int i = 0; i < cases; ++i) {
        const double weight = weightCycle[static_cast<std::size_t>(i) % weightCycle.size()];
        csv += Number(weight);
        vars += " " + Number(weight);
        for (int c = 0; c < columns; ++c) {
            csv += "," + Number(value(c, i));
            values[static_cast<std::size_t>(c)] += " " + Number(value(c, i));
        }
        csv += "\n";
    }
    // The weight is variable 1, so column c becomes variable c + 2. The 1 given to ExtVarInf is
    // the weight's ID; the cache is handed no weights when it is asked for the figures.
    for (int c = 0; c < columns; ++c)
        vars += "\nvar " + std::to_string(c + 2) + " numeric x" + std::to_string(c) + "\n values" +
                values[static_cast<std::size_t>(c)] + "\n" + StatisticsTesting::ExtVarInf({1});
    Testing::WriteWholeFile(MFolder / "offsets.csv", csv);
    std::string syntax = "GET DATA /TYPE=TXT /FILE='" + (MFolder / "offsets.csv") +
                         "' /ARRANGEMENT=DELIMITED /DELCASE=LINE /DELIMITERS=\",\"\n /VARIABLES= W F40.16";
    for (int c = 0; c < columns; ++c)
        syntax += " X" + std::to_string(c) + " F40.16";
    // The plain table comes before WEIGHT BY and the weighted one after it. The reading below
    // relies on this order.
    syntax += ".\nSET FORMAT=F40.12.\nDESCRIPTIVES X0 X1 X2 X3 /STATISTICS=STDDEV.\nWEIGHT BY W.\n"
              "DESCRIPTIVES X0 X1 X2 X3 /STATISTICS=STDDEV.\n";
    Testing::WriteWholeFile(MFolder / "offsets.sps", syntax);
    const std::string command = "pspp -O format=csv -o " + (MFolder / "offsets-out.csv") + " " +
                                (MFolder / "offsets.sps") + " > " + (MFolder / "offsets-log.txt") + " 2>&1";
    ASSERT_EQ(std::system(Testing::ReaderCommandLine(command).c_str()), 0) << Testing::ReadWholeFile(MFolder / "offsets-log.txt");
    // The rows "X<c>,N,deviation" of the two tables, plain first.
    std::vector<double> theirs;
    std::istringstream lines(Testing::ReadWholeFile(MFolder / "offsets-out.csv"));
    // Keeps the lines that start with X, one digit and a comma, which passes over titles and
    // headings. The deviation follows the last comma.
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 2 && line[0] == 'X' && line[2] == ',')
            theirs.push_back(Value(TrimRight(line.substr(line.rfind(',') + 1))));
    // Two tables of four rows. The check also protects the index k in the loop below.
    ASSERT_EQ(theirs.size(), 2u * columns) << Testing::ReadWholeFile(MFolder / "offsets-out.csv");

    StatisticsTesting::TStudyFixture study(StatisticsTesting::OneDataset(cases, vars));
    BufferedStatistics::TBufferedStatistics cache;
    // The first four k are the plain figures and the next four the weighted ones: k = 5 is the
    // weighted X1, variable 3 of the study.
    for (int k = 0; k < 2 * columns; ++k) {
        const bool weighted = k >= columns;
        const int c = k % columns;
        SCOPED_TRACE("X" + std::to_string(c) + (weighted ? " weighted" : " plain"));
        const Statistics::TSummaryStatistics& s = cache.GetStatistics(study.Study(), c + 2).SummaryStatistics;
        // pspp writes 12 decimals.
        EXPECT_NEAR(weighted ? s.GetWeightedStdDev() : s.GetStdDev(), theirs[static_cast<std::size_t>(k)], 1e-11);
    }
}

// 105 is compared with GetID, so it is the weight variable's ID and not its position in the
// dataset.
TEST_F(StatisticsInteropTest, PersonsAgreeWithPspp) { CheckDataset(0, "persons.csv", 105); }

TEST_F(StatisticsInteropTest, FollowUpAgreesWithPspp) { CheckDataset(1, "followup.csv", 205); }

// Weighted data sets whose first cases weigh nothing (0, negative, missing), however far they lie
// from the rest: pspp's DESCRIPTIVES leaves such cases out of the weighted figures, as we do, and
// counts them in the plain ones.
TEST_F(StatisticsInteropTest, FirstCasesThatWeighNothingAgreeWithPspp)
{
    // FirstValues and FirstWeights run in parallel and must be equally long. The cases after them
    // weigh 1 and take the values Base + i % Spread.
    struct TSet {
        std::vector<double> FirstValues;
        std::vector<std::string> FirstWeights; // "." is missing
        double Base;
        int Spread;
    };
    // Near 1e20 neighbouring doubles are 16384 apart, so a running sum or mean that had taken in
    // such a case would lose the small values after it. The last set has a zero, a negative and a
    // missing weight in a row.
    const std::vector<TSet> sets = {
        {{1e12}, {"0"}, 1, 5},
        {{1e15}, {"0"}, 1, 5},
        {{1e20}, {"0"}, 1, 5},
        {{1e12}, {"0"}, 100.25, 10},
        {{1e12}, {"-1"}, 1, 5},
        {{99999999, -1e15, 1e20}, {"0", "-2", "."}, 1700000000, 7},
    };
    constexpr int cases = 100;
    std::string csv, vars, syntax;
    std::vector<std::string> weightColumns(sets.size()), valueColumns(sets.size());
    for (int i = 0; i < cases; ++i) {
        for (std::size_t s = 0; s < sets.size(); ++s) {
            const TSet& set = sets[s];
            const bool first = static_cast<std::size_t>(i) < set.FirstValues.size();
            const std::string weight = first ? set.FirstWeights[static_cast<std::size_t>(i)] : "1";
            // i is the number of the case and does not restart after the first ones: in the first
            // set case 1 has the value 1 + 1 % 5 = 2.
            const std::string value =
                Number(first ? set.FirstValues[static_cast<std::size_t>(i)] : set.Base + i % set.Spread);
            // pspp gets a missing weight as an empty field, while the study text below keeps the
            // ".".
            csv += (s ? "," : "") + (weight == "." ? std::string() : weight) + "," + value;
            weightColumns[s] += " " + weight;
            valueColumns[s] += " " + value;
        }
        csv += "\n";
    }
    syntax = "GET DATA /TYPE=TXT /FILE='" + (MFolder / "weightless.csv") +
             "' /ARRANGEMENT=DELIMITED /DELCASE=LINE /DELIMITERS=\",\"\n /VARIABLES=";
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const std::string n = std::to_string(s);
        syntax += " W" + n + " F40.16 X" + n + " F40.16";
        // Each set takes two variables, the weight with ID 2s + 1 and the values with 2s + 2. The
        // set with s = 2 has w2 as variable 5 and x2 as variable 6.
        vars += "var " + std::to_string(2 * s + 1) + " numeric w" + n + "\n values" + weightColumns[s] + "\nvar " +
                std::to_string(2 * s + 2) + " numeric x" + n + "\n values" + valueColumns[s] + "\n" +
                StatisticsTesting::ExtVarInf({static_cast<int>(2 * s + 1)});
    }
    syntax += ".\nSET FORMAT=F40.12.\n";
    // WEIGHT BY stays in force until it is changed, so each plain table needs WEIGHT OFF first, or
    // it would use the weight of the set before.
    for (std::size_t s = 0; s < sets.size(); ++s)
        syntax += "WEIGHT OFF.\nDESCRIPTIVES X" + std::to_string(s) + " /STATISTICS=MEAN STDDEV.\nWEIGHT BY W" +
                  std::to_string(s) + ".\nDESCRIPTIVES X" + std::to_string(s) + " /STATISTICS=MEAN STDDEV.\n";
    Testing::WriteWholeFile(MFolder / "weightless.csv", csv);
    Testing::WriteWholeFile(MFolder / "weightless.sps", syntax);
    const std::string command = "pspp -O format=csv -o " + (MFolder / "weightless-out.csv") + " " +
                                (MFolder / "weightless.sps") + " > " + (MFolder / "weightless-log.txt") + " 2>&1";
    std::system(Testing::ReaderCommandLine(command).c_str()); // the weightless cases draw a warning
    const std::string output = Testing::ReadWholeFile(MFolder / "weightless-out.csv");
    // The rows "X<s>,N,mean,deviation" of the tables, plain and weighted by turns.
    std::vector<std::vector<double>> theirs;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 3 || line[0] != 'X' || line.find(',') == std::string::npos)
            continue;
        std::vector<double> fields;
        // Cuts off the name before the first comma, which leaves count, mean and deviation as
        // fields 0, 1 and 2.
        std::istringstream parts(line.substr(line.find(',') + 1));
        for (std::string field; std::getline(parts, field, ',');)
            fields.push_back(Value(TrimRight(field)));
        theirs.push_back(fields);
    }
    // The exit status is not looked at, so this is the check that pspp delivered both rows for
    // each of the six sets.
    ASSERT_EQ(theirs.size(), 2 * sets.size()) << output << Testing::ReadWholeFile(MFolder / "weightless-log.txt");

    StatisticsTesting::TStudyFixture study(StatisticsTesting::OneDataset(cases, vars));
    BufferedStatistics::TBufferedStatistics cache;
    // The tolerance is 1e-11 up to a size of 10 and relative beyond that: a mean near 1.7e9 may
    // differ by 1.7e-3.
    const auto close = [](double Ours, double Pspp) {
        // pspp writes 12 decimals.
        return std::fabs(Ours - Pspp) <= std::max(1e-11, 1e-12 * std::fabs(Pspp));
    };
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const Statistics::TSummaryStatistics& ours =
            cache.GetStatistics(study.Study(), static_cast<int>(2 * s + 2)).SummaryStatistics;
        const std::vector<double>& plain = theirs[2 * s];
        const std::vector<double>& weighted = theirs[2 * s + 1];
        SCOPED_TRACE("X" + std::to_string(s));
        // A row with fewer fields must stop the test here, before the fields are read by index.
        ASSERT_EQ(plain.size(), 3u);
        ASSERT_EQ(weighted.size(), 3u);
        // The plain count includes the weightless cases, so it is 100 in each set. The weighted
        // one is 99, or 97 in the last set with its three such cases.
        EXPECT_EQ(ours.Valid, plain[0]);
        EXPECT_PRED2(close, ours.GetMean(), plain[1]);
        EXPECT_PRED2(close, ours.GetStdDev(), plain[2]);
        EXPECT_EQ(Statistics::AsFigure(ours.WeightedValid), weighted[0]);
        EXPECT_PRED2(close, ours.GetWeightedMean(), weighted[1]);
        EXPECT_PRED2(close, ours.GetWeightedStdDev(), weighted[2]);
    }
}
