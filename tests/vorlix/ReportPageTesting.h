/*
 * Supplies a set of language texts and a filled parameter object that together put markup
 * characters, line breaks and a non-ASCII letter into the places a report page has to handle.
 * Tests hand PageText over as the text source and PageParams as the data, and compare the result
 * byte by byte, so a value changed here changes the expected pages too.
 */
#pragma once
// Shared by the report-page tests: fixed language texts and parameters.
#include <string>
#include <vector>

#include "errorreport/Params.h"
#include "vorlix/Language.h"

namespace Testing {

// Texts as GetLanguageText gives them: "%n" already expanded.
inline std::string PageText(std::int32_t n)
{
    static const std::vector<std::string> texts{
        "Caption %s",      "Report",          "Close",          "Info %s %s",
        "Heading",         "E-mail?",         "Subject of %s",  "Title of %s",
        "Comment?",        "First\r\nSecond\r\nThird",          "Send \"now\" & <go>",
        "Thanks <b>\"&\"</b>"};
    // The table holds numbers 0 to 11; -1 or 12 gives the error text.
    return n >= 0 && n < static_cast<std::int32_t>(texts.size()) ? texts[static_cast<std::size_t>(n)] : "**ERROR**";
}

inline Vorlix::TParams PageParams()
{
    Vorlix::TParams params;
    params.SetTrace("main(a.cpp@1)\r\n  f(\"q\")\r\n");
    params.SetMessage("<b>&");
    params.SetCompanyName("Palvoro");
    // The é is UTF-8 here, two bytes; the page is expected to hold it as the single byte \xE9.
    params.SetProgramName("Ombrix <v1> \"q\" & caf\xC3\xA9");
    params.SetBuildDate("2024-01-05");
    params.SetEmail("support@palvoro.example");
    params.SetLanguage("eng");
    params.SetReportURL("https://palvoro.example/r?a=1&b=2\"><script>alert(1)</script>");
    params.SetOS("Linux (x86_64)");
    params.SetOSVer("6.1");
    params.SetOSLanguage("C");
    params.SetMemStatusBefore("Total Physical=1, Total=2, Available=3");
    params.SetMemStatusAfter("Total Physical=4, Total=5, Available=6");
    return params;
}

} // namespace Testing
