#pragma once
// The SAS program that reads the fixed-column data file into a permanent SAS data set: a format
// catalogue of the value labels, the column input, formats, labels, and the recodes that turn
// user-missing values into the special missing values .A to .Z.
#include <cstdint>
#include <string>
#include <vector>

#include "jovstatexport/CommandFileVariable.h"

namespace JovstatExport {

// One value of a numeric variable that SAS is to treat as missing, and the letter of the
// special missing value that replaces it ('A' for .A).
struct sasMissRecode {
    double Value = 0.0;
    char Letter = 'A';
};

// The discrete missing values take A to C in order; when the variable has categories, those
// inside its missing ranges take D onwards, up to Z. A value the data file writes as the text of
// an earlier one takes no recode of its own. Empty for non-numeric variables.
std::vector<sasMissRecode> SasMissRecodes(const TCommandFileVariable& Variable);

// FILLER, FILLER0, or FILLER followed by a text whose leading number is above 0, in any case.
// The program leaves such variables out; the data file still holds their columns.
bool IsSasFillerName(const std::string& Name);

struct TSasProgramFiles {
    // Ends with the folder separator.
    std::string LibraryFolder;
    std::string MemberName;
    std::string DataFilePath;
    std::int32_t RecordLength = 0;
};

// The libraries, member and data file of the program written as SasFileName, whose folder is
// replaced by LibraryFolder; the data file keeps the extension of DataFileName.
TSasProgramFiles SasProgramFiles(const std::string& SasFileName, const std::string& LibraryFolder,
                                 const std::string& DataFileName, std::int32_t RecordLength);

// Variables are the selected ones in collection order, fillers included. Every line ends with
// CR LF.
std::string SasProgramText(const std::vector<TCommandFileVariable>& Variables, const TSasProgramFiles& Files);

} // namespace JovstatExport
