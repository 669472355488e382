#pragma once
// The error-report parameter file "Vorlix.msg": the system data that goes into it and the
// writer of its XML document.
#include <string>

#include "errorreport/Params.h"
#include "fileutils/FileName.h"

namespace XML {
class TElement;
}

namespace ParamsIO {

inline constexpr const char* ParamsName = "Vorlix";
inline constexpr const char* ParamsExtension = "msg";
// The format version this program writes; readers accept "1.00" to "1.03".
inline constexpr const char* ParamsVersion = "1.03";

// Fills OS, OSVer, OSLanguage and MemStatusBefore.
void GetSysInfo(Vorlix::TParams& Params);
std::string GetMemoryStatusText();

// "Palvoro/Vorlix/Vorlix.msg" under the local application data; makes the folder when missing.
FileUtils::TFileName GetParamsFileName();
void SaveParams(const Vorlix::TParams& Params);
// Replaces the file with the document, CR LF line ends. Raises the file error when the file
// cannot be made or is not written completely; a partly written file is deleted again.
void WriteParamsFile(const FileUtils::TFileName& Name, const Vorlix::TParams& Params);
// The document text as WriteParamsFile stores it.
std::string ParamsFileText(const Vorlix::TParams& Params);
void WriteErrInfo(XML::TElement* Root, const Vorlix::TParams& Params);
void WriteSysInfo(XML::TElement* Root, const Vorlix::TParams& Params);

} // namespace ParamsIO
