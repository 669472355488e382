// The derived values of the summary statistics and the test of whether the pane has any.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "palvoro/extinfo/MissingValues.h"
#include "tests/varstatistics/StatisticsTesting.h"
#include "varstatistics/BufferedStatistics.h"
#include "varstatistics/Statistics.h"

using namespace StatisticsTesting;
using Palvoro::GetSysMissing;
using Palvoro::IsSysMissing;
using Statistics::TSummaryStatistics;

namespace {

// The summary of valid values, in two passes: unweighted, or with a weight per value (only the
// positive ones count in the weighted figures, as in the computations).
TSummaryStatistics Summary(const std::vector<double>& Values, const std::vector<double>& Weights = {})
{
    // Valid and the sums build up in the first pass and the deviations in the second, because d
    // and e need the finished means. Values {1, 4} with weights {2, 1} give means 5 / 2 = 2.5 and
    // 6 / 3 = 2, then squared deviations 2.25 + 2.25 = 4.5 and 2 * 1 + 1 * 4 = 6.
    TSummaryStatistics summary;
    // An empty Weights means unweighted. Otherwise it must hold at least as many entries as
    // Values, since Weights[i] is read at each index.
    const bool weighted = !Weights.empty();
    long double sum = 0, weightedSum = 0, weightedValid = 0;
    for (std::size_t i = 0; i < Values.size(); ++i) {
        summary.Valid += 1;
        sum += Values[i];
        if (weighted && Weights[i] > 0)
            weightedValid += Weights[i], weightedSum += Weights[i] * static_cast<long double>(Values[i]);
    }
    // With no values the mean keeps its initial state, and nothing is divided by a count of 0.
    if (!Values.empty())
        summary.Mean = sum / summary.Valid;
    // The sum starts at 0 even when there are no values. Its weighted counterpart is zeroed only
    // when weights are given, so an unweighted summary leaves it in its initial state.
    summary.SquaredDeviations = 0;
    if (weighted) {
        summary.WeightedValid = weightedValid;
        summary.WeightedSquaredDeviations = 0;
        // When no weight is positive, WeightedMean stays unset. The second pass then never reads
        // it, because it tests the same condition on each weight.
        if (weightedValid > 0)
            summary.WeightedMean = weightedSum / weightedValid;
    }
    for (std::size_t i = 0; i < Values.size(); ++i) {
        const long double d = Values[i] - summary.Mean;
        summary.SquaredDeviations += d * d;
        if (weighted && Weights[i] > 0) {
            const long double e = Values[i] - summary.WeightedMean;
            summary.WeightedSquaredDeviations += Weights[i] * e * e;
        }
    }
    return summary;
}

// The shortest text that reads back as the same double, for a study's values line.
std::string Text(double Value)
{
    char buffer[64];
    // The shortest form of a double is far below 64 characters, so the conversion always fits.
    // to_chars writes no terminating zero, which is why the string is built up to result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    return std::string(buffer, result.ptr);
}

// Relative agreement to 12 digits, or absolute agreement near 0.
bool Close(double Actual, long double Expected)
{
    // The tolerance grows with the expected value but never falls below 1e-12: an expected 1000
    // allows 1e-9, an expected 0 allows 1e-12. That floor lets a spread of 0 be tested, where a
    // purely relative limit would demand exact equality.
    return std::fabs(Actual - Expected) <= 1e-12L * std::max(1.0L, std::fabs(Expected));
}

} // namespace

