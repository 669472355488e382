/*
 * Builds an item's description from language-database strings whose keys are the item identifier
 * followed by a suffix. Contains tests the label key, and Get relies on that key before it reads
 * the optional texts and flags. Both go to the database on every call, as nothing is cached here.
 */
#include "templates/ResDescTemplateItemsDesc.h"

#include "core/Assert.h"
#include "core/StringUtils.h"
#include "translation/LanguageDB.h"

namespace ResDescTemplates {

bool TTemplateItemsDesc::Contains(const std::string& ID) const
{
    // The label alone decides: for the identifier "title" the key is "title$Label", and a
    // "title$Notes" without it does not count.
    return MDatabase.ContainsString(ID + "$Label");
}

TItemDesc TTemplateItemsDesc::Get(const std::string& ID) const
{
    PALVORO_INVARIANT(Contains(ID), "There is not item description with ID '" + ID + "'.",
                      "TTemplateItemsDescImpl::Get");
    TItemDesc description;
    description.SetLabel(MDatabase.GetUnicodeString(ID + "$Label"));
    const struct {
        const char* Suffix;
        void (TItemDesc::*Set)(const std::string&);
    } texts[] = {{"$Definition", &TItemDesc::SetDefinition},
                 {"$Purpose", &TItemDesc::SetPurpose},
                 {"$Notes", &TItemDesc::SetNotes},
                 {"$NotToBeConfusedWith", &TItemDesc::SetNotToBeConfusedWith},
                 {"$Examples", &TItemDesc::SetExamples}};
    // A suffix without a string is skipped, so that text stays empty.
    for (const auto& text : texts)
        if (MDatabase.ContainsString(ID + text.Suffix))
            (description.*text.Set)(MDatabase.GetUnicodeString(ID + text.Suffix));
    const struct {
        const char* Suffix;
        void (TItemDesc::*Set)(bool);
    } flags[] = {{"$Mandatory", &TItemDesc::SetMandatory},
                 {"$Recommended", &TItemDesc::SetRecommended},
                 {"$DublinCore", &TItemDesc::SetDublinCore}};
    // Case is ignored: "true" and "True" set the flag, while "yes" or "1" clear it. A missing key
    // leaves it false.
    for (const auto& flag : flags)
        if (MDatabase.ContainsString(ID + flag.Suffix))
            (description.*flag.Set)(ToUpper(MDatabase.GetString(ID + flag.Suffix)) == "TRUE");
    return description;
}

} // namespace ResDescTemplates
