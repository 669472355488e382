#pragma once
// The parameter file as the window takes it. A file that cannot be read is not an internal
// error of the reporter: a program that has just failed may well leave it cut off. The user is
// told why in one line, with what its whole beginning still says, and the run ends as one
// without a file does.
#include <optional>
#include <string>

#include "errorreport/Params.h"
#include "fileutils/FileName.h"

namespace Vorlix {

// The exit code of a run that found no report to show.
inline constexpr int NoReportExitCode = 1;

// The parameters, or nothing after the message that says why the file could not be read.
std::optional<TParams> ReadReportOrSay(const FileUtils::TFileName& Name);

// The message: Why on one line, then the program, build and error text of Read where it has
// them, each bounded, so that a file of megabytes gives a box of a few lines.
std::string UnreadableReportText(const std::string& Why, const std::optional<TParams>& Read);

} // namespace Vorlix
