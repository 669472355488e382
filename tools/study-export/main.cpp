// study-export: a study's DDI codebook or Dublin Core export, written without the browser.
#include <csignal>
#include <iostream>

#include "study-export/StudyExport.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && arguments[0] == "--help") {
        std::cout << StudyExport::Help();
        return 0;
    }
    // A file-size limit then fails the write with a message instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    StudyExport::TOptions options;
    if (const std::string error = StudyExport::ParseOptions(arguments, options); !error.empty()) {
        std::cerr << error << "\n" << StudyExport::Help();
        return StudyExport::UsageStatus(arguments);
    }
    return StudyExport::Run(options, std::cerr);
}
