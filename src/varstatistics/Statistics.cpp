/*
 * Turns the cases of one variable into a frequency table and summary figures. While the cases
 * pass, an ordered map collects the frequencies and running sums collect the summary; the rows are
 * built once the pass is over. Numeric and fixed-string tables start with the variable's
 * categories and match them against the map, while dynamic strings and dates take their rows from
 * the map alone. A map that outgrows its limit is emptied, which the row-building step treats as
 * nothing counted, without any effect on the summary. Figures that were not computed stay system
 * missing, and the getters pass that on.
 */
#include "varstatistics/Statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <type_traits>

#include "core/Assert.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/DateVar.h"
#include "palvoro/variables/DynamicStringVar.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/variables/StatisticsOptions.h"
#include "varstatistics/impl/MissingTests.h"

namespace Statistics {

using Palvoro::GetSysMissing;
using Palvoro::IsSysMissing;

namespace {

// A count or sum that holds a number: neither unset nor beyond every finite value.
bool IsSet(long double Value)
{
    // The comparison is made in long double because the marker is a double that was widened when
    // it was stored.
    return std::isfinite(Value) && Value != static_cast<long double>(GetSysMissing());
}

// The count is tested as well as the mean, so a weighted mean is system missing both when no
// weights were given (N unset) and when no valid case had a positive weight (N is 0).
double MeanOf(long double N, long double Mean)
{
    if (N == 0 || !IsSet(N) || !IsSet(Mean))
        return GetSysMissing();
    return AsFigure(Mean);
}

// The absolute value keeps a sum that rounding made slightly negative from failing the square root.
double StdDevOf(long double N, long double SquaredDeviations)
{
    // Below 2 there is no result, and N - 1 cannot reach 0. For weighted figures N is the sum of
    // the weights, so three cases of weight 0.5 (N = 1.5) give system missing. Values 2, 4, 6 have
    // squared deviations of 8 and give sqrt(8 / 2) = 2.
    if (!IsSet(N) || N < 2 || !IsSet(SquaredDeviations))
        return GetSysMissing();
    return AsFigure(std::sqrt(std::fabs(SquaredDeviations) / (N - 1)));
}

// Weights up to a double's limit, over up to 2^31 cases, and their products with squared
// distances of doubles stay finite only where long double reaches far beyond double.
static_assert(std::numeric_limits<long double>::max_exponent >= 4 * std::numeric_limits<double>::max_exponent,
              "the summary's sums need a long double of wider range than double");

} // namespace

// A text row keeps this unset number, so its NumericValue cannot be taken for a real 0.
TCategoryFrequency::TCategoryFrequency() : NumericValue(GetSysMissing()) {}

TSummaryStatistics::TSummaryStatistics()
    : Valid(0),
      WeightedValid(GetSysMissing()),
      Invalid(0),
      WeightedInvalid(GetSysMissing()),
      Min(GetSysMissing()),
      Max(GetSysMissing()),
      Mean(GetSysMissing()),
      WeightedMean(GetSysMissing()),
      SquaredDeviations(GetSysMissing()),
      WeightedSquaredDeviations(GetSysMissing())
{
}

double AsFigure(long double Value)
{
    // The range test also catches both infinities. It has to come before the cast, because
    // converting a value outside double's range is undefined; a sum of 1e400 thus becomes system
    // missing.
    if (std::isnan(Value) || std::fabs(Value) > static_cast<long double>(std::numeric_limits<double>::max()))
        return GetSysMissing();
    return static_cast<double>(Value);
}

double TSummaryStatistics::GetMean() const { return MeanOf(Valid, Mean); }

double TSummaryStatistics::GetWeightedMean() const { return MeanOf(WeightedValid, WeightedMean); }

double TSummaryStatistics::GetStdDev() const { return StdDevOf(Valid, SquaredDeviations); }

double TSummaryStatistics::GetWeightedStdDev() const { return StdDevOf(WeightedValid, WeightedSquaredDeviations); }

bool HasSummaryToShow(TSummaryStatistics Summary, const Palvoro::TStatisticsOptions& Options)
{
    // A count of 0 is not system missing, so the option for valid cases is enough to make this
    // true even when the variable has no data. The options for minimum and maximum serve numbers
    // and dates alike: a date variable leaves Min and Max unset and fills MinDate and MaxDate.
    return (!IsSysMissing(Summary.Valid) && Options.GetValid()) || (!IsSysMissing(Summary.Min) && Options.GetMin()) ||
           (!IsSysMissing(Summary.Max) && Options.GetMax()) ||
           (!IsSysMissing(Summary.GetMean()) && Options.GetMean()) ||
           (!IsSysMissing(Summary.GetWeightedMean()) && Options.GetMeanWeighted()) ||
           (!IsSysMissing(Summary.GetStdDev()) && Options.GetStdDev()) ||
           (!IsSysMissing(Summary.GetWeightedStdDev()) && Options.GetStdDevWeighted()) ||
           (!Palvoro::IsMissingDate(Summary.MinDate) && Options.GetMin()) ||
           (!Palvoro::IsMissingDate(Summary.MaxDate) && Options.GetMax());
}

// ---------------------------------------------------------------------------------------------
// The computations: one pass over the cases into an ordered map, rows built from it afterwards.

namespace {

// The zero defaults matter: a map subscript creates a new entry from them, and the first case is
// then added like any other.
struct TFrequency {
    double Frequency = 0;
    long double WeightedFrequency = 0;
};

// Only a positive weight that is set counts; any other case adds nothing to the weighted figures.
double WeightOf(double Weight) { return Weight > 0 && !IsSysMissing(Weight) ? Weight : 0; }

// The counting loops read the weights by case index without checking the range, so a vector of
// another length must be stopped here. Null means unweighted and passes.
template <typename TVariable>
void CheckWeights(const TVariable& Variable, const TWeights* Weights)
{
    if (Weights)
        PALVORO_ASSERT(Variable.GetDataset().CaseCount()==(int)Weights->size());
}

// Enters one case into a map that is dropped, and stays empty, once it holds more than
// MaxDistinctValues values.
template <typename TKey>
class TLimitedMap {
public:
    void Add(const TKey& Key, double Weight)
    {
        // Once dropped, the map must not fill again, or it would hold counts of the later cases
        // alone and look complete.
        if (MDropped)
            return;
        TFrequency& entry = MMap[Key];
        entry.Frequency += 1;
        entry.WeightedFrequency += Weight;
        // Tested after the insertion: the 1000th distinct value still fits, the 1001st clears the
        // map. Further cases of values already entered do not enlarge it.
        if (static_cast<std::int32_t>(MMap.size()) > MaxDistinctValues) {
            MMap.clear();
            MDropped = true;
        }
    }
    // Handed out as modifiable so that callers can erase the entries they have matched with a
    // category. An empty map means either that nothing was entered or that the map was dropped;
    // callers treat both alike.
    std::map<TKey, TFrequency>& Get() { return MMap; }

private:
    std::map<TKey, TFrequency> MMap;
    bool MDropped = false;
};

template <typename TKey>
void SetTotals(const std::map<TKey, TFrequency>& Map, bool Weighted, TCategoryStatistics& Table)
{
    // The totals start at -1, the mark for not counted, and must be set to 0 before adding.
    // WeightedTotal keeps its -1 when there are no weights.
    Table.Total = 0;
    if (Weighted)
        Table.WeightedTotal = 0;
    for (const auto& [key, counts] : Map) {
        // Rows of missing values count here too, so the total is not the number of valid cases.
        Table.Total += counts.Frequency;
        if (Weighted)
            Table.WeightedTotal += counts.WeightedFrequency;
    }
}

TCategoryFrequency NumericRow(double Value, const std::string& Label, double Frequency,
                              long double WeightedFrequency, bool Missing)
{
    TCategoryFrequency row;
    row.NumericValue = Value;
    row.Label = Label;
    row.Frequency = Frequency;
    row.WeightedFrequency = WeightedFrequency;
    row.Missing = Missing;
    return row;
}

TCategoryFrequency TextRow(const std::string& Value, const std::string& Label, double Frequency,
                           long double WeightedFrequency, bool Missing)
{
    TCategoryFrequency row;
    // Sorting relies on this flag to compare the row by its text and to treat empty text as
    // missing.
    row.IsStringValue = true;
    row.StringValue = Value;
    row.Label = Label;
    row.Frequency = Frequency;
    row.WeightedFrequency = WeightedFrequency;
    row.Missing = Missing;
    return row;
}

// The mean and the squared deviations of one set of values, updated case by case (Welford's
// method, with weights) over the distances from a shift: the distances of values of a large
// common offset are small and exact, and the running mean of them keeps its digits. The shift is
// the set's first value; a case of weight 0 adds nothing, not even the shift, and a case beside
// which the set so far weighs nothing in long double (a first weight of 1e-300) takes the shift
// over, so that no case far from the rest that barely counts costs the others their digits.
class TMoments {
public:
    void Add(double Value, long double Weight)
    {
        // Written as a negation so that a NaN weight is turned away as well.
        if (!(Weight > 0))
            return;
        const long double before = MWeight;
        MWeight += Weight;
        const long double share = Weight / MWeight;
        // The share is exactly 1 when the earlier weight vanishes in the sum: after a first weight
        // of 1e-300, a weight of 1 gives 1e-300 + 1 = 1 in long double.
        if (!MAny || share == 1) {
            // Welford's term for this case, w * before / W * delta^2, before the shift moves.
            if (MAny) {
                // Uses the old shift and the old mean, so it has to be computed before both are
                // replaced below.
                const long double delta = (static_cast<long double>(Value) - MShift) - MMean;
                MSquaredDeviations += before * share * delta * delta;
            }
            MAny = true;
            MShift = Value;
            // The mean is relative to the shift, and the shift is now this value itself.
            MMean = 0;
            return;
        }
        const long double d = static_cast<long double>(Value) - MShift;
        // The distance to the mean before this case; the line after next needs both this and the
        // distance to the updated mean, so the order of the three statements matters.
        const long double delta = d - MMean;
        MMean += delta * share;
        // Values 10, 12, 17 of weight 1: the shift is 10. For 12, d = 2 and delta = 2, the mean
        // becomes 1 and the sum 2 * (2 - 1) = 2. For 17, d = 7 and delta = 6, the mean becomes 3
        // and the sum 2 + 6 * (7 - 3) = 26. The true mean is 10 + 3 = 13, with squared deviations
        // 9 + 1 + 16 = 26.
        MSquaredDeviations += Weight * delta * (d - MMean);
    }