TEST(SummaryStatisticsTest, ValuesOfALargeCommonOffsetKeepTheirSpread)
{
    // Case i holds Offset + Parts[i % size] and weight Weights[i % size]; both exact in binary.
    // The figures expected are computed over the parts alone, where no offset cancels: the
    // spread does not depend on the offset.
    struct {
        const char* Name;
        double Offset;
        // Parts are repeated in turn until Cases values exist, so 1000 cases of ten parts hold
        // each part 100 times.
        std::vector<double> Parts;
        int Cases;
    } const cases[] = {
        {"one value in every case", 123456789.123, {0}, 1000},
        {"time stamps", 1700000000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1000},
        {"identifiers", 123456789012345, {0, 1, 2, 3, 4, 5, 6}, 1000},
        {"10^15 + 1 to 12", 1e15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12},
        {"negative offset, quarters", -4.5e14, {0, 0.25, 0.5, 0.75, 1.25}, 1000},
        {"first value far below the rest", 1e12, {-1e12, 0, 1, 2}, 1000},
        {"ordinary values", 0, {2, 4, 4, 4, 5, 5, 7, 9}, 8},
    };
    // Each weight is a multiple of 0.25, so the total is exact in binary and can be compared for
    // equality below. Seven weights against ten parts also shift the pairing from one round to the
    // next.
    const std::vector<double> weightCycle = {1, 2, 0.5, 3, 1.5, 0.25, 4};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string values, weights;
        long double n = 0, s = 0, q = 0, w = 0, ws = 0, wq = 0;
        for (int i = 0; i < c.Cases; ++i) {
            const long double part = c.Parts[static_cast<std::size_t>(i) % c.Parts.size()];
            const long double weight = weightCycle[static_cast<std::size_t>(i) % weightCycle.size()];
            // The sum is formed in double, the type the study's numbers are compared in, and
            // written so that it reads back unchanged.
            values += " " + Text(c.Offset + static_cast<double>(part));
            weights += " " + Text(static_cast<double>(weight));
            // Count, sum and sum of squares, first plain and then weighted, all taken over the
            // part without its offset.
            n += 1, s += part, q += part * part;
            w += weight, ws += weight * part, wq += weight * part * part;
        }
        // The ExtVarInf block follows var 2 and so belongs to it, making var 1 its weight.
        TStudyFixture study(OneDataset(c.Cases, "var 1 numeric w\n values" + weights + "\nvar 2 numeric x\n values" +
                                                    values + "\n" + ExtVarInf({1})));
        BufferedStatistics::TBufferedStatistics cache;
        const TSummaryStatistics& summary = cache.GetStatistics(study.Study(), 2).SummaryStatistics;
        // Sample deviation from the three sums, with n - 1 below. For the time stamps n = 1000, s
        // = 4500 and q = 28500, so (28500 - 20250) / 999 is about 8.258 and the deviation about
        // 2.874. Squares of the full values would add up to about 2.9e21, where a double no longer
        // resolves a difference of 8250.
        const long double stdDev = std::sqrt((q - s * s / n) / (n - 1));
        const long double weightedStdDev = std::sqrt((wq - ws * ws / w) / (w - 1));
        EXPECT_PRED2(Close, summary.GetStdDev(), stdDev);
        EXPECT_PRED2(Close, summary.GetWeightedStdDev(), weightedStdDev);
        // The means keep the offset, so they are compared to within four steps of a double at that
        // size, about 1e-6 at 1.7e9. The deviations are small numbers and get the tighter test of
        // Close.
        EXPECT_DOUBLE_EQ(summary.GetMean(), static_cast<double>(c.Offset + s / n));
        EXPECT_DOUBLE_EQ(summary.GetWeightedMean(), static_cast<double>(c.Offset + ws / w));
        EXPECT_EQ(summary.Valid, c.Cases);
        EXPECT_EQ(Statistics::AsFigure(summary.WeightedValid), static_cast<double>(w));
    }
}

