#pragma once
// The numeric missing values the SPSS formats hold (one range and one value, or three values),
// chosen once for the system-file, portable-file and command-file writers so that all three
// declare the same ones, and what they leave out for the export's report.
#include <cstdint>
#include <string>
#include <vector>

#include "fileutils/FileName.h"
#include "jovstatexport/OutputFile.h"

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

// A later range replaces an earlier one; a range start without its end, a closed range whose
// ends are reversed and a bound that is no finite value (or the system-missing value) cover
// nothing and are passed over, not reported.
TSpssMissingChoice ChooseSpssMissing(const JovstatExts::VarMissInfo& Missing);

// A definition in SPSS syntax ("LO THRU -1", "1 THRU 5", "99 THRU HI", "9"); the numbers read
// back as the very doubles.
std::string SpssRangeText(TSpssMissingChoice::TRange Range, double Low, double High);

// The report of what the SPSS files leave out: one block per variable with its name, label,
// the definitions kept and those left out; empty when nothing was left out.
struct TLeftOutEntry {
    std::string Name;
    std::string Label;
    TSpssMissingChoice Choice;
};
std::string SpssLeftOutReport(const std::vector<TLeftOutEntry>& Entries);

// That report beside an export's data file (extension "missRecode"), made only when something
// was left out, and put in place together with the data.
class TLeftOutReport {
public:
    void Add(const std::string& Name, const std::string& Label, const TSpssMissingChoice& Choice);
    // With an entry: opens and fills the report and lists its name in Files; 0 or the open's
    // export code. Without one it does nothing.
    std::int32_t Open(const FileUtils::TFileName& DataFile, std::vector<FileUtils::TFileName>& Files);
    JovstatExport::TOutputFile& File() { return MFile; }

private:
    std::vector<TLeftOutEntry> MEntries;
    JovstatExport::TOutputFile MFile;
};

} // namespace JovstatExportImpl
