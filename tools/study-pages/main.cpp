// study-pages [--lang CODE] [--ui-lang CODE] [--langdb DIR] --out DIR FILE
#include <iostream>
#include <string>

#include "study-pages/StudyPages.h"

int main(int argc, char** argv)
{
    StudyPages::TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << StudyPages::HelpText;
            return 0;
        }
        if ((arg == "--lang" || arg == "--ui-lang" || arg == "--langdb" || arg == "--out") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--lang")
                options.Lang = value;
            else if (arg == "--ui-lang")
                options.UILang = value;
            else if (arg == "--langdb")
                options.LangDB = value;
            else
                options.Out = value;
            continue;
        }
        if (arg.empty() || arg[0] == '-' || !options.File.empty()) {
            std::cerr << "study-pages: unexpected argument '" << arg << "'\n" << StudyPages::HelpText;
            return 2;
        }
        options.File = arg;
    }
    if (options.File.empty() || options.Out.empty()) {
        std::cerr << StudyPages::HelpText;
        return 2;
    }
    return StudyPages::WritePages(options, std::cout);
}
