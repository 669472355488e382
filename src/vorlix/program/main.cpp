// vorlix: started by a program after an internal error, without arguments. Shows the error that
// the parameter file describes and, on Report, opens the report page in the web browser.
// Exit codes: 0 closed normally, 1 no parameter file (or one that could not be read), 3 a fatal
// error.
#include <csignal>
#include <exception>
#include <optional>
#include <utility>

#include "core/Exceptions.h"
#include "errorreport/ParamsIO.h"
#include "fileutils/FileUtils.h"
#include "vorlix/Application.h"
#include "vorlix/ErrorBoxes.h"
#include "vorlix/MainForm.h"
#include "vorlix/ReportFile.h"

int main(int argc, char** argv)
{
    // A write past a file-size limit then fails as a full disk does, which the program reports.
    std::signal(SIGXFSZ, SIG_IGN);
    Vorlix::InstallInternalErrorHandler();
    try {
        if (!FileUtils::FileExists(ParamsIO::GetParamsFileName()))
            return 1;
    } catch (const FileUtils::EFileUtilsError&) {
        // No data folder (an unusable home): no parameter file can be there either.
        return 1;
    } catch (...) {
        Vorlix::ShowCurrentExceptionBox();
        return 3;
    }
    Vorlix::TApplication application(argc, argv);
    try {
        std::optional<Vorlix::TParams> params = Vorlix::ReadReportOrSay(ParamsIO::GetParamsFileName());
        if (!params)
            return Vorlix::NoReportExitCode;
        Vorlix::TMainForm form(std::move(*params), FileUtils::GetProgramFolder());
        form.exec();
        return 0;
    } catch (...) {
        Vorlix::ShowCurrentExceptionBox();
    }
    return 3;
}
