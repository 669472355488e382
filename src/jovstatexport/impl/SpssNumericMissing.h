#pragma once
// The numeric missing values the SPSS formats hold (one range and one value, or three values),
// chosen once for the system-file, portable-file and command-file writers so that all three
// declare the same ones, and what they leave out for the export to tell.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>


namespace JovstatExts {
class VarMissInfo;
}

namespace JovstatExportImpl {

struct TSpssMissingChoice {
    enum TRange { NoRange, Closed, LowThru, ThruHigh };
    TRange Range = NoRange;
    double Low = 0;  // Closed and ThruHigh
    double High = 0; // Closed and LowThru
    std::vector<double> Discrete;     // kept, in entry order: 3 at most, 1 beside a range
    // The entries the range and the kept values come from, for a writer that keeps their order.
    std::size_t RangeEntry = 0;
    std::vector<std::size_t> DiscreteEntries;
    std::vector<std::string> LeftOut; // the definitions no SPSS file holds, in SPSS syntax
};

// A later range replaces an earlier one. A range with one end at the system-missing value is
// open at that end (LO THRU x, x THRU HI), as the dataset counts it. A range start without its
// end, a closed range whose ends are reversed, a range with both ends at the system-missing
// value and a bound that is no finite value cover nothing and are passed over, not reported.
TSpssMissingChoice ChooseSpssMissing(const JovstatExts::VarMissInfo& Missing);

// A definition in SPSS syntax ("LO THRU -1", "1 THRU 5", "99 THRU HI", "9"), the numbers in 15
// digits, or as Number writes them.
std::string SpssRangeText(TSpssMissingChoice::TRange Range, double Low, double High);
std::string SpssRangeText(TSpssMissingChoice::TRange Range, double Low, double High,
                          const std::function<std::string(double)>& Number);

// What the SPSS files leave out, for the export to tell: a line per variable with its name,
// label, the definitions left out and those kept; empty when nothing was left out.
struct TLeftOutEntry {
    std::string Name;
    std::string Label;
    TSpssMissingChoice Choice;
};
std::string SpssLeftOutReport(const std::vector<TLeftOutEntry>& Entries);

} // namespace JovstatExportImpl
