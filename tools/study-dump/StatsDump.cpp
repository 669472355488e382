/*
 * Prints variable statistics either as text lines for a whole study or as the HTML fragment of one
 * variable. Both entry points open the file through OpenStudy, which reports a refusal itself and
 * returns the exit code to pass on, and both take their figures through a statistics cache that
 * lives for one call. DumpStatistics catches errors per variable and goes on, while
 * DumpStatisticsHTML stops at the first one. Figures go through the Number overloads, so the text
 * lines share one number format.
 */
#include "study-dump/StatsDump.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <optional>
#include <typeinfo>
#include <vector>

#include "core/Exceptions.h"
#include "dump-text/DumpText.h"
#include "core/TypeConversion.h"
#include "fileutils/FileUtils.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/extinfo/MissingValues.h"
#include "palvoro/variables/StatisticsOptions.h"
#include "palvoro/variables/Variable.h"
#include "platform/Process.h"
#include "translation/LanguageLoader.h"
#include "varstatistics/BufferedStatistics.h"
#include "varstatistics/StatisticsPreview.h"

namespace StudyDump {

// The keys and their order here mirror what PrintVariable and DumpStatistics write; a change to a
// line there needs the same change in this text.
const char* const StatsHelpText = R"(With --stats, after the lines above, for each variable, each line naming it "dataset=I index=J":
  stats ... id=ID name="TEXT" total=N weighted-total=N weights=ID,ID...
                          the table's totals (-1: not counted) and the weight variables (- none)
  row ... value=V|"TEXT" label="TEXT" n=N wn=N missing=0|1
                          each row of the table, in the order of the variable's statistics
                          options; n -1 marks a category listed without counting
  summary ... valid=N weighted-valid=N invalid=N weighted-invalid=N min=V max=V
           min-date=DATE max-date=DATE mean=V weighted-mean=V stddev=V weighted-stddev=V
  error ... NAME: MESSAGE the variable cannot be counted; the dump goes on
With --stats-html ID, only the statistics pane of variable ID as the browser shows it: its HTML
fragment (UTF-8), with the labels of the shipped language databases in their first language.
Numbers are whole numbers below 2^53 in their digits (1000000), others in the shortest form that
reads back as the same double (0.1, 1e+300); "." is a value that is not set.
)";

