#include "jovstatexport/ExportFixedFormat.h"

#include <algorithm>
#include <cstring>

#include "core/Logfile.h"
#include "core/TypeConversion.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/CommandFileVariable.h"
#include "jovstatexport/FixedFormatFields.h"
#include "jovstatexport/SasCommandFile.h"
#include "jovstatexport/SpssCommandFile.h"
#include "jovstatexport/SpssReservedWords.h"
#include "jovstatexport/impl/SpssNumericMissing.h"
#include "jovstatexport/impl/SpssStringMissing.h"

namespace JovstatExport {

EXPORT_FIXEDFORMAT::EXPORT_FIXEDFORMAT(const std::string& OutputFileName, Jovstat::TDataset* Dataset, bool WriteSpss,
                                       const std::string& SpsFileName, bool WriteSas, const std::string& SasFileName,
                                       const std::string& SasLibraryFolder, std::int32_t Flags,
                                       const std::string& VariableSelection, const std::string& CaseSelection)
    : EXPORT(OutputFileName, Dataset, Flags, VariableSelection, CaseSelection),
      MSpsFileName(SpsFileName),
      MSasFileName(SasFileName),
      MSasLibraryFolder(SasLibraryFolder),
      MWriteSpss(WriteSpss),
      MWriteSas(WriteSas)
{
}

// The descriptions keep the bounds the dataset declares.
void EXPORT_FIXEDFORMAT::InitExport() { MComputeValueRanges = false; }

std::int32_t EXPORT_FIXEDFORMAT::OpenOutput()
{
    if (const std::int32_t result = MDataStream.Open(MOutputFileName.GetFullName()); result != 0)
        return result;
    // The dataset's variables behind the descriptions, computed ones included.
    if (const std::int32_t result = PrepareCasePass(); result != 0)
        return result;
    std::int32_t next = 1;
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        SetCurrentVariable(i);
        VarDesc& variable = GetCurrentVar();
        if (!IsVariableSelected(variable.MName))
            continue;
        if (variable.MValueType == VarDesc::TypeNumeric)
            FitValues(i, variable, MVariableHandles[static_cast<std::size_t>(i)]);
        else if (MWriteSpss)
            NoteStringMissing(i, variable);
        variable.MPosition = next;
        variable.MRecord = 1;
        next += variable.MWidth;
    }
    MRecordLength = next - 1;
    return 0;
}

// The bounds the dataset declares are those of the valid values: missing codes and labelled
// categories often lie beyond them ("negative codes are missing"), and a value the field cannot
// hold would come out as '#', its code and label lost to every reader. The missing values are
// written with the decimals like any other value: 9999 with two decimals needs seven columns.
//
// The command files name a missing code by the text the field writes it as, so a valid value
// whose text is a code's is missing to every reader of them: 97.6 with no decimals is written
// 98, missing under "98 THRU HI"; a code of 9.95 with one decimal is written 9.9, and so is the
// valid 9.9. The field takes the fewest more decimals (with decimals not set, the fewest more
// columns) that keep the texts apart; where none do, the values are named in the report.
void EXPORT_FIXEDFORMAT::FitValues(std::int32_t Number, VarDesc& Variable, Jovstat::TVariable* DatasetVariable)
{
    double low = Jovstat::GetSysMiss();
    double high = Jovstat::GetSysMiss();
    // Without a command file the data file names no code, and keeps the variable's decimals.
    TMissingNeighbours neighbours(MWriteSpss || MWriteSas ? Variable.MMissing : JovstatExts::VarMissInfo());
    if (auto* numeric = dynamic_cast<Jovstat::TNumericVariable*>(DatasetVariable)) {
        bool first = true;
        ForEachValue(numeric, MDataset->GetCaseCount(), [&](std::int32_t c, double Value) {
            if (Jovstat::IsSysMiss(Value) || (MCaseSelection.IsActive() && !MCaseSelection.IsSelected(c)))
                return true;
            low = first ? Value : std::min(low, Value);
            high = first ? Value : std::max(high, Value);
            first = false;
            neighbours.Add(Value);
            return true;
        });
    }
    const std::int32_t declared = Variable.MWidth;
    const bool implied = Variable.MImplicitDecimals;
    const auto widthAt = [&](std::int32_t Decimals) {
        std::int32_t width = declared;
        for (std::size_t m = 0; m < Variable.MMissing.NumericCount(); ++m) {
            const double value = Variable.MMissing.GetNumericMissing(static_cast<unsigned>(m)).Value;
            if (!Variable.MMissing.IsSysMis(value))
                width = std::max(width, FixedNumericLength(value, Decimals, implied));
        }
        for (std::int32_t c = 0; c < Variable.MCategories.Count(); ++c) {
            const Jovstat::TCategory& category = Variable.MCategories.Get(c);
            if (category.HasNumericValue() && !Jovstat::IsSysMiss(category.GetNumericValue()))
                width = std::max(width, FixedNumericLength(category.GetNumericValue(), Decimals, implied));
        }
        if (!Jovstat::IsSysMiss(low) && !Jovstat::IsSysMiss(high))
            width = std::max(width, FixedNumericRoom(low, high, Decimals, implied));
        // A wider field makes SPSS refuse the whole DATA LIST; the values that then do not fit
        // are written in exponent notation.
        return std::min(width, MaxNumericFieldWidth);
    };
    const bool decimalsSet = Variable.MDecimals != DecimalsNotSet;
    std::vector<TFieldLayout> layouts = {{widthAt(Variable.MDecimals), Variable.MDecimals}};
    if (!neighbours.ReadAsMissing(layouts[0].Width, layouts[0].Decimals, implied).empty()) {
        if (decimalsSet)
            for (std::int32_t d = FieldDecimals(Variable.MDecimals) + 1; d <= FieldDecimals(DecimalsNotSet); ++d)
                layouts.push_back({widthAt(d), d});
        else
            for (std::int32_t w = layouts[0].Width + 1; w <= MaxNumericFieldWidth; ++w)
                layouts.push_back({w, DecimalsNotSet});
    }
    const std::size_t choice = LayoutKeepingValuesApart(neighbours, layouts, implied);
    const TFieldLayout chosen = layouts[choice];
    Variable.SetWidth(static_cast<std::uint32_t>(std::max(chosen.Width, 0)));
    if (decimalsSet && choice > 0) {
        MPrintDecimals[Number] = Variable.MDecimals;
        Variable.MDecimals = chosen.Decimals;
    }
    if (!neighbours.ReadAsMissing(chosen.Width, chosen.Decimals, implied).empty())
        MMissingChecks.emplace(Number, TFieldMissing(Variable.MMissing, chosen.Width, chosen.Decimals, implied));
}

