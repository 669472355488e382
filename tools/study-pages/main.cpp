// study-pages [--lang CODE] [--ui-lang CODE] [--langdb DIR] --out DIR FILE
#include <iostream>
#include <string>

#include "dump-text/DumpText.h"
#include "dump-text/StandardOutput.h"
#include "study-pages/StudyPages.h"

namespace {

// Parses the arguments into options first and writes pages only once they are complete, so a usage
// error returns before WritePages runs.
int Run(int argc, char** argv)
{
    // A negative result means help was not asked for; zero or above is already the exit status.
    if (const int help = DumpText::AnswerHelp(argc, argv, "study-pages", StudyPages::HelpText, std::cout, std::cerr);
        help >= 0)
        return help;
    // Standard output and error escape what a hostile study could send the terminal.
    DumpText::TSafeOutput safeOut(std::cout);
    DumpText::TSafeOutput safeErr(std::cerr);
    StudyPages::TOptions options;
    DumpText::TOptionValues values;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--lang" || arg == "--ui-lang" || arg == "--langdb" || arg == "--out") {
            if (const std::string fault = values.Take(arg, i + 1 < argc ? argv[i + 1] : nullptr); !fault.empty())
                return DumpText::UsageError(std::cerr, "study-pages", fault);
            // Stepping i here keeps the value from being read as an argument: with "--out pages
            // x", i goes from 1 to 2 and the loop resumes at x.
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
        // A lone "-" is refused here too, and a file name starting with a dash needs a path such
        // as "./-x".
        if (!arg.empty() && arg[0] == '-')
            return DumpText::UsageError(std::cerr, "study-pages", "unknown option '" + arg + "'");
        // An empty File means none was named yet, so an empty argument can't be accepted as one.
        if (arg.empty() || !options.File.empty())
            return DumpText::UsageError(std::cerr, "study-pages", "unexpected argument '" + arg + "'");
        options.File = arg;
    }
    if (options.File.empty() || options.Out.empty())
        return DumpText::UsageError(std::cerr, "study-pages", options.File.empty() ? "no study file named" : "no --out DIR");
    // Must run while safeOut and safeErr are in scope.
    return StudyPages::WritePages(options, std::cout);
}

} // namespace

int main(int argc, char** argv)
{
    return DumpText::ToolMain("study-pages", argc, argv, Run);
}
