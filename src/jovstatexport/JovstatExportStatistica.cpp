/*
 * Drives the Statistica library from an open dataset to a finished file. OpenOutput numbers the
 * selected columns and obtains the library handle, the dictionary step describes those columns and
 * prepares the report, and the values then follow cell by cell. CloseOutput closes the library's
 * file before it moves the results into place. The column table, row counter and handle are shared
 * by the later steps, so OpenOutput must run first. Release clears up an unfinished run and is
 * also called by the destructor.
 */
#include "jovstatexport/JovstatExportStatistica.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/Assert.h"
#include "core/Date.h"
#include "core/Logfile.h"
#include "core/Tracker.h"
#include "core/TypeConversion.h"
#include "core/Unicode.h"
#include "platform/StaDev.h"

namespace JovstatExport {

using namespace platform::stadev;

namespace {

constexpr std::int32_t LibraryFailed = 1;
constexpr std::int32_t WriteFailed = 12;
constexpr std::int32_t NoWriteAccess = 35;
constexpr std::int32_t MaxLabels = 2200;
constexpr std::int32_t FirstNullLabel = 720;
constexpr std::size_t MaxLabelBytes = 40;
const char* const Eol = "\r\n";

std::string Digits(double Value) { return std::to_string(static_cast<long long>(Value)); }

} // namespace

EXPORT_STATISTICA::EXPORT_STATISTICA(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
                                     const std::string& VariableSelection, const std::string& CaseSelection)
    : EXPORT(OutputFileName, Dataset, Flags, VariableSelection, CaseSelection)
{
    // With recoding on, texts reach this writer as numeric codes; WriteString asserts if one comes
    // as text.
    MRecodeStrings = true;
}

EXPORT_STATISTICA::~EXPORT_STATISTICA() { Release(); }

std::int32_t EXPORT_STATISTICA::GetCodeLabelLimit() const { return static_cast<std::int32_t>(MaxLabelBytes); }

// A run that stopped early: the library closes its file first, then what it wrote goes.
void EXPORT_STATISTICA::Release()
{
    // Zero means no open library file, so a second call, such as the destructor's after a failed
    // CloseOutput, skips the close.
    if (MFileHandle != 0) {
        stadev_12(MFileHandle);
        MFileHandle = 0;
    }
    if (MDataFile)
        MDataFile->Remove();
    MDataFile.reset();
    MReport.reset();
}

// Keeps the library's raw code and folds it to 0 or 1. The next call overwrites the kept code, so
// a step must stop at its first failure for that code to survive.
std::int32_t EXPORT_STATISTICA::Status(std::int16_t Result)
{
    MLibraryStatus = Result;
    return Result == StatusOk ? 0 : LibraryFailed;
}

// Computed on first use: system-missing in MMissingRecodeBase means not computed yet. Later calls
// return the stored number, so the cells, the column's missing value and the report agree.
double EXPORT_STATISTICA::UnifiedMissing(VarDesc& Desc)
{
    if (Jovstat::IsSysMiss(Desc.MMissingRecodeBase))
        Desc.ComputeMissingRecodeBase();
    return Desc.MMissingRecodeBase;
}

// Tests the declared missing values and the codes of missing texts. WriteDictionary fills the
// latter through BuildCodedMissing, so it has to run before a text variable's cells are written.
bool EXPORT_STATISTICA::IsMissingValue(const VarDesc& Desc, double Value) const
{
    // A text variable's missing texts are codes here.
    return Desc.IsMissing(Value) || Desc.MCodedMissing.IsMissing(Value);
}

std::int32_t EXPORT_STATISTICA::OpenOutput()
{
    MCaseCounter = 0;
    const std::int32_t count = GetVariableCount();
    // Indexed by the 1-based variable number; an entry of 0 means not selected. With four
    // variables of which 2 and 4 are selected, the table reads 0, 0, 1, 0, 2.
    MColumns.assign(static_cast<std::size_t>(count) + 1, 0);
    std::int32_t column = 0;
    for (std::int32_t i = 1; i <= count; ++i) {
        SetCurrentVariable(i);
        if (IsVariableSelected(GetCurrentVar().MName))
            MColumns[static_cast<std::size_t>(i)] = ++column;
    }
    // The library writes a name beside the target that is ours alone; the target is replaced only
    // by a finished file.
    MDataFile = std::make_unique<JovstatExportImpl::TRandomAccessOutput>(MOutputFileName.GetFullName());
    if (const int code = MDataFile->Create()) {
        MDataFile.reset();
        return code;
    }
    // Our own writing to the file ends here, before the library opens the same name; Publish waits
    // for CloseOutput.
    if (!MDataFile->Finish()) {
        const std::int32_t code = MDataFile->FailureCode();
        MDataFile.reset();
        return code;
    }
    const std::string name = MDataFile->GetTempName();
    const std::int32_t cases = GetNumberOfCases();
    // By now column is the number of selected variables. At least one row is requested, even when
    // there are no cases.
    MFileHandle = stadev_11(column, cases > 0 ? cases : 1, name.c_str());
    // The bind error, if there is one, goes to the trace. With the handle 0 and MDataFile reset,
    // Release finds nothing to close or remove.
    if (MFileHandle == 0) {
        const std::string reason = GetBindError();
        if (!reason.empty())
            Tracker::AddTraceLine(reason);
        MDataFile.reset();
        return LibraryFailed;
    }
    // Without cases, the single row requested above is filled here, with the unified missing value
    // in each selected column.
    if (cases <= 0) {
        MCaseCounter = 1;
        std::int32_t result = 0;
        for (std::int32_t i = 1; i <= count && result == 0; ++i) {
            if (MColumns[static_cast<std::size_t>(i)] == 0)
                continue;
            SetCurrentVariable(i);
            result = WriteNumeric(i, UnifiedMissing(GetCurrentVar()), true);
        }
        if (result != 0)
            return result;
    }
    return 0;
}

// Makes one chain of library calls per selected column: name, label, width and decimals, missing
// value, then value labels. After a failed status the remaining checked calls are skipped and the
// loop returns. The report comes last because it includes the label notes gathered on the way.
std::int32_t EXPORT_STATISTICA::WriteDictionary()
{
    std::string unlabelledLines;
    const std::int32_t count = GetVariableCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        SetCurrentVariable(i);
        VarDesc& desc = GetCurrentVar();
        if (!IsVariableSelected(desc.MName))
            continue;
        const std::int32_t c = MColumns[static_cast<std::size_t>(i)];
        const double unified = UnifiedMissing(desc);
        // The number is the variable's place in the dataset, not its column: variable 3, selected
        // as the second one, becomes V3 in column 2.
        if (desc.MName.empty())
            desc.MName = "V" + std::to_string(i);
        // No format shows more than 16 decimals; not-set decimals would otherwise pass as 2^31 - 1.
        const std::int32_t decimals = std::clamp(desc.MDecimals, 0, 16);
        std::int32_t result = Status(stadev_21(MFileHandle, c, desc.MName.c_str()));
        if (result == 0)
            result = Status(stadev_23(MFileHandle, c, desc.MLabel.c_str()));
        if (result == 0) {
            switch (desc.MValueType) {
            case VarDesc::TypeNumeric:
                result = Status(stadev_25(MFileHandle, c, desc.MWidth, decimals, 0, 0));
                break;
            case VarDesc::TypeString:
            case VarDesc::TypeLongString: {
                // Wide enough for the highest code.
                const std::int32_t width = static_cast<std::int32_t>(Digits(std::max<double>(1, static_cast<double>(desc.MRecode.Size()))).size());
                // Twelve texts give the digits "12" and so width 2; an empty recode list counts as
                // 1 and gives width 1.
                result = Status(stadev_25(MFileHandle, c, width, decimals, 0, 0));
                if (MRecodeStrings) {
                    // Both calls must precede the label loop below: the first lets IsMissingValue
                    // recognise the missing codes, the second stores the recoded texts as
                    // categories, so that they become value labels.
                    desc.BuildCodedMissing();
                    desc.MRecode.GetCategories(desc.MCategories);
                }
                break;
            }
            case VarDesc::TypeDate:
                result = Status(stadev_25(MFileHandle, c, desc.MWidth, decimals, 1, 7));
                break;
            default:
                break;
            }
        }
        // Tells the library which number means missing in this column; WriteNumeric puts the same
        // number into the cells.
        if (result == 0)
            result = Status(stadev_27(MFileHandle, c, unified));
        const Jovstat::TCategories categories = desc.GetCategories();
        // The values the file keeps no label of: past the 720th a label is passed as none, past
        // the 2,200th not at all.
        std::int64_t unlabelled = 0;
        // The limits count positions in the category list, so skipped categories use up places
        // too. Of 2,500 categories with none skipped, j from 0 to 719 go out with their label, 720
        // to 2199 with a null one and 2200 to 2499 not at all, so 1,780 are reported.
        for (std::int32_t j = 0; j < categories.Count(); ++j) {
            const Jovstat::TCategory& category = categories.Get(j);
            // A category without a number has no value a numeric column could label.
            if (!category.HasNumericValue())
                continue;
            const double v = category.GetNumericValue();
            // WriteNumeric replaces these values by the unified one, so their labels are not
            // passed on.
            if (IsMissingValue(desc, v))
                continue;
            if (j >= FirstNullLabel)
                ++unlabelled;
            if (j >= MaxLabels)
                continue;
            const std::string shortName = "L" + std::to_string(j + 1);
            // Converted before the cut, so the 40 bytes are counted in the ANSI text that is
            // written, not in UTF-8.
            std::string label = Unicode::UTF8ToAnsi(category.GetLabel());
            if (label.size() > MaxLabelBytes)
                label.resize(MaxLabelBytes);
            stadev_41(MFileHandle, c, v, shortName.c_str(), j >= FirstNullLabel ? nullptr : label.c_str());
        }
        if (unlabelled > 0)
            unlabelledLines += "  " + desc.MName + ": " + std::to_string(unlabelled) + (unlabelled == 1 ? " value\n" : " values\n");
        if (result != 0)
            return result;
    }
    if (!unlabelledLines.empty()) {
        const std::string report = "Value labels the file keeps none of (it labels the first 720 values of a variable):\n" +
                                   unlabelledLines;
        // Hands the text to WriteMissingRecodeReport, called next, so the report file repeats what
        // the log says.
        MLeftOut += report;
        WriteToLog(report);
    }
    return WriteMissingRecodeReport();
}

