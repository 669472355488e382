/*
 * Runs the export of a dataset as a chain of stages in Export(): describe the variables, apply the
 * compute entries, count the cases, scan the texts, then write the dictionary and the data. A
 * stage runs only while the result so far is 0. Variables are numbered from 1, with the stored
 * ones up to MStoredCount and the computed ones after them, while MVariables and the dataset's own
 * indexes start at 0. MCaseNumber is the case cursor shared by the passes and runs one ahead of
 * the dataset's index. Selected names are kept and compared in sentence case.
 */
#include "jovstatexport/Export.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <sstream>
#include <unordered_map>

#include "computing/DatasetExtensions.h"
#include "core/Logfile.h"
#include "core/PerformanceTracker.h"
#include "core/StringUtils.h"
#include "core/TypeConversion.h"
#include "core/Unicode.h"
#include "platform/AsciiCase.h"
#include "jovstatexport/DateKeys.h"
#include "jovstat/Descriptions.h"
#include "jovstat/Link.h"
#include "jovstat/VariableDocumentation.h"

namespace JovstatExport {

namespace {

// SetUpVariables gives a date variable these two bounds as its range instead of reading its
// values.
const double FirstDate = 16010000.0;
const double LastDate = 99991231.0;

// The pointer form of the cast gives null, not an exception, when the object is not a TVariable.
Jovstat::TVariable* AsVariable(Jovstat::AVariable& Variable) { return dynamic_cast<Jovstat::TVariable*>(&Variable); }

// The classic locale keeps digit grouping out of the log text: 12500 stays 12500 whatever the
// global locale is.
std::string Milliseconds(const PerformanceTracking::TPerformanceTracker& Tracker)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << static_cast<double>(Tracker.GetElapsedMilliseconds());
    return text.str();
}

// Fills one description from its dataset variable, found by index (stored) or name (computed).
// A variable the export leaves out is described without its texts and categories, which no
// writer reads and which are the costly part of a variable to read.
template <typename TKey>
void DeriveDescription(VarDesc& Desc, Jovstat::TVariable& Variable, Jovstat::TDataset& Dataset, const TKey& Index,
                       bool Selected)
{
    const std::int32_t kind = Variable.GetType();
    Desc.MValueType = VarCollection::ValueTypeFromKind(kind);
    // The width used when the variable has none: SetWidth below falls back to it for a
    // system-missing width and for one of 0 or less.
    const std::uint32_t defaultWidth = kind == Jovstat::TVariable::DYNAMICSTRING ? 255 : 8;
    Desc.MName = TrimWhiteSpace(Variable.GetName());
    Desc.MLabel = Unicode::UTF8ToAnsi(Variable.GetLabel());
    const std::int32_t record = Variable.GetRecord();
    const std::int32_t position = Variable.GetPosition();
    Desc.MRecord = Jovstat::IsSysMissInt(record) ? 0 : record;
    Desc.MPosition = Jovstat::IsSysMissInt(position) ? 0 : position;
    const std::int32_t width = Variable.GetWidth();
    Desc.SetWidth(Jovstat::IsSysMissInt(width) || width <= 0 ? defaultWidth : static_cast<std::uint32_t>(width));
    // The description holds the column widths in one byte, so they are clamped before the cast:
    // 300 becomes 255, where a bare cast would wrap it to 44.
    Desc.MValueColWidth = static_cast<std::uint8_t>(std::clamp(Variable.GetValueColWidth(), 0, 255));
    Desc.MLabelColWidth = static_cast<std::uint8_t>(std::clamp(Variable.GetLabelColWidth(), 0, 255));
    const std::string text = Selected ? Variable.GetDocumentation().GetText() : std::string();
    if (!text.empty())
        Desc.MTexts.push_back(Unicode::UTF8ToAnsi(text));
    Desc.MFormatCode = Variable.GetFormatCode();
    switch (kind) {
    case Jovstat::TVariable::FIXEDSTRING: {
        Jovstat::TFixedStringVariable& fixed = Dataset.GetFixedStringVariable(Index);
        const std::int32_t length = fixed.GetLength();
        // For a fixed string a known length replaces the width set above; a missing or zero length
        // leaves that width standing.
        if (!Jovstat::IsSysMissInt(length) && length > 0)
            Desc.SetWidth(static_cast<std::uint32_t>(length));
        if (Selected)
            Desc.MCategories = fixed.GetCategories();
        Desc.MFormatLetter = 'A';
        // A string variable has three missing-value slots, and only a slot of type 1 carries a
        // value to take over. The numeric branch differs: it hands over its three slots whatever
        // their type, with the type in Kind.
        for (std::int32_t m = 0; m < 3; ++m) {
            const Jovstat::TStringMissing missing = fixed.GetMissing(m);
            if (missing.Type == 1)
                Desc.AddMissingString(missing.Value);
        }
        break;
    }
    case Jovstat::TVariable::DYNAMICSTRING:
        Desc.MFormatLetter = 'A';
        break;
    case Jovstat::TVariable::DATE:
        Desc.MFormatLetter = 'D';
        break;
    // Any kind that is not a string or a date is read as numeric here. The case loops use the same
    // default branch, so a new kind needs its own case in each of these switches.
    default: {
        Jovstat::TNumericVariable& numeric = Dataset.GetNumericVariable(Index);
        Desc.MMin = numeric.GetMin();
        Desc.MMax = numeric.GetMax();
        Desc.MDecimals = numeric.GetDecimals();
        Desc.MImplicitDecimals = numeric.GetImplicitDecimals();
        if (Selected)
            Desc.MCategories = numeric.GetCategories();
        Desc.MFormatLetter = 'N';
        Desc.MMeasureLevel = numeric.GetMeasureLevel();
        for (std::int32_t m = 0; m < 3; ++m) {
            const Jovstat::TMissing missing = numeric.GetMissing(m);
            JovstatExts::VarMissInfo::TNumericEntry entry;
            entry.Kind = missing.Type;
            entry.Value = missing.Value;
            Desc.AddMissing(entry);
        }
        break;
    }
    }
}

// A stored text keeps at most 255 bytes after its length byte. The total stops at the counter's
// limit rather than wrap.
void AddTextLength(VarDesc& Desc, std::size_t Length)
{
    // The sum is made in 64 bits so that it can pass the 32-bit limit before it is cut back. A
    // text of 10 bytes adds 11, an empty one adds 1, and one of 300 bytes adds 256.
    const std::int64_t total = static_cast<std::int64_t>(Desc.MTextLength) + static_cast<std::int64_t>(std::min<std::size_t>(Length, 255)) + 1;
    Desc.MTextLength = static_cast<std::int32_t>(std::min<std::int64_t>(total, 0x7FFFFFFF));
}

void AddTextLength(VarDesc& Desc, const std::string& Text) { AddTextLength(Desc, Text.size()); }

bool Allowed(char C, bool First, const char* FirstExtra, const char* OtherExtra)
{
    // strchr also finds the zero that ends its list, so without this test a zero byte would pass
    // as an allowed character.
    if (C == 0)
        return false;
    if (platform::IsAsciiLetter(C))
        return true;
    // A digit can open a name only when FirstExtra lists it; in later places digits are allowed
    // without being listed. A null list allows nothing extra.
    if (First)
        return FirstExtra != nullptr && std::strchr(FirstExtra, C) != nullptr;
    return platform::IsAsciiDigit(C) || (OtherExtra != nullptr && std::strchr(OtherExtra, C) != nullptr);
}

} // namespace

EXPORT::EXPORT(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t, const std::string& VariableSelection,
               const std::string& CaseSelection)
{
    MCaseSelection.Clear();
    // Reset sets MDataset to null and empties the selected names, so it has to run before the
    // dataset is stored and the selection is parsed.
    Reset();
    MDataset = Dataset;
    MOutputFileName.Set(OutputFileName);
    MGrowthAllowed = true;
    MGatherCaseStrings = false;
    MCaseCount = MDataset->GetCaseCount();
    // ParseVariableSelection looks the names up in MDataset and throws for an unknown one. An
    // empty selection skips it and leaves MSelectedNames empty, which stands for every variable.
    if (!VariableSelection.empty())
        ParseVariableSelection(VariableSelection);
    if (!CaseSelection.empty()) {
        // The selection gets its dataset before its text is interpreted. With an empty
        // CaseSelection it stays as Clear left it.
        MCaseSelection.Dataset = MDataset;
        MCaseSelection.SetText(CaseSelection);
        MCaseSelection.Interpret();
    }
    MOutputFiles.push_back(MOutputFileName);
}

