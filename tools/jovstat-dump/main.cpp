// jovstat-dump: prints what a statistics dataset file holds, opened read-only.
#include <iostream>
#include <string>

#include "jovstat-dump/ComputeDump.h"
#include "jovstat-dump/JovstatDump.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << JovstatDump::HelpText << ComputeDump::HelpText;
        return 0;
    }
    JovstatDump::TDumpOptions options;
    ComputeDump::TComputeOptions compute;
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
        else if (arg == "--select" && i + 1 < argc) {
            compute.Select = true;
            compute.SelectText = argv[++i];
        } else if (arg == "--compute" && i + 1 < argc) {
            compute.Compute = true;
            compute.ComputeText = argv[++i];
        } else if (arg == "--type" && i + 1 < argc && std::string(argv[i + 1]).size() == 1 && argv[i + 1][0] >= '0' &&
                   argv[i + 1][0] <= '3')
            compute.Type = argv[++i][0] - '0';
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
    if (compute.Select || compute.Compute)
        return ComputeDump::Dump(file, compute, std::cout);
    return JovstatDump::DumpDataset(file, options, std::cout);
}
