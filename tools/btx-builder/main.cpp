// btx-builder SOURCE OUTPUT: writes the language text file OUTPUT from its UTF-8 source
// (format in BtxBuilder.h).
#include <csignal>
#include <cstdint>
#include <iostream>
#include <string>

#include "btx-builder/BtxBuilder.h"
#include "dump-text/DumpText.h"
#include "dump-text/InputFile.h"
#include "dump-text/OutputFile.h"
#include "dump-text/StandardOutput.h"

namespace {

int Run(int argc, char** argv)
{
    if (const int help = DumpText::AnswerHelp(
            argc, argv, "btx-builder",
            "Usage: btx-builder SOURCE OUTPUT\n"
            "       btx-builder -h|--help\n"
            "Writes the error reporter's language text file OUTPUT from its UTF-8 source\n"
            "(one KEY=TEXT a line; the format is described in tools/btx-builder/BtxBuilder.h).\n"
            "OUTPUT is written beside under another name and replaces an older file only once\n"
            "it is complete; a SOURCE or an OUTPUT that is not a regular file is refused.\n",
            std::cout, std::cerr);
        help >= 0)
        return help;
    // The error lines quote the source: what a hostile one holds reaches the terminal escaped.
    DumpText::TSafeOutput safeErr(std::cerr);
    // An option is named as such whatever the count of arguments, so "--bogus" is not taken for SOURCE.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return DumpText::UsageError(std::cerr, "btx-builder", std::string("unknown option '") + argv[i] + "'");
    if (argc != 3)
        return DumpText::UsageError(std::cerr, "btx-builder", argc < 3 ? "needs SOURCE and OUTPUT" : "too many arguments");
    for (int i = 1; i < 3; ++i)
        if (DumpText::IsFolder(argv[i]))
            return DumpText::UsageError(std::cerr, "btx-builder", std::string("'") + argv[i] + "' is a folder");
    if (DumpText::IsSameFile(argv[1], argv[2]))
        return DumpText::UsageError(std::cerr, "btx-builder", "SOURCE and OUTPUT are the same file");
    // A write past the file size limit is then an error of its own, not the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string source;
    try {
        // Far above any source of the reporter's, far below what would strain a build's memory.
        source = DumpText::ReadInputFile(argv[1], std::uint64_t(256) << 20);
    } catch (const DumpText::EReadError& error) {
        std::cerr << "btx-builder: " << error.what() << "\n";
        return 1;
    }
    try {
        DumpText::WriteFileBeside(argv[2], BtxBuilder::BuildFile(BtxBuilder::ParseSource(source)));
    } catch (const BtxBuilder::TSourceError& error) {
        std::cerr << argv[1] << ": " << error.what() << "\n";
        return 1;
    } catch (const DumpText::EWriteError& error) {
        std::cerr << "btx-builder: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return DumpText::ToolMain("btx-builder", argc, argv, Run);
}
