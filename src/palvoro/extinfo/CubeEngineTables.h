#pragma once
// The constant vocabulary of the table engine: the all-level name, name alphabets, the suffixes
// of aggregate measures and the keywords and data symbols of PC-Axis table files. Nothing in
// this program reads them yet; they fix the words the engine uses.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace CubeCore {

extern const std::string AllLevelName;
extern const double SysMissing;
extern const std::string EmptyText;
extern const std::string Letters;
extern const std::string NameCharacters;
extern const std::array<std::string, 6> AggregateSuffixes;
extern const double SecondSysMissing;
extern const std::vector<double> ValueList;
extern const std::vector<std::string> TextList;

} // namespace CubeCore

namespace CubeImportPCaxis {

enum KEY : int {};

extern const std::string AllLevelName;
extern const double SysMissing;
extern const std::array<std::string, 76> Keywords;
extern const std::array<std::string, 8> DataSymbols;
extern const std::map<std::string, KEY> KeywordMap;

} // namespace CubeImportPCaxis

namespace CubeBuilder {

extern const std::string AllLevelName;
extern const double SysMissing;

} // namespace CubeBuilder
