// The four computations over small studies: which values enter the table, its totals, its
// category rows, the 1000-value limit, weights, and the summary beside it.
#include <gtest/gtest.h>

#include <string>

#include "core/Vector.h"
#include "tests/core/InternalErrorCatcher.h"
#include "tests/varstatistics/StatisticsTesting.h"
#include "varstatistics/Statistics.h"

using namespace StatisticsTesting;
using Statistics::TStatistics;

namespace {

// Both ends are included, and a blank stands before each number, so the result can follow the word
// "values" directly: Values(1, 3) gives " 1 2 3". If From is greater than To, the text is empty.
std::string Values(int From, int To)
{
    std::string text;
    for (int v = From; v <= To; ++v)
        text += " " + std::to_string(v);
    return text;
}

// Passes false as the last argument, so a variable may be tabulated by its categories alone. A
// test that wants a row for every value calls GetNumericVarStatistics itself with true.
TStatistics Numeric(const TStudyFixture& Study, const Statistics::TWeights* Weights = nullptr, int ID = 1)
{
    return Statistics::GetNumericVarStatistics(Study.Numeric(ID), Weights, false);
}

// Copies one weight per case, in case order, into the container the statistics functions take.
// They receive it by pointer, so callers keep the result in a named variable for as long as they
// use it.
Containers::TVector<double> Weights(const std::vector<double>& Values)
{
    Containers::TVector<double> weights;
    weights.resize(static_cast<std::int32_t>(Values.size()));
    for (std::size_t i = 0; i < Values.size(); ++i)
        weights[static_cast<std::int32_t>(i)] = Values[i];
    return weights;
}

} // namespace

// Each expected row reads value, label ("-" for none), count and weighted count, with "*" after a
// missing value. The values 2 and 3 have no category, so they get no row here.
TEST(FrequencyTablesTest, AScaleVariableTabulatesOnlyItsCategoryValues)
{
    TStudyFixture study(OneDataset(4, "var 1 numeric x\n field 19 u8 3\n values 1 2 3 1\n" +
                                          Categories({{"1", "one"}, {"9", "nine"}})));
    const TStatistics s = Numeric(study);
    EXPECT_EQ(Rows(s.CategoryStatistics.Frequencies), "1 one 2 0 | 9 nine 0 0");
    // The total covers just the tabulated cases, here the two 1s. The summary below still takes in
    // all four cases.
    EXPECT_EQ(s.CategoryStatistics.Total, 2);
    // Without weights the weighted total is -1, although the rows of a numeric variable show 0 as
    // their weighted count.
    EXPECT_EQ(s.CategoryStatistics.WeightedTotal, -1);
    // Counts gives valid cases, missing cases, minimum and maximum. With weights, the weighted
    // valid and missing sums follow after a slash.
    EXPECT_EQ(Counts(s.SummaryStatistics), "4 0 1 3");
    EXPECT_EQ(s.SummaryStatistics.GetMean(), 7.0 / 4);

    // Asked to count all values, the same variable gets a row for each.
    const TStatistics all = Statistics::GetNumericVarStatistics(study.Numeric(1), nullptr, true);
    EXPECT_EQ(Rows(all.CategoryStatistics.Frequencies), "1 one 2 0 | 9 nine 0 0 | 2 - 1 0 | 3 - 1 0");

    // No case takes 1 or 9, so both rows and the total are -1, meaning uncounted. In the study
    // above a single category in use was enough to give the unused 9 a count of 0.
    TStudyFixture untaken(OneDataset(2, "var 1 numeric x\n field 19 u8 3\n values 4 5\n" +
                                            Categories({{"1", "one"}, {"9", "nine"}})));
    const TStatistics none = Numeric(untaken);
    EXPECT_EQ(Rows(none.CategoryStatistics.Frequencies), "1 one -1 -1 | 9 nine -1 -1");
    EXPECT_EQ(none.CategoryStatistics.Total, -1);
}