// Covers only selected numeric variables with declared missing values. It moves the current
// variable and may compute a unified value on the way, so a caller must set its current variable
// again afterwards.
std::string EXPORT_STATISTICA::MissingRecodeReport()
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "Recoding of missing values exported to Statistica" << Eol << Eol;
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        SetCurrentVariable(i);
        VarDesc& desc = GetCurrentVar();
        if (!IsVariableSelected(desc.MName) || desc.MValueType != VarDesc::TypeNumeric || desc.MMissing.Count() == 0)
            continue;
        text << desc.MName << "  " << desc.MLabel << Eol;
        text << "Original value(s):     " << desc.MMissing.ToString() << Eol;
        text << "Unified missing value: " << TypeConversion::DoubleToExactString(UnifiedMissing(desc)) << Eol;
        bool first = true;
        const Jovstat::TCategories categories = desc.GetCategories();
        for (std::int32_t j = 0; j < categories.Count(); ++j) {
            const Jovstat::TCategory& category = categories.Get(j);
            if (!category.HasNumericValue() || !desc.IsMissing(category.GetNumericValue()))
                continue;
            // The heading comes with the first match, so a variable without affected categories
            // gets none.
            if (first)
                text << "Categories affected by missing value recodings:" << Eol;
            first = false;
            text << TypeConversion::DoubleToExactString(category.GetNumericValue()) << "  " << Unicode::UTF8ToAnsi(category.GetLabel()) << Eol;
        }
        text << Eol;
    }
    text << Eol << "Unified missing value also includes System Missing values, if any." << Eol << Eol;
    return text.str();
}

