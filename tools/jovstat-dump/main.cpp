// jovstat-dump: prints what a statistics dataset file holds, opened read-only.
#include <iostream>
#include <string>

#include "jovstat-dump/JovstatDump.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << JovstatDump::HelpText;
        return 0;
    }
    JovstatDump::TDumpOptions options;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--values")
            options.Values = true;
        else if (arg == "--elements")
            options.Elements = true;
        else if (arg == "--vars")
            options.Vars = true;
        else if (arg == "--groups")
            options.Groups = true;
        else if (file.empty() && arg.rfind("--", 0) != 0)
            file = arg;
        else {
            std::cerr << JovstatDump::HelpText;
            return 3;
        }
    }
    if (file.empty()) {
        std::cerr << JovstatDump::HelpText;
        return 3;
    }
    return JovstatDump::DumpDataset(file, options, std::cout);
}