TEST(FrequencyTablesTest, ANominalVariableListsCategoriesThenOtherValuesAscendingWithMissingRows)
{
    // The category "x" is no number and yields no row. The value 3 has no category and follows the
    // categories, and the system-missing case gets the last row.
    TStudyFixture study(OneDataset(4, "var 1 numeric x\n field 19 u8 1\n values 2 3 3 .\n" +
                                          Categories({{"1", "one"}, {"2", "two"}, {"x", "not a number"}})));
    const TStatistics s = Numeric(study);
    EXPECT_EQ(Rows(s.CategoryStatistics.Frequencies), "1 one 0 0 | 2 two 1 0 | 3 - 2 0 | . - 1 0*");
    // Missing cases belong to the table's total: 1 + 2 + 1 = 4, against 3 valid and 1 missing in
    // the summary.
    EXPECT_EQ(s.CategoryStatistics.Total, 4);
    EXPECT_EQ(Counts(s.SummaryStatistics), "3 1 2 3");
}

TEST(FrequencyTablesTest, UserMissingValuesAndDuplicateCategoriesInTheTable)
{
    // The model keeps one category per value: the second "1" shows the first's object, and the
    // value's count goes to the first row alone.
    TStudyFixture study(OneDataset(5, "var 1 numeric x\n missing 1 discrete 9\n values 1 1 9 9 2\n" +
                                          Categories({{"1", "one"}, {"9", "refused"}, {"1", "again"}})));
    const TStatistics s = Numeric(study);
    EXPECT_EQ(Rows(s.CategoryStatistics.Frequencies), "1 again 2 0 | 9 refused 2 0* | 1 again 0 0 | 2 - 1 0");
    // The user-missing 9 is left out of the extremes, so the maximum is 2. Its two cases still
    // have a counted row in the table.
    EXPECT_EQ(Counts(s.SummaryStatistics), "3 2 1 2");
}

TEST(FrequencyTablesTest, MoreThanAThousandDistinctValuesDropTheTableButNotTheSummary)
{
    const std::string categories = Categories({{"5", "five"}});
    TStudyFixture thousand(OneDataset(1000, "var 1 numeric x\n field 19 u8 1\n values" + Values(1, 1000) + "\n" +
                                                categories));
    const TStatistics full = Numeric(thousand);
    // Category 5 is also one of the values, so it adds no extra row: one category row and 999
    // others. Exactly 1000 distinct values are still tabulated.
    EXPECT_EQ(full.CategoryStatistics.Frequencies.size(), 1000u);
    EXPECT_EQ(full.CategoryStatistics.Total, 1000);
    // Categories come before other values whatever their size, so 5 precedes 1.
    EXPECT_EQ(Rows({full.CategoryStatistics.Frequencies[0]}), "5 five 1 0");

    TStudyFixture more(OneDataset(1001, "var 1 numeric x\n field 19 u8 1\n values" + Values(1, 1001) + "\n" +
                                            categories + "var 2 numeric y\n values" + Values(1, 1001) + "\n"));
    // One more distinct value and the counts are given up: the category row stays but falls back
    // to -1, as does the total. The summary does not depend on the table and still covers all 1001
    // cases, with mean (1 + 1001) / 2 = 501.
    const TStatistics dropped = Numeric(more);
    EXPECT_EQ(Rows(dropped.CategoryStatistics.Frequencies), "5 five -1 -1");
    EXPECT_EQ(dropped.CategoryStatistics.Total, -1);
    EXPECT_EQ(Counts(dropped.SummaryStatistics), "1001 0 1 1001");
    EXPECT_EQ(dropped.SummaryStatistics.GetMean(), 501);
    // Without categories nothing is left.
    const TStatistics bare = Numeric(more, nullptr, 2);
    EXPECT_TRUE(bare.CategoryStatistics.Frequencies.empty());
    EXPECT_EQ(bare.CategoryStatistics.Total, -1);
    EXPECT_EQ(bare.CategoryStatistics.WeightedTotal, -1);
}

TEST(FrequencyTablesTest, ADatasetWithoutCasesListsCategoriesUncounted)
{
    // One variable of each kind over no cases. The numeric and the fixed one have a category to
    // list, the other two have none, so their tables are empty.
    TStudyFixture study(OneDataset(0, "var 1 numeric n\n" + Categories({{"1", "one"}}) + "var 2 fixed f\n length 2\n" +
                                          Categories({{"a", "A"}}) + "var 3 dynamic d\nvar 4 date t\n"));
    EXPECT_EQ(Rows(Numeric(study).CategoryStatistics.Frequencies), "1 one -1 -1");
    const TStatistics fixed = Statistics::GetFixedStringVarStatistics(study.Fixed(2), nullptr);
    EXPECT_EQ(Rows(fixed.CategoryStatistics.Frequencies), "a A -1 -1");
    EXPECT_EQ(fixed.CategoryStatistics.Total, -1);
    for (const TStatistics& s : {Statistics::GetDynamicStringVarStatistics(study.Dynamic(3), nullptr),
                                 Statistics::GetDateVarStatistics(study.Date(4), nullptr)}) {
        EXPECT_TRUE(s.CategoryStatistics.Frequencies.empty());
        EXPECT_EQ(s.CategoryStatistics.Total, -1);
        // Without a valid value there are no extremes, which Counts shows as ".".
        EXPECT_EQ(Counts(s.SummaryStatistics), "0 0 . .");
    }
}

