// jovstat-dump: prints what a statistics dataset file holds, opened read-only.
#include <iostream>
#include <string>

#include "dump-text/DumpText.h"
#include "dump-text/StandardOutput.h"
#include "jovstat-dump/ComputeDump.h"
#include "jovstat-dump/JovstatDump.h"

namespace {

// Goes through the arguments once, left to right, and returns the exit code. A value option takes
// the next argument along with it. An argument that does not start with "--", even "-x", counts as
// the file name.
int Run(int argc, char** argv)
{
    // A result of zero or more is the exit code and ends the run; a negative one lets it go on.
    if (const int help = DumpText::AnswerHelp(argc, argv, "jovstat-dump",
                                              std::string(JovstatDump::HelpText) + ComputeDump::HelpText, std::cout,
                                              std::cerr);
        help >= 0)
        return help;
    // Standard output and error escape what a hostile file could send the terminal.
    DumpText::TSafeOutput safeOut(std::cout);
    DumpText::TSafeOutput safeErr(std::cerr);
    JovstatDump::TDumpOptions options;
    ComputeDump::TComputeOptions compute;
    std::string file;
    DumpText::TOptionValues values;
    bool afterCompute = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // One definition is dumped: a second --compute would drop the first, as a second
        // --select would.
        if (arg == "--select" || arg == "--compute" || arg == "--type") {
            // Take gets nullptr when nothing follows the option. The argv[++i] reads below have no
            // bounds check of their own and count on a fault coming back here in that case.
            if (const std::string fault = values.Take(arg, i + 1 < argc ? argv[i + 1] : nullptr); !fault.empty())
                return DumpText::UsageError(std::cerr, "jovstat-dump", fault);
            // Tested before afterCompute is set anew: "--compute X --type T" passes, but "--type"
            // is refused when it comes first or when "--values" stands between.
            if (arg == "--type" && !afterCompute)
                return DumpText::UsageError(std::cerr, "jovstat-dump", DumpText::TypeWithoutCompute);
        }
        // Holds for one round only. The ++i below skips the definition, so the next round begins
        // with the argument after it.
        afterCompute = arg == "--compute";
        if (arg == "--values")
            options.Values = true;
        else if (arg == "--elements")
            options.Elements = true;
        else if (arg == "--vars")
            options.Vars = true;
        else if (arg == "--groups")
            options.Groups = true;
        else if (arg == "--select") {
            compute.Select = true;
            compute.SelectText = argv[++i];
        } else if (arg == "--compute") {
            compute.Compute = true;
            compute.ComputeText = argv[++i];
        } else if (arg == "--type") {
            const std::string value = argv[++i];
            if (!DumpText::ReadComputeType(value, compute.Type))
                return DumpText::UsageError(std::cerr, "jovstat-dump", DumpText::BadTypeValue(value));
        } else if (arg.rfind("--", 0) == 0)
            return DumpText::UsageError(std::cerr, "jovstat-dump", "unknown option '" + arg + "'");
        else if (!file.empty())
            return DumpText::UsageError(std::cerr, "jovstat-dump",
                                        "one file at a time: '" + arg + "' follows '" + file + "'");
        else
            file = arg;
    }
    // Waits for the end of the loop, since the file may stand before or after the options.
    if (file.empty())
        return DumpText::UsageError(std::cerr, "jovstat-dump", "no statistics dataset file named");
    // Either text sends the file to ComputeDump instead of DumpDataset, and options is not passed
    // along.
    if (compute.Select || compute.Compute)
        return ComputeDump::Dump(file, compute, std::cout, std::cerr);
    return JovstatDump::DumpDataset(file, options, std::cout, std::cerr);
}

} // namespace

int main(int argc, char** argv)
{
    return DumpText::ToolMain("jovstat-dump", argc, argv, Run);
}
