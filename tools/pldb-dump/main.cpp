// pldb-dump: prints a language database read-only.
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "pldb-dump/LanguageDBDump.h"

namespace {

const char* const Usage =
    "usage: pldb-dump [--header] [--table] [--strings CODE] [--source] FILE\n"
    "\n"
    "Prints the language database FILE; without options, its header and table.\n"
    "  --header        magic, signature, format, stored length (and the file's), stored\n"
    "                  checksum (and the calculated one), id, version, lowest version,\n"
    "                  language and string counts, one 'name value' line each\n"
    "  --table         one line per language: code, block offset, block size\n"
    "  --strings CODE  the strings of one language, 'key<TAB>text' in key order, escaped\n"
    "                  as in the source (\\\\ \\n \\r \\t, \\s for a blank at either end)\n"
    "  --source        the source (data/lang/FORMAT.md) from which pldb-build makes\n"
    "                  the same file again\n"
    "What can be read is printed; then a file that cannot be read or breaks the format\n"
    "(magic, signature, format, length, checksum, no language, no string, a code twice,\n"
    "a damaged block) ends with exit code 1 and one message per fault on standard error.\n";

} // namespace

int main(int argc, char** argv)
{
    bool header = false, table = false, source = false;
    std::string code, file;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << Usage;
            return 0;
        }
        if (std::strcmp(argv[i], "--header") == 0)
            header = true;
        else if (std::strcmp(argv[i], "--table") == 0)
            table = true;
        else if (std::strcmp(argv[i], "--source") == 0)
            source = true;
        else if (std::strcmp(argv[i], "--strings") == 0 && i + 1 < argc)
            code = argv[++i];
        else if (file.empty() && argv[i][0] != '-')
            file = argv[i];
        else {
            std::cerr << Usage;
            return 2;
        }
    }
    if (file.empty()) {
        std::cerr << Usage;
        return 2;
    }
    if (!header && !table && !source && code.empty())
        header = table = true;
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw PLDB::ESourceError("cannot be read");
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const PLDB::TDumpFile dump = PLDB::ReadDumpFile(bytes.str());
        if (header)
            std::cout << PLDB::DumpHeader(dump);
        if (table)
            std::cout << PLDB::DumpTable(dump);
        if (!code.empty())
            std::cout << PLDB::DumpStrings(dump, code);
        if (source)
            std::cout << PLDB::DumpSource(dump);
        const std::vector<std::string> problems = PLDB::FormatProblems(dump);
        for (const std::string& problem : problems)
            std::cerr << "pldb-dump: " << file << ": " << problem << '\n';
        if (!problems.empty())
            return 1;
    } catch (const PLDB::ESourceError& error) {
        std::cerr << "pldb-dump: " << file << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