// A string has no decimals to tell a valid value from a code: a control character is a blank in
// the data file, and so in the code's text, so "t b" reads as the code "t\tb".
void EXPORT_FIXEDFORMAT::NoteStringMissing(std::int32_t Number, const VarDesc& Variable)
{
    JovstatExportImpl::TSpssStringMissingAsRead codes(Variable.MMissing, Variable.MWidth, std::string::npos,
                                                      BlankControlCharacter);
    if (codes.Declares())
        MStringMissing.emplace(Number, std::move(codes));
}

void EXPORT_FIXEDFORMAT::AdjustVariableNames() { MakeValidVariableNames({nullptr, 31, "_", "_", '_', '_'}); }

std::int32_t EXPORT_FIXEDFORMAT::WriteDictionary()
{
    if (MWriteSpss) {
        const std::string name =
            MSpsFileName.empty() ? MOutputFileName.GetFullNameWithExtension("sps") : MSpsFileName;
        // The names the system file of the same dataset holds.
        const std::map<std::string, std::string> spssNames = ValidVariableNames(SpssNameRule(SpssNameLength));
        const auto spssName = [&spssNames](const std::string& Name) {
            const auto found = spssNames.find(Name);
            return found == spssNames.end() ? Name : found->second;
        };
        std::vector<TCommandFileVariable> variables = SelectedCommandFileVariables(*this, spssName);
        for (TCommandFileVariable& variable : variables)
            if (const auto print = MPrintDecimals.find(variable.Number); print != MPrintDecimals.end())
                variable.PrintDecimals = print->second;
        if (const std::int32_t result = MSpsFile.Open(name); result != 0)
            return result;
        MSpsFile.Write(SpssCommandFileText(variables, MOutputFileName.GetFullName()));
        MOutputFiles.emplace_back(name);
        std::vector<JovstatExportImpl::TLeftOutEntry> leftOut;
        for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
            SetCurrentVariable(i);
            const VarDesc& variable = GetCurrentVar();
            if (IsVariableSelected(variable.MName) && variable.MValueType == VarDesc::TypeNumeric)
                leftOut.push_back({variable.MName, variable.MLabel, JovstatExportImpl::ChooseSpssMissing(variable.MMissing)});
        }
        MLeftOut = JovstatExportImpl::SpssLeftOutReport(leftOut);
    }
    if (MWriteSas) {
        const std::string name =
            MSasFileName.empty() ? MOutputFileName.GetFullNameWithExtension("sas") : MSasFileName;
        if (const std::int32_t result = WriteSASProgram(name); result != 0)
            return result;
    }
    if (MWriteSpss || MWriteSas)
        MLeftOut += MergedCategoriesReport(
            SelectedCommandFileVariables(*this, [](const std::string& Name) { return Name; }));
    return 0;
}

