#include "jovstatexport/CommandFileVariable.h"

#include "core/TypeConversion.h"
#include "jovstatexport/FixedFormatFields.h"
#include "jovstatexport/VarDesc.h"

namespace JovstatExport {

std::int32_t TCommandFileVariable::ImpliedDecimalCount() const
{
    return IsNumeric() ? ImpliedDecimals(Decimals, ImplicitDecimals) : 0;
}

std::string TCommandFileVariable::NumberText(double Value) const
{
    const std::string text = FixedNumberText(Value, Width, Decimals, ImplicitDecimals);
    return text.empty() ? TypeConversion::DoubleToExportString(Value) : text;
}

std::vector<TCommandFileVariable> SelectedCommandFileVariables(
    VarCollection& Collection, const std::function<std::string(const std::string&)>& OutputName)
{
    std::vector<TCommandFileVariable> variables;
    for (std::int32_t i = 1; i <= Collection.GetVariableCount(); ++i) {
        Collection.SetCurrentVariable(i);
        const VarDesc& description = Collection.GetCurrentVar();
        if (!Collection.IsVariableSelected(description.MName))
            continue;
        TCommandFileVariable variable;
        variable.Number = i;
        variable.DescriptionName = description.MName;
        variable.Name = OutputName(description.MName);
        variable.Label = description.MLabel;
        variable.Position = description.MPosition;
        variable.Width = description.MWidth;
        variable.Decimals = description.MDecimals;
        variable.ValueType = description.MValueType;
        variable.MeasureLevel = description.MMeasureLevel;
        variable.ImplicitDecimals = description.MImplicitDecimals;
        variable.Categories = &description.MCategories;
        variable.Missing = &description.MMissing;
        variables.push_back(variable);
    }
    return variables;
}

std::string QuotedCommandText(const std::string& Text) { return QuoteForCommandFile(BlankLineBreaks(Text)); }

} // namespace JovstatExport
