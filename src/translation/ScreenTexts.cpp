/*
 * Reads a key's stored text, and fills placeholders in a single scan from left to right, in which
 * inserted values go straight to the result and are not read again.
 */
#include "translation/ScreenTexts.h"

#include <set>

#include "translation/Keys.h"

namespace Translation {

namespace {

// Explicit ranges keep the answer independent of the locale and well defined for the negative char
// values that UTF-8 bytes can have.
bool IsAsciiLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsAsciiDigit(char C) { return C >= '0' && C <= '9'; }

} // namespace

std::string ScreenText(LangDB::TLanguageDB& Database, const Keys::TKey& Key)
{
    return Database.GetUnicodeString(Key).GetNarrow();
}

std::string FillPlaceholders(const std::string& Text, const TPlaceholderValues& Values)
{
    std::string result;
    result.reserve(Text.size());
    std::set<std::string> used;
    std::size_t i = 0;
    while (i < Text.size()) {
        if (Text[i] != '%' || i + 1 >= Text.size() || !IsAsciiLetter(Text[i + 1])) {
            result += Text[i++];
            continue;
        }
        std::size_t end = i + 2;
        while (end < Text.size() && (IsAsciiLetter(Text[end]) || IsAsciiDigit(Text[end])))
            ++end;
        const std::string name = Text.substr(i, end - i);
        const TPlaceholderValues::value_type* value = nullptr;
        for (const auto& entry : Values)
            if (entry.first == name) {
                value = &entry;
                break;
            }
        // insert reports true only the first time, so "%s of %s" with "%s" = "A" gives "A of %s".
        // Unknown names are copied unchanged.
        if (value != nullptr && used.insert(name).second)
            result += value->second;
        else
            result += name;
        i = end;
    }
    return result;
}

} // namespace Translation