EXPORT::~EXPORT() = default;

// Puts the switches of a run back to their defaults: no recode of strings, no counting of text
// lengths, value ranges computed. The dataset pointer is dropped too, so an object that was reset
// needs a dataset again before Export can run.
void EXPORT::Reset()
{
    MDataset = nullptr;
    MCaseNumber = 0;
    MSelectedNames.clear();
    MRecodeStrings = false;
    MCountTextLengths = false;
    MRunStarted = false;
    MComputeValueRanges = true;
}

// ---- the run ----

namespace {

// Parts of the run's progress range: describing the variables (which reads every numeric column
// where ranges are computed) and scanning the string values; the writing takes the rest.
constexpr std::uint8_t SetUpShare = 30;
constexpr std::uint8_t ScanShare = 20;

} // namespace

// Returns 0 on success, or the first nonzero code a stage gave. After a failure the later stages
// are skipped, EndData and CloseOutput among them, while the two timing lines still go to the log.
std::int32_t EXPORT::Export()
{
    PerformanceTracking::TPerformanceTracker timer;
    // A run that no one follows still steps a progress: the case loops then need no test.
    Progress::TProgress unfollowed;
    Progress::TProgress& progress = MProgress != nullptr ? *MProgress : unfollowed;
    // The run's own level only carries its stages.
    const Progress::TLevelGuard run(progress, 0, 0);
    MRunStarted = true;
    InitExport();
    MAutoRecodeStrings = MRecodeStrings;
    progress.SetSubProgress(SetUpShare);
    std::int32_t result = SetUpVariables(progress);
    if (result == 0)
        result = ApplyComputeEntries();
    if (result == 0)
        result = CountSelectedCases();
    if (result == 0)
        ComputeNumericWidths();
    // PlanTextMeasures does more than answer: it sizes MTextMeasures and may already set widths.
    // It runs after the compute entries because it also has to plan for the variables they add.
    const bool measuring = result == 0 && PlanTextMeasures();
    if (result == 0 && (MRecodeStrings || MCountTextLengths || measuring)) {
        progress.SetSubProgress(ScanShare);
        result = ScanStringValues(progress);
    }
    // The widths found by the scan are set here, before WriteDictionary runs, so that the
    // dictionary and the data go by the same widths.
    if (result == 0 && measuring)
        ApplyTextMeasures();
    if (result == 0)
        result = OpenOutput();
    if (result == 0)
        AdjustVariableNames();
    if (result == 0)
        result = WriteDictionary();
    // The counting and scanning passes leave MCaseNumber past the last case. Without this reset
    // NextCase would report the end at once and the case-by-case loop would write nothing.
    if (result == 0)
        result = PrepareCasePass();
    if (result == 0)
        result = BeginData();
    WriteToLog("Time used before writing data values " + Milliseconds(timer) + " ms.");
    timer.Restart();
    if (result == 0)
        result = RunCaseLoop(progress);
    if (result == 0)
        result = EndData();
    if (result == 0)
        result = CloseOutput();
    WriteToLog("Time used writing data values " + Milliseconds(timer) + " ms.");
    // The report of cut texts is added to MLeftOut only when the whole run succeeded.
    if (result == 0 && !MTextCutReport.empty()) {
        MLeftOut += MTextCutReport;
        WriteToLog(MTextCutReport);
    }
    return result;
}

// Chooses the string variables whose texts ScanStringValues must measure, and returns whether
// there are any. A measure has three settings: On asks for measuring, Kept leaves the width alone
// afterwards, and Bound is the length beyond which a text counts as cut. With strings recoded the
// choice passes to PlanLabelMeasures.
bool EXPORT::PlanTextMeasures()
{
    const std::int32_t n = GetVariableCount();
    MTextMeasures.assign(static_cast<std::size_t>(n) + 1, TTextMeasure());
    // Only missing places are filled with 0 here; the widths recorded by SetUpVariables and
    // ApplyComputeEntries stay.
    MRecordedWidths.resize(static_cast<std::size_t>(n) + 1, 0);
    if (MRecodeStrings)
        return PlanLabelMeasures();
    const std::int32_t limit = GetTextLimit();
    bool any = false;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (!IsNumberSelected(i))
            continue;
        VarDesc& desc = MVariables[i - 1];
        TTextMeasure& measure = MTextMeasures[static_cast<std::size_t>(i)];
        const std::int32_t kind = MVariableKinds[i];
        // Computed fixed strings are treated like dynamic ones, because their texts can differ in
        // length from the variable's own.
        const bool computedFixed = kind == Jovstat::TVariable::FIXEDSTRING && i > MStoredCount;
        if (kind == Jovstat::TVariable::DYNAMICSTRING || computedFixed) {
            const std::int32_t recorded = MRecordedWidths[static_cast<std::size_t>(i)];
            // A recorded width of 0 means that none was given, so such a variable is laid out by
            // its longest text instead.
            measure.Kept = KeepsRecordedTextWidths() && recorded > 0;
            if (!measure.Kept && limit == NoTextLimit && !StatesTextWidths()) {
                // Nothing to lay out and nothing cut: the text goes out whole.
                desc.SetWidth(static_cast<std::uint32_t>(NoTextLimit));
                continue;
            }
            // A recorded width lays out no more columns than the format's readers take: the
            // command files refuse a wider text whole.
            measure.Bound = static_cast<std::size_t>(measure.Kept ? std::min(recorded, limit) : limit);
            // With a recorded width of 300 and a limit of 255, Bound and the width both become
            // 255; with 40 recorded, both become 40 and longer texts are counted as cut.
            if (measure.Kept)
                desc.SetWidth(static_cast<std::uint32_t>(measure.Bound));
        } else if (kind == Jovstat::TVariable::FIXEDSTRING && desc.MWidth > limit) {
            // A stored fixed string keeps its own width; only its cut values are told.
            measure.Kept = true;
            measure.Bound = static_cast<std::size_t>(limit);
        } else {
            continue;
        }
        measure.On = true;
        any = true;
    }
    return any;
}

// The counterpart of PlanTextMeasures for recoded strings: what is measured is the label of a
// code, against the limit for code labels. Dates are left out, although the scan recodes them too.
bool EXPORT::PlanLabelMeasures()
{
    // Codes stand for the texts, and no text is written but as a code's label: the widths stay.
    const std::int32_t limit = GetCodeLabelLimit();
    if (limit == NoTextLimit)
        return false;
    bool any = false;
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        const std::int32_t kind = MVariableKinds[i];
        if (!IsNumberSelected(i) || (kind != Jovstat::TVariable::DYNAMICSTRING && kind != Jovstat::TVariable::FIXEDSTRING))
            continue;
        TTextMeasure& measure = MTextMeasures[static_cast<std::size_t>(i)];
        measure.On = true;
        // Kept stops ApplyTextMeasures from changing the width, and Labels asks it to look for
        // codes whose labels have become alike.
        measure.Kept = true;
        measure.Labels = true;
        measure.Bound = static_cast<std::size_t>(limit);
        any = true;
    }
    return any;
}

// Counts the codes whose label, once cut to the bound, equals that of another code. With a bound
// of 5, the labels 'Green apple', 'Green pear' and 'Red' become 'Green', 'Green' and 'Red', and
// the result is 2. It reads the finished recode table, so the scan has to come first.
std::size_t EXPORT::CodesSharingLabels(std::int32_t Variable) const
{
    const VarDesc& desc = MVariables[static_cast<std::size_t>(Variable) - 1];
    const std::size_t bound = MTextMeasures[static_cast<std::size_t>(Variable)].Bound;
    std::unordered_map<std::string, std::int32_t> labels;
    for (std::size_t k = 0; k < desc.MRecode.Size(); ++k) {
        std::string label = CodeLabel(desc.MRecode.GetValueAdded(k));
        if (label.size() > bound)
            label.resize(bound);
        ++labels[label];
    }
    std::size_t sharing = 0;
    for (const auto& [label, codes] : labels)
        if (codes > 1)
            sharing += static_cast<std::size_t>(codes);
    return sharing;
}

