// The "ExternalResources" element: reading it into the container, and building it anew from the
// container at each save, with identifiers made from the definitions' places.
#include <map>
#include <set>

#include "core/TypeConversion.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/container/impl/GroupNesting.h"
#include "palvoro/resources/impl/ExternalResourcesImpl.h"
#include "xml/Attribute.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

// Gives null for a missing child, so callers treat the child as optional by testing the pointer.
const XML::TElement* FirstChild(const XML::TElement* Parent, const char* Name)
{
    return Parent->HasElement(Name) ? Parent->GetElement(Name) : nullptr;
}

bool Is(const XML::TElement* Element, const char* Name)
{
    return std::string(Element->GetName()) == Name;
}

// Minimum is the lowest value let through: Load passes 1 for ResID and 0 for FileID, so a text of
// "0" is accepted as a FileID and refused as a ResID.
std::int32_t ReadBlockID(const XML::TElement* Def, const char* Name, std::int32_t Minimum)
{
    const std::string text = AttributeOf(Def, Name);
    std::int32_t value = 0;
    if (!TypeConversion::TryFromString<std::int32_t>(text, value))
        InvalidFile(std::string(Name) + " attribute for ExtResDef element is not an integer value(" + text + ").");
    if (value < Minimum)
        InvalidFile(std::string(Name) + " attribute for ExtResDef element has an out of bounds value(" + text + ").");
    return value;
}

// Resolves a use to its definition through the table of its kind. The definition has to be in
// Table already, which is why Load makes the definitions before it reads the uses.
template <typename TDef>
TDef* Referenced(const XML::TElement* Use, const char* UseName, const std::map<std::string, TDef*>& Table)
{
    if (!Use->HasAttribute("DEFREF"))
        InvalidFile(std::string(UseName) + " element is missing attribute \"DEFREF\".");
    const std::string ref = AttributeOf(Use, "DEFREF");
    const auto found = Table.find(ref);
    // InvalidFile must not return: the line after this test dereferences found, which would be the
    // end iterator.
    if (found == Table.end())
        InvalidFile("Value of IDREF attribute \"DEFREF\" is not used as an ID (Value=" + ref + ").");
    return found->second;
}

// A group holding itself, directly or through others, would send every walk of the nesting round
// for ever: each use that closes a cycle, met in a walk of the definitions and their uses in
// order, is left out. One walk without recursion, so that neither a long chain nor many uses
// make reading slow or deep.
void LeaveOutCycles(const std::vector<std::unique_ptr<Palvoro::TExtResGroupDef>>& Defs)
{
    // Unvisited has to stay the first enumerator. marks[...] creates a missing entry with the
    // value zero, and that is how a group not met before comes to count as unvisited.
    enum class TMark { Unvisited, OnPath, Done };
    std::map<const Palvoro::TExtResGroupDef*, TMark> marks;
    // One group on the current path, with the index of its use to be looked at next; this pair
    // replaces a stack frame of a recursive walk.
    struct TStep {
        Palvoro::TExtResGroupDef* Def;
        int Next;
    };
    for (const auto& start : Defs) {
        // The walk below ends with an empty path, so a group met earlier is Done by now and its
        // uses need no second look.
        if (marks[start.get()] != TMark::Unvisited)
            continue;
        std::vector<TStep> path{{start.get(), 0}};
        marks[start.get()] = TMark::OnPath;
        while (!path.empty()) {
            TStep& step = path.back();
            // The count is asked again in each round because erasing a use shrinks it.
            if (step.Next == step.Def->ExtResGroupCount()) {
                marks[step.Def] = TMark::Done;
                path.pop_back();
                continue;
            }
            Palvoro::TExtResGroupDef* sub = step.Def->GetExtResGroup(step.Next).GetDef();
            // A reference into a std::map stays valid when entries are added, so mark can be set
            // further down.
            TMark& mark = marks[sub];
            if (mark == TMark::OnPath) {
                // Next stays as it is, because the following use moves into the freed index. If A
                // uses B, and B uses A and then C, the walk from A finds A on the path at B's
                // index 0 and erases that use; C is then at index 0 and is visited, leaving A, B,
                // C as a chain. A use of a Done group is kept, since sharing a group closes no
                // cycle.
                step.Def->EraseExtResGroup(step.Next);
                continue;
            }
            // Has to happen before the push_back below, which may move the vector's elements and
            // leave step dangling.
            ++step.Next;
            if (mark == TMark::Unvisited) {
                mark = TMark::OnPath;
                path.push_back({sub, 0});
            }
        }
    }
}

} // namespace