namespace {

using DumpText::Quote;

// A figure as DumpText::Number writes it, but a whole number below 2^53 (a count, a code, a time
// stamp) in its digits, as a script reads one: the shortest form writes 1000000 as 1e+06. Zero
// keeps its sign through the shortest form.
std::string Number(double Value)
{
    constexpr double wholeLimit = 9007199254740992.0;
    // The range is tested before the cast, because converting a double that does not fit into 64
    // bits is undefined. Whole numbers below the limit convert exactly, so 1000000 prints in its
    // digits, while 0.5, NaN and the infinities fall through to the shortest form.
    if (Value != 0 && std::fabs(Value) < wholeLimit && std::trunc(Value) == Value)
        return TypeConversion::ToString(static_cast<std::int64_t>(Value));
    return DumpText::Number(Value);
}

// A weighted count: "." also where it lies beyond a double's range.
std::string Number(long double Value) { return Number(Statistics::AsFigure(Value)); }

// The missing test comes first, so ToString is called only for a date that is there.
std::string Date(const Utils::TDate& Date)
{
    return Palvoro::IsMissingDate(Date) ? std::string(".") : Date.ToString();
}

void PrintVariable(Memory::TSafePointer<Palvoro::TStudy> Study, BufferedStatistics::TBufferedStatistics& Cache,
                   const Palvoro::TVariable& Variable, const std::string& Where, std::ostream& Out)
{
    // The reference points at the cache's own result, which is why it is const and the rows are
    // copied before they are sorted.
    const Statistics::TStatistics& statistics = Cache.GetStatistics(Study, Variable.GetID());
    const Statistics::TCategoryStatistics& table = statistics.CategoryStatistics;
    // A comma goes in front of each ID but the first: IDs 4 and 9 give "4,9". With no weight
    // variable the line shows "-" instead.
    std::string weights;
    for (const std::int32_t id : Variable.GetWeighting())
        weights += (weights.empty() ? "" : ",") + TypeConversion::ToString(id);
    Out << "stats " << Where << " id=" << Variable.GetID() << " name=" << Quote(Variable.GetName())
        << " total=" << Number(table.Total) << " weighted-total=" << Number(table.WeightedTotal)
        << " weights=" << (weights.empty() ? "-" : weights) << "\n";
    // This copy is sorted by the variable's own options, sorting and missing-at-end, and leaves
    // the table in its counted order.
    std::vector<Statistics::TCategoryFrequency> rows = table.Frequencies;
    const Palvoro::TStatisticsOptions& options = Variable.GetStatisticsOptions();
    Statistics::SortFrequencies(rows, options.GetSorting(), options.GetMissingAtEnd());
    // IsStringValue decides which of the two value fields is printed: a text in quotes, a number
    // bare, so the code 1 and the text "1" stay distinct.
    for (const Statistics::TCategoryFrequency& row : rows)
        Out << "row " << Where << " value=" << (row.IsStringValue ? Quote(row.StringValue) : Number(row.NumericValue))
            << " label=" << Quote(row.Label) << " n=" << Number(row.Frequency)
            << " wn=" << Number(row.WeightedFrequency) << " missing=" << (row.Missing ? 1 : 0) << "\n";
    const Statistics::TSummaryStatistics& s = statistics.SummaryStatistics;
    Out << "summary " << Where << " valid=" << Number(s.Valid) << " weighted-valid=" << Number(s.WeightedValid)
        << " invalid=" << Number(s.Invalid) << " weighted-invalid=" << Number(s.WeightedInvalid)
        << " min=" << Number(s.Min) << " max=" << Number(s.Max) << " min-date=" << Date(s.MinDate)
        << " max-date=" << Date(s.MaxDate) << " mean=" << Number(s.GetMean())
        << " weighted-mean=" << Number(s.GetWeightedMean()) << " stddev=" << Number(s.GetStdDev())
        << " weighted-stddev=" << Number(s.GetWeightedStdDev()) << "\n";
}

// typeid on a reference to a polymorphic class gives the class that was thrown, not
// std::exception, so the line names the real error.
void PrintError(const std::exception& Error, std::ostream& Out)
{
    Out << "error " << Exceptions::DemangledName(typeid(Error).name()) << ": " << Error.what() << "\n";
}

// 0 when the study opened behind Study, else the dump's result after an error line. The study
// opens only after the checks the browser makes; a file they refuse is no study.
int OpenStudy(const std::string& FileName, Memory::TSafePointer<Palvoro::TStudy>& Study, std::ostream& Out)
{
    // Optional, because the name has to be built inside the try block but is needed after it.
    std::optional<FileUtils::TFileName> studyName;
    try {
        studyName.emplace(FileName);
    } catch (const FileUtils::EInvalidFileName& error) {
        Out << "error open: the study cannot be read: " << error.what() << "\n";
        return 1;
    }
    const FileUtils::TFileName& name = *studyName;
    using Palvoro::TStudy;
    try {
        // Only ENOENT is decided here. A file that cannot be reached for another cause goes on to
        // the next check, which prints the system's reason.
        if (FileUtils::FileExistsError(name) == ENOENT) {
            Out << "error open: the study does not pass the open checks\n";
            return 1;
        }
        // EWOULDBLOCK is let through, so that it is not reported as an unreadable file; the
        // conditions that follow begin by asking whether the study is open.
        if (const int error = TStudy::StudyOpenError(name, true); error != 0 && error != EWOULDBLOCK) {
            Out << "error open: the study cannot be read: " << FileUtils::SystemErrorText(error) << ".\n";
            return 1;
        }
        // The conditions are evaluated from left to right and stop at the first that refuses, so
        // the status and version are asked only of a file that was recognised as a study and has a
        // valid size.
        if (TStudy::IsStudyOpen(name, true) || !TStudy::IsStudy(name) || !TStudy::ValidateStudyFileSize(name) ||
            TStudy::GetStudyStatus(name) == 2 || !TStudy::CompatibleStudyVersion(name)) {
            Out << "error open: the study does not pass the open checks\n";
            return 1;
        }
        // Reached only when no check refused. If the constructor throws, SetPointer is not called
        // and the caller's pointer stays as it was.
        Study.SetPointer(new TStudy(name, true));
    } catch (const std::exception& error) {
        PrintError(error, Out);
        return 2;
    }
    return 0;
}

} // namespace