std::int32_t EXPORT_FIXEDFORMAT::WriteSASProgram(const std::string& SasFileName)
{
    const std::string folder = MSasLibraryFolder.empty() ? MOutputFileName.GetPath() : MSasLibraryFolder;
    const TSasProgramFiles files = SasProgramFiles(SasFileName, folder, MOutputFileName.GetFullName(), MRecordLength);
    const std::vector<TCommandFileVariable> variables =
        SelectedCommandFileVariables(*this, [this](const std::string& Name) { return GetAdjustedName(Name); });
    if (const std::int32_t result = MSasFile.Open(SasFileName); result != 0)
        return result;
    MSasFile.Write(SasProgramText(variables, files));
    MOutputFiles.emplace_back(SasFileName);
    return 0;
}

std::int32_t EXPORT_FIXEDFORMAT::WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing)
{
    SetCurrentVariable(Variable);
    const VarDesc& variable = GetCurrentVar();
    if (SystemMissing) {
        MDataStream.Write(std::string(static_cast<std::size_t>(std::max(variable.MWidth, 0)), ' '));
        return 0;
    }
    const std::string field = FixedNumericField(Value, variable.MWidth, variable.MDecimals, variable.MImplicitDecimals);
    if (!field.empty() && field.front() == '#')
        MUnfit.Note(Variable, TypeConversion::DoubleToExportString(Value));
    else if (!MMissingChecks.empty())
        if (const auto check = MMissingChecks.find(Variable);
            check != MMissingChecks.end() && !variable.IsMissing(Value) && check->second.ReadsAsMissing(Value))
            MReadAsMissing.Note(Variable, TypeConversion::DoubleToExactString(Value));
    MDataStream.Write(field);
    return 0;
}

std::int32_t EXPORT_FIXEDFORMAT::WriteString(std::int32_t Variable, const char* Text, bool)
{
    SetCurrentVariable(Variable);
    const std::string text = Text == nullptr ? std::string() : std::string(Text);
    const std::string field = FixedTextField(text, GetCurrentVar().MWidth);
    if (text.size() > field.size()) {
        MUnfit.Note(Variable, "'" + text + "'");
        MDataStream.Write(field);
        return 0;
    }
    if (JovstatExportImpl::HoldsControlCharacter(text))
        MControlCharacters.Note(Variable);
    if (!MStringMissing.empty()) {
        if (const auto codes = MStringMissing.find(Variable);
            codes != MStringMissing.end() && codes->second.TakenForMissing(text))
            MReadAsMissing.Note(Variable, "'" + text + "'");
    }
    MDataStream.Write(field);
    return 0;
}

std::int32_t EXPORT_FIXEDFORMAT::WriteDate(std::int32_t Variable, const Utils::TDate& Date)
{
    return WriteString(Variable, Date.ToString().c_str(), false);
}

std::int32_t EXPORT_FIXEDFORMAT::EndCase()
{
    MDataStream.Write("\r\n", 2);
    return 0;
}

std::int32_t EXPORT_FIXEDFORMAT::EndData()
{
    const auto name = [this](std::int32_t Number) { return ReportName(Number); };
    TellChangedTexts(MControlCharacters, ControlCharactersHeading);
    std::string report = MUnfit.Report("Values too wide for their columns, written as '#':\n", name);
    report += MReadAsMissing.Report("Valid values written as the text of a missing value, which readers of the "
                                    "command files take for missing:\n",
                                    name);
    if (report.empty())
        return 0;
    MLeftOut += report;
    WriteToLog(report);
    return 0;
}

std::string EXPORT_FIXEDFORMAT::ReportName(std::int32_t Number)
{
    SetCurrentVariable(Number);
    return GetCurrentVar().MName;
}

// The command files describe these columns: all are put in place together or none is.
std::int32_t EXPORT_FIXEDFORMAT::CloseOutput()
{
    return CommitTogether({&MDataStream, &MSpsFile, &MSasFile});
}

EXPORT_SASSYNTAX::EXPORT_SASSYNTAX(const std::string& OutputFileName, Jovstat::TDataset* Dataset,
                                   const std::string& SasFileName, const std::string& SasLibraryFolder,
                                   std::int32_t Flags, const std::string& VariableSelection,
                                   const std::string& CaseSelection)
    : EXPORT_FIXEDFORMAT(OutputFileName, Dataset, false, std::string(), true, SasFileName, SasLibraryFolder, Flags,
                         VariableSelection, CaseSelection)
{
}

} // namespace JovstatExport