TEST(FrequencyTablesTest, FixedStringsSkipEmptyValuesAndCountMissingOnesAsInvalid)
{
    // "caf\xe9" is ANSI; its category value is the UTF-8 text.
    TStudyFixture study(OneDataset(7, "var 1 fixed f\n length 4\n missing 1 discrete XX\n"
                                      " values b \"\" XX b \"caf\\xe9\" a \"\"\n" +
                                          Categories({{"b", "bee"}, {"c", "sea"}, {"XX", "refused"},
                                                      {"caf\xc3\xa9", "coffee"}, {"", "empty"}})));
    const TStatistics s = Statistics::GetFixedStringVarStatistics(study.Fixed(1), nullptr);
    EXPECT_EQ(Rows(s.CategoryStatistics.Frequencies),
              "b bee 2 0 | c sea 0 0 | XX refused 1 0* | caf\xc3\xa9 coffee 1 0 |  empty 0 0 | a - 1 0");
    // Two of the seven cases are empty and enter neither the total nor the valid or missing
    // counts. The category with the empty value keeps its row all the same, with count 0.
    EXPECT_EQ(s.CategoryStatistics.Total, 5);
    EXPECT_EQ(Counts(s.SummaryStatistics), "4 1 . .");
}

TEST(FrequencyTablesTest, DynamicStringsAndDatesTabulateTheirValuesInKeyOrder)
{
    TStudyFixture study(OneDataset(6, "var 1 dynamic d\n values b a \"\" b B ab\n"
                                      "var 2 date t\n values 2020-03-04 2020 . 2020-03 2019-12-31 2020\n"));
    const TStatistics text = Statistics::GetDynamicStringVarStatistics(study.Dynamic(1), nullptr);
    // The order is by bytes, so "B" precedes "a". Without weights these rows carry -1 as weighted
    // count, where numeric and fixed-string rows carry 0.
    EXPECT_EQ(Rows(text.CategoryStatistics.Frequencies), "B - 1 -1 | a - 1 -1 | ab - 1 -1 | b - 2 -1");
    EXPECT_EQ(text.CategoryStatistics.Total, 5);
    EXPECT_EQ(Counts(text.SummaryStatistics), "5 0 . .");

    // A year alone sorts before the same year with a month; dates without a year count nowhere.
    const TStatistics dates = Statistics::GetDateVarStatistics(study.Date(2), nullptr);
    EXPECT_EQ(Rows(dates.CategoryStatistics.Frequencies),
              "2019-12-31 - 1 -1 | 2020 - 2 -1 | 2020-03 - 1 -1 | 2020-03-04 - 1 -1");
    EXPECT_EQ(dates.SummaryStatistics.Valid, 5);
    EXPECT_EQ(dates.SummaryStatistics.MinDate.ToString(), "2019-12-31");
    EXPECT_EQ(dates.SummaryStatistics.MaxDate.ToString(), "2020-03-04");
}