int DumpStatistics(const std::string& FileName, std::ostream& Out)
{
    Memory::TSafePointer<Palvoro::TStudy> study;
    // A result other than 0 already has its error line, so it is only passed on.
    if (const int result = OpenStudy(FileName, study, Out))
        return result;
    // One cache serves all variables of the run. Declared after the study pointer, it is destroyed
    // before it.
    BufferedStatistics::TBufferedStatistics cache;
    int result = 0;
    for (int i = 0; i < study->DatasetCount(); ++i) {
        Palvoro::TDataset& dataset = study->GetDatasetAtIndex(i);
        for (int j = 0; j < dataset.VarCount(); ++j) {
            const std::string where = "dataset=" + TypeConversion::ToString(i) + " index=" + TypeConversion::ToString(j);
            // The try block sits inside the inner loop and also covers fetching the variable, so
            // one that fails costs only its own lines. Once result is 2, later successes do not
            // reset it.
            try {
                PrintVariable(study, cache, dataset.GetVarAtIndex(j), where, Out);
            } catch (const std::exception& error) {
                Out << "error " << where << " " << Exceptions::DemangledName(typeid(error).name()) << ": "
                    << error.what() << "\n";
                result = 2;
            }
        }
    }
    return result;
}

int DumpStatisticsHTML(const std::string& FileName, int VarID, std::ostream& Out)
{
    const std::string program = platform::ExecutableFolder();
    Translation::TLanguageDBFolders folders;
    // Test copies would sit under the program's folder, where there are none: shipped files only.
    folders.LocalAppData = FileUtils::TFileName(program + "/");
    // Each entry is appended to the program's folder: with the program in /a/bin the list is
    // /a/bin/, /a/bin/../bin/ and /a/bin/../share/palvoro/.
    for (const char* folder : {"/", "/../bin/", "/../share/palvoro/"})
        folders.Shipped.push_back(FileUtils::TFileName(program + folder));
    Translation::TLanguageLoader loader(folders);
    // The databases come before the study, so a failure here returns without the study file having
    // been touched.
    if (!loader.LoadLanguageDBs()) {
        Out << "error language databases: they cannot be loaded\n";
        return 2;
    }
    Memory::TSafePointer<Palvoro::TStudy> study;
    if (const int result = OpenStudy(FileName, study, Out))
        return result;
    // Asked beforehand, so that an unknown ID gets a line that names it and not an exception from
    // the preview.
    if (!study->ContainsVar(VarID)) {
        Out << "error variable: the study has no variable with ID " << VarID << "\n";
        return 2;
    }
    BufferedStatistics::TBufferedStatistics cache;
    try {
        // The fragment is complete before any of it is written, so a failure while it is built
        // leaves only the error line in the output.
        Out << PalvoroTavrane::TPalvoroStatPreview(loader.GetCommonLangDB()).GetFormattedStatistics(study, VarID, cache);
    } catch (const std::exception& error) {
        PrintError(error, Out);
        return 2;
    }
    return 0;
}

} // namespace StudyDump