// Called once per selected case, so Cut counts cases and not distinct texts. With a bound of 10,
// the lengths 4, 12 and 15 leave Longest at 15 and Cut at 2. Longest is the length before any cut.
void EXPORT::Measure(std::int32_t Variable, std::size_t Length)
{
    TTextMeasure& measure = MTextMeasures[static_cast<std::size_t>(Variable)];
    measure.Longest = std::max(measure.Longest, Length);
    if (Length > measure.Bound)
        ++measure.Cut;
}

// Turns the measures into final widths and builds MTextCutReport from three lists: characters
// dropped from labels, texts cut, and codes left with the same label. Export writes that report
// out at the end of the run.
void EXPORT::ApplyTextMeasures()
{
    const std::int32_t limit = GetTextLimit();
    std::string lines;
    std::string alike;
    std::string dropped;
    for (std::size_t i = 1; i < MTextMeasures.size(); ++i) {
        const TTextMeasure& measure = MTextMeasures[i];
        if (!measure.On)
            continue;
        VarDesc& desc = MVariables[i - 1];
        if (!measure.Kept) {
            // A computed fixed string is a string of the width it needs, however long its
            // derived width was.
            if (MVariableKinds[i] == Jovstat::TVariable::FIXEDSTRING)
                desc.MValueType = VarDesc::TypeString;
            // The width ends up between 1 and the limit: with a limit of 255, a variable holding
            // only empty texts gets 1, and one whose longest text has 300 bytes gets 255.
            const std::size_t longest = std::max<std::size_t>(measure.Longest, 1);
            desc.SetWidth(static_cast<std::uint32_t>(std::min(longest, static_cast<std::size_t>(limit))));
        }
        if (measure.Cut > 0)
            lines += "  " + desc.MName + ": " + std::to_string(measure.Cut) + (measure.Cut == 1 ? " case" : " cases") +
                     " cut to " + std::to_string(measure.Bound) + " bytes, the longest " +
                     std::to_string(measure.Longest) + " bytes\n";
        if (measure.Dropped > 0)
            dropped += "  " + desc.MName + ": " + std::to_string(measure.Dropped) +
                       (measure.Dropped == 1 ? " case\n" : " cases\n");
        // Only a label cut or short of a character can be alike another: two values never are.
        if (measure.Labels && (measure.Cut > 0 || measure.Dropped > 0))
            if (const std::size_t sharing = CodesSharingLabels(static_cast<std::int32_t>(i)); sharing > 0)
                alike += "  " + desc.MName + ": " + std::to_string(sharing) + " codes\n";
    }
    // This first section can assign, since SetUpVariables emptied the report; the two after it
    // append, so that sections already there survive.
    if (!dropped.empty())
        MTextCutReport = "Control characters a label cannot hold, left out of the labels of texts:\n" + dropped;
    if (!lines.empty())
        MTextCutReport += "Texts longer than the file holds, cut:\n" + lines;
    if (!alike.empty())
        MTextCutReport += "Codes whose labels are alike, the texts they stand for not:\n" + alike;
}

// Counts knows variables only by number, so the lambda supplies the name, turning a number from 1
// into an index from 0. An empty report adds nothing to MLeftOut or to the log.
void EXPORT::TellChangedTexts(const JovstatExportImpl::TCaseCounts& Counts, const std::string& Heading)
{
    const std::string report = Counts.Report(Heading, [this](std::int32_t N) { return MVariables[static_cast<std::size_t>(N) - 1].MName; });
    if (report.empty())
        return;
    MLeftOut += report;
    WriteToLog(report);
}

// Builds the description of every stored variable and resets what an earlier run left in the
// lists. Selected or not, each variable gets an entry, so that its number always matches its place
// in the dataset. A dataset whose type is not 1 ends the run with code 30.
std::int32_t EXPORT::SetUpVariables(Progress::TProgress& Progress)
{
    const Progress::TLevelGuard level(Progress, static_cast<std::uint32_t>(std::max(MDataset->GetVariableCount(), 0)));
    if (MDataset->GetType() != 1)
        return 30;
    MVariables.clear();
    MUsedNames.clear();
    MNameOrder.clear();
    MCurrent = 0;
    MSelectedCache.clear();
    MGrowthAllowed = true;
    MCaseCount = MDataset->GetCaseCount();
    if (Jovstat::TStudyScope* scope = MDataset->GetStudyDescription().GetStudyScope())
        MDocuments.push_back(Unicode::UTF8ToAnsi(scope->GetAbstract().GetText()));
    const std::int32_t n = MDataset->GetVariableCount();
    MStoredCount = n;
    // The lists indexed by variable number get n + 1 places, and place 0 stays unused.
    // ApplyComputeEntries appends to them for each variable it adds.
    MMinValues.assign(static_cast<std::size_t>(n) + 1, Jovstat::GetSysMiss());
    MMaxValues.assign(static_cast<std::size_t>(n) + 1, Jovstat::GetSysMiss());
    MVariableKinds.assign(static_cast<std::size_t>(n) + 1, 0);
    MRecordedWidths.assign(static_cast<std::size_t>(n) + 1, 0);
    MTextMeasures.clear();
    MTextCutReport.clear();
    for (std::int32_t i = 1; i <= n; ++i) {
        Jovstat::TVariable* variable = AsVariable(MDataset->GetVariable(i - 1));
        AddVariable(variable->GetName(), Unicode::UTF8ToAnsi(variable->GetLabel()));
        // GetCurrentVar returns the entry that MCurrent points to, so the new variable is made
        // current before its description is filled.
        SetCurrentVariable(i);
        VarDesc& desc = GetCurrentVar();
        DeriveDescription(desc, *variable, *MDataset, i - 1, IsNameSelected(variable->GetName()));
        // The width of a date comes from the output format, so it replaces the one
        // DeriveDescription took from the dataset. A negative width counts as 0.
        if (desc.MValueType == VarDesc::TypeDate)
            desc.SetWidth(static_cast<std::uint32_t>(std::max(GetDateWidth(), 0)));
        const std::int32_t kind = variable->GetType();
        MVariableKinds[i] = kind;
        if (kind == Jovstat::TVariable::DYNAMICSTRING) {
            const std::int32_t recorded = variable->GetWidth();
            // 0 stands for no recorded width, also where the dataset holds a missing or negative
            // one; PlanTextMeasures tests for more than 0.
            MRecordedWidths[i] = Jovstat::IsSysMissInt(recorded) || recorded <= 0 ? 0 : recorded;
        }
        if (kind == Jovstat::TVariable::NUMERIC && MComputeValueRanges) {
            GetMinMax(&MDataset->GetNumericVariable(i - 1), MDataset->GetCaseCount(), MMinValues[i], MMaxValues[i]);
            // A column without a valid value keeps the minimum and maximum that DeriveDescription
            // read from the variable. MMinValues and MMaxValues then hold what GetMinMax left in
            // them.
            if (!Jovstat::IsSysMiss(MMaxValues[i])) {
                desc.MMin = MMinValues[i];
                desc.MMax = MMaxValues[i];
            }
        } else if (kind == Jovstat::TVariable::DATE) {
            MMinValues[i] = FirstDate;
            MMaxValues[i] = LastDate;
            desc.MMin = FirstDate;
            desc.MMax = LastDate;
        }
        Progress.Step();
    }
    return 0;
}

// Rewinds the case cursor and looks the variables up again. A stored variable is found by index, a
// computed one by the name it was created under. The list is rebuilt on each call, so it also
// covers variables added since the last pass.
std::int32_t EXPORT::PrepareCasePass()
{
    MCaseNumber = 0;
    const std::int32_t n = GetVariableCount();
    MVariableHandles.assign(static_cast<std::size_t>(n) + 1, nullptr);
    for (std::int32_t i = 1; i <= n; ++i)
        MVariableHandles[i] = i <= MStoredCount ? AsVariable(MDataset->GetVariable(i - 1))
                                                : AsVariable(MDataset->GetVariable(MVariables[i - 1].MName));
    return 0;
}

namespace {

// Whether every byte is below 0x80: such a text is its own ANSI form.
bool IsAsciiText(const std::string& Text)
{
    const char* at = Text.data();
    std::size_t left = Text.size();
    for (; left >= 8; left -= 8, at += 8) {
        std::uint64_t word;
        // memcpy reads eight bytes from any address without an alignment rule. The mask keeps the
        // top bit of each byte, so one byte of 0x80 or more makes the result nonzero. The loop
        // below takes the up to seven bytes that remain.
        std::memcpy(&word, at, 8);
        if ((word & 0x8080808080808080ull) != 0)
            return false;
    }
    for (; left > 0; --left, ++at)
        if (static_cast<unsigned char>(*at) >= 0x80)
            return false;
    return true;
}

} // namespace

