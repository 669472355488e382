#pragma once
// One variable as the SPSS command file and the SAS program read it: its place in the data
// file and the dictionary entries the command files declare.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Jovstat {
class TCategories;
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
    // As the description holds them; DecimalsNotSet when never set.
    std::int32_t Decimals = 0;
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
};

// The variables of the collection that it selects, in collection order; OutputName gives the
// name each is written under. The last of them is current afterwards.
std::vector<TCommandFileVariable> SelectedCommandFileVariables(
    VarCollection& Collection, const std::function<std::string(const std::string&)>& OutputName);

// The text between apostrophes in a command file: every apostrophe written twice, and line
// breaks written as blanks, since a line end inside a quoted text breaks the command.
std::string QuotedCommandText(const std::string& Text);

} // namespace JovstatExport
