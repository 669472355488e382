#include "jovstatexport/ExportDBase.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "core/Unicode.h"

namespace JovstatExport {

namespace {

constexpr std::int32_t TableLimitExceeded = 102;
// The most decimals the width pass writes.
constexpr std::int32_t MaxDecimals = 16;

} // namespace

EXPORT_DBASE::EXPORT_DBASE(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
                           const std::string& VariableSelection, const std::string& CaseSelection)
    : EXPORT(OutputFileName, Dataset, Flags, VariableSelection, CaseSelection)
{
}

std::vector<DBase::TField> EXPORT_DBASE::CollectFields()
{
    std::vector<DBase::TField> fields;
    MFieldIndex.assign(static_cast<std::size_t>(GetVariableCount()) + 1, -1);
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        SetCurrentVariable(i);
        const VarDesc& variable = GetCurrentVar();
        if (!IsVariableSelected(variable.MName))
            continue;
        DBase::TField field;
        const bool numeric = variable.MValueType == VarDesc::TypeNumeric;
        field.Type = numeric ? 'N' : 'C';
        // An unknown count of decimals is as many as the width pass allowed for.
        const std::int32_t decimals = numeric ? std::clamp<std::int32_t>(variable.MDecimals, 0, MaxDecimals) : 0;
        std::int64_t width = variable.MWidth;
        // The width of a variable with implied decimals counts no point; the table writes one.
        if (numeric && variable.MImplicitDecimals && decimals > 0)
            ++width;
        // The length is one byte; a wider variable's texts are cut to fit.
        field.Length = static_cast<int>(std::clamp<std::int64_t>(width, 1, numeric ? DBase::MaxFieldLength : GetTextLimit()));
        field.Decimals = std::min(decimals, field.Length);
        MFieldIndex[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(fields.size());
        fields.push_back(field);
    }
    return fields;
}

std::int32_t EXPORT_DBASE::OpenOutput()
{
    MFields = CollectFields();
    if (!DBase::FitsHeader(MFields))
        return TableLimitExceeded;
    // 34, 35 or 36 as the file says: a read-only target is no write access, as in every writer.
    return MOutput.Open(MOutputFileName.GetFullName());
}

void EXPORT_DBASE::AdjustVariableNames() { MakeValidVariableNames({nullptr, 10, "_", "_", '_', '_'}); }

std::int32_t EXPORT_DBASE::WriteDictionary()
{
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        const std::int32_t index = MFieldIndex[static_cast<std::size_t>(i)];
        if (index < 0)
            continue;
        SetCurrentVariable(i);
        MFields[static_cast<std::size_t>(index)].Name = GetAdjustedName(GetCurrentVar().MName);
    }
    const std::array<std::int32_t, 6> time = GetDatasetFileTime();
    MOutput.Write(DBase::Header(time[0], time[1], time[2], static_cast<std::uint32_t>(GetNumberOfCases()), MFields));
    return 0;
}

const DBase::TField& EXPORT_DBASE::FieldOf(std::int32_t Variable) const
{
    return MFields.at(static_cast<std::size_t>(MFieldIndex.at(static_cast<std::size_t>(Variable))));
}

std::int32_t EXPORT_DBASE::BeginCase()
{
    MOutput.Write(' ');
    return 0;
}

std::int32_t EXPORT_DBASE::WriteNumeric(std::int32_t Variable, double Value, bool SystemMissing)
{
    const DBase::TField& field = FieldOf(Variable);
    MOutput.Write(DBase::NumericField(Value, SystemMissing, field.Length, field.Decimals));
    return 0;
}

std::int32_t EXPORT_DBASE::WriteString(std::int32_t Variable, const char* Text, bool)
{
    // Fixed strings come as the dataset stores them, in ANSI, like every other text handed here.
    // Only as much of a text as the field holds is looked at.
    const int length = FieldOf(Variable).Length;
    const std::string_view text = Text != nullptr ? std::string_view(Text, ::strnlen(Text, std::size_t(length))) : std::string_view();
    bool lineBreaks = false;
    MOutput.Write(DBase::CharacterField(text, length, &lineBreaks));
    if (lineBreaks)
        MLineBreaks.Note(Variable);
    return 0;
}

std::int32_t EXPORT_DBASE::EndData()
{
    TellChangedTexts(MLineBreaks, LineBreaksHeading);
    return 0;
}

std::int32_t EXPORT_DBASE::WriteDate(std::int32_t Variable, const Utils::TDate& Date)
{
    MOutput.Write(DBase::CharacterField(Date.ToString(), FieldOf(Variable).Length));
    return 0;
}

std::int32_t EXPORT_DBASE::CloseOutput() { return MOutput.Commit(); }

} // namespace JovstatExport