// One pass over the string and date values that can do three jobs: fill the recode tables, add up
// the text lengths, and measure texts against their bounds. The recode tables take the values of
// all cases, while lengths and measures count the selected cases only. A nonzero result ends the
// run before anything is written.
std::int32_t EXPORT::ScanStringValues(Progress::TProgress& Progress)
{
    const Progress::TLevelGuard level(Progress, static_cast<std::uint32_t>(std::max(MDataset->GetCaseCount(), 0)));
    if (MRecodeStrings)
        for (VarDesc& desc : MVariables)
            desc.MAutoRecodeOn = true;
    const std::int32_t n = GetVariableCount();
    std::vector<std::int32_t> selected;
    bool dynamicSelected = false;
    const auto measuring = [this](std::int32_t I) {
        // The size test covers a call with MTextMeasures empty or shorter than the variable list;
        // such a variable counts as not measured.
        return static_cast<std::size_t>(I) < MTextMeasures.size() && MTextMeasures[static_cast<std::size_t>(I)].On;
    };
    bool anyMeasured = false;
    for (std::int32_t i = 1; i <= n; ++i)
        if (IsNumberSelected(i)) {
            selected.push_back(i);
            dynamicSelected = dynamicSelected || MVariables[i - 1].MValueType == VarDesc::TypeLongString;
            anyMeasured = anyMeasured || measuring(i);
        }
    // When only lengths are wanted and no selected variable is a long string, there is nothing to
    // add up and the values are not read at all.
    if (MCountTextLengths && !MRecodeStrings && !dynamicSelected && !anyMeasured)
        return 0;
    // An ANSI text as the file holds it: a recoded one as its code's label, which may drop
    // characters.
    const auto measure = [this](std::int32_t I, const std::string& Text) {
        if (!MRecodeStrings) {
            Measure(I, Text.size());
            return;
        }
        // A text whose label is whole and within the bound is so without its blanks too, and
        // shorter than any label that is cut.
        const std::size_t whole = CodeLabelLength(Text);
        if (whole == Text.size() && whole <= MTextMeasures[static_cast<std::size_t>(I)].Bound) {
            Measure(I, whole);
            return;
        }
        const std::string_view value = VarDesc::RecodeValueOf(Text);
        const std::size_t length = CodeLabelLength(value);
        Measure(I, length);
        // A label shorter than its text means that characters were left out, so the case counts as
        // Dropped. It can count as Cut as well, when the shorter label still exceeds the bound.
        if (length < value.size())
            ++MTextMeasures[static_cast<std::size_t>(I)].Dropped;
    };
    std::int32_t result = PrepareCasePass();
    if (result != 0)
        return result;
    // Read a run of cases at a time, a column after another. Every value is added to the recode
    // table, the selected cases' lengths counted; a date's text is made once per distinct date.
    constexpr std::int32_t ScanRun = 4096;
    const std::int32_t caseCount = MDataset->GetCaseCount();
    std::vector<char> caseSelected(static_cast<std::size_t>(ScanRun));
    std::vector<std::string> texts;
    std::vector<Utils::TDate> dates;
    std::vector<char> slots;
    // Per date variable: each date seen and the length of its text.
    std::vector<TDateTable<std::size_t>> dateLengths(selected.size());
    for (std::int32_t from = 0; result == 0 && from < caseCount; from += ScanRun) {
        // With 10000 cases the runs hold 4096, 4096 and 1808.
        const std::int32_t count = std::min(ScanRun, caseCount - from);
        for (std::int32_t k = 0; k < count; ++k)
            caseSelected[static_cast<std::size_t>(k)] = !MCaseSelection.IsActive() || MCaseSelection.IsSelected(from + k);
        // The loop stops at the first nonzero result, so a variable whose recode table refuses a
        // value keeps the later ones from being read.
        for (std::size_t s = 0; s < selected.size() && result == 0; ++s) {
            const std::int32_t i = selected[s];
            VarDesc& desc = MVariables[i - 1];
            Jovstat::TVariable* variable = MVariableHandles[i];
            switch (MVariableKinds[i]) {
            case Jovstat::TVariable::FIXEDSTRING: {
                auto* fixed = static_cast<Jovstat::TFixedStringVariable*>(variable);
                // A fixed string wider than 100 is stored as a long text too.
                const bool countLengths = MCountTextLengths && desc.MValueType == VarDesc::TypeLongString;
                const bool measured = measuring(i);
                if (!MRecodeStrings && !countLengths && !measured)
                    break;
                // A computed text is read case by case: its length is not the variable's.
                const std::size_t slotWidth = i <= MStoredCount ? static_cast<std::size_t>(fixed->GetLength()) + 1 : 0;
                if (slotWidth > 0) {
                    // One slot for each case, each of the fixed length plus a zero byte. GetValues
                    // writes into this buffer directly, so it has to be sized before the call.
                    slots.resize(slotWidth * static_cast<std::size_t>(count));
                    fixed->GetValues(from, count, slots.data());
                }
                for (std::int32_t k = 0; k < count && result == 0; ++k) {
                    const bool counted = caseSelected[static_cast<std::size_t>(k)] != 0;
                    // Without a recode the cases left out need no value: a computed one costs.
                    if (!MRecodeStrings && !counted)
                        continue;
                    // Built from a char pointer, the string ends at the slot's zero byte. Without
                    // slots the value is fetched for this case alone.
                    const std::string text = slotWidth > 0 ? std::string(slots.data() + static_cast<std::size_t>(k) * slotWidth)
                                                           : fixed->GetValue(from + k);
                    // A true answer from AddRecodeValue ends the scan with result 1, which Export
                    // then returns.
                    if (MRecodeStrings && desc.AddRecodeValue(text))
                        result = 1;
                    if (countLengths && counted)
                        AddTextLength(desc, text);
                    if (measured && counted)
                        measure(i, text);
                }
                break;
            }
            case Jovstat::TVariable::DYNAMICSTRING: {
                const bool measured = measuring(i);
                if (!MRecodeStrings && !MCountTextLengths && !measured)
                    break;
                static_cast<Jovstat::TDynamicStringVariable*>(variable)->GetValues(from, count, texts);
                for (std::int32_t k = 0; k < count && result == 0; ++k) {
                    const bool counted = caseSelected[static_cast<std::size_t>(k)] != 0;
                    if (!MRecodeStrings && !counted)
                        continue;
                    std::string& raw = texts[static_cast<std::size_t>(k)];
                    if (!MRecodeStrings && !MCountTextLengths) {
                        // Only the length, one byte a character: the text keeps its buffer
                        // for the next run, and is not converted to learn it.
                        Measure(i, Unicode::AnsiLength(raw));
                        continue;
                    }
                    // The text is moved out of the run's buffer, which is filled again by the next
                    // GetValues. Nothing after this line may read raw.
                    const std::string text = IsAsciiText(raw) ? std::move(raw) : Unicode::UTF8ToAnsi(std::move(raw));
                    if (MRecodeStrings && desc.AddRecodeValue(text))
                        result = 1;
                    if (MCountTextLengths && counted)
                        AddTextLength(desc, text);
                    if (measured && counted)
                        measure(i, text);
                }
                break;
            }
            case Jovstat::TVariable::DATE: {
                // Measuring is not asked about here, because neither plan function turns it on for
                // a date.
                if (!MRecodeStrings && !MCountTextLengths)
                    break;
                dates.resize(static_cast<std::size_t>(count));
                static_cast<Jovstat::TDateVariable*>(variable)->GetValues(from, count, dates.data());
                // The table belongs to this variable's place in the selected list and lives across
                // the runs, so a date met in an earlier run is not turned into text again.
                auto& lengths = dateLengths[s];
                for (std::int32_t k = 0; k < count; ++k) {
                    // For a date seen before, added is false and length points to the stored size.
                    // A new date starts at 0 and is filled in just below, before the count reads
                    // it.
                    const auto [length, added] = lengths.Find(dates[static_cast<std::size_t>(k)]);
                    if (added) {
                        const std::string text = dates[static_cast<std::size_t>(k)].ToString();
                        if (MRecodeStrings)
                            desc.AddRecodeValue(text);
                        *length = text.size();
                    }
                    // The length is added for each selected case, repeated dates included, even
                    // though the text was made only once.
                    if (MCountTextLengths && caseSelected[static_cast<std::size_t>(k)])
                        AddTextLength(desc, *length);
                }
                break;
            }
            default:
                break;
            }
        }
        Progress.Step(static_cast<std::uint32_t>(count));
    }
    // Where the case-by-case pass leaves the case counter.
    MCaseNumber = caseCount + 1;
    return result;
}

