#pragma once
// The exporter base: reads an open statistics dataset and drives every format writer through
// one fixed run of virtual steps (describe the variables, apply compute entries, count the
// selected cases, collect string values, open the output, adjust names, write the dictionary,
// every selected case value by value, close). A writer supplies the steps its format needs.
//
// Writers call Export() themselves; a writer's destructor only releases what it holds (a
// throwing export there would end the program), and never leaves a partial output behind.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "computing/CaseSelect.h"
#include "computing/Conditions.h"
#include "computing/Recode.h"
#include "core/Progress.h"
#include "fileutils/FileName.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/NameRule.h"
#include "jovstatexport/VarDesc.h"
#include "jovstatexport/impl/ValueNotes.h"

namespace JovstatExport {

// One compute request: the name of the variable and what to do with it.
struct TComputeEntry {
    enum TKind : std::int32_t { KindNewVariable = 0, KindRecode = 1, KindCondAssignment = 2 };
    std::string MName;
    std::int32_t MKind = KindNewVariable;
};

// Visit(case, value) for the cases 0 .. CaseCount - 1 in order, the column read in runs of cases
// rather than value by value; stops at the first false.
template <typename TVisit> void ForEachValue(Jovstat::TNumericVariable* Variable, std::int32_t CaseCount, TVisit Visit)
{
    constexpr std::int32_t Run = 8192;
    std::vector<double> values;
    for (std::int32_t from = 0; from < CaseCount; from += Run) {
        const std::int32_t count = std::min(Run, CaseCount - from);
        Variable->GetValues(from, from + count - 1, values);
        for (std::int32_t k = 0; k < count; ++k)
            if (!Visit(from + k, values[static_cast<std::size_t>(k)]))
                return;
    }
}

// The smallest and largest value of the cases Counts(case) admits, both system-missing when no
// such case has a value; NonIntegral, when given, is set when one of those values has a fraction.
template <typename TCounts>
void ValueRangeOf(Jovstat::TNumericVariable* Variable, std::int32_t CaseCount, TCounts Counts, double& Min,
                  double& Max, bool* NonIntegral = nullptr)
{
    Min = Max = Jovstat::GetSysMiss();
    bool first = true;
    ForEachValue(Variable, CaseCount, [&](std::int32_t c, double value) {
        if (!Counts(c) || Jovstat::IsSysMiss(value))
            return true;
        if (first) {
            Min = Max = value;
            first = false;
        } else {
            Min = std::min(Min, value);
            Max = std::max(Max, value);
        }
        if (NonIntegral != nullptr && !*NonIntegral && std::isfinite(value) && value != std::trunc(value))
            *NonIntegral = true;
        return true;
    });
}

// The names a variable selection text chooses ("A, B, C-F"), in the form the selection compares
// them; throws ExcInfo (1: empty, 104: an unknown name or a broken range) as the exporter does.
std::set<std::string> SelectedVariableNames(const Jovstat::TDataset& Dataset, const std::string& Selection);
// Whether a variable of that name passes such a selection; an empty one chooses every variable.
bool IsVariableNameSelected(const std::set<std::string>& Selected, const std::string& Name);
// The selection without its items that name one of Names alone (in any letter case), for a
// caller that selects those itself: the computed variables, which the dataset the parser reads
// does not hold yet. An item that names none, a range and a text that does not split stay, so
// that the parser refuses what it refused before; empty when every item was one of Names.
std::string SelectionWithoutNames(const std::string& Selection, const std::vector<std::string>& Names);

// The headings of the reports of texts a format holds changed.
inline const std::string LineBreaksHeading = "Line breaks inside texts, written as blanks:\n";
inline const std::string ControlCharactersHeading =
    "Control characters inside texts (line breaks, tabs and others), written as blanks:\n";

class EXPORT : public VarCollection {
public:
    // The dataset is open, owned by the caller and outlives the exporter. A selection text that
    // cannot be read throws ExcInfo (variables: 1 or 104; cases: the case selection's).
    EXPORT(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
           const std::string& VariableSelection, const std::string& CaseSelection);
    ~EXPORT() override;
    EXPORT(const EXPORT&) = delete;
    EXPORT& operator=(const EXPORT&) = delete;

    // The run: 0, or the first non-zero result of a step (the output then is not closed by the
    // run; the writer discards it). Exceptions pass through.
    std::int32_t Export();
    // The progress the run steps, in one level of its own that ends with the run however it
    // ends: through the variables as it describes them, then through the cases as it scans and
    // writes them, at most once a case. None (the default) is followed by no one.
    void SetProgress(Progress::TProgress* Progress) { MProgress = Progress; }

    std::int32_t GetNumberOfVariables() override;
    std::int32_t GetNumberOfCases() override;
    // For the current variable; the argument is not read.
    bool IsVariableSelected(const std::string& Name) override;