// Works in a fixed order: group definitions, resource definitions, the uses inside groups, removal
// of cycles, the top-level uses, and last the nesting test. Element is freed on return; MElement
// is not set from it, so a later save writes what the container holds. A null Element leaves the
// container as it was.
void TExternalResourcesImpl::Load(std::unique_ptr<XML::TElement> Element)
{
    if (!Element)
        return;
    // Tables from the file's DEFID to the object made for it, needed just during loading. They
    // hold plain pointers; the objects belong to the container.
    std::map<std::string, Palvoro::TExtResGroupDef*> groupDefs;
    std::map<std::string, Palvoro::TExtResDef*> resDefs;

    const XML::TElement* groupList = FirstChild(Element.get(), "ExtResGroupDefs");
    // This first pass makes the groups without their content, because a group may use another that
    // comes later in the list.
    if (groupList)
        for (unsigned i = 0; i < groupList->GetElementCount(); ++i) {
            const XML::TElement* child = groupList->GetElement(i);
            if (!Is(child, "ExtResGroupDef"))
                continue;
            if (!child->HasAttribute("DEFID"))
                InvalidFile("ExtResGroupDef element is missing attribute \"DEFID\".");
            auto def = std::make_unique<Palvoro::TExtResGroupDef>();
            // Taken before the move, after which def is null; the object keeps its address when
            // its unique_ptr moves.
            Palvoro::TExtResGroupDef* added = def.get();
            AddExtResGroupDef(std::move(def));
            const std::string id = AttributeOf(child, "DEFID");
            if (!groupDefs.emplace(id, added).second)
                InvalidFile("Value of ID attribute \"DEFID\" is already used by another element (Value=" + id + ").");
        }

    // Two definitions naming one block would both be saved into it, the longer over its
    // neighbour, and purging one would free the block of the other.
    std::set<std::int32_t> blocks;
    const XML::TElement* resList = FirstChild(Element.get(), "ExtResDefs");
    if (resList)
        for (unsigned i = 0; i < resList->GetElementCount(); ++i) {
            const XML::TElement* child = resList->GetElement(i);
            if (!Is(child, "ExtResDef"))
                continue;
            for (const char* name : {"DEFID", "ResID", "FileID"})
                if (!child->HasAttribute(name))
                    InvalidFile(std::string("ExtResDef element is missing attribute \"") + name + "\".");
            const std::int32_t resID = ReadBlockID(child, "ResID", 1);
            const std::int32_t fileID = ReadBlockID(child, "FileID", 0);
            // Zero is not entered into the set, so several definitions may have FileID 0. With
            // ResID 5 and FileID 0 read first, a second definition with ResID 6 and FileID 5 is
            // refused at block 5. One definition giving 5 for both numbers is refused as well.
            for (const std::int32_t block : {resID, fileID})
                if (block != 0 && !blocks.insert(block).second)
                    InvalidFile("Block ID " + TypeConversion::ToString<int>(block) +
                                " is used by more than one ExtResDef element.");
            auto def = std::make_unique<Palvoro::TExtResDef>(std::make_unique<TExtResDefImpl>(resID, fileID));
            if (child->HasAttribute("Label"))
                def->SetLabel(AttributeOf(child, "Label"));
            Palvoro::TExtResDef* added = def.get();
            AddExtResDef(std::move(def));
            const std::string id = AttributeOf(child, "DEFID");
            if (!resDefs.emplace(id, added).second)
                InvalidFile("Value of ID attribute \"DEFID\" is already used by another element (Value=" + id + ").");
        }

    // Second pass over the same list, now that both tables are complete and each DEFREF can be
    // looked up.
    if (groupList)
        for (unsigned i = 0; i < groupList->GetElementCount(); ++i) {
            const XML::TElement* child = groupList->GetElement(i);
            if (!Is(child, "ExtResGroupDef"))
                continue;
            // The lookup cannot fail: the first pass entered the DEFID of these same children.
            Palvoro::TExtResGroupDef* def = groupDefs.at(AttributeOf(child, "DEFID"));
            if (const XML::TElement* description = FirstChild(child, "Description")) {
                if (description->HasAttribute("Label"))
                    def->SetLabel(AttributeOf(description, "Label"));
                if (const XML::TElement* text = FirstChild(description, "Text"))
                    def->SetText(text->GetText());
            }
            // Children with other names, such as Description, are passed over. A group may even
            // name itself here; such a use is taken out by LeaveOutCycles.
            for (unsigned k = 0; k < child->GetElementCount(); ++k) {
                const XML::TElement* use = child->GetElement(k);
                if (Is(use, "ExtResGroup")) {
                    def->AddExtResGroup(Palvoro::TExtResGroup(Referenced(use, "ExtResGroup", groupDefs)));
                } else if (Is(use, "ExtRes")) {
                    def->AddExtRes(Palvoro::TExternalResource(Referenced(use, "ExtRes", resDefs)));
                }
            }
        }

    // Needs the uses of every group in place, and must run before TestNesting, which counts on
    // there being no cycles.
    LeaveOutCycles(MExtResGroupDefs);

    std::vector<const Palvoro::TExtResGroupDef*> topLevel;
    // Uses directly below the root cannot close a cycle, since no group can refer to the root, so
    // they may be added after the removal.
    for (unsigned i = 0; i < Element->GetElementCount(); ++i) {
        const XML::TElement* use = Element->GetElement(i);
        if (Is(use, "ExtResGroup")) {
            Palvoro::TExtResGroupDef* def = Referenced(use, "ExtResGroup", groupDefs);
            AddExtResGroup(Palvoro::TExtResGroup(def));
            // Entered once per use: a group used twice at the top is in the list twice.
            topLevel.push_back(def);
        } else if (Is(use, "ExtRes")) {
            AddExtRes(Palvoro::TExternalResource(Referenced(use, "ExtRes", resDefs)));
        }
    }
    TestNesting(groupDefs, topLevel);
}