TEST(SummaryStatisticsTest, FirstCasesThatWeighNothingLeaveTheWeightedFiguresRight)
{
    // Weightless first cases (weight 0, negative or missing, "." below) count in the plain
    // figures only, however far they lie from the rest; one of a weight of 1e-300 counts for next
    // to nothing in the weighted ones. The figures expected come of two passes in
    // long double over the cases that count: the data's sums are exact there.
    struct {
        const char* Name;
        // The weight is kept as text so that "." reaches the study's values line as written.
        std::vector<std::pair<double, const char*>> First; // value, weight
        // The case number i runs on from the first cases, and % binds before +. After one first
        // case, Base 1 and Spread 5 give 2, 3, 4, 5, 1 and so on.
        double Base; // the rest: Base + i % Spread, weighted by turns from Weights
        int Spread;
        std::vector<double> Weights;
    } const cases[] = {
        {"1e12 of weight 0, then 1 to 5", {{1e12, "0"}}, 1, 5, {1}},
        {"1e15 of weight 0, then 1 to 5", {{1e15, "0"}}, 1, 5, {1}},
        {"1e20 of weight 0, then 1 to 5", {{1e20, "0"}}, 1, 5, {1}},
        {"1e12 of weight 0, then amounts 100.25 to 109.25", {{1e12, "0"}}, 100.25, 10, {1}},
        {"1e12 of a negative weight", {{1e12, "-1"}}, 1, 5, {1}},
        {"1e12 of a missing weight", {{1e12, "."}}, 1, 5, {1}},
        {"1e12 of a weight of 1e-300", {{1e12, "1e-300"}}, 1, 5, {1}},
        {"1e20 of a weight of 1e-300", {{1e20, "1e-300"}}, 1, 5, {1}},
        {"three weightless codes, then weights 1, 2, 0.5",
         {{99999999, "0"}, {-1e15, "-2"}, {1e20, "."}},
         1700000000,
         7,
         {1, 2, 0.5}},
    };
    constexpr int caseCount = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<double> values, weights;
        std::string valueText, weightText;
        for (const auto& [value, weight] : c.First) {
            values.push_back(value);
            // stod throws on ".", so a missing weight becomes 0 here. Summary leaves out both
            // alike, while the study still receives the ".".
            weights.push_back(std::string(weight) == "." ? 0 : std::stod(weight));
            valueText += " " + Text(value);
            weightText += std::string(" ") + weight;
        }
        // Starting at the number of first cases keeps the total at caseCount however many there
        // are, as the dataset's case count requires.
        for (int i = static_cast<int>(values.size()); i < caseCount; ++i) {
            values.push_back(c.Base + i % c.Spread);
            weights.push_back(c.Weights[static_cast<std::size_t>(i) % c.Weights.size()]);
            valueText += " " + Text(values.back());
            weightText += " " + Text(weights.back());
        }
        const TSummaryStatistics expected = Summary(values, weights);
        TStudyFixture study(OneDataset(caseCount, "var 1 numeric w\n values" + weightText +
                                                      "\nvar 2 numeric x\n values" + valueText + "\n" + ExtVarInf({1})));
        BufferedStatistics::TBufferedStatistics cache;
        const TSummaryStatistics& summary = cache.GetStatistics(study.Study(), 2).SummaryStatistics;
        // Weightless cases still count here. With 1e12 of weight 0 in front, the plain mean is
        // (1e12 + 299) / 100 = 10000000002.99, while the weighted one is 299 / 99, about 3.02.
        EXPECT_EQ(summary.Valid, caseCount);
        EXPECT_EQ(Statistics::AsFigure(summary.WeightedValid), Statistics::AsFigure(expected.WeightedValid));
        EXPECT_DOUBLE_EQ(summary.GetWeightedMean(), expected.GetWeightedMean());
        EXPECT_PRED2(Close, summary.GetWeightedStdDev(), expected.GetWeightedStdDev());
        EXPECT_DOUBLE_EQ(summary.GetMean(), expected.GetMean());
        EXPECT_PRED2(Close, summary.GetStdDev(), expected.GetStdDev());
    }
}

TEST(SummaryStatisticsTest, WeightsBeyondADoublesRangeKeepTheWeightedFiguresInTheData)
{
    // Weights 1.7e308, 1.7e308 and 1 on the values 1, 2, 3: their sum is no double, but the mean
    // and the spread it weights are, (1.7e308 + 3.4e308 + 3) / (3.4e308 + 1) and 0.5. A weight
    // that is itself infinite (a product of weight variables beyond the range) leaves the weighted
    // mean and deviation undefined rather than any number.
    const double big = 1.7e308;
    struct {
        const char* Name;
        std::string WeightVars;
        // With several IDs a case's weight is the product of those variables. In the second row
        // the first case gets 1e200 * 1e200 = 1e400, beyond a double's largest value of about
        // 1.8e308.
        std::vector<int> WeightIDs;
        double Mean, StdDev;
    } const cases[] = {
        {"sum beyond the range", "var 1 numeric w\n values 1.7e308 1.7e308 1\n", {1}, 1.5, 0.5},
        {"infinite product", "var 1 numeric w\n values 1e200 1 1\nvar 3 numeric f\n values 1e200 1 1\n", {1, 3},
         GetSysMissing(), GetSysMissing()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TStudyFixture study(OneDataset(3, c.WeightVars + "var 2 numeric x\n values 1 2 3\n" + ExtVarInf(c.WeightIDs)));
        BufferedStatistics::TBufferedStatistics cache;
        const Statistics::TStatistics& statistics = cache.GetStatistics(study.Study(), 2);
        const TSummaryStatistics& summary = statistics.SummaryStatistics;
        EXPECT_TRUE(IsSysMissing(Statistics::AsFigure(summary.WeightedValid)));
        EXPECT_TRUE(IsSysMissing(Statistics::AsFigure(statistics.CategoryStatistics.WeightedTotal)));
        // For the first row the squared deviations from 1.5 weigh 0.25 * 3.4e308 + 2.25; divided
        // by the weight sum that is 0.25, whose root is 0.5. In the second row the missing value
        // is compared by equality, so this relies on it being equal to itself, which a NaN is not.
        EXPECT_EQ(summary.GetWeightedMean(), c.Mean);
        EXPECT_EQ(summary.GetWeightedStdDev(), c.StdDev);
        // The plain figures of 1, 2, 3 must not notice the weights: mean 2 and deviation sqrt((1 +
        // 0 + 1) / 2) = 1.
        EXPECT_EQ(summary.GetMean(), 2);
        EXPECT_EQ(summary.GetStdDev(), 1);
    }
    // The total is no double, but each row's own weight is, so the rows are tested separately from
    // the sums above.
    TStudyFixture study(OneDataset(3, "var 1 numeric w\n values 1.7e308 1.7e308 1\nvar 2 numeric x\n values 1 2 3\n" +
                                          ExtVarInf({1})));
    BufferedStatistics::TBufferedStatistics cache;
    const auto& rows = cache.GetStatistics(study.Study(), 2).CategoryStatistics.Frequencies;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Statistics::AsFigure(rows[0].WeightedFrequency), big);
    // The weight 1 of value 3 survives because its row is summed apart. Added to 3.4e308 it would
    // vanish in rounding.
    EXPECT_EQ(Statistics::AsFigure(rows[2].WeightedFrequency), 1);
}

