#pragma once
// The roles a dataset's variables can take in a table: cell-marking variables are neither
// dimension nor measure; numeric and fixed-string variables with valid categories are
// dimensions; numeric variables without any are measures. Computed afresh on every call.
#include <set>
#include <vector>

namespace Palvoro {

class TDataset;

std::set<int> FindCellMarkingVars(TDataset& Dataset);
// Both in the dataset's order of variables.
std::vector<int> FindDimensions(TDataset& Dataset);
std::vector<int> FindMeasures(TDataset& Dataset);

} // namespace Palvoro