    void Store(long double& Mean, long double& SquaredDeviations) const
    {
        // Without a counted case the targets keep their system-missing start values instead of
        // receiving a mean of 0.
        if (!MAny)
            return;
        Mean = MShift + MMean;
        SquaredDeviations = MSquaredDeviations;
    }

private:
    bool MAny = false;
    // The origin of the distances. MMean is measured from it, and the two are added only when the
    // result is stored.
    double MShift = 0;
    long double MWeight = 0;
    long double MMean = 0;
    long double MSquaredDeviations = 0;
};

// The running figures of the valid values, kept in locals while the cases pass.
struct TRunningSums {
    bool Any = false;
    double Min = 0;
    double Max = 0;
    TMoments Plain;
    TMoments Weighted;

    void Add(double Value, double Weight)
    {
        // The zeros in Min and Max are placeholders; the first value has to replace both, or a
        // column of positive numbers would report a minimum of 0.
        if (!Any) {
            Any = true;
            Min = Max = Value;
        } else {
            if (Min >= Value)
                Min = Value;
            if (Value >= Max)
                Max = Value;
        }
        Plain.Add(Value, 1);
        // In an unweighted count the weight is 0 for each case, so this object stays empty. A
        // valid case of weight 0 still takes part in Min, Max and the plain figures.
        Weighted.Add(Value, Weight);
    }