TEST(FrequencyTablesTest, OnlyPositiveSetWeightsCountInTheWeightedFigures)
{
    TStudyFixture study(OneDataset(5, "var 1 numeric x\n field 19 u8 1\n missing 1 discrete 9\n values 1 1 2 9 2\n"
                                      "var 2 fixed f\n values a a b \"\" b\n"
                                      "var 3 date t\n values 2001 2001 2002 . 2002\n"));
    // One weight of each kind: positive, zero, negative, positive on a missing value, and
    // system-missing.
    const auto weights = Weights({2, 0, -3, 4, Palvoro::GetSysMissing()});
    const TStatistics s = Numeric(study, &weights);
    // Value 1 gets 2 + 0, value 2 gets nothing from -3 and the missing weight, and 9 gets 4. The
    // plain counts ignore the weights, so the totals are 5 and 6.
    EXPECT_EQ(Rows(s.CategoryStatistics.Frequencies), "1 - 2 2 | 2 - 2 0 | 9 - 1 4*");
    EXPECT_EQ(s.CategoryStatistics.Total, 5);
    EXPECT_EQ(s.CategoryStatistics.WeightedTotal, 6);
    EXPECT_EQ(Counts(s.SummaryStatistics), "4 1 1 2 / 2 4");
    EXPECT_EQ(s.SummaryStatistics.GetMean(), 1.5);
    // The first case is the only valid one with a positive weight, so the weighted mean is its
    // value 1, while the plain mean is (1 + 1 + 2 + 2) / 4.
    EXPECT_EQ(s.SummaryStatistics.GetWeightedMean(), 1);
    EXPECT_EQ(s.SummaryStatistics.GetWeightedStdDev(), 0); // two units of weight, both on 1

    const TStatistics fixed = Statistics::GetFixedStringVarStatistics(study.Fixed(2), &weights);
    EXPECT_EQ(Rows(fixed.CategoryStatistics.Frequencies), "a - 2 2 | b - 2 0");
    // The weight 4 falls on the empty text and is counted neither as valid nor as missing.
    EXPECT_EQ(Counts(fixed.SummaryStatistics), "4 0 . . / 2 0");
    const TStatistics dates = Statistics::GetDateVarStatistics(study.Date(3), &weights);
    EXPECT_EQ(Rows(dates.CategoryStatistics.Frequencies), "2001 - 2 2 | 2002 - 2 0");
    // The weight 4 belongs to the case without a date, so it stays out of the weighted total as
    // well.
    EXPECT_EQ(dates.CategoryStatistics.WeightedTotal, 2);
    EXPECT_EQ(Counts(dates.SummaryStatistics), "4 0 . . / 2 .");
}

TEST(FrequencyTablesTest, WeightsOfTheWrongSizeAreAnInternalError)
{
    TStudyFixture study(OneDataset(3, "var 1 numeric x\n values 1 2 3\n"));
    const auto weights = Weights({1, 1});
    const std::string text = Testing::InternalErrorText([&] { Numeric(study, &weights); });
    // With position 0 as its limit, rfind tests for a prefix. The line number that follows is not
    // compared, so moving code in Statistics.cpp keeps this test intact, but rewording the
    // asserted expression does not.
    EXPECT_EQ(text.rfind("Assertion failed: file Statistics.cpp, line ", 0), 0u) << text;
    EXPECT_NE(text.find(", Variable.GetDataset().CaseCount()==(int)Weights->size()"), std::string::npos) << text;
}

TEST(FrequencyTablesTest, TheBlockwiseCountEqualsACaseByCasePass)
{
    // 25 000 cases cross two block boundaries of the column reads and of the weights.
    std::string values;
    std::vector<double> weightValues;
    long double sum = 0, weightedSum = 0, weightedValid = 0;
    for (int i = 0; i < 25000; ++i) {
        // 7919 and 1237 have no common factor, so any 1237 consecutive cases run through all
        // values from 0 to 1236. The product stays below 198 million and fits an int.
        const int v = (i * 7919) % 1237;
        values += " " + std::to_string(v);
        // The weights are 0, 1 and 2 by turns. 8333 full turns add up to 24999, and the last case
        // weighs 0.
        weightValues.push_back(i % 3);
        sum += v;
        weightedSum += (i % 3) * v;
        weightedValid += i % 3;
    }
    TStudyFixture study(OneDataset(25000, "var 1 numeric x\n type uint16\n values" + values + "\n"));
    const auto weights = Weights(weightValues);
    const TStatistics s = Numeric(study, &weights);
    EXPECT_TRUE(s.CategoryStatistics.Frequencies.empty()); // 1237 distinct values
    EXPECT_EQ(s.SummaryStatistics.Valid, 25000);
    EXPECT_EQ(Statistics::AsFigure(s.SummaryStatistics.WeightedValid), static_cast<double>(weightedValid));
    EXPECT_DOUBLE_EQ(s.SummaryStatistics.GetMean(), static_cast<double>(sum / 25000));
    EXPECT_DOUBLE_EQ(s.SummaryStatistics.GetWeightedMean(), static_cast<double>(weightedSum / weightedValid));
    EXPECT_EQ(s.SummaryStatistics.Min, 0);
    EXPECT_EQ(s.SummaryStatistics.Max, 1236);
}