namespace {

// Cases the case loop reads of each variable at a time.
constexpr std::int32_t CaseRun = 4096;
// Cases a writer that takes runs fills at a time: its records of them stay in the nearer caches
// while it goes through the columns.
constexpr std::int32_t WriteRun = 512;
// Distinct texts of a dynamic-string variable whose ANSI form the case loop keeps.
constexpr std::size_t KeptConversions = 4096;

// One variable of the case loop and the run of its values read last.
struct TCaseColumn {
    // One of the four pointers is set, by the variable's kind, and decides which buffer Read
    // fills. Numbers, Slots, Dates and Texts are indexed by the place in the run, not by the case
    // number.
    Jovstat::TNumericVariable* Numeric = nullptr;
    Jovstat::TFixedStringVariable* Fixed = nullptr;
    Jovstat::TDynamicStringVariable* Dynamic = nullptr;
    Jovstat::TDateVariable* Date = nullptr;
    bool Selected = false;
    std::vector<double> Numbers;
    // Fixed strings, each in a slot of SlotWidth bytes ended by a zero byte.
    std::vector<char> Slots;
    // Stays 0 for a computed fixed string. Read then does nothing for that column, and RunCaseLoop
    // fetches its value case by case.
    std::size_t SlotWidth = 0;
    std::vector<Utils::TDate> Dates;
    // Dynamic strings in their ANSI form.
    std::vector<std::string> Texts;
    std::unordered_map<std::string, std::string> Ansi;

    void Read(std::int32_t From, std::int32_t Count)
    {
        if (Numeric) {
            // The numeric call takes the first and the last case, both included, while the other
            // kinds take a first case and a count. From 4096 with Count 4096 this asks for cases
            // 4096 to 8191.
            Numeric->GetValues(From, From + Count - 1, Numbers);
        } else if (Fixed && SlotWidth > 0) {
            Slots.resize(SlotWidth * static_cast<std::size_t>(Count));
            Fixed->GetValues(From, Count, Slots.data());
        } else if (Date) {
            Dates.resize(static_cast<std::size_t>(Count));
            Date->GetValues(From, Count, Dates.data());
        } else if (Dynamic) {
            Dynamic->GetValues(From, Count, Texts);
            for (std::string& text : Texts)
                if (!IsAsciiText(text))
                    text = ToAnsi(text);
        }
    }

    // Looks the conversion up before making it, which pays off where the same texts return. Once
    // KeptConversions texts are held, new ones are still converted but no longer kept, so memory
    // stays bounded for a column of distinct texts.
    std::string ToAnsi(const std::string& Text)
    {
        const auto kept = Ansi.find(Text);
        if (kept != Ansi.end())
            return kept->second;
        std::string converted = Unicode::UTF8ToAnsi(Text);
        if (Ansi.size() < KeptConversions)
            Ansi.emplace(Text, converted);
        return converted;
    }
};

} // namespace

// Sets up one column per variable and then takes one of two ways. RunColumnLoop hands whole runs
// of a column to the writer; the loop below goes case by case, with BeginCase and EndCase around
// the values. A nonzero result from any write ends either loop.
std::int32_t EXPORT::RunCaseLoop(Progress::TProgress& Progress)
{
    const Progress::TLevelGuard level(Progress, static_cast<std::uint32_t>(std::max(MDataset->GetCaseCount(), 0)));
    const std::int32_t n = GetVariableCount();
    std::vector<TCaseColumn> columns(static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 1; i <= n; ++i) {
        SetCurrentVariable(i);
        const std::string& name = MVariables[i - 1].MName;
        TCaseColumn& h = columns[i];
        switch (MVariableKinds[i]) {
        case Jovstat::TVariable::FIXEDSTRING:
            // Stored variables are fetched by index and computed ones by name, as in
            // PrepareCasePass.
            h.Fixed = i <= MStoredCount ? &MDataset->GetFixedStringVariable(i - 1) : &MDataset->GetFixedStringVariable(name);
            // A computed text is read whole, case by case: its length is not the variable's.
            if (i <= MStoredCount)
                h.SlotWidth = static_cast<std::size_t>(h.Fixed->GetLength()) + 1;
            break;
        case Jovstat::TVariable::DYNAMICSTRING:
            h.Dynamic = i <= MStoredCount ? &MDataset->GetDynamicStringVariable(i - 1) : &MDataset->GetDynamicStringVariable(name);
            break;
        case Jovstat::TVariable::DATE:
            h.Date = i <= MStoredCount ? &MDataset->GetDateVariable(i - 1) : &MDataset->GetDateVariable(name);
            break;
        default:
            h.Numeric = i <= MStoredCount ? &MDataset->GetNumericVariable(i - 1) : &MDataset->GetNumericVariable(name);
            break;
        }
        h.Selected = IsNumberSelected(i);
    }
    // Runs are possible only when the writer takes them and the strings of a case need not be
    // gathered first. A selected computed fixed string rules them out too, because it has no slots
    // to hand over.
    bool inRuns = WritesCaseRuns() && !MGatherCaseStrings;
    for (std::int32_t i = 1; i <= n && inRuns; ++i)
        inRuns = !columns[i].Selected || !columns[i].Fixed || columns[i].SlotWidth > 0;
    if (inRuns)
        return RunColumnLoop(columns, Progress);
    const std::int32_t caseCount = MDataset->GetCaseCount();
    const double sysMiss = Jovstat::GetSysMiss();
    // A dynamic text cut to its variable's width.
    std::string cut;
    // The run read last covers the cases from runFirst up to, but not including, runEnd. Both
    // start at 0, so the first selected case triggers a read.
    std::int32_t runFirst = 0;
    std::int32_t runEnd = 0;
    std::int32_t result = 0;
    while (result == 0 && !NextCase()) {
        // Once a case, never a value: only one step in a percent of the cases does more than
        // count down.
        Progress.Step();
        // NextCase has already moved the cursor on, so the case at hand has the index MCaseNumber
        // - 1.
        const std::int32_t c = MCaseNumber - 1;
        if (!IsCurrentCaseSelected())
            continue;
        // A read starts at the first selected case not yet held, so stretches left out by the
        // selection are not read. If case 5000 of 10000 is the first one selected, the run covers
        // 5000 to 9095.
        if (c >= runEnd) {
            runFirst = c;
            runEnd = c + std::min(CaseRun, caseCount - c);
            for (std::int32_t i = 1; i <= n; ++i)
                if (columns[i].Selected)
                    columns[i].Read(runFirst, runEnd - runFirst);
        }
        const auto k = static_cast<std::size_t>(c - runFirst);
        result = BeginCase();
        if (result != 0)
            break;
        if (MGatherCaseStrings) {
            // The list is emptied for each case, and WriteCaseStrings runs before the values of
            // that case are written.
            MCaseStrings.clear();
            result = WriteCaseStrings();
        }
        for (std::int32_t i = 1; i <= n && result == 0; ++i) {
            TCaseColumn& h = columns[i];
            if (!h.Selected)
                continue;
            // MCurrent is set directly, so that GetCurrentVar gives this variable's description
            // during the write calls.
            MCurrent = i;
            VarDesc& desc = MVariables[i - 1];
            switch (MVariableKinds[i]) {
            case Jovstat::TVariable::FIXEDSTRING: {
                std::string computed;
                // The value is assigned to computed first, because the pointer from c_str needs a
                // string that outlives this expression.
                const char* text = h.SlotWidth > 0 ? h.Slots.data() + k * h.SlotWidth
                                                   : (computed = h.Fixed->GetValue(c)).c_str();
                if (MRecodeStrings) {
                    const double code = desc.GetRecodedValue(text);
                    // The recoded text goes out as a number; a code equal to the system-missing
                    // value is flagged as missing.
                    result = WriteNumeric(i, code, code == sysMiss);
                } else {
                    // The last argument of WriteString tells a fixed string (true) from a dynamic
                    // one (false).
                    result = WriteString(i, text, true);
                }
                break;
            }
            case Jovstat::TVariable::DYNAMICSTRING: {
                const std::string& text = h.Texts[k];
                if (MRecodeStrings) {
                    const double code = desc.GetRecodedValue(text);
                    result = WriteNumeric(i, code, code == sysMiss);
                } else if (desc.MWidth >= 0 && text.size() > static_cast<std::size_t>(desc.MWidth)) {
                    // A text of 12 bytes in a variable of width 10 keeps its first 10. The string
                    // cut is declared outside the loop, so its buffer is used again.
                    cut.assign(text, 0, static_cast<std::size_t>(desc.MWidth));
                    result = WriteString(i, cut.c_str(), false);
                } else {
                    result = WriteString(i, text.c_str(), false);
                }
                break;
            }
            case Jovstat::TVariable::DATE:
                result = WriteDate(i, h.Dates[k]);
                break;
            default: {
                const double value = h.Numbers[k];
                result = WriteNumeric(i, value, value == sysMiss);
                break;
            }
            }
        }
        if (result == 0)
            result = EndCase();
    }
    return result;
}