std::int32_t EXPORT_STATISTICA::WriteMissingRecodeReport()
{
    FileUtils::TFileName name = MOutputFileName;
    name.SetExtension(".missRecode");
    MReportName = name.GetFullName();
    auto report = std::make_unique<TOutputFile>();
    // A report that cannot be made is left out and the data still go; but an older report the
    // user made read-only is not left beside new data it does not describe.
    if (const std::int32_t code = report->Open(MReportName); code != 0)
        return code == NoWriteAccess ? code : 0;
    // The report names every text and label the file changed as standard error does.
    std::string text = MissingRecodeReport();
    for (const char c : MLeftOut + GetTextCutReport()) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    report->Write(text);
    // Held uncommitted until CloseOutput has published the data file.
    MReport = std::move(report);
    MOutputFiles.push_back(name);
    return 0;
}

std::int32_t EXPORT_STATISTICA::BeginCase()
{
    ++MCaseCounter;
    return 0;
}

// Writes one cell of the current row; Value is ignored when SystemMissing is set. With 8 and 9
// declared missing, 8, 9 and system-missing all write the same unified number, while 7 goes out as
// it is.
std::int32_t EXPORT_STATISTICA::WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing)
{
    SetCurrentVariable(Variable);
    VarDesc& desc = GetCurrentVar();
    const std::int32_t column = MColumns[static_cast<std::size_t>(Variable)];
    if (!SystemMissing && !IsMissingValue(desc, Value))
        return Status(stadev_34(MFileHandle, column, MCaseCounter, Value));
    return Status(stadev_34(MFileHandle, column, MCaseCounter, UnifiedMissing(desc)));
}

std::int32_t EXPORT_STATISTICA::WriteString(std::int32_t, const char*, bool)
{
    // Texts always arrive as codes.
    Shell::_assert("false", __FILE__, __LINE__);
}

std::int32_t EXPORT_STATISTICA::WriteDate(std::int32_t Variable, const Utils::TDate& Date)
{
    double day = 0;
    if (TypeConversion::DateToDayNumber(Date, day))
        return WriteNumeric(Variable, day, false);
    // A date without a day number takes the missing path; the 0 is only a filler.
    return WriteNumeric(Variable, 0, true);
}

std::int32_t EXPORT_STATISTICA::CloseOutput()
{
    const std::int32_t handle = MFileHandle;
    // Cleared before the close, so that Release, after a failure, does not close the same handle
    // twice.
    MFileHandle = 0;
    if (Status(stadev_12(handle)) != 0) {
        Release();
        return LibraryFailed;
    }
    if (!MDataFile || !MDataFile->Publish()) {
        const std::int32_t code = MDataFile ? MDataFile->FailureCode() : WriteFailed;
        Release();
        return code;
    }
    // The data file is in place now. Dropping the object keeps Release from calling Remove on it,
    // even if the report's commit fails; that code is then returned while the data file stays.
    MDataFile.reset();
    if (MReport) {
        const std::int32_t code = MReport->Commit();
        MReport.reset();
        if (code != 0)
            return code;
    }
    return 0;
}

} // namespace JovstatExport
