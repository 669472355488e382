// pldb-build: writes a language database from its readable source.
#include <cstring>
#include <iostream>

#include "pldb-build/LanguageDBWriter.h"

namespace {

const char* const Usage =
    "usage: pldb-build SOURCE OUTPUT\n"
    "\n"
    "Writes the language database OUTPUT (.pldb) from SOURCE, a UTF-8 text that names the\n"
    "database (id, version, lowest, languages) and gives each key's text in every language\n"
    "(data/lang/FORMAT.md). Refuses, with file and line, a duplicate key, an empty or missing\n"
    "text, differing placeholders and more than 65535 keys.\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << Usage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << Usage;
        return 2;
    }
    try {
        PLDB::WriteLanguageDB(PLDB::ReadLanguageSource(argv[1]), argv[2]);
    } catch (const PLDB::ESourceError& error) {
        std::cerr << "pldb-build: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
