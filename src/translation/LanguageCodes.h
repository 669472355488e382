#pragma once
// Two-letter language codes and their English names, both ways; the names set the order in
// which languages are listed.
#include <string>
#include <vector>

#include "core/Unicode.h"

namespace Language {

// The 137 English names in ascending byte order.
std::vector<Unicode::TUnicode> GetLanguageNames();
// The upper-case code of a name from GetLanguageNames (exact bytes); any other name is an
// internal error.
std::string LanguageNameToCode(const Unicode::TUnicode& Name);
// The name of a code in any ASCII letter case; a code without a name comes back as passed.
Unicode::TUnicode LanguageCodeToName(const std::string& Code);

} // namespace Language
