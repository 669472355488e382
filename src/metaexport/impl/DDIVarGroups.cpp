// The variable groups of the codebook's data description, and the reference lists that tie
// groups, variables and weights together.
#include <set>

#include "core/TypeConversion.h"
#include "metaexport/impl/DDIWriters.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/VarGroup.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/variables/Variable.h"
#include "xml/Element.h"

namespace DDI {

namespace {

// Both tests are needed: MakeValidID accepts text that starts with a digit, which the first test
// turns down. An ID that passes can be written byte for byte.
bool IsXMLID(const std::string& ID) { return StartsAsXMLName(ID) && MakeValidID(ID) == ID; }

} // namespace

namespace {

// Base as it is when free, else Base with the first free "_2", "_3", ...; the result is taken.
std::string TakeFree(std::set<std::string>& Taken, const std::string& Base)
{
    std::string id = Base;
    // The new candidate is tested again on each round, since a suffixed name may itself be in use:
    // with "A" and "A_2" taken, "A" becomes "A_3".
    for (int n = 2; Taken.count(id) != 0; ++n)
        id = Base + "_" + TypeConversion::ToString(n);
    Taken.insert(id);
    return id;
}

} // namespace

// Hands out document-wide unique IDs in order of how fixed they are: files and variables, then
// group IDs that are valid as they stand, then the codebook, then mended group IDs. A later one
// gives way by taking a suffix. Groups are keyed by the address of their definition, so Study must
// keep its definitions in place while this object is used.
TCodebookIDs::TCodebookIDs(const Palvoro::TStudy& Study)
{
    std::set<std::string> taken;
    for (int i = 0; i < Study.DatasetCount(); ++i) {
        const Palvoro::TDataset& dataset = Study.GetDatasetAtIndex(i);
        // The "F" and "V" forms are reserved first because other writers build them straight from
        // the number without asking this class. A group whose own ID is "V12" therefore has to
        // become "V12_2" if variable 12 exists.
        taken.insert("F" + TypeConversion::ToString(dataset.GetID()));
        for (int k = 0; k < dataset.VarCount(); ++k) {
            const std::int32_t id = dataset.GetVarAtIndex(k).GetID();
            MVars.insert(id);
            taken.insert("V" + TypeConversion::ToString(id));
        }
    }
    const Palvoro::TVarGroups& groups = Study.GetVarGroups();
    // Groups that need a changed ID wait, so that an invented name cannot push out a real one. If
    // "2009-001" comes before a group truly called "_2009-001", the latter keeps its ID and the
    // former gets a suffix.
    std::vector<const Palvoro::TVarGroupDef*> mended;
    for (int i = 0; i < groups.VarGroupDefCount(); ++i) {
        const Palvoro::TVarGroupDef& def = groups.GetVarGroupDef(i);
        if (IsXMLID(def.GetID()))
            MGroups.emplace(&def, TakeFree(taken, def.GetID()));
        else
            mended.push_back(&def);
    }
    const std::string plain = GetPlainCodeBookID(Study);
    // "2009-001" keeps every byte through MakeValidID, but no XML ID may start with a digit.
    MCodeBook = TakeFree(taken, StartsAsXMLName(plain) ? plain : "_" + plain);
    // The underscore makes a valid first character whatever the ID starts with, and TakeFree
    // resolves clashes that the mending causes.
    for (const Palvoro::TVarGroupDef* def : mended)
        MGroups.emplace(def, TakeFree(taken, "_" + MakeValidID(def->GetID())));
}

// Looks up by address, not by the group's own ID, so two definitions with the same ID keep
// separate results, and a copy of a definition is not found. An unknown definition yields an empty
// string, held in a static so that the returned reference stays valid.
const std::string& TCodebookIDs::Group(const Palvoro::TVarGroupDef& Def) const
{
    const auto found = MGroups.find(&Def);
    static const std::string none;
    return found == MGroups.end() ? none : found->second;
}

std::string GetVarGroupTypeName(std::int32_t Type)
{
    // DDI 1.2.2 spells the multiple-response type with a capital R.
    static const char* const words[] = {"section",   "multipleResp", "grid",   "display", "repetition",
                                        "subject",   "version",      "iteration", "analysis", "pragmatic",
                                        "record",    "file",         "randomized", "other"};
    // Type is the index into words, so the order of the array is part of the meaning and the bound
    // must change along with its length. Values outside 0 to 13 give an empty string.
    return Type >= 0 && Type < 14 ? words[Type] : "";
}

// Variables that the study does not contain are left out, because a reference must point to an ID
// present in the document. For 3, 9 and 12 with 9 unknown the result is "V3 V12". The separator
// depends on refs being empty, not on the index, since the first variable may be the one skipped.
std::string GetVarGroupVarRefs(const Palvoro::TVarGroupDef& Def, const TCodebookIDs& IDs)
{
    std::string refs;
    for (int i = 0; i < Def.VarCount(); ++i)
        if (IDs.HasVar(Def.GetVar(i)))
            refs += (refs.empty() ? "V" : " V") + TypeConversion::ToString(Def.GetVar(i));
    return refs;
}

// Takes the IDs from the same table as the ID attribute in AddVarGrp, so a subgroup whose ID was
// mended or given a suffix is still referred to correctly.
std::string GetVarGroupSubGroupRefs(const Palvoro::TVarGroupDef& Def, const TCodebookIDs& IDs)
{
    std::string refs;
    for (int i = 0; i < Def.VarGroupCount(); ++i)
        refs += (i == 0 ? "" : " ") + IDs.Group(Def.GetVarGroup(i).GetDef());
    return refs;
}

// The set makes the list ascending and free of duplicates: 12 and 3 give "V3 V12". Unlike
// GetVarGroupVarRefs, it does not check that the variables exist.
std::string GetVarIDRefs(const std::set<std::int32_t>& IDs)
{
    std::string refs;
    for (const std::int32_t id : IDs)
        refs += (refs.empty() ? "V" : " V") + TypeConversion::ToString(id);
    return refs;
}

// Subgroups are named in an attribute and not nested, so each definition needs its own varGrp
// element elsewhere; AddVarGrps sees to that. The var and varGrp attributes are left out when
// there is nothing to refer to.
void AddVarGrp(XML::TElement* Parent, const Palvoro::TVarGroupDef& Def, const TCodebookIDs& IDs)
{
    XML::TElement* group = Parent->AddElement("varGrp");
    group->AddAttribute("ID", IDs.Group(Def));
    group->AddAttribute("type", GetVarGroupTypeName(Def.GetType()));
    if (const std::string members = GetVarGroupVarRefs(Def, IDs); !members.empty())
        group->AddAttribute("var", members);
    if (Def.VarGroupCount() > 0)
        group->AddAttribute("varGrp", GetVarGroupSubGroupRefs(Def, IDs));
    if (const std::string label = Def.GetLabel(); !label.empty())
        AddPlainTextElement(group, "labl", label);
    AddLinkedTextElement(group, "txt", Def.GetText(), false);
    AddLinkedTextElement(group, "defntn", Def.GetDefinition(), false);
    AddUniverse(group, Def.GetUniverse());
    AddLinkedTextElement(group, "notes", Def.GetNotes(), false);
}

void AddVarGrps(XML::TElement* Parent, const Palvoro::TVarGroups& Groups, const TCodebookIDs& IDs)
{
    // Holds the addresses of definitions already written. Writing one twice would repeat its ID in
    // the document.
    std::set<const Palvoro::TVarGroupDef*> written;
    // A definition that several groups use goes at its first top-level use.
    for (int i = 0; i < Groups.VarGroupCount(); ++i) {
        const Palvoro::TVarGroupDef& def = Groups.GetVarGroup(i).GetDef();
        if (written.insert(&def).second)
            AddVarGrp(Parent, def, IDs);
    }
    // The second pass picks up definitions that no top-level group uses, such as those that occur
    // just as subgroups. Without it, references to them would lead nowhere.
    for (int i = 0; i < Groups.VarGroupDefCount(); ++i) {
        const Palvoro::TVarGroupDef& def = Groups.GetVarGroupDef(i);
        if (written.insert(&def).second)
            AddVarGrp(Parent, def, IDs);
    }
}

} // namespace DDI
