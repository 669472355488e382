// pldb-build: writes a language database from its readable source.
#include <csignal>
#include <iostream>

#include "dump-text/DumpText.h"
#include "dump-text/InputFile.h"
#include "dump-text/OutputFile.h"
#include "dump-text/StandardOutput.h"
#include "pldb-build/LanguageDBWriter.h"

namespace {

const char* const Usage =
    "Usage: pldb-build SOURCE OUTPUT\n"
    "       pldb-build -h|--help\n"
    "\n"
    "Writes the language database OUTPUT (.pldb) from SOURCE, a UTF-8 text that names the\n"
    "database (id, version, lowest, languages) and gives each key's text in every language\n"
    "(data/lang/FORMAT.md). Refuses, with file and line, a duplicate key, an empty or missing\n"
    "text, a NUL byte in a text, differing placeholders and more than 65535 keys; and a SOURCE\n"
    "or an OUTPUT that is not a regular file, or a SOURCE larger than 256 MiB.\n";

int Run(int argc, char** argv)
{
    if (const int help = DumpText::AnswerHelp(argc, argv, "pldb-build", Usage, std::cout, std::cerr); help >= 0)
        return help;
    // The error lines quote the source: what a hostile one holds reaches the terminal escaped.
    DumpText::TSafeOutput safeErr(std::cerr);
    // An option is named as such whatever the count of arguments, so "--bogus" is not taken for SOURCE.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return DumpText::UsageError(std::cerr, "pldb-build", std::string("unknown option '") + argv[i] + "'");
    if (argc != 3)
        return DumpText::UsageError(std::cerr, "pldb-build", argc < 3 ? "needs SOURCE and OUTPUT" : "too many arguments");
    for (int i = 1; i < 3; ++i)
        if (DumpText::IsFolder(argv[i]))
            return DumpText::UsageError(std::cerr, "pldb-build", std::string("'") + argv[i] + "' is a folder");
    if (DumpText::IsSameFile(argv[1], argv[2]))
        return DumpText::UsageError(std::cerr, "pldb-build", "SOURCE and OUTPUT are the same file");
    // A write past the file size limit is then an error of its own, not the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        PLDB::WriteLanguageDB(PLDB::ReadLanguageSource(argv[1]), argv[2]);
    } catch (const PLDB::ESourceError& error) {
        std::cerr << "pldb-build: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return DumpText::ToolMain("pldb-build", argc, argv, Run);
}
