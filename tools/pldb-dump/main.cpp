// pldb-dump: prints a language database read-only.
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include "dump-text/DumpText.h"
#include "dump-text/InputFile.h"
#include "dump-text/StandardOutput.h"
#include "pldb-dump/LanguageDBDump.h"
#include "translation/LanguageDB.h"

namespace {

const char* const Usage =
    "Usage: pldb-dump [--header] [--table] [--strings CODE] [--source] FILE\n"
    "       pldb-dump -h|--help\n"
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
    "A file that is not a language database (its magic or signature is not the format's)\n"
    "is refused with nothing printed. Of any other, what can be read is printed; then a\n"
    "file that breaks the format (format, length, checksum, no language, no string, a code\n"
    "twice, a damaged block) ends with exit code 1 and one message per fault on standard\n"
    "error. Texts from the file are printed with control characters and invalid UTF-8 as\n"
    "\\xHH. A FILE that is not a regular file, or larger than 256 MiB, is refused too.\n"
    "A command line that cannot be read ends with exit code 2.\n";

// Far above the program's databases (kilobytes), far below what would strain the memory.
constexpr std::uint64_t MaxDatabaseBytes = std::uint64_t(256) << 20;

// Reads the whole command line before opening the file, so a usage error prints nothing of the
// database. The parts asked for come out in the fixed order header, table, strings, source,
// whatever the order of the options, and the faults follow. Returns 1 for a refused or faulty file
// and 0 for one without faults.
int Run(int argc, char** argv)
{
    // A negative result means that no help was asked for and the run goes on; anything else is the
    // exit code.
    if (const int help = DumpText::AnswerHelp(argc, argv, "pldb-dump", Usage, std::cout, std::cerr); help >= 0)
        return help;
    // Standard output and error escape what a hostile file could send the terminal.
    DumpText::TSafeOutput safeOut(std::cout);
    DumpText::TSafeOutput safeErr(std::cerr);
    bool header = false, table = false, source = false;
    std::string code, file;
    DumpText::TOptionValues values;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--header") == 0)
            header = true;
        else if (std::strcmp(argv[i], "--table") == 0)
            table = true;
        else if (std::strcmp(argv[i], "--source") == 0)
            source = true;
        else if (std::strcmp(argv[i], "--strings") == 0) {
            // When --strings ends the command line, nullptr stands for the missing value. A fault
            // returns here, before the next line reads argv[++i].
            if (const std::string fault = values.Take(argv[i], i + 1 < argc ? argv[i + 1] : nullptr); !fault.empty())
                return DumpText::UsageError(std::cerr, "pldb-dump", fault);
            // The increment also steps over CODE, which the loop would otherwise take for the file
            // name.
            code = argv[++i];
        } else if (argv[i][0] == '-')
            return DumpText::UsageError(std::cerr, "pldb-dump", std::string("unknown option '") + argv[i] + "'");
        else if (!file.empty())
            return DumpText::UsageError(std::cerr, "pldb-dump",
                                        std::string("one file at a time: '") + argv[i] + "' follows '" + file + "'");
        else
            file = argv[i];
    }
    // An empty argument leaves file empty too and gets the same message as none.
    if (file.empty())
        return DumpText::UsageError(std::cerr, "pldb-dump", "no language database named");
    // The default holds only when no part was chosen: --strings alone prints neither header nor
    // table.
    if (!header && !table && !source && code.empty())
        header = table = true;
    // The two levels of try differ in their message: a format error gets the file name put before
    // it by the outer handler, a read error is printed by the inner one with its own text alone.
    try {
        std::string bytes;
        try {
            const DumpText::TInputFile in(file);
            // Of a file that is no language database every field is noise: refuse it first, from
            // its head alone, and a size no database reaches before reading the whole.
            if (in.Head(4) != "PLDB")
                throw PLDB::ESourceError("not a language database: the magic is not PLDB");
            // The limit is 256 * 1048576 = 268435456 bytes, and a file of exactly that size still
            // passes. The shift by 20 in the message turns it back into 256.
            if (in.Size() > MaxDatabaseBytes)
                throw PLDB::ESourceError("not a language database: it is larger than " +
                                         std::to_string(MaxDatabaseBytes >> 20) + " MiB");
            bytes = in.ReadAll(MaxDatabaseBytes);
        } catch (const DumpText::EReadError& error) {
            std::cerr << "pldb-dump: " << error.what() << '\n';
            return 1;
        }
        // Throws for a file cut inside its header or table, which is still before any output.
        const PLDB::TDumpFile dump = PLDB::ReadDumpFile(bytes);
        // Must stay ahead of the first print, since a file with a wrong signature is refused with
        // nothing printed. Other wrong header fields do not stop the run; FormatProblems reports
        // them at the end.
        if (dump.Signature != Translation::LanguageDBSignature)
            throw PLDB::ESourceError("not a language database: the signature is not 0x12d8c87");
        if (header)
            std::cout << PLDB::DumpHeader(dump);
        if (table)
            std::cout << PLDB::DumpTable(dump);
        // An unknown code or a damaged block throws here. Header and table may then already be
        // printed, while the source and the list of faults are skipped.
        if (!code.empty())
            std::cout << PLDB::DumpStrings(dump, code);
        if (source)
            std::cout << PLDB::DumpSource(dump);
        // Runs whatever was asked for, so --table alone also ends with exit code 1 when, say, the
        // checksum is wrong.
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

} // namespace

int main(int argc, char** argv)
{
    // Run is handed over, not called here, so it runs under ToolMain's control.
    return DumpText::ToolMain("pldb-dump", argc, argv, Run);
}