    void Store(bool IsWeighted, TSummaryStatistics& Summary) const
    {
        if (!Any)
            return;
        Summary.Min = Min;
        Summary.Max = Max;
        Plain.Store(Summary.Mean, Summary.SquaredDeviations);
        // The weighted targets are touched only in a weighted count, so otherwise they remain
        // system missing.
        if (IsWeighted)
            Weighted.Store(Summary.WeightedMean, Summary.WeightedSquaredDeviations);
    }
};

} // namespace

// Fills one of two maps, depending on which values are to be tabulated, and derives the summary
// from the same pass. Later steps recognise the choice by which map is empty.
TStatistics GetNumericVarStatistics(const Palvoro::TNumericVar& Variable, const TWeights* Weights,
                                    bool CountAllValues)
{
    CheckWeights(Variable, Weights);
    TStatistics result;
    TSummaryStatistics& summary = result.SummaryStatistics;
    TCategoryStatistics& table = result.CategoryStatistics;
    const bool weighted = Weights != nullptr;
    const bool categoryValuesOnly = Variable.GetMeasureLevel() == 3 && !CountAllValues;
    const Palvoro::TCategories& categories = Variable.GetCategories();

    // Holds the categories' numbers, so that each case needs one lookup instead of a walk through
    // all categories.
    std::set<double> categoryValues;
    if (categoryValuesOnly)
        for (std::int32_t k = 0; k < categories.Count(); ++k)
            if (categories.Get(k).HasNumericValue())
                categoryValues.insert(categories.Get(k).GetNumericValue());

    // Needs no size limit: its keys come from categoryValues, so it cannot outgrow the number of
    // categories.
    std::map<double, TFrequency> categoryMap;
    TLimitedMap<double> allValues;
    if (weighted) {
        summary.WeightedValid = 0;
        summary.WeightedInvalid = 0;
    }
    double valid = 0, invalid = 0;
    long double weightedValid = 0, weightedInvalid = 0;
    TRunningSums sums;

    // The column is read a block at a time; the weights come in blocks of the same size.
    const std::int32_t cases = Variable.GetDataset().CaseCount();
    // Must equal the block size of the weight vector, because one index k runs through the values
    // and the weights of a block together.
    constexpr std::int32_t block = TWeights::BlockSize;
    std::vector<double> values(static_cast<std::size_t>(std::min(cases, block)));
    for (std::int32_t from = 0; from < cases; from += block) {
        // The last block may be shorter. With a block of 1000 and 2500 cases, for instance, the
        // passes would read 1000, 1000 and 500.
        const std::int32_t count = std::min(block, cases - from);
        Variable.GetData(from, count, values.data());
        // The division is exact, since from advances by whole blocks.
        const double* weights = weighted ? Weights->BlockData(from / block).data() : nullptr;
        for (std::int32_t k = 0; k < count; ++k) {
            const double v = values[static_cast<std::size_t>(k)];
            const double w = weighted ? WeightOf(weights[k]) : 0;
            if (categoryValuesOnly) {
                if (categoryValues.count(v)) {
                    TFrequency& entry = categoryMap[v];
                    entry.Frequency += 1;
                    entry.WeightedFrequency += w;
                }
            } else {
                allValues.Add(v, w);
            }
            // Independent of the tabulation above: a missing value can have a row in the table,
            // but it stays out of the mean, the deviations and the extremes.
            if (Variable.IsMissing(v)) {
                invalid += 1;
                weightedInvalid += w;
            } else {
                valid += 1;
                weightedValid += w;
                sums.Add(v, w);
            }
        }
    }
    summary.Valid = valid;
    summary.Invalid = invalid;
    if (weighted) {
        summary.WeightedValid = weightedValid;
        summary.WeightedInvalid = weightedInvalid;
    }
    sums.Store(weighted, summary);

    std::map<double, TFrequency>& all = allValues.Get();
    // The map is empty when there are no cases, when too many distinct values dropped it, or when
    // only category values were tabulated. The other branch handles these three.
    if (!all.empty()) {
        // Has to precede the loop below, which erases the matched entries; totals taken later
        // would miss them.
        SetTotals(all, weighted, table);
        for (std::int32_t k = 0; k < categories.Count(); ++k) {
            const Palvoro::TCategory& category = categories.Get(k);
            if (!category.HasNumericValue())
                continue;
            const double c = category.GetNumericValue();
            const auto found = all.find(c);
            if (found != all.end()) {
                table.Frequencies.push_back(NumericRow(c, category.GetLabel(), found->second.Frequency,
                                                       found->second.WeightedFrequency, Variable.IsMissing(c)));
                // What remains in the map afterwards are the values without a category, which get
                // their own rows next.
                all.erase(found);
            } else {
                table.Frequencies.push_back(NumericRow(c, category.GetLabel(), 0, 0, Variable.IsMissing(c)));
            }
        }
        // These rows have no label and follow the categories in ascending order of value.
        for (const auto& [value, counts] : all)
            table.Frequencies.push_back(
                NumericRow(value, std::string(), counts.Frequency, counts.WeightedFrequency, Variable.IsMissing(value)));
    } else {
        // Also false when there are cases but none of them took a category value; the totals then
        // stay at -1.
        const bool counted = !categoryMap.empty();
        if (counted)
            SetTotals(categoryMap, weighted, table);
        for (std::int32_t k = 0; k < categories.Count(); ++k) {
            const Palvoro::TCategory& category = categories.Get(k);
            if (!category.HasNumericValue())
                continue;
            const double c = category.GetNumericValue();
            // A frequency of -1 says not counted, while 0 says counted but not found. In an
            // unweighted count the rows found carry a weighted frequency of 0, because each case
            // added 0.
            double frequency = -1;
            long double weightedFrequency = -1;
            if (counted) {
                const auto found = categoryMap.find(c);
                frequency = found != categoryMap.end() ? found->second.Frequency : 0;
                weightedFrequency = found != categoryMap.end() ? found->second.WeightedFrequency : 0;
            }
            table.Frequencies.push_back(NumericRow(c, category.GetLabel(), frequency, weightedFrequency,
                                                   Variable.IsMissing(c)));
        }
    }
    return result;
}

// Like the numeric computation, but each non-empty text is entered, whatever the measure level,
// and there are no moments or extremes to compute.
TStatistics GetFixedStringVarStatistics(const Palvoro::TFixedStringVar& Variable, const TWeights* Weights)
{
    CheckWeights(Variable, Weights);
    TStatistics result;
    TSummaryStatistics& summary = result.SummaryStatistics;
    TCategoryStatistics& table = result.CategoryStatistics;
    const bool weighted = Weights != nullptr;
    if (weighted) {
        // The weighted counts start as system missing and are added to directly in the loop, so
        // they have to be 0 first.
        summary.WeightedValid = 0;
        summary.WeightedInvalid = 0;
    }
    TLimitedMap<std::string> values;
    const std::int32_t cases = Variable.GetDataset().CaseCount();
    for (std::int32_t i = 0; i < cases; ++i) {
        const std::string value = Variable.GetData(i);
        // Empty text counts neither as valid nor as invalid and gets no row, so the two counts
        // together can be smaller than the number of cases.
        if (value.empty())
            continue;
        const double w = weighted ? WeightOf((*Weights)[i]) : 0;
        // The key is converted so that it can be compared with category texts, while the missing
        // test below receives the text as the data holds it.
        values.Add(Unicode::AnsiToUTF8(value), w);
        if (Variable.IsMissing(value)) {
            summary.Invalid += 1;
            if (weighted)
                summary.WeightedInvalid += w;
        } else {
            summary.Valid += 1;
            if (weighted)
                summary.WeightedValid += w;
        }
    }

    // A category matches data only when its value text is byte for byte the data's UTF-8 form.
    const Palvoro::TCategories& categories = Variable.GetCategories();
    std::map<std::string, TFrequency>& map = values.Get();
    const bool counted = !map.empty();
    // Taken before the matched entries are erased, as in the numeric table.
    if (counted)
        SetTotals(map, weighted, table);
    for (std::int32_t k = 0; k < categories.Count(); ++k) {
        const Palvoro::TCategory& category = categories.Get(k);
        const std::string text = category.GetValue();
        const bool missing = IsMissingText(Variable, text);
        // With no counts to look up, because the texts were all empty or the map was dropped, the
        // categories are still listed, with -1 as their frequencies.
        if (!counted) {
            table.Frequencies.push_back(TextRow(text, category.GetLabel(), -1, -1, missing));
            continue;
        }
        const auto found = map.find(text);
        if (found != map.end()) {
            table.Frequencies.push_back(TextRow(text, category.GetLabel(), found->second.Frequency,
                                                found->second.WeightedFrequency, missing));
            map.erase(found);
        } else {
            table.Frequencies.push_back(TextRow(text, category.GetLabel(), 0, 0, missing));
        }
    }
    // Texts that match no category follow in the map's order, without a label.
    for (const auto& [key, counts] : map)
        table.Frequencies.push_back(TextRow(key, std::string(), counts.Frequency, counts.WeightedFrequency,
                                            IsMissingText(Variable, key)));
    return result;
}

namespace {

// Dynamic strings and dates: every counted case is valid, the rows are the map's alone, and a
// table without weights carries -1 as its weighted frequencies.
template <typename TKey>
void MapRows(std::map<TKey, TFrequency>& Map, bool Weighted, TCategoryStatistics& Table)
{
    // Leaves the table without rows and its totals at -1. These types have no categories to fall
    // back on, so too many distinct values mean no table at all.
    if (Map.empty())
        return;
    SetTotals(Map, Weighted, Table);
    for (const auto& [key, counts] : Map) {
        std::string text;
        // The conversion happens after the map has ordered its keys, so date rows follow the order
        // of the dates and not that of their texts.
        if constexpr (std::is_same_v<TKey, Utils::TDate>)
            text = key.ToString();
        else
            text = key;
        Table.Frequencies.push_back(
            TextRow(text, std::string(), counts.Frequency, Weighted ? counts.WeightedFrequency : -1, false));
    }
}

} // namespace

// Applies no test for missing values: empty texts are skipped, the rest are valid, and Invalid
// stays 0. The text serves as the key unchanged.
TStatistics GetDynamicStringVarStatistics(const Palvoro::TDynamicStringVar& Variable, const TWeights* Weights)
{
    CheckWeights(Variable, Weights);
    TStatistics result;
    TSummaryStatistics& summary = result.SummaryStatistics;
    const bool weighted = Weights != nullptr;
    if (weighted)
        summary.WeightedValid = 0;
    TLimitedMap<std::string> values;
    const std::int32_t cases = Variable.GetDataset().CaseCount();
    for (std::int32_t i = 0; i < cases; ++i) {
        const std::string value = Variable.GetData(i);
        if (value.empty())
            continue;
        const double w = weighted ? WeightOf((*Weights)[i]) : 0;
        // Each distinct text takes an entry, so free answers can soon exceed the limit; the counts
        // of valid cases below carry on regardless.
        values.Add(value, w);
        summary.Valid += 1;
        if (weighted)
            summary.WeightedValid += w;
    }
    MapRows(values.Get(), weighted, result.CategoryStatistics);
    return result;
}

// Tabulates dates and tracks the earliest and latest one. The numeric extremes and the moments are
// left system missing.
TStatistics GetDateVarStatistics(const Palvoro::TDateVar& Variable, const TWeights* Weights)
{
    CheckWeights(Variable, Weights);
    TStatistics result;
    TSummaryStatistics& summary = result.SummaryStatistics;
    const bool weighted = Weights != nullptr;
    if (weighted)
        summary.WeightedValid = 0;
    TLimitedMap<Utils::TDate> values;
    bool any = false;
    const std::int32_t cases = Variable.GetDataset().CaseCount();
    for (std::int32_t i = 0; i < cases; ++i) {
        const Utils::TDate date = Variable.GetData(i);
        // A date without a year is left out altogether: no row, no count and no influence on the
        // extremes.
        if (!date.HasYear())
            continue;
        const double w = weighted ? WeightOf((*Weights)[i]) : 0;
        values.Add(date, w);
        summary.Valid += 1;
        if (weighted)
            summary.WeightedValid += w;
        // The first date sets both extremes, so the default dates in the summary are never
        // compared with real ones.
        if (!any) {
            any = true;
            summary.MinDate = date;
            summary.MaxDate = date;
        } else {
            if (date < summary.MinDate)
                summary.MinDate = date;
            if (summary.MaxDate < date)
                summary.MaxDate = date;
        }
    }
    MapRows(values.Get(), weighted, result.CategoryStatistics);
    return result;
}

} // namespace Statistics
