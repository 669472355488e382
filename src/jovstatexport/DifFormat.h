#pragma once
// The text of a Data Interchange Format file: header items of three lines (topic, "vector,value",
// quoted string), then tuples that open with "-1,0" and "BOT", cells of two lines each, and
// "-1,0" "EOD" at the end. Every line ends with CR LF.
#include <string>
#include <string_view>

namespace JovstatExport::Dif {

// The text in double quotes, a double quote inside written twice; a CR or LF becomes a blank, and
// LineBreaks, when given, is set when one did.
std::string Quoted(std::string_view Text, bool* LineBreaks = nullptr);

// The item's three lines: the topic, "Vector,Value" and the quoted string.
void AppendItem(std::string& Out, std::string_view Topic, long long Vector, long long Value, std::string_view Text);
// "-1,0" and the special value ("BOT" or "EOD").
void AppendSpecial(std::string& Out, std::string_view Word);
// "0,<number>" and "V"; "0,0" and "NA" for the system-missing value or a number that is not finite.
void AppendNumber(std::string& Out, double Value, bool SystemMissing);
// "1,0" and the quoted text; LineBreaks as for Quoted.
void AppendText(std::string& Out, std::string_view Text, bool* LineBreaks = nullptr);

} // namespace JovstatExport::Dif
