#include "jovstatexport/ExportFixedFormat.h"

#include <cstring>

#include "core/Logfile.h"
#include "core/TypeConversion.h"
#include "jovstat/Dataset.h"
#include "jovstatexport/CommandFileVariable.h"
#include "jovstatexport/FixedFormatFields.h"
#include "jovstatexport/SasCommandFile.h"
#include "jovstatexport/SpssReservedWords.h"
#include "jovstatexport/impl/SpssNumericMissing.h"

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
        if (variable.MValueType == VarDesc::TypeNumeric) {
            FitValues(variable, MVariableHandles[static_cast<std::size_t>(i)]);
            // A wider field makes SPSS refuse the whole DATA LIST; the values that then do not
            // fit are written in exponent notation.
            if (variable.MWidth > MaxNumericFieldWidth)
                variable.SetWidth(MaxNumericFieldWidth);
        }
        variable.MPosition = next;
        variable.MRecord = 1;
        next += variable.MWidth;
    }
    MRecordLength = next - 1;
    return 0;
}

// The bounds the dataset declares are those of the valid values: missing codes and labelled
// categories often lie beyond them ("negative codes are missing"), and a value the field cannot
// hold would come out as '#', its code and label lost to every reader.
void EXPORT_FIXEDFORMAT::FitValues(VarDesc& Variable, Jovstat::TVariable* DatasetVariable)
{
    const auto grow = [&Variable](std::int32_t Length) {
        if (Length > Variable.MWidth)
            Variable.SetWidth(static_cast<std::uint32_t>(Length));
    };
    FitMissingValues(Variable);
    for (std::int32_t c = 0; c < Variable.MCategories.Count(); ++c) {
        const Jovstat::TCategory& category = Variable.MCategories.Get(c);
        if (category.HasNumericValue() && !Jovstat::IsSysMiss(category.GetNumericValue()))
            grow(FixedNumericLength(category.GetNumericValue(), Variable.MDecimals, Variable.MImplicitDecimals));
    }
    if (auto* numeric = dynamic_cast<Jovstat::TNumericVariable*>(DatasetVariable)) {
        double low = Jovstat::GetSysMiss();
        double high = Jovstat::GetSysMiss();
        GetMinMax(numeric, MDataset->GetCaseCount(), low, high);
        if (!Jovstat::IsSysMiss(low) && !Jovstat::IsSysMiss(high))
            grow(FixedNumericRoom(low, high, Variable.MDecimals, Variable.MImplicitDecimals));
    }
}

// The width pass measures missing values without their decimals, but the data file writes them
// with the decimals like any other value: 9999 with two decimals needs seven columns, and
// without them would come out as '#', no longer telling the reader that it is missing.
void EXPORT_FIXEDFORMAT::FitMissingValues(VarDesc& Variable)
{
    for (std::size_t m = 0; m < Variable.MMissing.NumericCount(); ++m) {
        const double value = Variable.MMissing.GetNumericMissing(static_cast<unsigned>(m)).Value;
        if (Variable.MMissing.IsSysMis(value))
            continue;
        const std::int32_t length = FixedNumericLength(value, Variable.MDecimals, Variable.MImplicitDecimals);
        if (length > Variable.MWidth)
            Variable.SetWidth(static_cast<std::uint32_t>(length));
    }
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
        if (const std::int32_t result = WriteSPSSCommandFile(MSpsFile, name, MOutputFileName.GetFullName(), spssName);
            result != 0)
            return result;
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
        NoteUnfit(Variable, TypeConversion::DoubleToExportString(Value));
    MDataStream.Write(field);
    return 0;
}

void EXPORT_FIXEDFORMAT::NoteUnfit(std::int32_t Variable, const std::string& Value)
{
    TUnfit& unfit = MUnfit[Variable];
    if (unfit.Count++ == 0)
        unfit.FirstValue = Value;
}

std::int32_t EXPORT_FIXEDFORMAT::WriteString(std::int32_t Variable, const char* Text, bool)
{
    SetCurrentVariable(Variable);
    const std::string text = Text == nullptr ? std::string() : std::string(Text);
    const std::string field = FixedTextField(text, GetCurrentVar().MWidth);
    if (text.size() > field.size())
        NoteUnfit(Variable, "'" + text + "'");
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
    if (MUnfit.empty())
        return 0;
    std::string report = "Values too wide for their columns, written as '#':\n";
    for (const auto& [number, unfit] : MUnfit) {
        SetCurrentVariable(number);
        report += "  " + GetCurrentVar().MName + ": " + unfit.FirstValue +
                  (unfit.Count > 1 ? " and " + std::to_string(unfit.Count - 1) + " more" : std::string()) + "\n";
    }
    MLeftOut += report;
    WriteToLog(report);
    return 0;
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
