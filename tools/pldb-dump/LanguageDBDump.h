#pragma once
// Reads a language database for printing, without the library's invariants: every field is
// checked against the file's bytes, and a damaged file gives an error text, never a crash.
#include <cstdint>
#include <string>
#include <vector>

#include "pldb-build/LanguageSource.h"

namespace PLDB {

struct TDumpEntry {
    std::string Code;
    std::uint32_t Offset = 0;
    std::uint32_t Size = 0;
};

struct TDumpFile {
    std::string Bytes;
    std::string Magic;
    std::uint32_t Signature = 0;
    std::uint32_t FormatVersion = 0;
    std::uint32_t FileLength = 0;
    std::uint64_t StoredCheckSum = 0;
    std::uint64_t CalculatedCheckSum = 0;
    std::string ID;
    std::uint32_t Version = 0;
    std::uint32_t LowestVersion = 0;
    std::uint32_t LanguageCount = 0;
    std::uint32_t StringCount = 0;
    std::vector<TDumpEntry> Entries;
};

// Throws ESourceError when the file is shorter than a header or its table.
TDumpFile ReadDumpFile(const std::string& Bytes);

std::string DumpHeader(const TDumpFile& File);
std::string DumpTable(const TDumpFile& File);
// "key<TAB>text" lines in key order, texts escaped as in the source; throws ESourceError for an
// unknown code or a block that breaks the format.
std::string DumpStrings(const TDumpFile& File, const std::string& Code);
// The source from which pldb-build makes the same file again.
std::string DumpSource(const TDumpFile& File);
// Every way the file breaks the format, one text each, in the order of the file; empty for a
// file the program accepts.
std::vector<std::string> FormatProblems(const TDumpFile& File);

} // namespace PLDB