// Groups nested too deep, or unfolding to too many nodes, would take every walker of them beyond
// its stack or memory (GroupNesting.h); no group holds itself any more.
void TExternalResourcesImpl::TestNesting(const std::map<std::string, Palvoro::TExtResGroupDef*>& IDs,
                                         const std::vector<const Palvoro::TExtResGroupDef*>& TopLevel) const
{
    std::vector<const Palvoro::TExtResGroupDef*> defs;
    for (const auto& def : MExtResGroupDefs)
        defs.push_back(def.get());
    // Gives one entry per use, not per different group, so repeated uses reach the test as such.
    const auto uses = [](const Palvoro::TExtResGroupDef* Def) {
        std::vector<const Palvoro::TExtResGroupDef*> list;
        for (int i = 0; i < Def->ExtResGroupCount(); ++i)
            list.push_back(Def->GetExtResGroup(i).GetDef());
        return list;
    };
    const auto members = [](const Palvoro::TExtResGroupDef* Def) { return Def->ExtResCount(); };
    const auto fault = TestGroupNesting(defs, TopLevel, uses, members);
    if (fault.Kind == TGroupNesting::None)
        return;
    // The table leads from ID to group, so the faulty group's ID is found by comparing addresses.
    // If no entry matches, element stays empty and the message names no element.
    std::string element;
    for (const auto& [id, def] : IDs)
        if (def == fault.Def)
            element = "ExtResGroupDef element \"" + id + "\" ";
    InvalidFile(GroupNestingMessage(fault.Kind, element, "ExtResGroup", "groups and resources"));
}

