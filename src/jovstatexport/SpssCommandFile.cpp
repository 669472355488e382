#include "jovstatexport/SpssCommandFile.h"

#include <algorithm>

#include "computing/VarMissInfo.h"
#include "core/StringUtils.h"
#include "core/Unicode.h"
#include "jovstat/Categories.h"
#include "jovstatexport/VarDesc.h"
#include "jovstatexport/impl/SpssDictionary.h"
#include "jovstatexport/impl/SpssNumericMissing.h"
#include "jovstatexport/impl/SpssStringMissing.h"
#include "platform/CodePage.h"

namespace JovstatExport {

namespace {

const char* const EOL = "\r\n";

// The data file is read in the code page it was written in, whatever the reader's own locale.
void WriteDataList(std::string& Out, const std::vector<TCommandFileVariable>& Variables, const std::string& DataFileName)
{
    Out += "DATA LIST FILE='" + QuotedCommandText(DataFileName) + "' ENCODING='" +
           ToUpper(platform::AnsiCodePage().GetEncodingName()) + "' FIXED /" + EOL;
    std::size_t entries = 0;
    for (const TCommandFileVariable& variable : Variables) {
        Out += "  " + variable.Name + " " + std::to_string(variable.Position);
        if (variable.Width > 1)
            Out += "-" + std::to_string(variable.Position + variable.Width - 1);
        if (!variable.IsNumeric())
            Out += " (A)";
        else if (variable.HasImpliedDecimals())
            Out += " (" + std::to_string(variable.ImpliedDecimalCount()) + ")";
        if (++entries % 10 == 0)
            Out += EOL;
    }
    Out += std::string(".") + EOL;
}

void WriteFormats(std::string& Out, const std::vector<TCommandFileVariable>& Variables)
{
    std::string entries;
    for (const TCommandFileVariable& variable : Variables) {
        const std::int32_t decimals = variable.PrintDecimals.value_or(variable.Decimals);
        // Without an entry the print format is the input format: decimals 0, or the implied ones.
        if (variable.IsNumeric() && (decimals > 0 || variable.HasImpliedDecimals())) {
            // The print format of the system file of the same dataset: SPSS refuses the whole
            // FORMATS command for a format with as many decimals as columns, and decimals not
            // set show two.
            JovstatExportImpl::TSpssVariable spss;
            spss.Width = variable.Width;
            spss.Decimals = decimals;
            const JovstatExportImpl::TSpssFormat format = JovstatExportImpl::SpssFormatOf(spss);
            entries += (entries.empty() ? "   " : " / ") + variable.Name + "  (F" + std::to_string(format.Width) +
                       "." + std::to_string(format.Decimals) + ")" + EOL;
        }
    }
    if (!entries.empty())
        Out += std::string("FORMATS") + EOL + entries + "." + EOL;
}

// Without a label the section is left out: SPSS reports an error for a VAR LABELS that names no
// variable.
void WriteVarLabels(std::string& Out, const std::vector<TCommandFileVariable>& Variables)
{
    std::string entries;
    for (const TCommandFileVariable& variable : Variables)
        if (!variable.Label.empty())
            entries += (entries.empty() ? "   " : " / ") + variable.Name + " '" +
                       QuotedCommandText(variable.Label) + "'" + EOL;
    if (!entries.empty())
        Out += std::string("VAR LABELS") + EOL + entries + "." + EOL;
}

std::string LevelWord(std::int32_t Level)
{
    switch (Level) {
    case 1: return "NOMINAL";
    case 2: return "ORDINAL";
    case 3: return "SCALE";
    default: return std::string();
    }
}

// Without a measure level the section is left out.
void WriteVarLevel(std::string& Out, const std::vector<TCommandFileVariable>& Variables)
{
    std::int32_t previous = 0;
    std::size_t lineLength = 0;
    for (const TCommandFileVariable& variable : Variables) {
        if (variable.MeasureLevel == 0)
            continue;
        const std::string name = variable.Name;
        if (previous == 0) {
            Out += std::string("VAR LEVEL ") + EOL + "   ";
            lineLength = 3;
        } else if (variable.MeasureLevel != previous) {
            Out += "(" + LevelWord(previous) + ")" + EOL + " / ";
            lineLength = 3;
        } else if (name.size() + lineLength > 70) {
            Out += std::string(EOL) + "   ";
            lineLength = 3;
        }
        Out += name + " ";
        lineLength += name.size() + 1;
        previous = variable.MeasureLevel;
    }
    if (previous != 0)
        Out += "(" + LevelWord(previous) + ")." + EOL;
}

void WriteValueLabels(std::string& Out, const std::vector<TCommandFileVariable>& Variables)
{
    Out += std::string("VALUE LABELS") + EOL;
    bool first = true;
    for (const TCommandFileVariable& variable : Variables) {
        std::string lines;
        for (const TCategoryText& text : CategoryTexts(variable)) {
            const std::string label = "'" + QuotedCommandText(Unicode::UTF8ToAnsi(text.Category->GetLabel())) + "'";
            lines += "     " + (variable.IsNumeric() ? text.Text : "'" + QuotedCommandText(text.Text) + "'") + "  " +
                     label + EOL;
        }
        if (lines.empty())
            continue;
        Out += (first ? "   " : " / ") + variable.Name + EOL + lines;
        first = false;
    }
    Out += std::string(".") + EOL;
}

// The definitions the system file and the portable file keep as well, in entry order, in the
// texts of the data file.
std::string NumericMissingList(const TCommandFileVariable& Variable)
{
    using JovstatExportImpl::TSpssMissingChoice;
    const TSpssMissingChoice choice = JovstatExportImpl::ChooseSpssMissing(*Variable.Missing);
    const auto number = [&Variable](double Value) { return Variable.NumberText(Value); };
    const bool hasRange = choice.Range != TSpssMissingChoice::NoRange;
    std::string list;
    auto add = [&list](const std::string& Definition) { list += (list.empty() ? "" : ", ") + Definition; };
    bool rangeWritten = false;
    for (std::size_t k = 0; k <= choice.Discrete.size(); ++k) {
        if (hasRange && !rangeWritten && (k == choice.Discrete.size() || choice.RangeEntry < choice.DiscreteEntries[k])) {
            add(JovstatExportImpl::SpssRangeText(choice.Range, choice.Low, choice.High, number));
            rangeWritten = true;
        }
        if (k < choice.Discrete.size())
            add(number(choice.Discrete[k]));
    }
    return list;
}

std::string StringMissingList(const TCommandFileVariable& Variable)
{
    std::string list;
    for (const std::string& value : JovstatExportImpl::SpssStringMissingValues(*Variable.Missing, Variable.Width))
        list += (list.empty() ? "'" : ", '") + QuotedCommandText(TCommandFileVariable::StringText(value)) + "'";
    return list;
}

void WriteMissingValues(std::string& Out, const std::vector<TCommandFileVariable>& Variables)
{
    Out += std::string("MISSING VALUES") + EOL;
    std::vector<std::string> entries;
    for (const TCommandFileVariable& variable : Variables) {
        if (variable.Missing->Count() == 0)
            continue;
        const std::string list =
            variable.IsNumeric() ? NumericMissingList(variable) : StringMissingList(variable);
        if (!list.empty())
            entries.push_back("  " + variable.Name + "  (" + list + ")");
    }
    // The slash separates two entries; one after the last entry would leave SPSS expecting
    // another variable.
    for (std::size_t i = 0; i < entries.size(); ++i)
        Out += entries[i] + (i + 1 < entries.size() ? " /" : "") + EOL;
    Out += std::string(".") + EOL;
}

} // namespace

std::string SpssCommandFileText(const std::vector<TCommandFileVariable>& Variables, const std::string& DataFileName)
{
    std::string out = std::string("TITLE 'JOVSTAT GENERATED SPSS COMMANDFILE'.") + EOL;
    // The data file is written with a decimal point and blanks for system-missing values on
    // every desktop; without this the reader takes the decimal mark of its user's locale. The
    // file is often INCLUDEd in a session of the user's own, which gets its settings back after
    // the last command.
    out += std::string("PRESERVE.") + EOL;
    out += std::string("SET DECIMAL=DOT BLANKS=SYSMIS.") + EOL;
    WriteDataList(out, Variables, DataFileName);
    WriteFormats(out, Variables);
    WriteVarLabels(out, Variables);
    WriteVarLevel(out, Variables);
    WriteValueLabels(out, Variables);
    WriteMissingValues(out, Variables);
    out += std::string("Execute.") + EOL;
    out += std::string("RESTORE.") + EOL;
    return out;
}

} // namespace JovstatExport
