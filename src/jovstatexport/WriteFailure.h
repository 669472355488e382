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

std::int32_t WriteFailureCode(int Error);
// The text of an export code: the system's text for one that carries a system error number,
// the table of export codes' text otherwise.
std::string ExportCodeText(std::int32_t Code);

} // namespace JovstatExport
