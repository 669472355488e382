/*
 * Renders one variable's statistics as HTML in a single pass over a string stream.
 * GetFormattedStatistics first decides between counted rows taken from the cache and a plain list
 * built by the two category row helpers; both end as vectors of the same row type, so one sort and
 * one row writer serve them. Rows that were not counted carry frequencies of -1 and are written
 * with the count columns switched off. The heading cells and the cells of WriteFrequencyRow come
 * from separate code under the same flags, so a column added to one has to be added to the other.
 */
#include "varstatistics/StatisticsPreview.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "core/TypeConversion.h"
#include "palvoro/container/Study.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/Categories.h"
#include "palvoro/variables/FixedStringVar.h"
#include "palvoro/variables/NumericVar.h"
#include "palvoro/variables/StatisticsOptions.h"
#include "translation/CommonKeys.h"
#include "translation/LanguageLoader.h"
#include "varstatistics/BufferedStatistics.h"
#include "varstatistics/impl/MissingTests.h"

namespace PalvoroTavrane {

using Palvoro::IsSysMissing;
using Statistics::TCategoryFrequency;
namespace Keys = Translation::Keys::Common;

namespace {

// A gap is a table cell of its own and counts as a column, so headings and rows must place it at
// the same positions.
const char* const Spacer = "<td>&nbsp;&nbsp;</td>";

// Counts, extremes, means and deviations all pass through here and so share one format;
// percentages do not, they go straight to the stream.
std::string Count(double Value) { return TypeConversion::FormatDouble(Value, 3, false); }

// A weighted count, or nothing where it lies beyond what a double can show.
std::string WeightedCount(long double Value)
{
    const double figure = Statistics::AsFigure(Value);
    return IsSysMissing(figure) ? std::string() : Count(figure);
}

// The labels of one fragment, escaped.
class TLabels {
public:
    explicit TLabels(Translation::LangDB::TLanguageDB& DB) : MDB(DB) {}
    // The result is ready for HTML; escaping it again would show the entities as text.
    std::string operator()(const Translation::Keys::TKey& Key) const
    {
        return TextToHTMLUTF8(MDB.GetUnicodeString(Key));
    }

private:
    // Held by reference, so the database has to live as long as this object.
    Translation::LangDB::TLanguageDB& MDB;
};

// Writes one row for either mode. The two valid counts are the denominators of the percentage and
// are read only under ShowFrequencies, which is why the category list can pass -1 for them.
// Weighted adds the weighted column and also selects the weighted share as the percentage.
void WriteFrequencyRow(std::ostream& Out, const TLabels& Label, const TCategoryFrequency& Row, double ValidCount,
                       long double WeightedValidCount, bool Weighted, bool ShowFrequencies, bool ShowMissingColumn)
{
    Out << "<tr>\n";
    if (Row.IsStringValue)
        Out << "<td nowrap>" << TextToHTMLUTF8(Row.StringValue);
    else
        Out << "<td nowrap align=\"right\">"
            << (IsSysMissing(Row.NumericValue) ? Label(Keys::SYSMISS) : TypeConversion::DoubleToString(Row.NumericValue));
    Out << "</td>\n";
    Out << Spacer << "\n";
    Out << "<td nowrap>" << TextToHTMLUTF8(Row.Label) << "</td>\n";
    if (ShowMissingColumn) {
        Out << Spacer << "\n";
        Out << "<td nowrap>";
        // The cell itself is written for valid rows too, so that the columns stay aligned.
        if (Row.Missing)
            Out << Label(Keys::MISSING) << "\n";
        Out << "</td>\n";
    }
    if (ShowFrequencies) {
        Out << Spacer << "\n" << "<td align=\"right\">" << Count(Row.Frequency) << "</td>\n";
        if (Weighted)
            Out << Spacer << "\n" << "<td align=\"right\">" << WeightedCount(Row.WeightedFrequency) << "</td>\n";
        // The denominators hold valid cases only, so a missing row gets the word in place of a
        // share.
        if (Row.Missing) {
            Out << Spacer << "<td>" << Label(Keys::MISSING) << "</td>\n";
        } else {
            // Valid percentages: of the (weighted) number of cases with a valid value, divided in
            // the precision the weighted counts are kept in. A share of nothing (no valid case, or
            // none that weighs anything) or one that is no number (an infinite weight) is left
            // out, as a figure that cannot be had: 0% on every row would not add up to 100%.
            double percent = 0;
            bool known = false;
            if (Weighted) {
                if (WeightedValidCount > 0) {
                    const long double share = Row.WeightedFrequency / WeightedValidCount * 100;
                    // Catches infinity divided by infinity, which is no number, as well as a share
                    // that overflows.
                    known = std::isfinite(share);
                    if (known)
                        percent = TypeConversion::Round(static_cast<double>(share), 1);
                }
            } else if (ValidCount > 0) {
                // For example, 1 of 3 valid cases gives 33.333..., rounded to 33.3.
                known = true;
                percent = TypeConversion::Round(Row.Frequency / ValidCount * 100, 1);
            }
            Out << Spacer << "\n";
            // The row is closed here because the return skips the closing tag at the end; the
            // empty cell keeps the column in place.
            if (!known) {
                Out << "<td></td>\n</tr>\n";
                return;
            }
            // The inner table sets the bar and its figure side by side within one cell of the
            // outer row.
            Out << "<td><table cellspacing=0 cellpadding=0 border=0><tr>\n";
            // After rounding to one decimal a share is either 0 or at least 0.1, so this test only
            // separates rows with a bar from those at 0%.
            if (percent >= 0.05) {
                // Three pixels per percent, rounded up: 33.3% gives 99.9 and so 100 pixels, while
                // 0.1% gives 0.3 and still shows one pixel. The cast keeps the attribute a plain
                // whole number.
                Out << "<td width=" << static_cast<long long>(std::ceil(percent * 3)) << " bgcolor=#6688aa>\n";
                Out << "<font size=-3>&nbsp;</font>\n";
                Out << "</td>\n";
                Out << "<td>&nbsp;" << percent << "%</td>\n";
            } else {
                Out << "<td>" << percent << "%</td>\n";
            }
            Out << "</tr></table></td>\n";
        }
    }
    Out << "</tr>\n";
}

// Counted rows keep the labels of the language they were counted in; the page shows the current one.
void RelabelCountedRows(const Palvoro::TStudy& Study, int VarID, std::vector<TCategoryFrequency>& Rows)
{
    // Only the labels change, never values or counts. Rows of a variable that is neither numeric
    // nor fixed string are left as they are.
    const int kind = Study.GetVar(VarID).GetType();
    if (kind == Palvoro::TVariable::NUMERIC) {
        const Palvoro::TCategories& categories = Study.GetNumericVar(VarID).GetCategories();
        // A value that has no category now keeps the label it was counted with, since Get is
        // called only after Contains has confirmed the value.
        for (TCategoryFrequency& row : Rows)
            if (!row.IsStringValue && categories.Contains(row.NumericValue))
                row.Label = categories.Get(row.NumericValue).GetLabel();
    } else if (kind == Palvoro::TVariable::FIXED_STRING) {
        const Palvoro::TCategories& categories = Study.GetFixedStringVar(VarID).GetCategories();
        for (TCategoryFrequency& row : Rows)
            if (row.IsStringValue && categories.Contains(row.StringValue))
                row.Label = categories.Get(row.StringValue).GetLabel();
    }
}

} // namespace

TStatisticsPreview::~TStatisticsPreview() = default;

// A null pointer stands for the common database, which is fetched only when a fragment is made;
// constructing a preview does not touch it.
TPalvoroStatPreview::TPalvoroStatPreview() : MLabels(nullptr) {}

TPalvoroStatPreview::TPalvoroStatPreview(Translation::LangDB::TLanguageDB& Labels) : MLabels(&Labels) {}

// False for an empty list. The answer decides whether the category list gets its extra column.
bool HasMissingRow(const std::vector<TCategoryFrequency>& Rows)
{
    for (const TCategoryFrequency& row : Rows)
        if (row.Missing)
            return true;
    return false;
}

// Keeps the order of the categories; sorting is left to the caller. Whether a row is missing is
// asked of the variable, not of the category.
std::vector<TCategoryFrequency> GetNumericCategoryRows(const Palvoro::TNumericVar& Variable,
                                                       const Palvoro::TCategories& Categories)
{
    std::vector<TCategoryFrequency> rows;
    // The integer index picks Get by position; with a double or a string, as in
    // RelabelCountedRows, Get looks a category up by its value.
    for (std::int32_t k = 0; k < Categories.Count(); ++k) {
        const Palvoro::TCategory& category = Categories.Get(k);
        if (!category.HasNumericValue())
            continue;
        TCategoryFrequency row;
        row.NumericValue = category.GetNumericValue();
        row.Label = category.GetLabel();
        // Marks the row as not counted. Such a row must be written with ShowFrequencies off, or -1
        // would appear as a count.
        row.Frequency = row.WeightedFrequency = -1;
        row.Missing = Variable.IsMissing(row.NumericValue);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Unlike the numeric helper, it skips no category: one with an empty value text becomes a row too.
std::vector<TCategoryFrequency> GetFixedStringCategoryRows(const Palvoro::TFixedStringVar& Variable,
                                                           const Palvoro::TCategories& Categories)
{
    std::vector<TCategoryFrequency> rows;
    for (std::int32_t k = 0; k < Categories.Count(); ++k) {
        const Palvoro::TCategory& category = Categories.Get(k);
        TCategoryFrequency row;
        // The flag tells the row writer to print StringValue; without it the row would be printed
        // as a number.
        row.IsStringValue = true;
        row.StringValue = category.GetValue();
        row.Label = category.GetLabel();
        row.Frequency = row.WeightedFrequency = -1;
        // An empty text is answered with false before the variable is asked, so its row is listed
        // as valid.
        row.Missing = Statistics::IsMissingText(Variable, category.GetValue());
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string TPalvoroStatPreview::GetFormattedStatistics(Memory::TSafePointer<Palvoro::TStudy> Study, int VarID,
                                                        BufferedStatistics::TBufferedStatistics& Cache)
{
    Tracker::TTracker trace("TPalvoroStatPreview::GetFormattedStatistics", PALVORO_FILE, __LINE__);
    const TLabels Label(MLabels ? *MLabels : Translation::GetCommonLangDB());
    std::ostringstream out;
    // Percentages and bar widths are streamed directly; the classic locale gives them a decimal
    // point and no digit grouping, whatever the global locale is.
    out.imbue(std::locale::classic());
    out << "<font face=\"Arial Unicode MS, VERDANA, ARIAL, HELVETICA\" size=-2>\n";

    const Palvoro::TVariable& variable = Study->GetVar(VarID);
    const Palvoro::TStatisticsOptions options(variable.GetStatisticsOptions());
    const bool weighting = !variable.GetWeighting().empty();
    // The option alone is not enough: without a weighting variable there would be no weighted
    // figures to set beside the plain ones.
    const bool weightedDisplay = options.GetWeighted() && weighting;
    // A local object, which the relabelling and the sort below may change. The references summary
    // and rows point into it, so it has to stay alive until the fragment is finished.
    Statistics::TStatistics statistics = Cache.GetStatistics(Study, VarID);
    // All three conditions are needed. With a total of 0, or with either option off, the pane
    // falls back to the category list.
    const bool frequencyMode =
        statistics.CategoryStatistics.Total > 0 && options.GetFrequencies() && options.GetValid();
    const Statistics::TSummaryStatistics& summary = statistics.SummaryStatistics;

    std::vector<TCategoryFrequency> categoryList;
    const int kind = variable.GetType();
    // For other kinds of variable the list stays empty and no table is written.
    if (!frequencyMode) {
        if (kind == Palvoro::TVariable::NUMERIC) {
            const Palvoro::TNumericVar& numeric = Study->GetNumericVar(VarID);
            categoryList = GetNumericCategoryRows(numeric, numeric.GetCategories());
        } else if (kind == Palvoro::TVariable::FIXED_STRING) {
            const Palvoro::TFixedStringVar& fixed = Study->GetFixedStringVar(VarID);
            categoryList = GetFixedStringCategoryRows(fixed, fixed.GetCategories());
        }
    }
    // Comes before the sort, so that the sort sees the labels that will be shown.
    if (frequencyMode)
        RelabelCountedRows(*Study, VarID, statistics.CategoryStatistics.Frequencies);
    // In frequency mode the word for missing stands in the percentage column, so a separate column
    // is needed only here.
    const bool missingColumn = !frequencyMode && HasMissingRow(categoryList);
    // Both operands are vectors of the same type, so this binds to one of them without copying.
    std::vector<TCategoryFrequency>& rows = frequencyMode ? statistics.CategoryStatistics.Frequencies : categoryList;
    Statistics::SortFrequencies(rows, options.GetSorting(), options.GetMissingAtEnd());

    if (!rows.empty()) {
        out << "<h5>" << Label(frequencyMode ? Keys::FREQUENCIES : Keys::CATEGORIES) << "</h5>\n";
        out << "<table cellspacing=2 cellpadding=0 border=0>\n";
        out << "<tr>\n";
        out << (kind == Palvoro::TVariable::NUMERIC ? "<td nowrap align=\"right\">" : "<td nowrap>") << "\n";
        out << "<b>" << Label(Keys::VALUE) << "</b></td>\n";
        out << Spacer << "\n";
        out << "<td nowrap><b>" << Label(Keys::LABEL) << "</b></td>\n";
        if (frequencyMode) {
            out << Spacer << "\n" << "<td nowrap align=\"right\"><b>" << Label(Keys::N) << "</b></td>\n";
            if (weightedDisplay)
                out << Spacer << "\n" << "<td nowrap align=\"right\"><b>" << Label(Keys::WN) << "</b></td>\n";
            // Empty headings over the gap and the percentage column of the rows.
            out << Spacer << "\n" << Spacer << "\n";
        }
        out << "</tr>\n";
        for (const TCategoryFrequency& row : rows) {
            if (frequencyMode)
                WriteFrequencyRow(out, Label, row, summary.Valid, summary.WeightedValid, weightedDisplay, true, false);
            else
                WriteFrequencyRow(out, Label, row, -1, -1, false, false, missingColumn);
        }
        out << "</table>\n";
    }

    if (Statistics::HasSummaryToShow(summary, options)) {
        // These flags are worked out before any output because the heading must know whether a
        // weighted column follows. A figure that is system-missing counts as not shown. The
        // weighted mean and deviation have options of their own and can appear while GetWeighted
        // is off.
        const bool weightedValidShown = weighting && options.GetWeighted() &&
                                        !IsSysMissing(Statistics::AsFigure(summary.WeightedValid)) && options.GetValid();
        const bool meanShown = options.GetMean() && !IsSysMissing(summary.GetMean());
        const bool weightedMeanShown =
            options.GetMeanWeighted() && weighting && !IsSysMissing(summary.GetWeightedMean());
        const bool stdDevShown = options.GetStdDev() && !IsSysMissing(summary.GetStdDev());
        const bool weightedStdDevShown =
            options.GetStdDevWeighted() && weighting && !IsSysMissing(summary.GetWeightedStdDev());
        const bool weightedColumn = weightedValidShown || weightedMeanShown || weightedStdDevShown;

        out << "<h5>" << Label(Keys::SUMMARY_STATISTICS) << "</h5>\n";
        out << "<table cellspacing=0 cellpadding=0 border=0>\n";
        out << "<tr><td nowrap><b>" << Label(Keys::TYPE) << "</b></td>" << Spacer << "<td nowrap align=\"right\"><b>"
            << Label(Keys::VALUE) << "</b></td>";
        if (weightedColumn)
            out << Spacer << "<td nowrap align=\"right\"><b>" << Label(Keys::WEIGHTED) << "</b></td>";
        out << "</tr>\n";
        if (!IsSysMissing(summary.Valid) && options.GetValid()) {
            out << "<tr><td nowrap>" << Label(Keys::VALID) << "</td>" << Spacer << "<td align=\"right\">"
                << Count(summary.Valid) << "</td>";
            if (weightedValidShown)
                out << Spacer << "<td align=\"right\">" << WeightedCount(summary.WeightedValid) << "</td>";
            out << "</tr>\n";
        }
        // A number takes precedence over a date, and when both are missing the whole row is left
        // out.
        const auto extreme = [&](bool Option, double Value, const Utils::TDate& Date, const Translation::Keys::TKey& Key) {
            if (!Option)
                return;
            std::string text;
            if (!IsSysMissing(Value))
                text = Count(Value);
            else if (!Palvoro::IsMissingDate(Date))
                text = Date.ToString();
            else
                return;
            out << "<tr><td nowrap>" << Label(Key) << "</td>" << Spacer << "<td align=\"right\">" << text
                << "</td></tr>\n";
        };
        extreme(options.GetMin(), summary.Min, summary.MinDate, Keys::MIN);
        extreme(options.GetMax(), summary.Max, summary.MaxDate, Keys::MAX);
        // One row holds the plain and the weighted figure. If only a weighted mean of 4.2 is
        // shown, an empty cell takes the plain place, so that 4.2 stands under the weighted
        // heading.
        const auto pair = [&](const Translation::Keys::TKey& Key, bool Shown, double Value, bool WeightedShown,
                              double WeightedValue) {
            if (!Shown && !WeightedShown)
                return;
            out << "<tr><td nowrap>" << Label(Key) << "</td>" << Spacer << "\n";
            if (Shown)
                out << "<td align=\"right\">" << Count(Value) << "</td>\n";
            else
                out << "<td/>\n";
            if (WeightedShown)
                out << Spacer << "<td align=\"right\">" << Count(WeightedValue) << "</td>\n";
            out << "</tr>\n";
        };
        pair(Keys::MEAN, meanShown, summary.GetMean(), weightedMeanShown, summary.GetWeightedMean());
        pair(Keys::STDDEV, stdDevShown, summary.GetStdDev(), weightedStdDevShown, summary.GetWeightedStdDev());
        out << "</table>\n";
    }
    // Closes the element opened at the top; with neither rows nor a summary, the fragment is just
    // this empty pair.
    out << "</font>\n";
    return out.str();
}

} // namespace PalvoroTavrane
