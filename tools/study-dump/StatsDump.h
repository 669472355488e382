#pragma once
// The statistics part of study-dump: every variable's frequency table, in the order its
// statistics options choose, and its summary statistics, as the statistics cache counts them.
#include <ostream>
#include <string>

namespace StudyDump {

extern const char* const StatsHelpText;

// Prints the statistics of every variable of the study file, opened read-only; returns 0; 1 after
// an error line when the open checks refuse the file; 2 after an error line when the study or a
// variable cannot be read (the dump goes on with the next variable).
int DumpStatistics(const std::string& FileName, std::ostream& Out);

// Prints the statistics pane's HTML fragment of the variable, with the labels of the shipped
// language databases (beside the program, in ../bin or in ../share/palvoro); returns 0, 1 when
// the open checks refuse the file, 2 when the databases cannot be loaded or the study read.
int DumpStatisticsHTML(const std::string& FileName, int VarID, std::ostream& Out);

} // namespace StudyDump
