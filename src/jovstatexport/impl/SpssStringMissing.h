#pragma once
// The string missing values the SPSS formats hold, shared by the system-file, portable-file and
// command-file writers so that all three declare the same ones, and the one rule by which their
// readers compare a value with them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "computing/VarMissInfo.h"

namespace JovstatExportImpl {

// At most three values, none longer than 8 bytes or than the variable (Width, taken as at least
// 1): readers refuse a longer one. Blanks at the end are padding, so they go; a value still too
// long is left out rather than cut, since cut short it would name another value. The texts stay
// the raw bytes they are stored as.
std::vector<std::string> SpssStringMissingValues(const JovstatExts::VarMissInfo& Missing, std::int32_t Width);

// A string variable's declared missing values as a reader of the file compares a value with
// them: each as the file holds its text (Written: what the format makes of the bytes), with the
// blanks at the end ignored, as SPSS strings ignore them. The study compares byte for byte, so a
// value it counts valid may be one the reader takes for missing: 'ABC ' for the code 'ABC', and
// where the format writes a tab as a blank, 't b' for 't<TAB>b'.
class TSpssStringMissingAsRead {
public:
    using TWritten = std::function<std::string(std::string_view)>;
    TSpssStringMissingAsRead(const JovstatExts::VarMissInfo& Missing, std::int32_t Width, TWritten Written);

    // Whether the file declares any missing value.
    bool Declares() const { return !MCodes.empty(); }
    // A value as the export hands it to the writer: the study counts it valid, and the reader
    // takes it for one of the declared values.
    bool TakenForMissing(std::string_view Text) const;

private:
    std::string AsRead(std::string_view Text) const;

    JovstatExts::VarMissInfo MMissing;
    TWritten MWritten;
    std::vector<std::string> MCodes;
};

} // namespace JovstatExportImpl
