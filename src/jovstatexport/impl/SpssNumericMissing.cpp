/*
 * Picks out of a variable's numeric missing entries the one range and one value, or three values,
 * to be declared, and words the rest for a report. ChooseSpssMissing walks the entries once,
 * keeping ranges as it goes and collecting single values, whose limit is known only when the walk
 * is over. What does not fit goes into LeftOut as text made by SpssRangeText. SpssLeftOutReport
 * later sets those texts beside what was kept, one line per variable.
 */
#include "jovstatexport/impl/SpssNumericMissing.h"

#include <cmath>

#include "computing/VarMissInfo.h"
#include "core/TypeConversion.h"

namespace JovstatExportImpl {

using JovstatExts::VarMissInfo;

std::string SpssRangeText(TSpssMissingChoice::TRange Range, double Low, double High,
                          const std::function<std::string(double)>& Number)
{
    switch (Range) {
    case TSpssMissingChoice::Closed: return Number(Low) + " THRU " + Number(High);
    case TSpssMissingChoice::LowThru: return "LO THRU " + Number(High);
    case TSpssMissingChoice::ThruHigh: return Number(Low) + " THRU HI";
    case TSpssMissingChoice::NoRange: break;
    }
    // Reached for NoRange: a single value travels in Low, and High is not read.
    return Number(Low);
}

std::string SpssRangeText(TSpssMissingChoice::TRange Range, double Low, double High)
{
    return SpssRangeText(Range, Low, High, TypeConversion::DoubleToExportString);
}

TSpssMissingChoice ChooseSpssMissing(const VarMissInfo& Missing)
{
    TSpssMissingChoice choice;
    // Infinities, NaN and the system-missing value cannot serve as a plain value or as a closed
    // bound.
    auto usable = [&](double Value) { return std::isfinite(Value) && !Missing.IsSysMis(Value); };
    std::size_t at = 0;
    // Only one range fits, so the one held so far is put into words before it is overwritten. An
    // open end is stored as 0, which is no bound: Range has to be looked at before Low or High.
    auto setRange = [&](TSpssMissingChoice::TRange Range, double Low, double High) {
        if (choice.Range != TSpssMissingChoice::NoRange)
            choice.LeftOut.push_back(SpssRangeText(choice.Range, choice.Low, choice.High));
        choice.Range = Range;
        choice.Low = Low;
        choice.High = High;
        choice.RangeEntry = at;
    };
    std::vector<std::pair<double, std::size_t>> discrete;
    const std::size_t count = Missing.NumericCount();
    for (std::size_t i = 0; i < count; ++i) {
        const VarMissInfo::TNumericEntry& entry = Missing.GetNumericMissing(static_cast<unsigned>(i));
        // Taken before the switch because a range start advances i to its end entry; RangeEntry
        // must name the start.
        at = i;
        switch (entry.Kind) {
        case VarMissInfo::KindValue:
            if (usable(entry.Value))
                discrete.emplace_back(entry.Value, i);
            break;
        case VarMissInfo::KindRangeStart:
            if (i + 1 < count) {
                // The end is consumed together with its start, so the loop does not meet it again
                // as an entry of its own.
                const double end = Missing.GetNumericMissing(static_cast<unsigned>(++i)).Value;
                // The dataset reads a range with one end at the system-missing value as open at
                // that end; both formats hold it so.
                if (usable(entry.Value) && usable(end) && entry.Value <= end)
                    setRange(TSpssMissingChoice::Closed, entry.Value, end);
                else if (Missing.IsSysMis(entry.Value) && usable(end))
                    setRange(TSpssMissingChoice::LowThru, 0, end);
                else if (usable(entry.Value) && Missing.IsSysMis(end))
                    setRange(TSpssMissingChoice::ThruHigh, entry.Value, 0);
            }
            break;
        case VarMissInfo::KindValueThruHigh:
            if (usable(entry.Value))
                setRange(TSpssMissingChoice::ThruHigh, entry.Value, 0);
            break;
        case VarMissInfo::KindLowThruValue:
            if (usable(entry.Value))
                setRange(TSpssMissingChoice::LowThru, 0, entry.Value);
            break;
        default: break;
        }
    }
    // Decided after the loop, since a range may follow the values. Entries 1, 2 and the range 5 to
    // 9 keep the range and 1, and leave out "2"; without the range both values would stay.
    const std::size_t room = choice.Range != TSpssMissingChoice::NoRange ? 1 : 3;
    for (std::size_t k = 0; k < discrete.size(); ++k)
        if (k < room) {
            choice.Discrete.push_back(discrete[k].first);
            choice.DiscreteEntries.push_back(discrete[k].second);
        } else {
            choice.LeftOut.push_back(TypeConversion::DoubleToExportString(discrete[k].first));
        }
    return choice;
}

std::string SpssLeftOutReport(const std::vector<TLeftOutEntry>& Entries)
{
    std::string report;
    for (const TLeftOutEntry& entry : Entries) {
        const TSpssMissingChoice& choice = entry.Choice;
        // Past this point something was kept as well: a definition is left out only when a later
        // range or earlier values took its place.
        if (choice.LeftOut.empty())
            continue;
        std::string kept;
        if (choice.Range != TSpssMissingChoice::NoRange)
            kept = SpssRangeText(choice.Range, choice.Low, choice.High);
        for (const double value : choice.Discrete)
            kept += (kept.empty() ? "" : ", ") + TypeConversion::DoubleToExportString(value);
        std::string leftOut;
        for (const std::string& text : choice.LeftOut)
            leftOut += (leftOut.empty() ? "" : ", ") + text;
        report += "  " + entry.Name + (entry.Label.empty() ? "" : " (" + entry.Label + ")") + ": " + leftOut +
                  " left out, " + kept + " kept\n";
    }
    // The heading is added only above at least one line, so an empty result means nothing to tell.
    if (report.empty())
        return report;
    return "Missing values the SPSS file cannot hold (it keeps one range and one value, or three values):\n" + report;
}

} // namespace JovstatExportImpl