TEST(SummaryStatisticsTest, AsFigureKeepsOnlyWhatADoubleHolds)
{
    // Held as long double so that max * 2 is a finite number out of a double's range where long
    // double is the wider type. Computed in double it would already be infinity, which has its own
    // check below.
    const long double max = std::numeric_limits<double>::max();
    EXPECT_EQ(Statistics::AsFigure(0.5L), 0.5);
    // The limit itself still counts as held.
    EXPECT_EQ(Statistics::AsFigure(-max), -std::numeric_limits<double>::max());
    EXPECT_TRUE(IsSysMissing(Statistics::AsFigure(max * 2)));
    EXPECT_TRUE(IsSysMissing(Statistics::AsFigure(-max * 2)));
    EXPECT_TRUE(IsSysMissing(Statistics::AsFigure(std::numeric_limits<long double>::infinity())));
    EXPECT_TRUE(IsSysMissing(Statistics::AsFigure(std::numeric_limits<long double>::quiet_NaN())));
}

TEST(SummaryStatisticsTest, MeansAndStandardDeviationsOfTheGoldenExamples)
{
    struct {
        const char* Name;
        TSummaryStatistics Summary;
        // The expected columns run plain mean, plain deviation, weighted mean, weighted deviation.
        // For weights 2 and 1 these are 2.5, sqrt(4.5 / 1), 2 and sqrt(6 / (3 - 1)).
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
        // Three times 0.1 may leave a tiny residue in the deviation. EXPECT_DOUBLE_EQ allows only
        // four steps of a double, which next to 0 is practically nothing, so this case gets an
        // absolute limit.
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
    // The Mean field still holds 2 here, so GetMean has to consult the count and not just return
    // the stored value.
    summary.Valid = GetSysMissing();
    EXPECT_TRUE(IsSysMissing(summary.GetMean()));
    EXPECT_TRUE(IsSysMissing(summary.GetStdDev()));
    // Built afresh so that the sum of squares is the only unset figure. The mean does not depend
    // on it and stays 2.
    summary = Summary({1, 2, 3});
    summary.SquaredDeviations = GetSysMissing();
    EXPECT_EQ(summary.GetMean(), 2);
    EXPECT_TRUE(IsSysMissing(summary.GetStdDev()));
}

TEST(SummaryStatisticsTest, HasSummaryToShowAnswersToTheOptionOfEachSetValue)
{
    const char* allOff =
        "Valid=\"FALSE\" Min=\"FALSE\" Max=\"FALSE\" Mean=\"FALSE\" MeanWeighted=\"FALSE\" StdDev=\"FALSE\" "
        "StdDevWeighted=\"FALSE\"";
    // Only MinDate is set, and the count stays at its initial 0. The cases using it switch Valid
    // off, because that 0 is itself a figure to show and would make the answer true.
    TSummaryStatistics dates;
    Utils::TDate date;
    date.SetYear(2020);
    dates.MinDate = date;
    TSummaryStatistics weightedMeanOnly;
    // The weighted deviation is left unset, so the weighted mean alone decides the last case.
    weightedMeanOnly.WeightedValid = 1.5;
    weightedMeanOnly.WeightedMean = 2;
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
        // Options builds a study without cases just to parse the attributes. The temporary it
        // returns lives until the end of this statement, so the reference passed stays valid
        // during the call.
        EXPECT_EQ(Statistics::HasSummaryToShow(c.Summary, *Options(c.Options)), c.Expected);
    }
}
