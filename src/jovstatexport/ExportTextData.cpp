#include "jovstatexport/ExportTextData.h"

#include "core/TypeConversion.h"

namespace JovstatExport {

EXPORT_TEXTDATA::EXPORT_TEXTDATA(const std::string& OutputFileName, Jovstat::TDataset* Dataset, const std::string& Delimiter,
                                 std::int32_t Flags, const std::string& VariableSelection, const std::string& CaseSelection)
    : EXPORT(OutputFileName, Dataset, Flags, VariableSelection, CaseSelection),
      MDelimiter(Delimiter.substr(0, 2)),
      MNameRow((Flags & NameRowFlag) != 0),
      MLabelRow((Flags & LabelRowFlag) != 0)
{
    // A reader looks for the delimiter from the left: a field that holds one of its characters
    // could be taken for part of the delimiter where the two meet, as "x;" before ";;" is.
    for (const char c : std::string_view("\"\r\n"))
        MQuoted[static_cast<unsigned char>(c)] = true;
    for (const char c : MDelimiter)
        MQuoted[static_cast<unsigned char>(c)] = true;
    // Every byte that DoubleToExportString writes, infinities and not-a-number included.
    for (const char c : std::string_view("0123456789+-.einfa"))
        MNumbersChecked = MNumbersChecked || MQuoted[static_cast<unsigned char>(c)];
}

void EXPORT_TEXTDATA::InitExport() { MComputeValueRanges = false; }

std::int32_t EXPORT_TEXTDATA::OpenOutput() { return MOutput.Open(MOutputFileName.GetFullName()); }

std::int32_t EXPORT_TEXTDATA::CloseOutput() { return MOutput.Commit(); }

void EXPORT_TEXTDATA::BeginField()
{
    // Delimiters stand between the fields of the selected variables only.
    if (MLineStarted)
        MLine += MDelimiter;
    MLineStarted = true;
}

bool EXPORT_TEXTDATA::NeedsQuotes(std::string_view Text) const
{
    for (const char c : Text)
        if (MQuoted[static_cast<unsigned char>(c)])
            return true;
    return false;
}

void EXPORT_TEXTDATA::WriteText(std::string_view Text)
{
    if (!NeedsQuotes(Text)) {
        MLine += Text;
        return;
    }
    // The pieces between quotation marks go whole; each mark is doubled.
    MLine += '"';
    for (std::size_t mark; (mark = Text.find('"')) != std::string_view::npos; Text.remove_prefix(mark + 1)) {
        MLine += Text.substr(0, mark + 1);
        MLine += '"';
    }
    MLine += Text;
    MLine += '"';
}

std::int32_t EXPORT_TEXTDATA::WriteDictionary()
{
    for (bool labels : {false, true}) {
        if (!(labels ? MLabelRow : MNameRow))
            continue;
        MLineStarted = false;
        for (std::int32_t i = 1; i <= GetVariableCount(); ++i) {
            SetCurrentVariable(i);
            if (!IsVariableSelected(GetCurrentVar().MName))
                continue;
            BeginField();
            WriteText(labels ? GetCurrentVar().MLabel : GetCurrentVar().MName);
        }
        EndLine();
    }
    return 0;
}

std::int32_t EXPORT_TEXTDATA::BeginCase()
{
    MLineStarted = false;
    return 0;
}

std::int32_t EXPORT_TEXTDATA::EndCase()
{
    EndLine();
    return 0;
}

void EXPORT_TEXTDATA::EndLine()
{
    MLine += "\r\n";
    MOutput.Write(MLine);
    MLine.clear();
}

std::int32_t EXPORT_TEXTDATA::WriteNumeric(std::int32_t, double Value, bool SystemMissing)
{
    BeginField();
    if (SystemMissing)
        return 0;
    // A delimiter may hold digits or a point too; otherwise no number holds a byte to quote.
    if (MNumbersChecked)
        WriteText(TypeConversion::DoubleToExportString(Value));
    else
        MLine += TypeConversion::DoubleToExportString(Value);
    return 0;
}

std::int32_t EXPORT_TEXTDATA::WriteString(std::int32_t, const char* Text, bool)
{
    BeginField();
    if (Text == nullptr)
        return 0;
    WriteText(Text);
    return 0;
}

std::int32_t EXPORT_TEXTDATA::WriteDate(std::int32_t Variable, const Utils::TDate& Date)
{
    return WriteString(Variable, Date.ToString().c_str(), false);
}

} // namespace JovstatExport
