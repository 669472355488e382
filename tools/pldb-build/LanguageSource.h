#pragma once
// The readable source of a language database (data/lang/FORMAT.md): a header naming the
// database and its languages, then each key with its text in every language side by side.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace PLDB {

// A fault of a source, with the file and line that hold it ("file:line: message").
class ESourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TLanguageSource {
    std::string ID;
    std::uint32_t Version = 0;
    std::uint32_t LowestVersion = 0;
    std::vector<std::string> Languages;
    // Key -> text per language, in the order of Languages.
    std::map<std::string, std::vector<std::string>> Texts;
};

// Checks everything the format and the program rely on: header fields, no duplicate key, every
// language's text present and not empty, the same placeholders in every language, at most 65535
// keys. FileName only names the source in messages.
TLanguageSource ParseLanguageSource(const std::string& Text, const std::string& FileName);
TLanguageSource ReadLanguageSource(const std::string& FileName);

// The placeholders of a text ("%s", "%s1", "%width"), sorted.
std::vector<std::string> Placeholders(const std::string& Text);

// A source text for one line: backslash, line breaks, tabs and blanks at either end escaped.
std::string EscapeText(const std::string& Text);
// The inverse; false for an unknown escape.
bool UnescapeText(const std::string& Escaped, std::string& Text);

// The source form of a database, as ParseLanguageSource reads it back.
std::string FormatLanguageSource(const TLanguageSource& Source);

} // namespace PLDB
