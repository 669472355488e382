/*
 * Matches a name against SPSS's reserved keywords, ignoring letter case, and passes that test as a
 * function pointer into the SPSS name rule; a null name counts as unreserved.
 */
#include "jovstatexport/SpssReservedWords.h"

#include "platform/AsciiCase.h"

bool IsSpssReservedWord(const char* Name)
{
    static const char* const Words[] = {"ALL", "AND", "BY", "EQ", "GE", "GT", "LE", "LT", "NE", "NOT", "OR", "TO", "WITH"};
    if (Name == nullptr)
        return false;
    for (const char* word : Words)
        if (platform::EqualsIgnoringAsciiCase(Name, word))
            return true;
    return false;
}

namespace JovstatExport {

TNameRule SpssNameRule(std::int32_t MaxLength) { return {IsSpssReservedWord, MaxLength, "@", "@$#", '@', '_'}; }

} // namespace JovstatExport
