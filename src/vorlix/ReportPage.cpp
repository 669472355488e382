#include "vorlix/ReportPage.h"

#include "core/StringUtils.h"
#include "core/Unicode.h"
#include "errorreport/ParamsIO.h"
#include "platform/AsciiCase.h"
#include "vorlix/Language.h"

namespace Vorlix {
namespace {

std::string Ansi(const Unicode::TUnicode& Text) { return Unicode::UTF8ToAnsi(Text.GetNarrow()); }

std::string Hidden(const char* Name, const std::string& Value)
{
    return std::string("<input type=\"hidden\" name=\"") + Name + "\" value=\"" + HtmlEscape(Value) + "\" />";
}

} // namespace

std::string HtmlEscape(const std::string& Text)
{
    std::string result;
    result.reserve(Text.size());
    for (char c : Text) {
        switch (c) {
        case '"': result += "&quot;"; break;
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        default: result += c;
        }
    }
    return result;
}

bool IsReportAddress(const std::string& URL)
{
    for (const char c : URL)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return false;
    const auto startsWith = [&URL](const std::string& Scheme) {
        return URL.size() > Scheme.size() && platform::StartsWithIgnoringAsciiCase(URL, Scheme);
    };
    // A web address names a host.
    for (const std::string scheme : {"http://", "https://"})
        if (startsWith(scheme))
            return URL[scheme.size()] != '/';
    return startsWith("mailto:") && URL.find('?') == std::string::npos;
}

std::string ReportPageText(const TParams& Params, const TTextSource& Texts)
{
    const std::string programName = Ansi(Params.GetProgramName());
    // The program name comes from outside: escaped wherever it goes, so that it cannot add markup.
    const std::string title = ReplaceFirst(Texts(TitleText), "%s", HtmlEscape(programName));
    const std::string subject = ReplaceFirst(Texts(SubjectText), "%s", programName);
    const std::string instructions = ReplaceFirst(Texts(InstructionsText), "\r\n", "<br />");
    const std::string message = Ansi(Params.GetMessage());
    const bool withForm = IsReportAddress(Params.GetReportURL().GetNarrow());

    const std::string lines[] = {
        "<html>",
        "<head>",
        "<title>" + title + "</title>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">",
        "<style type=\"text/css\">",
        "   input.edit {",
        "      font-family: arial;",
        "      font-size: 80%;",
        "      width: 60%;",
        "   }",
        "   textarea {",
        "      font-family: arial;",
        "      font-size: 80%;",
        "      width: 60%;",
        "   }",
        "</style>",
        "</head>",
        "<body>",
        "<table border=\"0\" cellspacing=\"5\" cellpadding=\"5\" width=\"100%\">",
        "<tr><td>",
        withForm ? "<form action=\"" + HtmlEscape(Ansi(Params.GetReportURL())) + "\" method=\"post\">" : "",
        Hidden("Trace", Ansi(Params.GetTrace())),
        Hidden("Message", message),
        Hidden("ProgramName", programName),
        Hidden("BuildDate", Ansi(Params.GetBuildDate())),
        Hidden("Email", Ansi(Params.GetEmail())),
        Hidden("Subject", subject),
        Hidden("Language", Ansi(Params.GetLanguage())),
        Hidden("OS", Ansi(Params.GetOS())),
        Hidden("OSVer", Ansi(Params.GetOSVer())),
        Hidden("OSLanguage", Ansi(Params.GetOSLanguage())),
        Hidden("MemStatusBefore", Ansi(Params.GetMemStatusBefore())),
        Hidden("MemStatusAfter", Ansi(Params.GetMemStatusAfter())),
        Hidden("SubmitFinishedMsg", Texts(SubmitFinishedText)),
        "<h2>" + title + "</h2>",
        Texts(ErrorHeadingText) + "<br />",
        "<textarea cols=\"40\" rows=\"11\" name=\"ShownMessage\">" + HtmlEscape(message) + "</textarea>",
        "<p />",
        Texts(EmailPromptText) + "<br />",
        "<input type=\"text\" class=\"edit\" size=\"41\" name=\"UserEmail\" />",
        "<p />",
        Texts(CommentPromptText) + "<br />",
        "<textarea cols=\"40\" rows=\"10\" name=\"Comment\"></textarea>",
        "<br /><br />" + instructions,
        "<p />",
        withForm ? "<input type=\"submit\" class=\"submit\" value=\"" + HtmlEscape(Texts(SubmitButtonText)) + "\" />"
                 : "",
        withForm ? "</form>" : "",
        "</td></tr>",
        "</table>",
        "</body>",
        "</html>",
    };
    // The lines left empty are those of a form the page does not have.
    std::string page;
    for (const std::string& line : lines)
        if (!line.empty())
            page += line + "\n";
    return page;
}

FileUtils::TFileName ReportPageFileName()
{
    FileUtils::TFileName name = ParamsIO::GetParamsFileName();
    name.SetExtension("html");
    return name;
}

FileUtils::TFileName WriteReportPage(const TParams& Params, const TTextSource& Texts)
{
    const std::string text = ReportPageText(Params, Texts);
    const FileUtils::TFileName name = ReportPageFileName();
    ParamsIO::ReplaceReportFile(name, text);
    return name;
}

FileUtils::TFileName WriteReportPage(const TParams& Params) { return WriteReportPage(Params, GetLanguageText); }

} // namespace Vorlix
