/*
 * Turns key tables into the string IDs a database stores, in table order, a form that
 * TLanguageDB::FindMissingString accepts.
 */
#include "translation/KeyTables.h"

#include <iterator>

#include "translation/CommonKeys.h"
#include "translation/ItemDescKeys.h"
#include "translation/ProgramKeys.h"

namespace Translation::Keys {

std::vector<std::string> StringIDs(const TKey* Keys, std::size_t Count)
{
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < Count; ++i) {
        // VALUE gives one ID, "VALUE"; STUDY_CHANGED gives two, "!STUDY_CHANGED$T" and then
        // "!STUDY_CHANGED$M", so the result can be longer than Count.
        if (Keys[i].Kind == TKind::Plain) {
            ids.emplace_back(Keys[i].Name);
        } else {
            ids.push_back(TitleKey(Keys[i]));
            ids.push_back(TextKey(Keys[i]));
        }
    }
    return ids;
}

std::vector<std::string> ProgramStringIDs() { return StringIDs(Program::All, std::size(Program::All)); }
std::vector<std::string> CommonStringIDs() { return StringIDs(Common::All, std::size(Common::All)); }
std::vector<std::string> ItemDescStringIDs()
{
    return StringIDs(ItemDesc::VarGroupTypes, std::size(ItemDesc::VarGroupTypes));
}

} // namespace Translation::Keys
