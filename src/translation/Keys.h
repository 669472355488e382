#pragma once
// The key tables: every string ID the program looks up, once, per database, with whether it is
// a plain text or a message (a title under "!" + ID + "$T" and a text under "!" + ID + "$M") and
// the placeholders its text carries. Lookups name keys through these constants, never through a
// literal, so that the tests can prove every key is in every shipped language.
#include <string>

namespace Translation::Keys {

enum class TKind { Plain, Message };

struct TKey {
    const char* Name;
    TKind Kind;
    // Blank-separated, in the order the caller fills them ("%s1 %s2"); "" for none.
    const char* Placeholders;
    // A message title's own placeholders.
    const char* TitlePlaceholders;
};

inline std::string TitleKey(const TKey& Key) { return std::string("!") + Key.Name + "$T"; }
inline std::string TextKey(const TKey& Key) { return std::string("!") + Key.Name + "$M"; }

// The suffix of an item description's label: identifier + LabelSuffix.
inline constexpr const char* LabelSuffix = "$Label";

} // namespace Translation::Keys

// Expands one key table entry X(Identifier, Kind, Placeholders, TitlePlaceholders) into a
// constant and into a list entry.
#define PALVORO_KEY_CONSTANT(Id, Kind, Placeholders, TitlePlaceholders) \
    inline constexpr TKey Id{#Id, TKind::Kind, Placeholders, TitlePlaceholders};
#define PALVORO_KEY_ENTRY(Id, Kind, Placeholders, TitlePlaceholders) Id,
