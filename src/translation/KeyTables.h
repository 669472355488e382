#pragma once
// The string IDs each of the program's databases must hold in every language it lists: those
// whose absence would be an internal error at the first lookup. A form's captions and hints and
// an item's label are not among them: without one the design caption or the no-label text shows.
#include <cstddef>
#include <string>
#include <vector>

#include "translation/Keys.h"

namespace Translation::Keys {

// Each key's ID, a message's as its title and its text.
std::vector<std::string> StringIDs(const TKey* Keys, std::size_t Count);

std::vector<std::string> ProgramStringIDs();
std::vector<std::string> CommonStringIDs();
std::vector<std::string> ItemDescStringIDs();

} // namespace Translation::Keys
