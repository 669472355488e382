#pragma once
// The shape of a hierarchy of group definitions read from a study (variable groups, groups of
// external resources): a definition lists members and uses of other definitions, and every walker
// of it (the study tree, the pages, the codebook) descends use by use and shows each use as a node
// of its own. A hostile file could make that descent endless (a definition that holds itself),
// deeper than any stack (a chain of thousands), or of a size no memory holds (each definition using
// the next twice doubles the nodes at every level). The readers refuse such a file.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/TypeConversion.h"

namespace PalvoroImpl {

// Far beyond any study's own groups, and well within what the walkers' recursion and the tree view
// take.
constexpr int MaxGroupDepth = 1000;
// Group and member nodes that the uses of the top-level groups unfold to.
constexpr std::int64_t MaxGroupNodes = 1000000;

struct TGroupNesting {
    enum TKind { None, HoldsItself, TooDeep, TooLarge };
};

template <typename TDef>
struct TGroupNestingFault : TGroupNesting {
    TKind Kind = None;
    // The definition at fault; null for a too large hierarchy of the top-level uses together.
    const TDef* Def = nullptr;
};

// Checks every definition of Defs and the top-level uses TopLevel without recursion. Uses(Def)
// gives the definitions a definition uses, in order; Members(Def) its number of other members.
template <typename TDef, typename TUses, typename TMembers>
TGroupNestingFault<TDef> TestGroupNesting(const std::vector<const TDef*>& Defs, const std::vector<const TDef*>& TopLevel,
                                          TUses Uses, TMembers Members)
{
    using TFault = TGroupNestingFault<TDef>;
    struct TInfo {
        bool OnPath = false;
        bool Done = false;
        int Depth = 0;
        std::int64_t Nodes = 0;
    };
    struct TStep {
        const TDef* Def;
        std::vector<const TDef*> Uses;
        std::size_t Next;
    };
    std::map<const TDef*, TInfo> infos;
    for (const TDef* start : Defs) {
        if (infos[start].Done)
            continue;
        std::vector<TStep> path;
        path.push_back({start, Uses(start), 0});
        infos[start].OnPath = true;
        while (!path.empty()) {
            TStep& step = path.back();
            if (step.Next < step.Uses.size()) {
                const TDef* sub = step.Uses[step.Next++];
                TInfo& info = infos[sub];
                if (info.OnPath)
                    return {{}, TFault::HoldsItself, sub};
                if (!info.Done) {
                    info.OnPath = true;
                    path.push_back({sub, Uses(sub), 0});
                }
                continue;
            }
            // Every use is done: the definition's depth and size follow from theirs, the size
            // counted only up to just beyond the limit.
            TInfo& info = infos[step.Def];
            info.Depth = 1;
            info.Nodes = 1 + static_cast<std::int64_t>(Members(step.Def));
            for (const TDef* sub : step.Uses) {
                const TInfo& used = infos[sub];
                info.Depth = std::max(info.Depth, used.Depth + 1);
                info.Nodes = std::min(info.Nodes + used.Nodes, MaxGroupNodes + 1);
            }
            if (info.Depth > MaxGroupDepth)
                return {{}, TFault::TooDeep, step.Def};
            if (info.Nodes > MaxGroupNodes)
                return {{}, TFault::TooLarge, step.Def};
            info.OnPath = false;
            info.Done = true;
            path.pop_back();
        }
    }
    std::int64_t nodes = 0;
    for (const TDef* top : TopLevel) {
        nodes = std::min(nodes + infos[top].Nodes, MaxGroupNodes + 1);
        if (nodes > MaxGroupNodes)
            return {{}, TFault::TooLarge, nullptr};
    }
    return {};
}

// The reader's message for a fault of Kind other than None: Element names the definition at
// fault ("VarGroupDef element \"G1\" "), empty when there is none; Uses names the elements of its
// uses ("VarGroup"), Members what the nodes are ("groups and variables").
inline std::string GroupNestingMessage(TGroupNesting::TKind Kind, const std::string& Element, const std::string& Uses,
                                       const std::string& Members)
{
    switch (Kind) {
    case TGroupNesting::HoldsItself:
        return Element + "contains itself through its " + Uses + " elements.";
    case TGroupNesting::TooDeep:
        return Element + "nests its " + Uses + " elements more than " + TypeConversion::ToString(MaxGroupDepth) +
               " levels deep.";
    default:
        return (Element.empty() ? "The " + Uses + " elements unfold" : Element + "unfolds") + " into more than " +
               TypeConversion::ToString(MaxGroupNodes) + " " + Members + ".";
    }
}

} // namespace PalvoroImpl
