// btx-builder SOURCE OUTPUT: writes the language text file OUTPUT from its UTF-8 source
// (format in BtxBuilder.h).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>

#include "btx-builder/BtxBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "Usage: btx-builder SOURCE OUTPUT\n";
        return 2;
    }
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
