// study-dump: prints what a study file holds, opened read-only through the study model.
#include <cstdint>
#include <iostream>
#include <string>

#include "core/TypeConversion.h"
#include "dump-text/DumpText.h"
#include "dump-text/StandardOutput.h"
#include "study-dump/BindingsDump.h"
#include "study-dump/LocationsDump.h"
#include "study-dump/StatsDump.h"
#include "study-dump/StudyDump.h"
#include "study-dump/TreeDump.h"

namespace {

// A help text of a further dump has to be joined in here to show up under --help.
std::string Help()
{
    return std::string(StudyDump::HelpText) + "\n" + StudyDump::BindingsHelpText + "\n" + StudyDump::StatsHelpText +
           StudyDump::TreeHelpText + StudyDump::LocationsHelpText;
}

// Reads all arguments first and only then runs one dump, so a usage error anywhere on the line is
// reported before a study is opened.
int Run(int argc, char** argv)
{
    // A negative result means that help was not asked for; any other is the exit code.
    if (const int help = DumpText::AnswerHelp(argc, argv, "study-dump", Help(), std::cout, std::cerr); help >= 0)
        return help;
    // Needs no study, and counts only as the sole argument: next to others, --bindings ends as an
    // unknown option below.
    if (argc == 2 && std::string(argv[1]) == "--bindings") {
        StudyDump::PrintBindingList(std::cout);
        return 0;
    }
    // Standard output and error escape what a hostile file could send the terminal.
    DumpText::TSafeOutput safeOut(std::cout);
    DumpText::TSafeOutput safeErr(std::cerr);
    StudyDump::TDumpOptions options;
    bool stats = false;
    bool html = false;
    bool tree = false;
    bool locations = false;
    std::string uiLang;
    std::int32_t htmlID = 0;
    std::string file;
    DumpText::TOptionValues values;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--vars" || arg == "--elements" || arg == "--extinfo" || arg == "--extres" ||
            arg == "--resdesc-items" || arg == "--desc" || arg == "--items") {
            // The result can be ignored, since the condition above lets through only flags that
            // ParseDumpOption knows.
            StudyDump::ParseDumpOption(arg, std::string(), options);
            continue;
        }
        if (arg == "--values" || arg == "--lang" || arg == "--psd-text" || arg == "--ui-lang" || arg == "--stats-html") {
            // As the last argument, the option has no successor and Take gets null instead of
            // reading past the end.
            if (const std::string fault = values.Take(arg, i + 1 < argc ? argv[i + 1] : nullptr); !fault.empty())
                return DumpText::UsageError(std::cerr, "study-dump", fault);
            // Moves past the value, so that the loop does not take it for the study file.
            const std::string value = argv[++i];
            bool read = false;
            if (arg == "--ui-lang") {
                uiLang = value;
                // An empty code is refused, so an empty uiLang later means that the option was not
                // given.
                read = !value.empty();
            } else if (arg == "--stats-html")
                read = html = TypeConversion::TryFromString(value, htmlID);
            else
                read = StudyDump::ParseDumpOption(arg, value, options);
            if (!read)
                return DumpText::UsageError(std::cerr, "study-dump", "bad value '" + value + "' for " + arg);
            continue;
        }
        if (arg == "--tree") {
            tree = true;
            continue;
        }
        if (arg == "--locations") {
            locations = true;
            continue;
        }
        if (arg == "--stats") {
            stats = true;
            continue;
        }
        // Tests for a leading "--" only; an argument such as "-x" is taken as a file name.
        if (arg.rfind("--", 0) == 0)
            return DumpText::UsageError(std::cerr, "study-dump", "unknown option '" + arg + "'");
        if (!file.empty())
            return DumpText::UsageError(std::cerr, "study-dump", "one study at a time: '" + arg + "' follows '" + file + "'");
        file = arg;
    }
    if (file.empty())
        return DumpText::UsageError(std::cerr, "study-dump", "no study file named");
    // From here the first match wins: --locations over --tree over --stats-html. The options of
    // the dumps passed over are still checked above but have no effect.
    if (locations)
        return StudyDump::DumpLocations(file, std::cout);
    if (tree)
        return StudyDump::DumpTree(file, uiLang, std::cout);
    if (html)
        return StudyDump::DumpStatisticsHTML(file, htmlID, std::cout);
    const int result = StudyDump::DumpStudy(file, options, std::cout);
    // Statistics follow only a dump that succeeded. With --psd-text they are dropped, so that the
    // entry's text stays alone on the output.
    if (result != 0 || !stats || options.PSDText)
        return result;
    return StudyDump::DumpStatistics(file, std::cout);
}

} // namespace

int main(int argc, char** argv)
{
    return DumpText::ToolMain("study-dump", argc, argv, Run);
}
