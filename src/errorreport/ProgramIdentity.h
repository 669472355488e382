#pragma once
// Who the program is: name, version, build date and the identity that goes into error reports.
#include <cstdint>
#include <string>

#include "errorreport/ProgramInfo.h"

namespace Shell {

// The settings of the identity, in one place.
inline constexpr const char* CompanyWord = "Palvoro";
inline constexpr const char* ProgramName = "Palvoro Ombrix";
inline constexpr const char* SupportEmail = "support@palvoro.example";
inline constexpr const char* ReportAddress = "https://www.palvoro.example/BugReporting/SendEMail.cfm";

std::string GetProgramName();
// The project version the program was built with.
std::string GetProgramVersion();
// Name, " v", version.
std::string GetProgramTitle();
// The compile date as yyyy-mm-dd.
std::string GetBuildDate();
Vorlix::TProgramInfo GetProgramInfo();

// The program's own language database: its file beside the program, its test copy relative to
// the local application-data folder, the identifier it must carry and the version it must serve.
std::string GetLangDBFileName();
std::string GetTestLangDBFileName();
std::string GetLangDBID();
std::int32_t GetLangDBVersion();

// "Mar 20 2009" (the compiler's date form) as "2009-03-20"; an unknown month word gives "00".
std::string BuildDateFromCompileDate(const std::string& CompileDate);

} // namespace Shell
