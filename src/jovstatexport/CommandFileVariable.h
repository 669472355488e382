#pragma once
// One variable as the SPSS command file and the SAS program read it: its place in the data
// file and the dictionary entries the command files declare.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Jovstat {
class TCategories;
class TCategory;
}
namespace JovstatExts {
class VarMissInfo;
}

class VarCollection;

namespace JovstatExport {

struct TCommandFileVariable {
    // Position in the whole collection, from 1, selected or not.
    std::int32_t Number = 0;
    // The description's name, and the name the command file writes.
    std::string DescriptionName;
    std::string Name;
    // ANSI.
    std::string Label;
    std::int32_t Position = 0;
    std::int32_t Width = 0;
    // The decimals the data file writes, as the description holds them; DecimalsNotSet when
    // never set.
    std::int32_t Decimals = 0;
    // The variable's own decimals where the data file writes more to keep its valid values apart
    // from its missing codes: the print format shows these. Unset, Decimals.
    std::optional<std::int32_t> PrintDecimals;
    // 1 numeric, 2 string, 3 long string, 4 date.
    std::int32_t ValueType = 0;
    std::int32_t MeasureLevel = 0;
    bool ImplicitDecimals = false;
    // Owned by the description; never null.
    const Jovstat::TCategories* Categories = nullptr;
    const JovstatExts::VarMissInfo* Missing = nullptr;

    bool IsNumeric() const { return ValueType == 1; }
    // The decimals the data file leaves the point out of: only a numeric variable with set
    // decimals has them.
    std::int32_t ImpliedDecimalCount() const;
    bool HasImpliedDecimals() const { return ImpliedDecimalCount() > 0; }
    // A value of the numeric variable as the data file writes it, so that a reader of the
    // command file gets the double it reads from the data file; in 15 digits where the field
    // cannot hold the value, which the data file then never holds either.
    std::string NumberText(double Value) const;
    // A string value (ANSI) as the data file writes it, so that a reader of the command file
    // names the text it reads from the data file.
    static std::string StringText(const std::string& Value);
};

// The categories of a variable that a command file can write (a numeric variable's need a
// number), one per text the data file gives their values: categories whose values come out as
// the same text share one value for the readers, which would take one of the labels or refuse
// the repeated value. Each text keeps the label of the category whose value it names exactly,
// else of the first; the others are Merged. In order of the texts' first categories.
struct TCategoryText {
    std::string Text;
    const Jovstat::TCategory* Category = nullptr;
    std::vector<const Jovstat::TCategory*> Merged;
};
std::vector<TCategoryText> CategoryTexts(const TCommandFileVariable& Variable);

// What CategoryTexts merged, a line ending in "\n" per variable under a heading; empty when
// nothing was.
std::string MergedCategoriesReport(const std::vector<TCommandFileVariable>& Variables);

// The variables of the collection that it selects, in collection order; OutputName gives the
// name each is written under. The last of them is current afterwards.
std::vector<TCommandFileVariable> SelectedCommandFileVariables(
    VarCollection& Collection, const std::function<std::string(const std::string&)>& OutputName);

// The text between apostrophes in a command file: every apostrophe written twice, and line
// breaks written as blanks, since a line end inside a quoted text breaks the command.
std::string QuotedCommandText(const std::string& Text);

} // namespace JovstatExport
