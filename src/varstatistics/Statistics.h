#pragma once
// The statistics of one variable over all cases of its dataset: its frequency table with the
// table's totals, and its summary statistics; the computations that count them, weighted or
// not, and the order in which a table is shown.
//
// A double or long double that has no value holds the system-missing value (Palvoro::GetSysMissing);
// a frequency that was not counted is -1, and so are the totals of a table that was not counted.
// Weighted counts are long doubles, as the weighted sums are: weights near a double's limit add up
// beyond it, and a mean or share of such counts must still be right. What is shown of them goes
// through AsFigure.
#include <cstdint>
#include <vector>

#include "core/Date.h"
#include "core/Unicode.h"
#include "core/Vector.h"

namespace Palvoro {
class TDateVar;
class TDynamicStringVar;
class TFixedStringVar;
class TNumericVar;
class TStatisticsOptions;
} // namespace Palvoro

namespace Statistics {

using Unicode::TUnicode;

// One row of a frequency table.
struct TCategoryFrequency {
    // Fixed-string, dynamic-string and date rows hold their value as text; numeric rows as a
    // number.
    bool IsStringValue = false;
    double NumericValue;
    TUnicode StringValue;
    TUnicode Label;
    // 0 for a category no case takes; -1 for a category listed without counting.
    double Frequency = 0;
    long double WeightedFrequency = 0;
    // The value is missing by the variable's own missing-value test.
    bool Missing = false;

    TCategoryFrequency();
};

struct TCategoryStatistics {
    std::vector<TCategoryFrequency> Frequencies;
    // -1 when no table was counted.
    double Total = -1;
    // -1 also when the table was counted without weights.
    long double WeightedTotal = -1;
};

struct TSummaryStatistics {
    TSummaryStatistics();

    double Valid;
    long double WeightedValid;
    double Invalid;
    long double WeightedInvalid;
    double Min;
    double Max;
    Utils::TDate MinDate;
    Utils::TDate MaxDate;
    // The mean of the valid values and the sum of their squared deviations from it, plain and
    // weighted, in extended precision. The computations update them case by case as Welford's
    // method does, over the distances from the first value that counts in each (for the weighted
    // ones the first of positive weight): values that share a large offset (time stamps,
    // identifiers) keep their spread, and a case that weighs nothing, however far from the rest,
    // leaves the weighted figures alone.
    long double Mean;
    long double WeightedMean;
    long double SquaredDeviations;
    long double WeightedSquaredDeviations;

    double GetMean() const;
    double GetWeightedMean() const;
    // The sample standard deviation (N - 1 in the denominator).
    double GetStdDev() const;
    // Frequency weights: the sum of the weights stands for N.
    double GetWeightedStdDev() const;
};

// A count, sum or figure as a double to show: the system-missing value when it is not set, is not
// a number, or lies beyond a double's range (weights whose sum overflows a double).
double AsFigure(long double Value);

struct TStatistics {
    TCategoryStatistics CategoryStatistics;
    TSummaryStatistics SummaryStatistics;
};

// True when the statistics pane has at least one summary value to show under these options.
bool HasSummaryToShow(TSummaryStatistics Summary, const Palvoro::TStatisticsOptions& Options);

// One weight per case of the variable's dataset, or none (null). A case whose weight is not
// greater than 0, or is system missing, counts in the unweighted figures only.
using TWeights = Containers::TVector<double>;

// A frequency map holds at most this many distinct values; with one more it is dropped and the
// table falls back to the categories, while the summary still covers every case.
constexpr std::int32_t MaxDistinctValues = 1000;

// Scale variables tabulate only their category values unless CountAllValues is set; every
// caller passes false.
TStatistics GetNumericVarStatistics(const Palvoro::TNumericVar& Variable, const TWeights* Weights,
                                    bool CountAllValues);
TStatistics GetFixedStringVarStatistics(const Palvoro::TFixedStringVar& Variable, const TWeights* Weights);
TStatistics GetDynamicStringVarStatistics(const Palvoro::TDynamicStringVar& Variable, const TWeights* Weights);
TStatistics GetDateVarStatistics(const Palvoro::TDateVar& Variable, const TWeights* Weights);

// The ordering of frequency rows: true when A goes before B. Sorting is a
// Palvoro::TStatisticsOptions::TSorting code (0 to 7; any other code keeps every pair equal).
// With MissingAtEnd, rows of valid values come first, then user-missing rows, then system-missing
// (or empty text) rows, whatever the sort order.
struct TFrequencyCompare {
    int Sorting = 0;
    bool MissingAtEnd = false;

    bool operator()(const TCategoryFrequency& A, const TCategoryFrequency& B) const;
};

// A stable sort: rows that compare equal keep the order the computation gave them.
void SortFrequencies(std::vector<TCategoryFrequency>& Frequencies, int Sorting, bool MissingAtEnd);

} // namespace Statistics
