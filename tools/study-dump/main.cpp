// study-dump: prints what a study file holds, opened read-only through the study model.
#include <iostream>
#include <string>

#include "study-dump/StudyDump.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << StudyDump::HelpText;
        return 0;
    }
    StudyDump::TDumpOptions options;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--vars" || arg == "--elements" || arg == "--extinfo" ||
             arg == "--extres" || arg == "--resdesc-items" || arg == "--desc") &&
            StudyDump::ParseDumpOption(arg, std::string(), options))
            continue;
        if ((arg == "--values" || arg == "--lang") && i + 1 < argc &&
            StudyDump::ParseDumpOption(arg, argv[i + 1], options)) {
            ++i;
            continue;
        }
        if (!file.empty() || arg.rfind("--", 0) == 0) {
            std::cerr << StudyDump::HelpText;
            return 2;
        }
        file = arg;
    }
    if (file.empty()) {
        std::cerr << StudyDump::HelpText;
        return 2;
    }
    return StudyDump::DumpStudy(file, options, std::cout);
}
