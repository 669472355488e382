#pragma once
// Database texts on their way to the screen, all in one encoding: the UTF-8 the database stores,
// which widgets take with QString::fromUtf8. GetString gives the ANSI code page, which is for
// bytes that leave the program; a screen text taken from it loses every letter beyond ASCII.
// Message titles and texts and form captions and hints already come as stored.
#include <string>
#include <utility>
#include <vector>

#include "translation/LanguageDB.h"

namespace Translation {

namespace Keys {
struct TKey;
}

// The plain text of Key as stored; an absent key is an internal error, as for GetString.
std::string ScreenText(LangDB::TLanguageDB& Database, const Keys::TKey& Key);

// Fills a text's placeholders ("%s", "%s1", "%width": "%", a letter, then letters and digits, as
// the database compiler reads them) in one pass: the first place of each name in Values takes its
// value. A value is never searched again, and "%s" never matches the start of "%s1", so a file
// name or label that holds a placeholder's name cannot move another value.
using TPlaceholderValues = std::vector<std::pair<std::string, std::string>>;
std::string FillPlaceholders(const std::string& Text, const TPlaceholderValues& Values);

} // namespace Translation
