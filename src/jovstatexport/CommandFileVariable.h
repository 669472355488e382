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
    std::int32_t Decimals = 0;
    // 1 numeric, 2 string, 3 long string, 4 date.
    std::int32_t ValueType = 0;
    std::int32_t MeasureLevel = 0;
    bool ImplicitDecimals = false;
    // Owned by the description; never null.
    const Jovstat::TCategories* Categories = nullptr;
    const JovstatExts::VarMissInfo* Missing = nullptr;

    bool IsNumeric() const { return ValueType == 1; }
    // Decimals the data file leaves the point out of: only a numeric variable with decimals has them.
    bool HasImpliedDecimals() const { return IsNumeric() && ImplicitDecimals && Decimals > 0; }
};

// The variables of the collection that it selects, in collection order; OutputName gives the
// name each is written under. The last of them is current afterwards.
std::vector<TCommandFileVariable> SelectedCommandFileVariables(
    VarCollection& Collection, const std::function<std::string(const std::string&)>& OutputName);

// The text between apostrophes in a command file: every apostrophe written twice, and line
// breaks written as blanks, since a line end inside a quoted text breaks the command.
std::string QuotedCommandText(const std::string& Text);

} // namespace JovstatExport