    // Compute entries, applied in the order added, before the selections.
    // A new variable named by the definition.
    void AddNewVariable(const Computing::CreateVar& Definition);
    // Attaches to the computed variable the recode names.
    void AddRecode(const Computing::Recode& ARecode);
    // Attaches to the computed variable the assignment's definition names.
    void AddCondAssignment(const Computing::CondAssignment& Assignment);
    // Lower level: an entry and the three containers it draws from.
    void AddComputeEntry(const TComputeEntry& Entry) { MComputeEntries.push_back(Entry); }
    // Selects the variable Name beside those of the selection text, which may have selected
    // every variable (an empty text) or none: then only the names selected this way pass.
    void SelectVariableName(const std::string& Name);

    // The output name of a dataset name; the name itself when the adjustment gave none.
    std::string GetAdjustedName(const std::string& Name) const;
    const std::vector<FileUtils::TFileName>& GetOutputFiles() const { return MOutputFiles; }
    // What the format could not hold and left out, for the caller to tell; empty when nothing
    // was. No file of the export holds it.
    const std::string& GetLeftOut() const { return MLeftOut; }
    // The texts the width pass found cut or changed, as GetLeftOut names them once the export ends:
    // known before the dictionary, for a report written beside the data.
    const std::string& GetTextCutReport() const { return MTextCutReport; }
    bool HasRun() const { return MRunStarted; }
    // Year, month, day, hour, minute, second (UTC) of the dataset file's last write.
    std::array<std::int32_t, 6> GetDatasetFileTime() const;

protected:
    // The steps; 0 for success.
    virtual std::int32_t BeginData() { return 0; }
    virtual std::int32_t EndData() { return 0; }
    virtual void InitExport() {}
    virtual std::int32_t WriteDictionary() = 0;
    virtual std::int32_t BeginCase() { return 0; }
    virtual std::int32_t EndCase() { return 0; }
    virtual std::int32_t WriteCaseStrings() { return 0; }
    virtual std::int32_t WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing) = 0;
    virtual std::int32_t WriteString(std::int32_t Variable, const char* Text, bool FixedLength) = 0;
    virtual std::int32_t WriteDate(std::int32_t Variable, const Utils::TDate& Date) = 0;
    // A writer of fixed-width records may take the cases in runs, a column at a time: the case
    // loop then calls BeginRun, each selected variable's Write...Run and EndRun in place of
    // BeginCase, the value steps and EndCase. A run's values are Values[Rows[r]], r < Count,
    // and each step means the same as its value-by-value form. Case strings are not gathered
    // on that path, and a computed fixed string keeps the case loop value by value.
    virtual bool WritesCaseRuns() const { return false; }
    virtual std::int32_t BeginRun(std::int32_t /*Count*/) { return 0; }
    virtual std::int32_t EndRun() { return 0; }
    virtual std::int32_t WriteNumericRun(std::int32_t /*Variable*/, const double* /*Values*/,
                                         const std::int32_t* /*Rows*/, std::int32_t /*Count*/)
    {
        return 0;
    }
    // Fixed strings, each in a slot of SlotWidth bytes ended by a zero byte.
    virtual std::int32_t WriteFixedRun(std::int32_t /*Variable*/, const char* /*Slots*/, std::size_t /*SlotWidth*/,
                                       const std::int32_t* /*Rows*/, std::int32_t /*Count*/)
    {
        return 0;
    }
    // Dynamic strings in their ANSI form, not yet cut to the variable's width.
    virtual std::int32_t WriteTextRun(std::int32_t /*Variable*/, const std::string* /*Texts*/,
                                      const std::int32_t* /*Rows*/, std::int32_t /*Count*/)
    {
        return 0;
    }
    virtual std::int32_t WriteDateRun(std::int32_t /*Variable*/, const Utils::TDate* /*Dates*/,
                                      const std::int32_t* /*Rows*/, std::int32_t /*Count*/)
    {
        return 0;
    }
    virtual std::int32_t OpenOutput() = 0;
    virtual std::int32_t CloseOutput() = 0;
    virtual std::int32_t GetDateWidth() { return 10; }
    // Texts: the most bytes one value of the format holds (NoTextLimit: none); whether its file
    // states a text variable's width (delimited text and DIF do not: a text there is measured
    // only against the limit); whether a recorded width lays out the file (fixed columns), so
    // that an open answer keeps it. Elsewhere an open answer's width, and a computed text's, is
    // its longest value among the selected cases, up to the limit; every value the width cuts
    // is named in the report.
    static constexpr std::int32_t NoTextLimit = 0x7FFFFFFF;
    virtual std::int32_t GetTextLimit() const { return NoTextLimit; }
    // Where codes stand for the texts (MRecodeStrings), the texts are the codes' labels (as
    // CodeLabel makes them): the most bytes one label holds. Every value whose label it cuts is
    // named, and so are codes whose labels the cut leaves alike.
    virtual std::int32_t GetCodeLabelLimit() const { return NoTextLimit; }
    virtual bool StatesTextWidths() const { return true; }
    virtual bool KeepsRecordedTextWidths() const { return false; }
    virtual void AdjustVariableNames() {}
    // The range of the selected cases' values, system-missing skipped (user-missing counted).
    virtual void GetMinMax(Jovstat::TNumericVariable* Variable, std::int32_t CaseCount, double& Min, double& Max);