// Writes column by column: reads a run of cases, lists the selected ones in rows, and hands them
// over in shorter write runs between BeginRun and EndRun. Every selected fixed string must have
// slots, which RunCaseLoop checks before it comes here. TColumns stands for the vector of
// TCaseColumn, a type that code outside this source file cannot name.
template <typename TColumns> std::int32_t EXPORT::RunColumnLoop(TColumns& Columns, Progress::TProgress& Progress)
{
    const std::int32_t n = GetVariableCount();
    const std::int32_t caseCount = MDataset->GetCaseCount();
    // The selected cases of a read run, as places in its columns.
    std::vector<std::int32_t> rows;
    // The places 0, 1, 2 and so on. Recoded values are already packed in codes, so they go out
    // with this list, while values straight from a column go out with the places of the selected
    // cases.
    std::vector<std::int32_t> inOrder(WriteRun);
    for (std::int32_t r = 0; r < WriteRun; ++r)
        inOrder[static_cast<std::size_t>(r)] = r;
    std::vector<double> codes(WriteRun);
    // A small dataset is written in shorter runs, so that the progress still moves in steps.
    const std::int32_t writeRun = std::clamp(caseCount / 100, 8, WriteRun);
    std::int32_t result = 0;
    for (std::int32_t from = 0; result == 0 && from < caseCount; from += CaseRun) {
        const std::int32_t count = std::min(CaseRun, caseCount - from);
        rows.clear();
        for (std::int32_t k = 0; k < count; ++k)
            if (!MCaseSelection.IsActive() || MCaseSelection.IsSelected(from + k))
                rows.push_back(k);
        // The cases the selection leaves out count at once, the others as their runs are written.
        if (rows.size() < static_cast<std::size_t>(count))
            Progress.Step(static_cast<std::uint32_t>(static_cast<std::size_t>(count) - rows.size()));
        // A run without a selected case is left before its columns are read; its progress has been
        // counted above.
        if (rows.empty())
            continue;
        for (std::int32_t i = 1; i <= n; ++i)
            if (Columns[i].Selected)
                Columns[i].Read(from, count);
        // With 1000 cases a write run holds 10 cases, with 300 it holds the least of 8, and with
        // 100000 the most of 512. The last one of a read run may be shorter.
        for (std::size_t first = 0; result == 0 && first < rows.size(); first += static_cast<std::size_t>(writeRun)) {
            const auto m = static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(writeRun), rows.size() - first));
            // These are places in the columns of the read run, not case numbers; the run functions
            // use them to pick values out of the column.
            const std::int32_t* at = rows.data() + first;
            result = BeginRun(m);
            for (std::int32_t i = 1; i <= n && result == 0; ++i) {
                auto& h = Columns[i];
                if (!h.Selected)
                    continue;
                MCurrent = i;
                VarDesc& desc = MVariables[i - 1];
                switch (MVariableKinds[i]) {
                case Jovstat::TVariable::FIXEDSTRING:
                    if (MRecodeStrings) {
                        for (std::int32_t r = 0; r < m; ++r)
                            codes[static_cast<std::size_t>(r)] =
                                desc.GetRecodedValue(h.Slots.data() + static_cast<std::size_t>(at[r]) * h.SlotWidth);
                        result = WriteNumericRun(i, codes.data(), inOrder.data(), m);
                    } else {
                        result = WriteFixedRun(i, h.Slots.data(), h.SlotWidth, at, m);
                    }
                    break;
                case Jovstat::TVariable::DYNAMICSTRING:
                    if (MRecodeStrings) {
                        for (std::int32_t r = 0; r < m; ++r)
                            codes[static_cast<std::size_t>(r)] = desc.GetRecodedValue(h.Texts[static_cast<std::size_t>(at[r])]);
                        result = WriteNumericRun(i, codes.data(), inOrder.data(), m);
                    } else {
                        // The texts are handed over at full length: the cut to MWidth that
                        // RunCaseLoop makes is not made on this path.
                        result = WriteTextRun(i, h.Texts.data(), at, m);
                    }
                    break;
                case Jovstat::TVariable::DATE:
                    result = WriteDateRun(i, h.Dates.data(), at, m);
                    break;
                default:
                    result = WriteNumericRun(i, h.Numbers.data(), at, m);
                    break;
                }
            }
            // EndRun is skipped after a failed write, and the outer loops then stop on the same
            // result.
            if (result == 0)
                result = EndRun();
            Progress.Step(static_cast<std::uint32_t>(m));
        }
    }
    // Where the value-by-value loop leaves the case counter.
    if (result == 0)
        MCaseNumber = caseCount + 1;
    return result;
}

// ---- selections ----

std::int32_t EXPORT::GetNumberOfVariables()
{
    std::int32_t count = 0;
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        GetVar(i);
        if (IsVariableSelected(MVariables[i - 1].MName))
            ++count;
    }
    return count;
}

// The number is set by CountSelectedCases, so it holds only once that stage of Export has run.
std::int32_t EXPORT::GetNumberOfCases() { return MSelectedCaseCount; }

// The argument is not used: the answer is about the current variable. A caller has to make the
// variable it means current first, as IsNumberSelected does through MCurrent.
bool EXPORT::IsVariableSelected(const std::string&) { return IsNameSelected(GetCurrentVar().MName); }

bool EXPORT::IsNameSelected(const std::string& Name) const { return IsVariableNameSelected(MSelectedNames, Name); }

// Answers by variable number, counted from 1, and remembers the answer. In the cache -1 means not
// yet asked, 0 not selected and 1 selected. With no names selected, every variable is in and the
// cache is not touched.
bool EXPORT::IsNumberSelected(std::int32_t N)
{
    if (MSelectedNames.empty())
        return true;
    // A cache made before variables were added has the wrong size and is started afresh. A change
    // of the selected names leaves the size alone, which is why SelectVariableName clears the
    // cache itself.
    if (MSelectedCache.size() != MVariables.size() + 1)
        MSelectedCache.assign(MVariables.size() + 1, -1);
    std::int8_t& cached = MSelectedCache[static_cast<std::size_t>(N)];
    if (cached < 0) {
        // IsVariableSelected looks at the current variable, so MCurrent is moved for the question
        // and then put back. Callers in the middle of a loop over variables see no change.
        const std::int32_t saved = MCurrent;
        MCurrent = N;
        cached = IsVariableSelected(MVariables[N - 1].MName) ? 1 : 0;
        MCurrent = saved;
    }
    return cached == 1;
}

void EXPORT::ParseVariableSelection(const std::string& Selection)
{
    MSelectedNames = SelectedVariableNames(*MDataset, Selection);
}

