// study-export: a study's DDI codebook or Dublin Core export, written without the browser.
#include <csignal>
#include <iostream>

#include "core/MessageBoxes.h"
#include "dump-text/DumpText.h"
#include "dump-text/StandardOutput.h"
#include "study-export/StudyExport.h"

namespace {

int Run(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const int help = DumpText::AnswerHelp(argc, argv, "study-export", StudyExport::Help(), std::cout, std::cerr);
        help >= 0)
        return help;
    // The messages quote the study (names, texts): standard output and error escape what a hostile
    // one could send the terminal, the export's message boxes included.
    DumpText::TSafeOutput safeOut(std::cout);
    DumpText::TSafeOutput safeErr(std::cerr);
    MessageBoxes::SetMessageBoxHandler([](const std::string& Text, const std::string& Caption, std::uint32_t Style) {
        const std::uint32_t icon = Style & MessageBoxes::IconMask;
        std::cerr << (icon == MessageBoxes::IconError     ? "Error"
                      : icon == MessageBoxes::IconWarning ? "Warning"
                      : icon == MessageBoxes::IconQuestion ? "Question"
                                                          : "Message")
                  << ": " << Caption << "\n" << Text << "\n";
        // Nothing asks here; were it to, the default button answers, as in the default handler.
        if ((Style & 0x0F) != MessageBoxes::YesNo)
            return MessageBoxes::IdOk;
        const bool no = (Style & MessageBoxes::DefaultButton2) != 0;
        std::cerr << "(answered " << (no ? "No" : "Yes") << ")\n";
        return no ? MessageBoxes::IdNo : MessageBoxes::IdYes;
    });
    // A file-size limit then fails the write with a message instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    StudyExport::TOptions options;
    if (const std::string error = StudyExport::ParseOptions(arguments, options); !error.empty())
        return DumpText::UsageError(std::cerr, "study-export", error);
    return StudyExport::Run(options, std::cerr);
}

} // namespace

int main(int argc, char** argv)
{
    return DumpText::ToolMain("study-export", argc, argv, Run);
}
