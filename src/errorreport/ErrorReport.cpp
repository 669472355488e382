#include "errorreport/ErrorReport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/Tracker.h"
#include "errorreport/ParamsIO.h"
#include "errorreport/ProgramIdentity.h"
#include "errorreport/impl/SystemText.h"
#include "fileutils/FileUtils.h"
#include "platform/Process.h"

namespace ErrorReport {
namespace {

using ErrorReportImpl::ToUTF8;

// Set while a report runs, so that an internal error inside the report ends the process
// instead of reporting again.
bool& Reporting()
{
    static bool reporting = false;
    return reporting;
}

// The place of the exception being handled, when the last error information describes it:
// only our own exceptions carry one, and only the newest of them is remembered.
std::string InFlightPlace()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return {};
    try {
        std::rethrow_exception(current);
    } catch (const Exceptions::EException& error) {
        const Exceptions::TExceptionInfo& info = Exceptions::GetLastExceptionInfo();
        const std::string name = Exceptions::DemangledName(typeid(error).name());
        if (name != info.GetExceptionName() || info.GetFile().empty())
            return {};
        return "Exception name: " + name + "\nThrown from file: " + info.GetFile() +
               "\nThrown from line: " + TypeConversion::ToString(info.GetLine()) + "\n";
    } catch (...) {
    }
    return {};
}

std::string ReporterBesideProgram() { return platform::ExecutableFolder() + "/vorlix"; }

void PrintToStandardError(const std::string& Text)
{
    std::fputs("Internal error:\n", stderr);
    std::fputs(Text.c_str(), stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

// Called inside a catch: the reason, when it is known, follows the sentence.
[[noreturn]] void EndAfterFailedReport()
{
    std::string reason;
    try {
        throw;
    } catch (const std::exception& error) {
        reason = std::string(" ") + error.what();
    } catch (...) {
    }
    std::fputs(("The error report could not be written." + reason + "\n").c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(3);
}

} // namespace

std::string MessageText(const std::string& Text) { return Text + "\n" + InFlightPlace(); }

std::string ExceptionText(const Exceptions::TExceptionInfo& Info)
{
    return "Error: " + Info.GetMessage() + "\nException name: " + Info.GetExceptionName() +
           "\nThrown from function: " + Info.GetFunction() + "\nThrown from file: " + Info.GetFile() +
           "\nThrown from line: " + TypeConversion::ToString(Info.GetLine()) +
           "\nFile complied at: " + Info.GetCompileDate() + " " + Info.GetCompileTime() + "\n";
}

std::string VCLExceptionText(const std::exception& Error)
{
    const char* message = Error.what();
    return "Error: " + std::string(message ? message : "") +
           "\nException name: " + Exceptions::DemangledName(typeid(Error).name()) + "\n";
}

void ReportError(const std::string& Text, const Vorlix::TProgramInfo& ProgramInfo)
{
    ReportError(Text, ProgramInfo, ReporterBesideProgram());
}

void ReportError(const std::string& Text, const Vorlix::TProgramInfo& ProgramInfo,
                 const std::string& ReporterProgram)
{
    const std::string message = MessageText(Text);

    Vorlix::TParams params;
    ParamsIO::GetSysInfo(params);
    params.SetMemStatusBefore(ToUTF8(ParamsIO::GetMemoryStatusText()));
    params.SetTrace(ToUTF8(Tracker::GetTraceText()));
    params.SetMessage(ToUTF8(message));
    params.SetCompanyName(ProgramInfo.GetCompanyName());
    params.SetProgramName(ProgramInfo.GetProgramTitle());
    params.SetBuildDate(ProgramInfo.GetBuildDate());
    params.SetEmail(ProgramInfo.GetEmail());
    params.SetLanguage(ProgramInfo.GetLanguage());
    params.SetReportURL(ProgramInfo.GetReportURL());
    ParamsIO::SaveParams(params);

    // The reporter is not waited for: it reads the file after this program has ended.
    if (FileUtils::FileExists(FileUtils::TFileName(ReporterProgram)))
        platform::StartProcess({ReporterProgram}, false);
}

void ReportException(const Exceptions::TExceptionInfo& Info, const Vorlix::TProgramInfo& ProgramInfo)
{
    ReportError(ExceptionText(Info), ProgramInfo);
}

void ReportVCLException(const std::exception& Error, const Vorlix::TProgramInfo& ProgramInfo)
{
    ReportError(VCLExceptionText(Error), ProgramInfo);
}

void ReportCurrentException(const Vorlix::TProgramInfo& ProgramInfo)
{
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        ReportError("Unknown error.", ProgramInfo);
        return;
    }
    try {
        std::rethrow_exception(current);
    } catch (const Exceptions::EException&) {
        ReportException(Exceptions::GetLastExceptionInfo(), ProgramInfo);
    } catch (const std::exception& error) {
        ReportError(error.what(), ProgramInfo);
    } catch (...) {
        ReportError("Unknown error.", ProgramInfo);
    }
}

void ReportInternalError(const std::string& Text)
{
    // Also for whoever runs the program from a terminal, and for an error inside the report.
    PrintToStandardError(Text);
    if (Reporting())
        std::_Exit(3);
    Reporting() = true;
    try {
        ReportError(Text, Shell::GetProgramInfo());
    } catch (...) {
        EndAfterFailedReport();
    }
    std::_Exit(3);
}

void InstallInternalErrorHandler() { Shell::SetInternalErrorHandler(ReportInternalError); }

void ExceptionViolation()
{
    Tracker::TTracker tracker("ExceptionViolation", PALVORO_FILE, __LINE__);
    if (Reporting())
        std::_Exit(3);
    Reporting() = true;
    try {
        const Vorlix::TProgramInfo info = Shell::GetProgramInfo();
        // The last error information belongs to the escaping exception only when that is one
        // of ours (or when nothing is known of it); a foreign exception is described itself.
        const std::exception_ptr current = std::current_exception();
        if (!current) {
            ReportException(Exceptions::GetLastExceptionInfo(), info);
        } else {
            try {
                std::rethrow_exception(current);
            } catch (const Exceptions::EException&) {
                ReportException(Exceptions::GetLastExceptionInfo(), info);
            } catch (const std::exception& error) {
                ReportVCLException(error, info);
            } catch (...) {
                ReportError("Unknown error.", info);
            }
        }
    } catch (...) {
        EndAfterFailedReport();
    }
    std::_Exit(3);
}

void InstallTerminateHandler() { std::set_terminate(ExceptionViolation); }

} // namespace ErrorReport
