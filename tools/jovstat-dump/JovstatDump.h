#pragma once
// Prints a statistics dataset file read-only through the dataset model, as plain lines, for
// tests and for anyone checking a file from outside.
#include <ostream>
#include <string>

namespace JovstatDump {

// The --help text, which documents every line the dump prints.
extern const char* const HelpText;

struct TDumpOptions {
    // Every case value of every variable.
    bool Values = false;
    // Every XML part expanded.
    bool Elements = false;
    // The parts of every variable read through their classes.
    bool Vars = false;
    // The variable groups, plausible value groups and the dataset-level settings.
    bool Groups = false;
};

// 0 when the file opened and read, 1 when the open was refused, 2 when reading raised an error.
// Never writes to the file. The error line goes to Err; the form with one stream puts it after
// the others.
int DumpDataset(const std::string& FileName, const TDumpOptions& Options, std::ostream& Out, std::ostream& Err);
inline int DumpDataset(const std::string& FileName, const TDumpOptions& Options, std::ostream& Out)
{
    return DumpDataset(FileName, Options, Out, Out);
}

} // namespace JovstatDump
