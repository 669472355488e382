// The variable groups of the codebook's data description, and the reference lists that tie
// groups, variables and weights together.
#include <set>

#include "core/TypeConversion.h"
#include "metaexport/impl/DDIWriters.h"
#include "palvoro/container/VarGroup.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "xml/Element.h"

namespace DDI {

namespace {

bool IsXMLID(const std::string& ID) { return StartsAsXMLName(ID) && MakeValidID(ID) == ID; }

} // namespace

TGroupIDs::TGroupIDs(const Palvoro::TVarGroups& Groups)
{
    // Valid IDs are kept first, so that a mended ID never takes one of them.
    std::set<std::string> taken;
    for (int i = 0; i < Groups.VarGroupDefCount(); ++i)
        if (const std::string id = Groups.GetVarGroupDef(i).GetID(); IsXMLID(id))
            taken.insert(id);
    for (int i = 0; i < Groups.VarGroupDefCount(); ++i) {
        const Palvoro::TVarGroupDef& def = Groups.GetVarGroupDef(i);
        std::string id = def.GetID();
        if (!IsXMLID(id)) {
            const std::string base = "_" + MakeValidID(id);
            id = base;
            for (int n = 2; taken.count(id) != 0; ++n)
                id = base + "_" + TypeConversion::ToString(n);
            taken.insert(id);
        }
        MIDs.emplace_back(&def, id);
    }
}

const std::string& TGroupIDs::Get(const Palvoro::TVarGroupDef& Def) const
{
    for (const auto& [def, id] : MIDs)
        if (def == &Def)
            return id;
    static const std::string none;
    return none;
}

std::string GetVarGroupTypeName(std::int32_t Type)
{
    // DDI 1.2.2 spells the multiple-response type with a capital R.
    static const char* const words[] = {"section",   "multipleResp", "grid",   "display", "repetition",
                                        "subject",   "version",      "iteration", "analysis", "pragmatic",
                                        "record",    "file",         "randomized", "other"};
    return Type >= 0 && Type < 14 ? words[Type] : "";
}

std::string GetVarGroupVarRefs(const Palvoro::TVarGroupDef& Def)
{
    std::string refs;
    for (int i = 0; i < Def.VarCount(); ++i)
        refs += (i == 0 ? "V" : " V") + TypeConversion::ToString(Def.GetVar(i));
    return refs;
}

std::string GetVarGroupSubGroupRefs(const Palvoro::TVarGroupDef& Def, const TGroupIDs& IDs)
{
    std::string refs;
    for (int i = 0; i < Def.VarGroupCount(); ++i)
        refs += (i == 0 ? "" : " ") + IDs.Get(Def.GetVarGroup(i).GetDef());
    return refs;
}

std::string GetVarIDRefs(const std::set<std::int32_t>& IDs)
{
    std::string refs;
    for (const std::int32_t id : IDs)
        refs += (refs.empty() ? "V" : " V") + TypeConversion::ToString(id);
    return refs;
}

void AddVarGrp(XML::TElement* Parent, const Palvoro::TVarGroupDef& Def, const TGroupIDs& IDs)
{
    XML::TElement* group = Parent->AddElement("varGrp");
    group->AddAttribute("ID", IDs.Get(Def));
    group->AddAttribute("type", GetVarGroupTypeName(Def.GetType()));
    if (Def.VarCount() > 0)
        group->AddAttribute("var", GetVarGroupVarRefs(Def));
    if (Def.VarGroupCount() > 0)
        group->AddAttribute("varGrp", GetVarGroupSubGroupRefs(Def, IDs));
    if (const std::string label = Def.GetLabel(); !label.empty())
        AddPlainTextElement(group, "labl", label);
    AddLinkedTextElement(group, "txt", Def.GetText(), false);
    AddLinkedTextElement(group, "defntn", Def.GetDefinition(), false);
    AddUniverse(group, Def.GetUniverse());
    AddLinkedTextElement(group, "notes", Def.GetNotes(), false);
}

void AddVarGrps(XML::TElement* Parent, const Palvoro::TVarGroups& Groups)
{
    const TGroupIDs ids(Groups);
    std::set<const Palvoro::TVarGroupDef*> written;
    // A definition that several groups use goes at its first top-level use.
    for (int i = 0; i < Groups.VarGroupCount(); ++i) {
        const Palvoro::TVarGroupDef& def = Groups.GetVarGroup(i).GetDef();
        if (written.insert(&def).second)
            AddVarGrp(Parent, def, ids);
    }
    for (int i = 0; i < Groups.VarGroupDefCount(); ++i) {
        const Palvoro::TVarGroupDef& def = Groups.GetVarGroupDef(i);
        if (written.insert(&def).second)
            AddVarGrp(Parent, def, ids);
    }
}

} // namespace DDI