    // The cases whose texts (or values) the file holds changed, told with what the writer left
    // out under Heading, a line a variable; nothing when none was.
    void TellChangedTexts(const JovstatExportImpl::TCaseCounts& Counts, const std::string& Heading);

    // Name adjustment: the output name of every description by the rule; names that need no
    // change are kept and reserved first; changed names are made unique ignoring letter case.
    std::map<std::string, std::string> ValidVariableNames(const TNameRule& Rule);
    // Fills MAdjustedNames by the rule.
    void MakeValidVariableNames(const TNameRule& Rule) { MAdjustedNames = ValidVariableNames(Rule); }

    // Case passes.
    // True at the end; either way the case counter moves on (current case MCaseNumber - 1).
    bool NextCase();
    bool IsCurrentCaseSelected() const;
    std::int32_t CountSelectedCases();
    std::int32_t PrepareCasePass();
    // As GetMinMax over all cases, without the case selection.
    void GetValueRange(Jovstat::TNumericVariable* Variable, std::int32_t CaseCount, double& Min, double& Max);

    void ParseVariableSelection(const std::string& Selection);
    bool IsKnownVariable(const std::string& Name) const;
    std::int32_t ApplyComputeEntries();

    CaseSelect::CaseSelection MCaseSelection;
    std::set<std::string> MSelectedNames;
    std::int32_t MSelectedCaseCount = 0;
    std::int32_t MCaseNumber = 0;
    std::map<std::string, std::string> MAdjustedNames;
    std::vector<Jovstat::TVariable*> MVariableHandles;
    Jovstat::TDataset* MDataset = nullptr;
    std::vector<double> MMinValues;
    std::vector<double> MMaxValues;
    std::vector<std::string> MCaseStrings;
    bool MComputeValueRanges = true;
    bool MGatherCaseStrings = false;
    std::vector<std::int32_t> MVariableKinds;
    FileUtils::TFileName MOutputFileName;
    bool MRunStarted = false;
    std::vector<TComputeEntry> MComputeEntries;
    std::map<std::string, Computing::CreateVar> MNewVariables;
    std::vector<Computing::CondAssignment> MCondAssignments;
    std::vector<Computing::Recode> MRecodes;
    bool MRecodeStrings = false;
    bool MCountTextLengths = false;
    std::vector<FileUtils::TFileName> MOutputFiles;
    std::string MLeftOut;

private:
    // What the text pass found of one variable: its longest value among the selected cases, and
    // how many of them pass the width it is cut to (Bound).
    struct TTextMeasure {
        bool On = false;
        // The width the description keeps: recorded and kept, or a stored fixed string's own.
        bool Kept = false;
        // The texts are measured as the codes' labels they become.
        bool Labels = false;
        std::size_t Bound = 0;
        std::size_t Longest = 0;
        std::int32_t Cut = 0;
        // Of a label: how many lose a character the label cannot hold.
        std::int32_t Dropped = 0;
    };
    void Reset();
    // Which text variables the pass measures; false when none.
    bool PlanTextMeasures();
    // The same where codes stand for the texts: their labels.
    bool PlanLabelMeasures();
    // How many codes of the variable have a label another code has too, each cut to its bound.
    std::size_t CodesSharingLabels(std::int32_t Variable) const;
    // The widths and the report of what the pass found.
    void ApplyTextMeasures();
    void Measure(std::int32_t Variable, std::size_t Length);
    std::int32_t SetUpVariables(Progress::TProgress& Progress);
    std::int32_t ScanStringValues(Progress::TProgress& Progress);
    std::int32_t RunCaseLoop(Progress::TProgress& Progress);
    // The case loop in runs of cases, for a writer that WritesCaseRuns.
    template <typename TColumns> std::int32_t RunColumnLoop(TColumns& Columns, Progress::TProgress& Progress);
    // Whether variable number N passes the variable selection, cached per number.
    bool IsNumberSelected(std::int32_t N);
    // Whether a variable of that name (as its description holds it) passes the selection.
    bool IsNameSelected(const std::string& Name) const;

    // Stored variables come before computed ones; a stored one is found by its index.
    std::int32_t MStoredCount = 0;
    std::vector<std::int8_t> MSelectedCache;
    Progress::TProgress* MProgress = nullptr;
    // By variable number: the text width a study or a definition recorded, 0 for none.
    std::vector<std::int32_t> MRecordedWidths;
    std::vector<TTextMeasure> MTextMeasures;
    // The texts cut to fit the file, told with what the writer left out.
    std::string MTextCutReport;
};

} // namespace JovstatExport
