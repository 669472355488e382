// The structures that refer to variables: the study's variable groups and the dataset's cell
// notes. The study refers by identifier, the statistics dataset by ANSI name; references to
// variables of other datasets are dropped.
#include <map>
#include <memory>

#include "core/Assert.h"
#include "jovstat/ItemLevelMetadata.h"
#include "jovstat/VarGroups.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/VarGroup.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/extinfo/CubeUtils.h"
#include "palvoro/extinfo/ItemLevelMetadata.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/variables/Variable.h"
#include "palvoroconvert/impl/Copy.h"

namespace PalvoroConvert {

namespace {

using TDefMap = std::map<const Palvoro::TVarGroupDef*, Jovstat::TVarGroupDef*>;

void CopyVarGroupDef(const Palvoro::TVarGroupDef& Source, Jovstat::TVarGroupDef& Target, const Palvoro::TDataset& Dataset)
{
    const std::int32_t type = Source.GetType();
    // Only 0 to 12 are cast to the target's enum; a type outside that range, such as -1 or 13,
    // becomes OTHER.
    Target.SetType(type >= 0 && type <= 12 ? Jovstat::TVarGroupDef::TGroupType(type) : Jovstat::TVarGroupDef::OTHER);
    Target.SetLabel(Source.GetLabel());
    Target.SetText(ConvertLinkedText(Source.GetText()));
    Target.SetDefinition(ConvertLinkedText(Source.GetDefinition()));
    Target.SetUniverse(ConvertUniverse(Source.GetUniverse()));
    Target.SetNotes(ConvertLinkedText(Source.GetNotes()));
    // Keeps the source order of the variables. A group whose identifiers are all unknown to
    // Dataset is still written, with no variables.
    for (int i = 0; i < Source.VarCount(); ++i) {
        const std::int32_t id = Source.GetVar(i);
        if (Dataset.ContainsVar(id))
            Target.AddVar(AnsiName(Dataset.GetVar(id)));
    }
}

// Looks a definition up by its address, not by its identifier or content, so Def must be the very
// object that CopyVarGroups took from the source list. A copy of it, or a definition outside that
// list, fails the invariant.
Jovstat::TVarGroupDef* Mapped(const TDefMap& DefMap, const Palvoro::TVarGroupDef& Def)
{
    const auto DefIt = DefMap.find(&Def);
    PALVORO_INVARIANT(DefIt != DefMap.end(), "Def map not properly created.", "CopyVarGroups");
    return DefIt->second;
}

void CopyCellNote(Palvoro::TCellNote& Source, Jovstat::TCellNote& Target, Palvoro::TDataset& Dataset)
{
    Target.SetText(Source.GetText());
    // Walks the dataset's dimensions rather than the note's, so they are added in the order
    // FindDimensions gives, and each identifier passed to GetVar comes from Dataset itself. The
    // ContainsDimension test must come before GetDimension, whose result is dereferenced below.
    for (const int id : Palvoro::FindDimensions(Dataset)) {
        if (!Source.ContainsDimension(id))
            continue;
        Jovstat::TDimension* dimension = Target.AddDimension(AnsiName(Dataset.GetVar(id)));
        for (const std::string& value : Source.GetDimension(id)->GetValues())
            dimension->AddValue(value);
    }
    for (const int id : Palvoro::FindMeasures(Dataset))
        if (Source.ContainsMeasure(id))
            Target.AddMeasure(AnsiName(Dataset.GetVar(id)));
}

} // namespace

// Works in two passes because a definition may refer to one later in the list: if definition 0
// contains definition 2, the second has to exist in Target before the first can point to it. The
// groups added refer to Target's own definitions, never to the source's.
void CopyVarGroups(const Palvoro::TVarGroups& Source, Jovstat::TVarGroups& Target, const Palvoro::TDataset& Dataset)
{
    TDefMap defMap;
    for (int i = 0; i < Source.VarGroupDefCount(); ++i) {
        const Palvoro::TVarGroupDef& def = Source.GetVarGroupDef(i);
        auto target = std::make_unique<Jovstat::TVarGroupDef>(def.GetID());
        CopyVarGroupDef(def, *target, Dataset);
        Jovstat::TVarGroupDef* added = target.get();
        Target.AddVarGroupDef(target.get());
        // Released only after the add has returned, so the definition is still freed if adding it
        // throws.
        target.release();
        defMap[&def] = added;
    }
    for (int i = 0; i < Source.VarGroupDefCount(); ++i) {
        const Palvoro::TVarGroupDef& def = Source.GetVarGroupDef(i);
        // Pairs the definitions by index, so Target must come in without definitions and keep them
        // in the order they were added.
        Jovstat::TVarGroupDef* target = Target.GetVarGroupDef(i);
        for (int k = 0; k < def.VarGroupCount(); ++k)
            target->AddVarGroup(Jovstat::TVarGroup(Mapped(defMap, def.GetVarGroup(k).GetDef())));
    }
    for (int i = 0; i < Source.VarGroupCount(); ++i)
        Target.AddVarGroup(Jovstat::TVarGroup(Mapped(defMap, Source.GetVarGroup(i).GetDef())));
}

void CopyItemLevelMetadata(const Palvoro::TItemLevelMetadata& Source, Jovstat::TItemLevelMetadata& Target,
                           Palvoro::TDataset& Dataset)
{
    for (int i = 0; i < Source.Count(); ++i) {
        Palvoro::TCellNote& note = *Source.Get(i);
        // The target note is created only once the source note proves valid, so a skipped note
        // leaves no empty entry behind.
        if (note.IsValid())
            CopyCellNote(note, *Target.AddCellNote(), Dataset);
    }
}

} // namespace PalvoroConvert
