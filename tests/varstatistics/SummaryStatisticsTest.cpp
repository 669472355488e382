// The derived values of the summary statistics and the test of whether the pane has any.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "palvoro/extinfo/MissingValues.h"
#include "tests/varstatistics/StatisticsTesting.h"
#include "varstatistics/Statistics.h"

using namespace StatisticsTesting;
using Palvoro::GetSysMissing;
using Palvoro::IsSysMissing;
using Statistics::TSummaryStatistics;

namespace {

// The summary of valid values, counted as the computations count them: unweighted, or with a
// weight per value.
TSummaryStatistics Summary(const std::vector<double>& Values, const std::vector<double>& Weights = {})
{
    TSummaryStatistics summary;
    if (!Weights.empty())
        summary.WeightedValid = summary.WeightedSum = summary.WeightedSumOfSquares = 0;
    summary.Sum = summary.SumOfSquares = 0;
    for (std::size_t i = 0; i < Values.size(); ++i) {
        const long double v = Values[i];
        summary.Valid += 1;
        summary.Sum += v;
        summary.SumOfSquares += v * v;
        if (!Weights.empty()) {
            const long double w = Weights[i];
            summary.WeightedValid += Weights[i];
            summary.WeightedSum += w * v;
            summary.WeightedSumOfSquares += w * v * v;
        }
    }
    return summary;
}

} // namespace

TEST(SummaryStatisticsTest, MeansAndStandardDeviationsOfTheGoldenExamples)
{
    struct {
        const char* Name;
        TSummaryStatistics Summary;
        double Mean, StdDev, WeightedMean, WeightedStdDev;
    } const cases[] = {
        {"initial state", TSummaryStatistics(), GetSysMissing(), GetSysMissing(), GetSysMissing(), GetSysMissing()},
        {"one value 7", Summary({7}), 7, GetSysMissing(), GetSysMissing(), GetSysMissing()},
        // (232 - 40 * 40 / 8) / 7: the sample variance, not the population one (which gives 2).
        {"2 4 4 4 5 5 7 9", Summary({2, 4, 4, 4, 5, 5, 7, 9}), 5, std::sqrt(32.0 / 7), GetSysMissing(),
         GetSysMissing()},
        {"three equal values", Summary({0.1, 0.1, 0.1}), 0.1, 0, GetSysMissing(), GetSysMissing()},
        // The sum of the weights stands for N: 1.5 is too few for a weighted deviation.
        {"three weights 0.5", Summary({1, 2, 6}, {0.5, 0.5, 0.5}), 3, std::sqrt(7.0), 3, GetSysMissing()},
        {"weights 2 and 1", Summary({1, 4}, {2, 1}), 2.5, std::sqrt(4.5), 2, std::sqrt(3.0)},
        {"all weights zero", Summary({1, 2}, {0, 0}), 1.5, std::sqrt(0.5), GetSysMissing(), GetSysMissing()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_DOUBLE_EQ(c.Summary.GetMean(), c.Mean);
        EXPECT_DOUBLE_EQ(c.Summary.GetWeightedMean(), c.WeightedMean);
        if (c.StdDev == 0)
            EXPECT_NEAR(c.Summary.GetStdDev(), 0, 1e-9);
        else
            EXPECT_DOUBLE_EQ(c.Summary.GetStdDev(), c.StdDev);
        EXPECT_DOUBLE_EQ(c.Summary.GetWeightedStdDev(), c.WeightedStdDev);
    }
}

TEST(SummaryStatisticsTest, AnUnsetCountOrSumLeavesTheDerivedValuesUnset)
{
    TSummaryStatistics summary = Summary({1, 2, 3});
    summary.Valid = GetSysMissing();
    EXPECT_TRUE(IsSysMissing(summary.GetMean()));
    EXPECT_TRUE(IsSysMissing(summary.GetStdDev()));
    summary = Summary({1, 2, 3});
    summary.SumOfSquares = GetSysMissing();
    EXPECT_EQ(summary.GetMean(), 2);
    EXPECT_TRUE(IsSysMissing(summary.GetStdDev()));
}

TEST(SummaryStatisticsTest, HasSummaryToShowAnswersToTheOptionOfEachSetValue)
{
    const char* allOff =
        "Valid=\"FALSE\" Min=\"FALSE\" Max=\"FALSE\" Mean=\"FALSE\" MeanWeighted=\"FALSE\" StdDev=\"FALSE\" "
        "StdDevWeighted=\"FALSE\"";
    TSummaryStatistics dates;
    Utils::TDate date;
    date.SetYear(2020);
    dates.MinDate = date;
    TSummaryStatistics weightedMeanOnly;
    weightedMeanOnly.WeightedValid = 1.5;
    weightedMeanOnly.WeightedSum = 3;
    struct {
        const char* Name;
        TSummaryStatistics Summary;
        std::string Options;
        bool Expected;
    } const cases[] = {
        {"initial, all on: Valid is the count 0", TSummaryStatistics(), "", true},
        {"initial, Valid off", TSummaryStatistics(), "Valid=\"FALSE\"", false},
        {"values, every option off", Summary({1, 2, 3}, {1, 1, 1}), allOff, false},
        {"values, only StdDev on", Summary({1, 2, 3}),
         "Valid=\"FALSE\" Min=\"FALSE\" Max=\"FALSE\" Mean=\"FALSE\" MeanWeighted=\"FALSE\" StdDevWeighted=\"FALSE\"",
         true},
        {"only a first date, only Min on", dates,
         "Valid=\"FALSE\" Max=\"FALSE\" Mean=\"FALSE\" MeanWeighted=\"FALSE\" StdDev=\"FALSE\" StdDevWeighted=\"FALSE\"",
         true},
        {"only a first date, only Max on", dates,
         "Valid=\"FALSE\" Min=\"FALSE\" Mean=\"FALSE\" MeanWeighted=\"FALSE\" StdDev=\"FALSE\" StdDevWeighted=\"FALSE\"",
         false},
        {"weighted mean, only MeanWeighted on", weightedMeanOnly,
         "Valid=\"FALSE\" Min=\"FALSE\" Max=\"FALSE\" Mean=\"FALSE\" StdDev=\"FALSE\" StdDevWeighted=\"FALSE\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Statistics::HasSummaryToShow(c.Summary, *Options(c.Options)), c.Expected);
    }
}
