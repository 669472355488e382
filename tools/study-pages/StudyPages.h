#pragma once
// study-pages: every page the browser can show for a study, each written to its own file in a
// folder exactly as the page builders return it, with one line per file on the output.
#include <ostream>
#include <string>

namespace StudyPages {

extern const char* const HelpText;

struct TOptions {
    std::string Lang;   // study language; "" for the study's default
    std::string UILang; // language of the labels; "" for EN
    std::string LangDB; // folder of the language databases; "" for the one beside the programs
    std::string Out;    // folder the pages go to (made when missing)
    std::string File;   // the study
};

// Returns 0, 1 when an open check refused the study ("check KEY failed"), 2 on an error
// (printed as "error ...").
int WritePages(const TOptions& Options, std::ostream& Out);

} // namespace StudyPages
