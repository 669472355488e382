#pragma once
// Test helper: pspp runs an SPSS command file that reads a fixed-column data file, saves the
// data set and shows its dictionary; the values come back through pspp-convert as CSV.
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/RunTool.h"
#include "tests/fileutils/TestSupport.h"
#include "tests/jovstatexport/SampleDump.h"

namespace Testing {

// A path in apostrophes for SPSS syntax, inner apostrophes doubled.
inline std::string SpssQuoted(const std::string& Path)
{
    std::string quoted = "'";
    for (const char c : Path)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

struct TPsppResult {
    // pspp's own output; every line that holds "warning:" or "error:".
    std::string Output;
    std::vector<std::string> Complaints;
    int ExitCode = -1;
    // DISPLAY DICTIONARY as CSV; the saved cases through pspp-convert, names first.
    std::string Dictionary;
    std::vector<std::vector<std::string>> Cases;
};

// Runs CommandFile in Folder, pspp in Locale (pspp-convert, which prints the saved cases, in
// ReaderLocale); texts of the command file and the data file are in the ANSI code page.
inline TPsppResult RunPsppCommandFile(const TScratchFolder& Folder, const std::string& CommandFile,
                                      const char* Locale = ReaderLocale)
{
    const std::string wrapper = Folder / "run.sps";
    const std::string saved = Folder / "run.sav";
    WriteWholeFile(wrapper, "SET LOCALE='windows-1252'.\nINCLUDE FILE=" + SpssQuoted(CommandFile) +
                                ".\nSAVE OUTFILE=" + SpssQuoted(saved) + ".\nDISPLAY DICTIONARY.\n");
    TPsppResult result;
    const TRun run = RunReader("pspp -o '" + (Folder / "dict.csv") + "' '" + wrapper + "'", Locale);
    result.Output = run.Output;
    result.ExitCode = run.ExitCode;
    std::istringstream output(run.Output);
    for (std::string line; std::getline(output, line);)
        if (line.find("warning:") != std::string::npos || line.find("error:") != std::string::npos)
            result.Complaints.push_back(line);
    if (std::filesystem::exists(Folder / "dict.csv"))
        result.Dictionary = ReadWholeFile(Folder / "dict.csv");
    const TRun convert = RunReader("pspp-convert '" + saved + "' '" + (Folder / "run.csv") + "'");
    if (convert.ExitCode != 0)
        result.Complaints.push_back("pspp-convert: " + convert.Output);
    else if (std::filesystem::exists(Folder / "run.csv"))
        result.Cases = SampleDump::ReadCsv(ReadWholeFile(Folder / "run.csv"));
    return result;
}

// pspp runs CommandFile, then Commands, in Folder.
inline TRun RunPsppAfter(const TScratchFolder& Folder, const std::string& CommandFile, const std::string& Commands)
{
    WriteWholeFile(Folder / "after.sps", "INCLUDE FILE=" + SpssQuoted(CommandFile) + ".\n" + Commands);
    return RunReader("pspp " + Quoted(Folder / "after.sps"));
}

// The double a field of WRITE's RBHEX16 format names.
inline double PsppHexDouble(const std::string& Hex)
{
    unsigned char bytes[8] = {};
    for (int b = 0; b < 8 && 2 * b + 2 <= static_cast<int>(Hex.size()); ++b)
        bytes[b] = static_cast<unsigned char>(std::stoi(Hex.substr(2 * static_cast<std::size_t>(b), 2), nullptr, 16));
    double value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

} // namespace Testing
