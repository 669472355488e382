#include "jovstatexport/ExportDif.h"

#include "core/StringUtils.h"
#include "core/Unicode.h"
#include "jovstatexport/DifFormat.h"

namespace JovstatExport {

namespace {

// A line break inside a text starts a line of its own; CR LF, CR and LF all count as one.
void AppendLines(std::vector<std::string>& Lines, const std::string& Text)
{
    std::string line;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '\r' || c == '\n') {
            Lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
        } else {
            line.push_back(c);
        }
    }
    Lines.push_back(line);
}

} // namespace

std::vector<std::string> DifCommentLines(const VarDesc& Variable)
{
    std::vector<std::string> lines;
    for (const std::string& text : Variable.MTexts)
        AppendLines(lines, text);
    const Jovstat::TCategories& categories = Variable.MCategories;
    if (categories.Count() > 0) {
        lines.insert(lines.end(), {"", "CATEGORIES", ""});
        for (std::int32_t k = 0; k < categories.Count(); ++k) {
            const Jovstat::TCategory& category = categories.Get(k);
            lines.push_back(Unicode::UTF8ToAnsi(category.GetValue()) + " " + Unicode::UTF8ToAnsi(category.GetLabel()));
        }
    }
    return lines;
}

EXPORT_DIF::EXPORT_DIF(const std::string& OutputFileName, Jovstat::TDataset* Dataset, std::int32_t Flags,
                       const std::string& VariableSelection, const std::string& CaseSelection)
    : EXPORT(OutputFileName, Dataset, Flags, VariableSelection, CaseSelection),
      MNameRow((Flags & NameRowFlag) != 0),
      MLabelRow((Flags & LabelRowFlag) != 0)
{
}

void EXPORT_DIF::InitExport() { MComputeValueRanges = false; }

std::int32_t EXPORT_DIF::OpenOutput()
{
    // 34, 35 or 36 as the file says: a read-only target is no write access, as in every writer.
    return MOutput.Open(MOutputFileName.GetFullName());
}

void EXPORT_DIF::Flush()
{
    MOutput.Write(MText);
    MText.clear();
}

std::int32_t EXPORT_DIF::WriteDictionary()
{
    const bool headerTuple = MNameRow || MLabelRow;
    Dif::AppendItem(MText, "TABLE", 0, 1, "");
    Dif::AppendItem(MText, "VECTORS", 0, GetNumberOfVariables(), "");
    Dif::AppendItem(MText, "TUPLES", 0, static_cast<long long>(GetNumberOfCases()) + (headerTuple ? 1 : 0), "");
    long long vector = 0;
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        SetCurrentVariable(i);
        const VarDesc& variable = GetCurrentVar();
        if (!IsVariableSelected(variable.MName))
            continue;
        ++vector;
        Dif::AppendItem(MText, "LABEL", vector, 1, AnsiToOem(variable.MLabel));
        const std::vector<std::string> lines = DifCommentLines(variable);
        for (std::size_t k = 0; k < lines.size(); ++k)
            Dif::AppendItem(MText, "COMMENT", vector, static_cast<long long>(k) + 1, AnsiToOem(lines[k]));
        Flush();
    }
    Dif::AppendItem(MText, "DATA", 0, 0, "");
    Flush();
    return 0;
}

std::int32_t EXPORT_DIF::BeginData()
{
    if (!MNameRow && !MLabelRow)
        return 0;
    BeginCase();
    for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
        SetCurrentVariable(i);
        const VarDesc& variable = GetCurrentVar();
        if (IsVariableSelected(variable.MName))
            Dif::AppendText(MText, AnsiToOem(MLabelRow ? variable.MLabel : variable.MName));
    }
    Flush();
    return 0;
}

std::int32_t EXPORT_DIF::BeginCase()
{
    if (MText.size() >= (1 << 15))
        Flush();
    Dif::AppendSpecial(MText, "BOT");
    return 0;
}

std::int32_t EXPORT_DIF::WriteNumeric(std::int32_t, double Value, bool SystemMissing)
{
    Dif::AppendNumber(MText, Value, SystemMissing);
    return 0;
}

std::int32_t EXPORT_DIF::WriteString(std::int32_t Variable, const char* Text, bool)
{
    // Fixed strings come as the dataset stores them, in ANSI, like every other text handed here.
    // The OEM page keeps CR and LF where they are.
    bool lineBreaks = false;
    Dif::AppendText(MText, AnsiToOem(Text != nullptr ? Text : ""), &lineBreaks);
    if (lineBreaks)
        MLineBreaks.Note(Variable);
    return 0;
}

std::int32_t EXPORT_DIF::WriteDate(std::int32_t Variable, const Utils::TDate& Date)
{
    return WriteString(Variable, Date.ToString().c_str(), false);
}

std::int32_t EXPORT_DIF::EndData()
{
    Dif::AppendSpecial(MText, "EOD");
    Flush();
    TellChangedTexts(MLineBreaks, LineBreaksHeading);
    return 0;
}

std::int32_t EXPORT_DIF::CloseOutput() { return MOutput.Commit(); }

} // namespace JovstatExport
