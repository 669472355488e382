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
    if (argc != 2) {
        std::cerr << StudyDump::HelpText;
        return 2;
    }
    return StudyDump::DumpStudy(argv[1], std::cout);
}