// Splits the selection into pieces, each a single name or a range of two names joined by a hyphen,
// and returns the names in sentence case. With v1 to v6 stored in that order, 'v1,v3-v5' gives
// four names. A name met twice is held once. A wholly empty selection throws code 1; an empty
// piece, an unknown name or a malformed range throws code 104.
std::set<std::string> SelectedVariableNames(const Jovstat::TDataset& Dataset, const std::string& Selection)
{
    if (TrimWhiteSpace(Selection).empty())
        throw ExcInfo(1, "Empty variable selection");
    std::vector<std::string> pieces;
    if (SplitString(Selection, ", ", pieces, true) == 0)
        throw ExcInfo(1, "Empty variable selection");
    const auto known = [&Dataset](const std::string& Name) { return Dataset.ContainsVariable(Name); };
    std::set<std::string> names;
    for (const std::string& piece : pieces) {
        std::vector<std::string> parts;
        SplitString(piece, "-", parts, true);
        // An empty piece (two separators in a row) holds no name at all.
        if (parts.empty() || (parts.size() == 1 && Trim(parts[0]).empty()))
            throw ExcInfo(104, "Empty var.name sequence in variable selection");
        if (parts.size() == 1) {
            const std::string name = Trim(parts[0]);
            if (!known(name))
                throw ExcInfo(104, "Unknown variable name in variable selection syntax: '" + name + "'");
            names.insert(ToSentenceCase(name));
        } else if (parts.size() == 2) {
            const std::string first = Trim(parts[0]);
            const std::string last = Trim(parts[1]);
            // When both ends are unknown the message names the first one.
            if (!known(first) || !known(last))
                throw ExcInfo(104, "Unknown variable name in variable selection syntax: '" +
                                       (known(first) ? last : first) + "'");
            for (const std::string& name : Jovstat::GetVariableRange(Dataset, first, last))
                names.insert(ToSentenceCase(name));
        } else {
            // Three or more parts end here, as in 'a-b-c'.
            throw ExcInfo(104, "Invalid syntax in variable selection");
        }
    }
    return names;
}

// An empty set selects everything. Otherwise the name is trimmed and put in sentence case, the
// form in which SelectedVariableNames and SelectVariableName store names.
bool IsVariableNameSelected(const std::set<std::string>& Selected, const std::string& Name)
{
    return Selected.empty() || Selected.count(ToSentenceCase(TrimWhiteSpace(Name))) != 0;
}

// Takes single names out of a selection text and leaves the rest in order: 'v1,v2,v5-v7' without
// v2 becomes 'v1,v5-v7'. A range stays whole even if it covers one of the names. An empty result
// means that every piece was removed; the EXPORT constructor would read such a text as no
// selection at all.
std::string SelectionWithoutNames(const std::string& Selection, const std::vector<std::string>& Names)
{
    std::vector<std::string> pieces;
    if (Names.empty() || SplitString(Selection, ", ", pieces, true) == 0)
        return Selection;
    std::set<std::string> names;
    for (const std::string& name : Names)
        names.insert(ToSentenceCase(TrimWhiteSpace(name)));
    std::string rest;
    std::size_t kept = 0;
    bool removed = false;
    for (const std::string& piece : pieces) {
        const std::string name = Trim(piece);
        // Only a piece that is one of the names as a whole is dropped. Empty pieces are kept, so
        // that parsing the result still reports them.
        if (!name.empty() && names.count(ToSentenceCase(name)) != 0) {
            removed = true;
            continue;
        }
        // The pieces hold no separator: joined by one they split as before.
        rest += (kept++ == 0 ? "" : ",") + piece;
    }
    // With nothing removed the caller gets its own text back, separators and blanks included.
    if (!removed)
        return Selection;
    // One empty item left alone would read as no selection: two read as the empty item they are.
    return rest.empty() && kept > 0 ? std::string(",") : rest;
}

// Adds one name to the selection. The first name added to an empty set changes its meaning from
// every variable to this one alone.
void EXPORT::SelectVariableName(const std::string& Name)
{
    MSelectedNames.insert(ToSentenceCase(TrimWhiteSpace(Name)));
    MSelectedCache.clear();
}

bool EXPORT::IsKnownVariable(const std::string& Name) const { return MDataset->ContainsVariable(Name); }

// Moves on to the next case and returns true once there is none. With 3 cases the calls give false
// with MCaseNumber at 1, 2 and 3, then true with it at 4. The cursor moves on that last call as
// well, so a new pass needs PrepareCasePass first.
bool EXPORT::NextCase()
{
    const bool end = MCaseNumber >= MDataset->GetCaseCount();
    ++MCaseNumber;
    return end;
}

bool EXPORT::IsCurrentCaseSelected() const
{
    if (!MCaseSelection.IsActive())
        return true;
    return MCaseSelection.IsSelected(MCaseNumber - 1);
}

// Without an active case selection the count is the dataset's and no pass is made. Otherwise it
// walks the cases once with the shared cursor and leaves that behind the last case.
std::int32_t EXPORT::CountSelectedCases()
{
    if (!MCaseSelection.IsActive()) {
        MSelectedCaseCount = MCaseCount;
        return 0;
    }
    MSelectedCaseCount = 0;
    const std::int32_t result = PrepareCasePass();
    while (result == 0 && !NextCase())
        if (IsCurrentCaseSelected())
            ++MSelectedCaseCount;
    return result;
}

// The range over the selected cases only, used for the stored variables; GetValueRange takes in
// every case and serves the computed ones.
void EXPORT::GetMinMax(Jovstat::TNumericVariable* Variable, std::int32_t CaseCount, double& Min, double& Max)
{
    ValueRangeOf(
        Variable, CaseCount,
        [this](std::int32_t c) { return !MCaseSelection.IsActive() || MCaseSelection.IsSelected(c); }, Min, Max);
}

void EXPORT::GetValueRange(Jovstat::TNumericVariable* Variable, std::int32_t CaseCount, double& Min, double& Max)
{
    ValueRangeOf(Variable, CaseCount, [](std::int32_t) { return true; }, Min, Max);
}

// ---- name adjustment ----

std::map<std::string, std::string> EXPORT::ValidVariableNames(const TNameRule& Rule)
{
    // Gives each variable a name the target format accepts, in two passes: the first repairs the
    // characters and length and reserves the names that needed no repair, the second makes the
    // repaired ones unique. The result maps the dataset's name to the new one and holds unchanged
    // names too.
    const TReservedWordTest ReservedWord = Rule.ReservedWord;
    const char* const FirstExtra = Rule.FirstExtra;
    const char* const OtherExtra = Rule.OtherExtra;
    const char FirstReplacement = Rule.FirstReplacement;
    const char OtherReplacement = Rule.OtherReplacement;
    std::map<std::string, std::string> adjusted;
    const std::int32_t n = GetVariableCount();
    const std::size_t maxLength = static_cast<std::size_t>(std::max(Rule.MaxLength, 1));
    std::vector<std::string> candidates(static_cast<std::size_t>(n));
    std::vector<bool> changed(static_cast<std::size_t>(n), false);
    std::set<std::string> used;
    for (std::int32_t i = 1; i <= n; ++i) {
        SetCurrentVariable(i);
        const std::string& name = GetCurrentVar().MName;
        // A variable without a name is called after its number: the third one becomes v3.
        std::string candidate = name.empty() ? "v" + std::to_string(i) : name;
        // The test for reserved words comes first, so that the character put in front passes
        // through the checks on characters and length below.
        if (ReservedWord != nullptr && ReservedWord(candidate.c_str()))
            candidate.insert(candidate.begin(), FirstReplacement);
        if (!Allowed(candidate[0], true, FirstExtra, OtherExtra))
            candidate[0] = FirstReplacement;
        for (std::size_t k = 1; k < candidate.size(); ++k)
            if (!Allowed(candidate[k], false, FirstExtra, OtherExtra))
                candidate[k] = OtherReplacement;
        // The cut can make two long names alike: with a limit of 8, 'incomeyear1' and
        // 'incomeyear2' both become 'incomeye'. The second pass tells them apart.
        if (candidate.size() > maxLength)
            candidate.resize(maxLength);
        candidates[i - 1] = candidate;
        // Names that need no change are reserved before any changed name is made unique, so a
        // changed name can never take an unchanged one; among themselves they are unique
        // ignoring case only when the dataset's names are, so a second form is changed too.
        if (candidate == name && name.size() <= maxLength && used.insert(ToUpper(candidate)).second)
            continue;
        changed[i - 1] = true;
    }
    for (std::int32_t i = 1; i <= n; ++i) {
        SetCurrentVariable(i);
        const std::string& name = GetCurrentVar().MName;
        std::string candidate = candidates[i - 1];
        if (changed[i - 1]) {
            const std::string base = candidate;
            std::size_t length = base.size();
            // Tries the numbers 1, 2 and so on at the end of the name, shortening the base when
            // the limit needs it. With a limit of 8 and 'incomeye' taken, the first try is
            // 'incomey1', and number 10 gives 'income10'. Upper case is used for the comparison,
            // so names differing only in case count as the same.
            for (std::int32_t j = 1; used.count(ToUpper(candidate)) != 0 && j < 9999999; ++j) {
                const std::string number = std::to_string(j);
                if (number.size() + length - 1 >= maxLength && length > 1)
                    --length;
                candidate = base.substr(0, length) + number;
                // The base never gets shorter than one character, so under a very small limit the
                // number itself can be cut here.
                if (candidate.size() > maxLength)
                    candidate.resize(maxLength);
            }
            used.insert(ToUpper(candidate));
        }
        adjusted[name] = candidate;
    }
    return adjusted;
}

