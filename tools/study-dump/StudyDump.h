#pragma once
// The reading twin of the study builder: opens a study read-only through the study model and
// prints what it finds as plain lines, for tests and for anyone debugging a study file.
#include <cstdint>
#include <ostream>
#include <optional>
#include <string>

#include "dump-text/DumpText.h"
#include "fileutils/FileName.h"

namespace StudyDump {

// The --help text, which documents every line the dump prints.
extern const char* const HelpText;

// Prints the dump of the study file; returns 0 when the study opened, 1 when an open check
// refused it, 2 when opening or reading raised an error. Never writes to the file.
int DumpStudy(const std::string& FileName, std::ostream& Out);

// What the dump prints beyond the variable index records.
struct TDumpOptions {
    // Each variable: its fields, missing values and categories.
    bool Variables = false;
    // And the values of cases From to To (To -1: to the last case).
    bool Values = false;
    std::int32_t From = 0;
    std::int32_t To = -1;
    // The elements the study would store for its sections, its datasets' parts and, with
    // Variables, each variable's parts.
    bool Elements = false;
    // Each dataset's extended information, the roles of its variables and its cell notes.
    bool ExtendedInfo = false;
    // The external resources and every resource description.
    bool ExternalResources = false;
    // Every resource-description binding and what it reads from each description.
    bool ResDescItems = false;
    // The document description and each dataset's file description, field by field.
    bool Descriptions = false;
    // Every bound item of the study read through its binding.
    bool Items = false;
    // The study language the texts are printed in; empty for the default language.
    std::string Language;
    // Only the text of this program-specific data entry; the other lines only when it fails.
    std::optional<std::string> PSDText;
};

// With Options.Variables, a variable that cannot be read prints an error line, the dump goes on
// with the next one, and the result is 2.
int DumpStudy(const std::string& FileName, const TDumpOptions& Options, std::ostream& Out);

// Reads --vars, --elements, --extinfo, --extres, --resdesc-items, --desc, --items, --values
// all|N|FROM-TO, --lang CODE and --psd-text ID into Options; false for a text that is none of
// them.
bool ParseDumpOption(const std::string& Option, const std::string& Value, TDumpOptions& Options);

// The line of an open check that failed, "check KEY failed", and where the system gave a reason
// (a file the user may not read, not another program's hold) ": cannot be read: REASON"; with
// its line end.
std::string FailedCheckLine(const std::string& Key, const std::string& Reason);

// The study's name as the model takes it; none, after the line of the first open check,
// FailedCheckLine("STUDY_NOT_FOUND", its reason), on Out, when the model refuses the name (one
// longer than the system's paths): no file can be found by it.
std::optional<FileUtils::TFileName> StudyName(const std::string& FileName, std::ostream& Out);

using DumpText::Quote;

} // namespace StudyDump
