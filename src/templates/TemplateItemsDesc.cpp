/*
 * Assembles an item description from separate string entries, each keyed by the identifier plus a
 * "$" suffix; the label entry alone decides whether a description exists.
 */
#include "templates/TemplateItemsDesc.h"

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "translation/LanguageDB.h"

namespace Templates {

bool TTemplateItemsDesc::Contains(const std::string& ID) const
{
    return MDatabase.ContainsString(ID + "$Label");
}

TItemDesc TTemplateItemsDesc::Get(const std::string& ID) const
{
    PALVORO_INVARIANT(Contains(ID), "There is not item description with ID '" + ID + "'.",
                      "TTemplateItemsDescImpl::Get");
    TItemDesc description;
    description.SetLabel(MDatabase.GetUnicodeString(ID + "$Label"));
    // A missing text or DDINO entry is no failure: the field stays empty.
    if (MDatabase.ContainsString(ID + "$Text"))
        description.SetText(MDatabase.GetUnicodeString(ID + "$Text"));
    if (MDatabase.ContainsString(ID + "$DDINO"))
        description.SetDDINO(MDatabase.GetUnicodeString(ID + "$DDINO"));
    // Any letter case of "TRUE", nothing trimmed.
    const auto flag = [&](const char* Suffix) {
        // An absent entry counts as false, and testing for it first keeps GetString from being
        // asked for a missing key.
        return MDatabase.ContainsString(ID + Suffix) && ToUpper(MDatabase.GetString(ID + Suffix)) == "TRUE";
    };
    description.SetRecommended(flag("$Recommended"));
    description.SetDublinCore(flag("$DublinCore"));
    return description;
}

} // namespace Templates
