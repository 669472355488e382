#pragma once
// The string missing values the SPSS formats hold, shared by the system-file, portable-file and
// command-file writers so that all three declare the same ones.
#include <cstdint>
#include <string>
#include <vector>

namespace JovstatExts {
class VarMissInfo;
}

namespace JovstatExportImpl {

// At most three values, none longer than 8 bytes or than the variable (Width, taken as at least
// 1): readers refuse a longer one. Blanks at the end are padding, so they go; a value still too
// long is left out rather than cut, since cut short it would name another value. The texts stay
// the raw bytes they are stored as.
std::vector<std::string> SpssStringMissingValues(const JovstatExts::VarMissInfo& Missing, std::int32_t Width);

} // namespace JovstatExportImpl
