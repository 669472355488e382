/*
 * Defines the constants that the header declares for three namespaces. Each namespace has its own
 * all-level name and system-missing value, so a change to one of them has to be repeated in the
 * others. The header's extern declarations give these definitions external linkage, which a const
 * at namespace scope would otherwise lack.
 */
#include "palvoro/extinfo/CubeEngineTables.h"

#include "palvoro/extinfo/MissingValues.h"

namespace CubeCore {

const std::string AllLevelName = "ALL-LEVEL";
const double SysMissing = Palvoro::GetSysMissing();
const std::string EmptyText;
const std::string Letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string NameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._#@$";
const std::array<std::string, 6> AggregateSuffixes = {"_sum", "_val", "_cnt", "_min", "_max", "_avg"};
// Takes its value from SysMissing and so stands below it: variables of one file are initialized
// from top to bottom.
const double SecondSysMissing = SysMissing;
const std::vector<double> ValueList;
const std::vector<std::string> TextList;

} // namespace CubeCore

namespace CubeImportPCaxis {

const std::string AllLevelName = "ALL-LEVEL";
const double SysMissing = Palvoro::GetSysMissing();
// In ascending byte order. The size must match the number of words: a missing word would leave an
// empty string at the end, and one too many would not compile.
const std::array<std::string, 76> Keywords = {
    "AGGREGALLOWED", "AUTOPEN", "AXIS-VERSION", "BASEPERIOD", "CELLNOTE", "CELLNOTEX", "CFPRICES", "CHARSET",
    "CODEPAGE", "CODES", "CONFIDENTIAL", "CONTACT", "CONTENTS", "CONTVARIABLE", "COPYRIGHT", "CREATION-DATE",
    "DATA", "DATABASE", "DATANOTECELL", "DATANOTESUM", "DATASYMBOL1", "DATASYMBOL2", "DATASYMBOL3", "DATASYMBOL4",
    "DATASYMBOL5", "DATASYMBOL6", "DATASYMBOLNIL", "DATASYMBOLSUM", "DAYADJ", "DECIMAL", "DEFAULT-GRAPH",
    "DESCRIPTION", "DESCRIPTIONDEFAULT", "DIRECTORY-PATH", "DOMAIN", "DOUBLECOLUMN", "ELIMINATION", "HEADING",
    "HIERARCHIES", "HIERARCHYLEVELS", "HIERARCHYLEVELSOPEN", "HIERARCHYNAMES", "INFO", "INFOFILE", "KEYS",
    "LANGUAGE", "LANGUAGES", "LAST-UPDATED", "LINK", "MAP", "MATRIX", "NEXT-UPDATE", "NOTE", "NOTEX",
    "PARTITIONED", "PRECISION", "PRESTEXT", "PX-SERVER", "REFPERIOD", "SEASADJ", "SHOWDECIMALS", "SOURCE",
    "STOCKFA", "STUB", "SUBJECT-AREA", "SUBJECT-CODE", "SURVEY", "TABLEID", "TIMEVAL", "TITLE", "UNITS",
    "UPDATE_FREQUENCY", "VALUENOTE", "VALUENOTEX", "VALUES", "VARIABLE-TYPE"};
// From index 1 on, the index equals the number of dots, so index 3 holds "..."; index 0 holds the
// dash.
const std::array<std::string, 8> DataSymbols = {"-", ".", "..", "...", "....", ".....", "......", "......."};
const std::map<std::string, KEY> KeywordMap;

} // namespace CubeImportPCaxis

namespace CubeBuilder {

const std::string AllLevelName = "ALL-LEVEL";
const double SysMissing = Palvoro::GetSysMissing();

} // namespace CubeBuilder
