#pragma once
// The internal-error report: the error text with the program's identity, the call trace and the
// system data goes into the parameter file, and the error reporter "vorlix" beside the running
// program is started to show and send it. Ending the process is the caller's task.
#include <exception>
#include <string>

#include "core/Exceptions.h"
#include "errorreport/ProgramInfo.h"

namespace ErrorReport {

// Raises what writing the parameter file raises; the reporter is then not started. A missing
// reporter program is no error.
void ReportError(const std::string& Text, const Vorlix::TProgramInfo& ProgramInfo);
// The same with the reporter program given by its full name.
void ReportError(const std::string& Text, const Vorlix::TProgramInfo& ProgramInfo,
                 const std::string& ReporterProgram);
void ReportException(const Exceptions::TExceptionInfo& Info, const Vorlix::TProgramInfo& ProgramInfo);
// An exception of the class library (any standard exception here): its message and class name.
void ReportVCLException(const std::exception& Error, const Vorlix::TProgramInfo& ProgramInfo);
// For the program's last-resort handlers: reports the exception being handled by its kind.
void ReportCurrentException(const Vorlix::TProgramInfo& ProgramInfo);

// The report texts.
std::string ExceptionText(const Exceptions::TExceptionInfo& Info);
std::string VCLExceptionText(const std::exception& Error);
// Text, a line feed, and the place of the exception being handled when it is known.
std::string MessageText(const std::string& Text);

// Internal errors (failed assertions and invariants) write the report and end the process
// with exit code 3; a report that fails ends it the same way, without a reporter.
void InstallInternalErrorHandler();
[[noreturn]] void ReportInternalError(const std::string& Text);

// An exception that escapes every handler is reported and ends the process with exit code 3.
void InstallTerminateHandler();
[[noreturn]] void ExceptionViolation();

} // namespace ErrorReport