// A name that is not in the map comes back as it is, so the call also works before any names were
// adjusted.
std::string EXPORT::GetAdjustedName(const std::string& Name) const
{
    auto found = MAdjustedNames.find(Name);
    return found == MAdjustedNames.end() ? Name : found->second;
}

// Gives year, month, day, hour, minute and second of the file's last change, in UTC. When the file
// cannot be examined or its time not converted, all six are 0, so a caller has to expect month 0
// and day 0 as well.
std::array<std::int32_t, 6> EXPORT::GetDatasetFileTime() const
{
    std::array<std::int32_t, 6> fields{};
    struct stat info {};
    if (stat(MDataset->GetFileName().GetFullName().c_str(), &info) != 0)
        return fields;
    std::tm calendar{};
    const std::time_t seconds = info.st_mtime;
    if (gmtime_r(&seconds, &calendar) == nullptr)
        return fields;
    // The calendar counts years from 1900 and months from 0: 125 and 0 stand for January 2025.
    fields = {calendar.tm_year + 1900, calendar.tm_mon + 1, calendar.tm_mday, calendar.tm_hour, calendar.tm_min, calendar.tm_sec};
    return fields;
}

// ---- compute entries ----

void EXPORT::AddNewVariable(const Computing::CreateVar& Definition)
{
    // The map finds the definition by name, while MComputeEntries keeps the order in which new
    // variables, recodes and conditional assignments were added.
    MNewVariables[Definition.MName] = Definition;
    MComputeEntries.push_back({Definition.MName, TComputeEntry::KindNewVariable});
}

void EXPORT::AddRecode(const Computing::Recode& ARecode)
{
    // Recodes wait in their own list in the same order as their entries, since ApplyComputeEntries
    // takes each one from the front. Both lines have to stay together; AddCondAssignment works
    // alike.
    MRecodes.push_back(ARecode);
    MComputeEntries.push_back({ARecode.MVariableName, TComputeEntry::KindRecode});
}

void EXPORT::AddCondAssignment(const Computing::CondAssignment& Assignment)
{
    MCondAssignments.push_back(Assignment);
    MComputeEntries.push_back({Assignment.MDefinition.MName, TComputeEntry::KindCondAssignment});
}

// Applies the entries in the order they were added, so a later one can build on a variable that an
// earlier one created. The first nonzero result ends the run, and entries applied before it stay
// applied to the dataset. A definition that does not match its entry throws.
std::int32_t EXPORT::ApplyComputeEntries()
{
    if (MComputeEntries.empty())
        return 0;
    if (MDataset == nullptr)
        throw ExcInfo(81, std::string());
    const std::int32_t firstCount = GetVariableCount();
    for (const TComputeEntry& entry : MComputeEntries) {
        std::int32_t result = 0;
        switch (entry.MKind) {
        case TComputeEntry::KindNewVariable: {
            auto found = MNewVariables.find(entry.MName);
            if (found == MNewVariables.end())
                throw ExcInfo(2, "Unmatch in new-variable list");
            Computing::CreateVar& definition = found->second;
            // The collection would rename a name the dataset refuses, and the case loop would
            // then look for a variable that does not exist.
            if (!IsValidVariableName(definition.MName) || definition.MName != entry.MName)
                throw ExcInfo(104, "Invalid variable name '" + entry.MName + "' in new-variable list");
            // A width the definition gives is recorded as a study's is; one derived from the
            // expression only stands in until the text pass measures the values.
            const std::int32_t givenWidth = definition.MWidth;
            result = JovstatExts::CreateNewVariable(MDataset, entry.MName, definition);
            if (result != 0)
                break;
            AddVariable(entry.MName, Unicode::UTF8ToAnsi(definition.MLabel));
            VarDesc& desc = GetCurrentVar();
            // The new variable is described by name, and as selected, so its texts and categories
            // are always read.
            DeriveDescription(desc, *AsVariable(MDataset->GetVariable(entry.MName)), *MDataset, entry.MName, true);
            // The four lists grow with MVariables, one place per new variable. If one were left
            // out, the numbers of the computed variables would point past its end.
            MVariableKinds.push_back(definition.MValueType);
            MRecordedWidths.push_back(givenWidth > 0 ? givenWidth : 0);
            MMinValues.push_back(Jovstat::GetSysMiss());
            MMaxValues.push_back(Jovstat::GetSysMiss());
            desc.MValueType = ValueTypeFromKind(definition.MValueType);
            if (definition.MMeasureLevel != 0)
                desc.MMeasureLevel = definition.MMeasureLevel;
            // The width derived here goes into the description but not into MRecordedWidths, which
            // took givenWidth as it was before. PlanTextMeasures therefore still measures such a
            // variable.
            if (definition.MValueType == Computing::ValueFixedString && definition.MWidth == 0)
                definition.SetFixedStringWidth(*MDataset);
            // A definition without a width keeps the derived one: a width of 0 would cut every
            // text away.
            if (definition.MWidth > 0)
                desc.SetWidth(static_cast<std::uint32_t>(definition.MWidth));
            else if (desc.MValueType == VarDesc::TypeDate)
                desc.SetWidth(static_cast<std::uint32_t>(std::max(GetDateWidth(), 0)));
            break;
        }
        case TComputeEntry::KindRecode: {
            // The front of the list must belong to this entry; a different name means that list
            // and entries are out of step, and going on would recode the wrong variable.
            if (MRecodes.empty() || MRecodes.front().MVariableName != entry.MName)
                throw ExcInfo(2, "Unmatch in recode list");
            const Computing::Recode& recode = MRecodes.front();
            result = JovstatExts::ApplyRecode(MDataset, entry.MName, recode);
            if (result == 0 && FindVariable(entry.MName) == 0) {
                VarDesc& desc = GetCurrentVar();
                if (recode.MMeasureLevel != 0)
                    desc.MMeasureLevel = recode.MMeasureLevel;
                // The description was filled before the recode, so the categories are read again.
                // Only numeric and fixed-string variables have them here; other kinds keep what
                // they had.
                const Jovstat::TVariable::TType kind = MDataset->GetVariableType(entry.MName);
                if (kind == Jovstat::TVariable::NUMERIC)
                    desc.MCategories = MDataset->GetNumericVariable(entry.MName).GetCategories();
                else if (kind == Jovstat::TVariable::FIXEDSTRING)
                    desc.MCategories = MDataset->GetFixedStringVariable(entry.MName).GetCategories();
                if (!recode.MLabel.empty())
                    desc.MLabel = Unicode::UTF8ToAnsi(recode.MLabel);
            }
            // Removing the recode brings the next one to the front for its own entry. The
            // reference recode is not valid after this line.
            MRecodes.erase(MRecodes.begin());
            break;
        }
        case TComputeEntry::KindCondAssignment:
            if (MCondAssignments.empty() || MCondAssignments.front().MDefinition.MName != entry.MName)
                throw ExcInfo(2, "Unmatch in cond.assign. list");
            result = JovstatExts::ApplyCondAssignment(MDataset, entry.MName, MCondAssignments.front());
            MCondAssignments.erase(MCondAssignments.begin());
            break;
        default:
            break;
        }
        if (result != 0)
            return result;
    }
    // Selection answers remembered before the new variables came in are dropped.
    MSelectedCache.clear();
    // The ranges wait until every entry is applied, because a later recode or conditional
    // assignment can still change the values of a new variable. Stored variables, up to
    // firstCount, keep the range from SetUpVariables.
    for (std::int32_t i = firstCount + 1; i <= GetVariableCount(); ++i) {
        SetCurrentVariable(i);
        VarDesc& desc = GetCurrentVar();
        if (!MDataset->IsNumericVariable(desc.MName))
            continue;
        GetValueRange(&MDataset->GetNumericVariable(desc.MName), MDataset->GetCaseCount(), desc.MMin, desc.MMax);
        MMinValues[static_cast<std::size_t>(i)] = desc.MMin;
        MMaxValues[static_cast<std::size_t>(i)] = desc.MMax;
    }
    return 0;
}

} // namespace JovstatExport
