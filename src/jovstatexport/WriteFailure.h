#pragma once
// Export result codes of a failed write, close or rename, from the system's error number, so that
// each failure names its own reason: 12 ("Not enough diskspace") only for a full disk or quota,
// 36 for a folder that went away, 35 for a refused write or rename, and for anything else a code
// that carries the system's own text.
#include <cstdint>
#include <string>

namespace JovstatExport {

// Codes from here on carry a system error number (code - SystemErrorCodes).
inline constexpr std::int32_t SystemErrorCodes = 1000;
// Codes from here on carry the system error number of the output folder's own open (code -
// FolderErrorCodes): a folder the user may write but not read is no folder without write access.
inline constexpr std::int32_t FolderErrorCodes = SystemErrorCodes + 4096;

std::int32_t WriteFailureCode(int Error);
// The code of an output folder that could not be opened: 36 where it is not there, 12 for a full
// disk or quota, else one that carries the system's reason (a name that is a file's among them).
std::int32_t FolderFailureCode(int Error);
// The text of an export code: the system's text for one that carries a system error number,
// the table of export codes' text otherwise.
std::string ExportCodeText(std::int32_t Code);

} // namespace JovstatExport
