#pragma once
// Writes a language database from its source: header, language table, then one string block
// per language in the order of the source's languages, each key once, keys in byte order.
#include <string>

#include "pldb-build/LanguageSource.h"

namespace PLDB {

// The whole file. StringCount is the number of keys.
std::string BuildLanguageDB(const TLanguageSource& Source);

// Writes the file through a temporary name beside it, so that a failed build leaves no half
// file; throws ESourceError naming the file on failure.
void WriteLanguageDB(const TLanguageSource& Source, const std::string& FileName);

} // namespace PLDB
