/*
 * Prepares what a command file says about the selected variables. SelectedCommandFileVariables
 * copies each description into a record; CategoryTexts then turns the record's categories into the
 * texts the data file would hold, through NumberText or StringText, and merges those that come out
 * alike. MergedCategoriesReport runs the same merge to tell which labels were lost. The records
 * and category texts point into the collection's descriptions, which must outlive them.
 */
#include "jovstatexport/CommandFileVariable.h"

#include <charconv>
#include <map>

#include "core/TypeConversion.h"
#include "core/Unicode.h"
#include "jovstat/Categories.h"
#include "jovstatexport/FixedFormatFields.h"
#include "jovstatexport/VarDesc.h"

namespace JovstatExport {

// Decimals that a string or date description happens to carry are ignored.
std::int32_t TCommandFileVariable::ImpliedDecimalCount() const
{
    return IsNumeric() ? ImpliedDecimals(Decimals, ImplicitDecimals) : 0;
}

std::string TCommandFileVariable::NumberText(double Value) const
{
    const std::string text = FixedNumberText(Value, Width, Decimals, ImplicitDecimals);
    return text.empty() ? TypeConversion::DoubleToExportString(Value) : text;
}

std::string TCommandFileVariable::StringText(const std::string& Value) { return FixedTextValue(Value); }

namespace {

// Whether Text, read as a reader reads the number, is Value.
bool NamesExactly(const std::string& Text, double Value)
{
    double read = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), read);
    // The whole text must be used up, so a leading blank or a trailing character makes this false,
    // while "1.0" does name 1.
    return error == std::errc() && end == Text.data() + Text.size() && read == Value;
}

} // namespace

std::vector<TCategoryText> CategoryTexts(const TCommandFileVariable& Variable)
{
    std::vector<TCategoryText> texts;
    // Maps a text to its index in texts; a pointer to the entry would go stale when the vector
    // grows.
    std::map<std::string, std::size_t> byText;
    const Jovstat::TCategories& categories = *Variable.Categories;
    for (std::int32_t c = 0; c < categories.Count(); ++c) {
        const Jovstat::TCategory& category = categories.Get(c);
        if (Variable.IsNumeric() && !category.HasNumericValue())
            continue;
        const std::string text =
            Variable.IsNumeric() ? Variable.NumberText(category.GetNumericValue())
                                 : TCommandFileVariable::StringText(Unicode::UTF8ToAnsi(category.GetValue()));
        // The size before the push is the index the new entry will get.
        const auto [found, added] = byText.emplace(text, texts.size());
        if (added) {
            texts.push_back({text, &category, {}});
            continue;
        }
        TCategoryText& entry = texts[found->second];
        const auto exact = [&](const Jovstat::TCategory& Category) {
            return Variable.IsNumeric() ? NamesExactly(text, Category.GetNumericValue())
                                        : Unicode::UTF8ToAnsi(Category.GetValue()) == text;
        };
        // An exact category takes over from an inexact one but is never displaced itself. If 1.04,
        // 1 and 1.02 all come out as "1.0", then 1.04 is kept first, 1 replaces it and 1.04 is
        // merged, and 1.02 is merged as well. Where none is exact, the first stays.
        if (!exact(*entry.Category) && exact(category)) {
            entry.Merged.push_back(entry.Category);
            entry.Category = &category;
        } else {
            entry.Merged.push_back(&category);
        }
    }
    return texts;
}

// A line reads like "V1: 1.0 keeps 'Low', not 'Mid' of 1.04", with several texts of one variable
// parted by semicolons. String values stand in apostrophes, numbers do not.
std::string MergedCategoriesReport(const std::vector<TCommandFileVariable>& Variables)
{
    std::string report;
    const auto quoted = [](const Jovstat::TCategory& Category) {
        return "'" + Unicode::UTF8ToAnsi(Category.GetLabel()) + "'";
    };
    for (const TCommandFileVariable& variable : Variables) {
        std::string line;
        for (const TCategoryText& text : CategoryTexts(variable)) {
            if (text.Merged.empty())
                continue;
            std::string merged;
            for (const Jovstat::TCategory* category : text.Merged)
                merged += (merged.empty() ? "" : ", ") + quoted(*category) + " of " +
                          (variable.IsNumeric() ? TypeConversion::DoubleToExportString(category->GetNumericValue())
                                                : "'" + Unicode::UTF8ToAnsi(category->GetValue()) + "'");
            const std::string shown = variable.IsNumeric() ? text.Text : "'" + text.Text + "'";
            line += (line.empty() ? "" : "; ") + shown + " keeps " + quoted(*text.Category) + ", not " + merged;
        }
        if (!line.empty())
            report += "  " + variable.Name + ": " + line + "\n";
    }
    // No heading without lines, so a caller can test the result for being empty.
    if (report.empty())
        return report;
    return "Value labels on values the data file writes alike (each value keeps one label):\n" + report;
}

std::vector<TCommandFileVariable> SelectedCommandFileVariables(
    VarCollection& Collection, const std::function<std::string(const std::string&)>& OutputName)
{
    std::vector<TCommandFileVariable> variables;
    for (std::int32_t i = 1; i <= Collection.GetVariableCount(); ++i) {
        // Moves the collection's own current variable, for unselected variables too, so whatever
        // was current before the call is not restored.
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
        // Pointers, not copies: changing the description's categories or missing values later
        // shows through the record.
        variable.Categories = &description.MCategories;
        variable.Missing = &description.MMissing;
        variables.push_back(variable);
    }
    return variables;
}

// Line breaks go first, so the quoting works on text that already stands on one line.
std::string QuotedCommandText(const std::string& Text) { return QuoteForCommandFile(BlankLineBreaks(Text)); }

} // namespace JovstatExport
