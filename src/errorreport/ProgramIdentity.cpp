/*
 * Supplies the program's fixed identity and packs it into the TProgramInfo that error reports use.
 * Names and addresses come from the header's constants, the version from a build macro, and the
 * date from the compiler. GetProgramInfo collects them through ToUTF8, so each field arrives as
 * UTF-8.
 */
#include "errorreport/ProgramIdentity.h"

#include <array>
#include <locale>
#include <sstream>

#include "errorreport/impl/SystemText.h"

namespace Shell {

std::string GetProgramName() { return ProgramName; }

std::string GetProgramVersion() { return PALVORO_VERSION; }

std::string GetProgramTitle() { return GetProgramName() + " v" + GetProgramVersion(); }

std::string GetLangDBFileName() { return "PalvoroOmbrix.pldb"; }

std::string GetTestLangDBFileName() { return "Palvoro/Ombrix/PalvoroOmbrixTest.pldb"; }

std::string GetLangDBID() { return "PALVORO_OMBRIX_LDB"; }

std::int32_t GetLangDBVersion() { return 30; }

// __DATE__ is fixed when this source file is compiled, so the date stays put in builds that do not
// recompile it.
std::string GetBuildDate() { return BuildDateFromCompileDate(__DATE__); }

std::string BuildDateFromCompileDate(const std::string& CompileDate)
{
    static constexpr std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::istringstream words(CompileDate + " ");
    // The classic locale keeps digit grouping out, here and in the output, so 2009 cannot become
    // "2,009".
    words.imbue(std::locale::classic());
    std::string month;
    int day = 0;
    int year = 0;
    // Extraction skips runs of blanks, so the padded day in "Mar  2 2009" reads as 2 and is
    // written "02". An empty text leaves the zeros and gives "0-00-00".
    words >> month >> day >> year;
    int monthNumber = 0;
    for (std::size_t i = 0; i < months.size(); ++i)
        if (month == months[i])
            monthNumber = static_cast<int>(i) + 1;

    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << year << '-' << (monthNumber < 10 ? "0" : "") << monthNumber << '-' << (day < 10 ? "0" : "") << day;
    return text.str();
}

Vorlix::TProgramInfo GetProgramInfo()
{
    using ErrorReportImpl::ToUTF8;
    Vorlix::TProgramInfo info;
    info.SetCompanyName(ToUTF8(CompanyWord));
    info.SetProgramName(ToUTF8(GetProgramName()));
    info.SetProgramTitle(ToUTF8(GetProgramTitle()));
    info.SetBuildDate(ToUTF8(GetBuildDate()));
    info.SetEmail(ToUTF8(SupportEmail));
    info.SetReportURL(ToUTF8(ReportAddress));
    return info;
}

} // namespace Shell
