#pragma once
// The error-report parameter file "Vorlix.msg": the system data that goes into it, the
// writer of its XML document, and the reader the error reporter takes it in with.
#include <optional>
#include <string>

#include "core/Exceptions.h"
#include "errorreport/Params.h"
#include "fileutils/FileName.h"

namespace XML {
class TElement;
}

namespace Vorlix {
// A missing parameter file.
PALVORO_DECLARE_EXCEPTION(EParamsIOError);
// A file that is not XML, or not a parameter file of a known version.
PALVORO_DECLARE_EXCEPTION(EParseError);
} // namespace Vorlix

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
// Replaces the file (a read-only one too) with the bytes, as both files of a report are written:
// raises "Was not able to write the file '…'." when it is not written completely, and deletes
// the partial file.
void ReplaceReportFile(const FileUtils::TFileName& Name, const std::string& Bytes);
// The document text as WriteParamsFile stores it.
std::string ParamsFileText(const Vorlix::TParams& Params);
void WriteErrInfo(XML::TElement* Root, const Vorlix::TParams& Params);
void WriteSysInfo(XML::TElement* Root, const Vorlix::TParams& Params);

// The reader. Every failure raises (Vorlix::EParamsIOError, Vorlix::EParseError,
// Unicode::EUnicodeError) and hands back nothing partly filled.
Vorlix::TParams LoadParams();
Vorlix::TParams ReadParamsFile(const FileUtils::TFileName& Name);
// The same over the file's text.
Vorlix::TParams ReadParamsText(const std::string& Text);
// From a root element already checked for name and version.
Vorlix::TParams ReadParams(const XML::TElement* Root);
void ReadErrInfo(const XML::TElement* Root, Vorlix::TParams& Params);
void ReadSysInfo(const XML::TElement* Root, Vorlix::TParams& Params);
// What a parameter file that could not be read still says: the fields of a file whose root is a
// Vorlix element of a readable version, as far as the text is well-formed from its start (a
// field that is not valid UTF-8 stays empty); nothing for any other file or text. Raises nothing
// of its own.
std::optional<Vorlix::TParams> SalvageParamsFile(const FileUtils::TFileName& Name);
std::optional<Vorlix::TParams> SalvageParamsText(const std::string& Text);
// Whether the reader takes files of this format version.
bool IsReadableVersion(const std::string& Version);

[[noreturn]] void InvalidOp(const std::string& Message);
[[noreturn]] void ParseError(const std::string& Message);

} // namespace ParamsIO