// The returned element stays in the ownership of this object; it is null when there are no
// definitions to write.
XML::TElement* TExternalResourcesImpl::GetElement()
{
    BuildElement();
    return MElement.get();
}

// An element that already stands is left untouched, so changes to the definitions appear in it
// only after MElement has been reset.
void TExternalResourcesImpl::BuildElement()
{
    if (MElement || (MExtResGroupDefs.empty() && MExtResDefs.empty()))
        return;
    // Keyed by address, so that both kinds of definition fit into one map. Two groups and one
    // resource get "ERG1", "ERG2" and "ER1", whatever their DEFIDs were in the file read. The map
    // is filled before writing starts, as a group may refer to one placed after it.
    std::map<const void*, std::string> ids;
    for (std::size_t i = 0; i < MExtResGroupDefs.size(); ++i)
        ids[MExtResGroupDefs[i].get()] = "ERG" + TypeConversion::ToString<int>(static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < MExtResDefs.size(); ++i)
        ids[MExtResDefs[i].get()] = "ER" + TypeConversion::ToString<int>(static_cast<int>(i) + 1);

    // ids.at throws std::out_of_range if the group used is not among the container's definitions.
    auto writeGroup = [&](XML::TElement* Parent, const Palvoro::TExtResGroup& Group) {
        Parent->AddElement("ExtResGroup")->AddAttribute("DEFREF", ids.at(Group.GetDef()));
    };
    auto writeRes = [&](XML::TElement* Parent, const Palvoro::TExternalResource& Resource) {
        Parent->AddElement("ExtRes")->AddAttribute("DEFREF", ids.at(Resource.GetDef()));
    };

    auto root = std::make_unique<XML::TElement>("ExternalResources");
    if (!MExtResGroupDefs.empty()) {
        XML::TElement* list = root->AddElement("ExtResGroupDefs");
        for (const auto& def : MExtResGroupDefs) {
            XML::TElement* element = list->AddElement("ExtResGroupDef");
            element->AddAttribute("DEFID", ids.at(def.get()));
            // Written for each group, even without label and text; Load accepts an empty
            // Description.
            XML::TElement* description = element->AddElement("Description");
            if (!def->GetLabel().empty())
                description->AddAttribute("Label", def->GetLabel());
            if (!def->GetText().empty())
                description->AddElement("Text", def->GetText());
            // Groups are written before resources, so a mixed order is not kept: a resource, a
            // group and a resource read from a file are saved as the group followed by the two
            // resources.
            for (int i = 0; i < def->ExtResGroupCount(); ++i)
                writeGroup(element, def->GetExtResGroup(i));
            for (int i = 0; i < def->ExtResCount(); ++i)
                writeRes(element, def->GetExtRes(i));
        }
    }
    if (!MExtResDefs.empty()) {
        XML::TElement* list = root->AddElement("ExtResDefs");
        for (const auto& def : MExtResDefs) {
            XML::TElement* element = list->AddElement("ExtResDef");
            element->AddAttribute("DEFID", ids.at(def.get()));
            element->AddAttribute("ResID", TypeConversion::ToString<int>(def->GetImpl()->GetPendingID()));
            element->AddAttribute("FileID", TypeConversion::ToString<int>(def->GetImpl()->GetFileID()));
            if (!def->GetLabel().empty())
                element->AddAttribute("Label", def->GetLabel());
        }
    }
    for (const auto& group : MGroups)
        writeGroup(root.get(), group);
    for (const auto& resource : MResources)
        writeRes(root.get(), resource);
    // Stored as the last step: if building throws, MElement is still null and the next call starts
    // afresh.
    MElement = std::move(root);
}

} // namespace PalvoroImpl
