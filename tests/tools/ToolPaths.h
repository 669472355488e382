#pragma once

#include <string>

// The built tools, as the tool tests' targets name them (tests/tools/Programs.cmake).
namespace Testing::Tools {

inline const std::string StudyBuilder = PALVORO_TOOL_STUDY_BUILDER;
inline const std::string StudyDump = PALVORO_TOOL_STUDY_DUMP;
inline const std::string StudyPages = PALVORO_TOOL_STUDY_PAGES;
inline const std::string StudyExport = PALVORO_TOOL_STUDY_EXPORT;
inline const std::string JovstatDump = PALVORO_TOOL_JOVSTAT_DUMP;
inline const std::string PldbBuild = PALVORO_TOOL_PLDB_BUILD;
inline const std::string PldbDump = PALVORO_TOOL_PLDB_DUMP;
inline const std::string BtxBuilder = PALVORO_TOOL_BTX_BUILDER;

} // namespace Testing::Tools
