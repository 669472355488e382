#pragma once
// The missing-value test of a fixed-string value given in UTF-8, as the frequency rows and the
// category lists apply it.
#include <string>

#include "core/Unicode.h"
#include "palvoro/variables/FixedStringVar.h"

namespace Statistics {

// The model counts the empty value as missing; an empty value never counts in a frequency
// table, so a category with an empty value text is listed as a valid one.
inline bool IsMissingText(const Palvoro::TFixedStringVar& Variable, const std::string& UTF8Value)
{
    return !UTF8Value.empty() && Variable.IsMissing(Unicode::UTF8ToAnsi(UTF8Value));
}

} // namespace Statistics
