#pragma once
// The report page "Vorlix.html": one form that posts the error report to the report address,
// opened in the user's web browser, where the user submits it. Its bytes are ANSI text under
// the declared iso-8859-1, lines ended by a line feed.
#include <cstdint>
#include <functional>
#include <string>

#include "errorreport/Params.h"
#include "fileutils/FileName.h"

namespace Vorlix {

// Language text n with its line breaks expanded.
using TTextSource = std::function<std::string(std::int32_t)>;

// The double quote, "&", "<" and ">" as entities; every other byte as it stands.
std::string HtmlEscape(const std::string& Text);

// The report address comes from a file outside the program: only an http or https address, or a
// plain mailto address (no query, which could attach files), gets a form; the page of any other
// shows the report without a form to send it.
bool IsReportAddress(const std::string& URL);
std::string ReportPageText(const TParams& Params, const TTextSource& Texts);
// "Vorlix.html" beside the parameter file; the folder is made when missing.
FileUtils::TFileName ReportPageFileName();
// Replaces the page (a read-only one too) and returns its name. A page not written completely
// is deleted again and raised.
FileUtils::TFileName WriteReportPage(const TParams& Params, const TTextSource& Texts);
// With the program's language texts.
FileUtils::TFileName WriteReportPage(const TParams& Params);

} // namespace Vorlix
