// btx-builder SOURCE OUTPUT: writes the language text file OUTPUT from its UTF-8 source
// (format in BtxBuilder.h).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "btx-builder/BtxBuilder.h"
#include "dump-text/DumpText.h"

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << "Usage: btx-builder SOURCE OUTPUT\n"
                     "Writes the error reporter's language text file OUTPUT from its UTF-8 source\n"
                     "(one KEY=TEXT a line; the format is described in tools/btx-builder/BtxBuilder.h).\n";
        return 0;
    }
    // The error lines quote the source: what a hostile one holds reaches the terminal escaped.
    DumpText::TSafeOutput safeErr(std::cerr);
    // An option is named as such whatever the count of arguments, so "--bogus" is not taken for SOURCE.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return DumpText::UsageError(std::cerr, "btx-builder", std::string("unknown option '") + argv[i] + "'");
    if (argc != 3)
        return DumpText::UsageError(std::cerr, "btx-builder", argc < 3 ? "needs SOURCE and OUTPUT" : "too many arguments");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "btx-builder: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        const std::string file = BtxBuilder::BuildFile(BtxBuilder::ParseSource(source));
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
        out.close();
        if (!out) {
            std::cerr << "btx-builder: cannot write " << argv[2] << "\n";
            std::remove(argv[2]);
            return 1;
        }
    } catch (const BtxBuilder::TSourceError& error) {
        std::cerr << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
