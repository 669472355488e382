#pragma once
// The SPSS command file that reads the fixed-column data file with its dictionary: columns,
// string and implied-decimal declarations, print formats, variable labels, measure levels,
// value labels and missing values.
#include <string>
#include <vector>

#include "jovstatexport/CommandFileVariable.h"

namespace JovstatExport {

// Variables are the selected ones in collection order. Every line ends with CR LF.
std::string SpssCommandFileText(const std::vector<TCommandFileVariable>& Variables, const std::string& DataFileName);

} // namespace JovstatExport
