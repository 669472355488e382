#pragma once
// The SPSS command file that reads the fixed-column data file with its dictionary: columns,
// string and implied-decimal declarations, print formats, variable labels, measure levels,
// value labels and missing values.
#include <string>
#include <vector>

#include "jovstatexport/CommandFileVariable.h"

namespace JovstatExport {

// Variables are the selected ones in collection order, each under the name SPSS reads it by
// (SpssNameRule). A SET before the DATA LIST names the data file's decimal point and blank
// system-missing fields, and the DATA LIST the ANSI code page in use as its encoding, so that
// the data file reads alike in every locale.
// Every line ends with CR LF.
std::string SpssCommandFileText(const std::vector<TCommandFileVariable>& Variables, const std::string& DataFileName);

} // namespace JovstatExport
