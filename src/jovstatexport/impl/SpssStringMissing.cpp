/*
 * Reduces a variable's string missing values to those a file can declare, and finds the values
 * that a reader would take for one of them although the study does not. The constructor first
 * builds two 256-entry byte tables and then the codes through them; each value is afterwards
 * trimmed and compared by the same tables, so codes and values follow one rule.
 */
#include "jovstatexport/impl/SpssStringMissing.h"

#include <algorithm>

namespace JovstatExportImpl {

std::vector<std::string> SpssStringMissingValues(const JovstatExts::VarMissInfo& Missing, std::int32_t Width)
{
    const std::size_t longest = std::min<std::size_t>(8, static_cast<std::size_t>(std::max(Width, std::int32_t{1})));
    std::vector<std::string> values;
    for (std::size_t i = 0; i < Missing.StringCount() && values.size() < 3; ++i) {
        std::string value = Missing.GetStringMissing(static_cast<unsigned>(i)).Value;
        // For a text of blanks alone the search gives npos, and npos + 1 is 0, so the whole text
        // is erased.
        value.erase(value.find_last_not_of(' ') + 1);
        if (value.size() <= longest)
            values.push_back(std::move(value));
    }
    return values;
}

TSpssStringMissingAsRead::TSpssStringMissingAsRead(const JovstatExts::VarMissInfo& Missing, std::int32_t Width,
                                                   std::size_t Length, TCharacter Character)
    : MLength(Length)
{
    // Filled before the codes are made, because Compared already looks up MBlankAsRead.
    for (std::size_t c = 0; c < 256; ++c) {
        MAsRead[c] = Character(static_cast<char>(c));
        MBlankAsRead[c] = MAsRead[c] == ' ';
    }
    // Holds the full list with its blanks, including values too long or too many to be declared.
    for (std::size_t i = 0; i < Missing.StringCount(); ++i)
        MStudyValues.push_back(Missing.GetStringMissing(static_cast<unsigned>(i)).Value);
    for (const std::string& value : SpssStringMissingValues(Missing, Width)) {
        const std::string_view compared = Compared(value);
        std::string code;
        for (const char c : compared)
            code.push_back(MAsRead[static_cast<unsigned char>(c)]);
        MCodes.push_back(std::move(code));
    }
}

std::string_view TSpssStringMissingAsRead::Compared(std::string_view Text) const
{
    Text = Text.substr(0, MLength);
    std::size_t end = Text.size();
    while (end > 0 && MBlankAsRead[static_cast<unsigned char>(Text[end - 1])])
        --end;
    return Text.substr(0, end);
}

bool TSpssStringMissingAsRead::ReadAlike(std::string_view Compared, const std::string& Code) const
{
    if (Compared.size() != Code.size())
        return false;
    // Code went through the table in the constructor, so only the value's bytes are translated
    // here.
    for (std::size_t i = 0; i < Code.size(); ++i)
        if (MAsRead[static_cast<unsigned char>(Compared[i])] != Code[i])
            return false;
    return true;
}

bool TSpssStringMissingAsRead::ReadAsACode(std::string_view Text) const
{
    // The study counts an empty value missing, as readers do under a code of blanks.
    if (Text.empty())
        return false;
    const std::string_view compared = Compared(Text);
    if (std::none_of(MCodes.begin(), MCodes.end(), [&](const std::string& Code) { return ReadAlike(compared, Code); }))
        return false;
    // A value the study itself lists is missing on both sides and is no mismatch. With the code
    // 'ABC', 'ABC ' is trimmed to a match but equals no listed text, so the result is true; 'ABC'
    // gives false.
    return std::none_of(MStudyValues.begin(), MStudyValues.end(), [&](const std::string& Value) { return Value == Text; });
}

} // namespace JovstatExportImpl
