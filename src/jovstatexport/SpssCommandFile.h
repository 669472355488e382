#pragma once
// The SPSS command file that reads the fixed-column data file with its dictionary: columns,
// string and implied-decimal declarations, print formats, variable labels, measure levels,
// value labels and missing values.
#include <string>
#include <vector>

#include "jovstatexport/CommandFileVariable.h"

namespace JovstatExport {

// Variables are the selected ones in collection order, each under the name SPSS reads it by
// (SpssNameRule). The DATA LIST names the ANSI code page in use as the data file's encoding.
// Every line ends with CR LF.
std::string SpssCommandFileText(const std::vector<TCommandFileVariable>& Variables, const std::string& DataFileName);

} // namespace JovstatExport
