/*
 * Holds the variable group definitions and top-level groups of a study and turns them into a
 * "VarGroups" element and back. Load takes the element apart into definitions, then their
 * contents, then top-level groups, and ends with a test of the nesting. After that the members are
 * the truth and the element is only a cache: Changed drops it and tells the study, and GetElement
 * rebuilds it on demand. Groups point at definitions without owning them, and a definition may
 * hold groups of its own, so the order in which both are destroyed matters throughout.
 */
#include "palvoro/container/impl/VarGroupsImpl.h"


#include "core/Assert.h"
#include "core/GroupTypeNames.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/Universe.h"
#include "palvoro/container/VarGroup.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/container/impl/GroupNesting.h"
#include "palvoro/texts/impl/UniverseImpl.h"
#include "palvoro/container/impl/VarGroupDefImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Element.h"

namespace PalvoroImpl {

TVarGroupsImpl::TVarGroupsImpl(TVarGroupsOwner* Study) : MStudy(Study) {}

TVarGroupsImpl::TVarGroupsImpl(TVarGroupsOwner* Study, std::unique_ptr<XML::TElement> Element)
    : MElement(std::move(Element))
{
    // A constructor that throws never gets its destructor run, so the ordered teardown has to be
    // called here by hand. MStudy is still null during the read and is set only after it
    // succeeded.
    try {
        Load();
    } catch (...) {
        // Members alone would go in the wrong order: groups must be gone before their definitions.
        Release();
        throw;
    }
    MStudy = Study;
}

TVarGroupsImpl::~TVarGroupsImpl()
{
    Release();
}

void TVarGroupsImpl::Release()
{
    // Detaching the study first keeps it from hearing of changes while its groups are being torn
    // down.
    MStudy = nullptr;
    while (!MGroups.empty())
        MGroups.pop_back();
    // Definitions can hold groups that use other definitions, in either direction of the list. All
    // these inner groups are dropped while every definition still exists, because the end of a
    // group lowers the count of the definition it points at.
    for (auto& def : MDefs)
        def->GetImpl()->ReleaseVarGroups();
    // The map holds plain pointers into MDefs, so it is emptied before the definitions are
    // deleted.
    MIDMap.clear();
    MDefs.clear();
    MElement.reset();
}

// ---- the model

void TVarGroupsImpl::EraseUnusedVarGroupDefs()
{
    // Each pass either steps past a definition or erases one, so as many passes as there were
    // definitions at the start look at each of them once. With A in use, B unused and C in use,
    // position goes 0, 1, 1 and ends at 2.
    const std::size_t count = MDefs.size();
    std::size_t position = 0;
    for (std::size_t pass = 0; pass < count; ++pass) {
        if (MDefs[position]->GetUsageCount() != 0) {
            ++position;
            continue;
        }
        // The definition is moved out before its slot is erased, so it outlives the erase: its ID
        // is still needed to remove the map entry, and its groups should end only when list and
        // map no longer know it.
        std::unique_ptr<Palvoro::TVarGroupDef> def = std::move(MDefs[position]);
        MDefs.erase(MDefs.begin() + static_cast<std::ptrdiff_t>(position));
        MIDMap.erase(def->GetID());
        // Its groups go with it, lowering the counts of the definitions they use.
        def.reset();
    }
}

Palvoro::TVarGroupDef& TVarGroupsImpl::GetVarGroupDef(int Index)
{
    // The const overload does the range check and the lookup. Casting the const away is sound
    // because this overload runs only on an object that is not const.
    return const_cast<Palvoro::TVarGroupDef&>(static_cast<const TVarGroupsImpl*>(this)->GetVarGroupDef(Index));
}

const Palvoro::TVarGroupDef& TVarGroupsImpl::GetVarGroupDef(int Index) const
{
    // Valid indexes run from 0 to the count less one: with three definitions 0 to 2 pass, while -1
    // and 3 fail. The test is written out rather than done by the macro so that the message is put
    // together only on failure.
    if (!(Index >= 0 && Index < VarGroupDefCount()))
        Shell::InvariantTest("Index>=0&&Index<VarGroupDefCount()",
                             "Variable group definition index (" + TypeConversion::ToString(Index) + ") out of bounds.",
                             "TVarGroupsImpl::GetVarGroupDef", __FILE__, __LINE__);
    return *MDefs[static_cast<std::size_t>(Index)];
}

Palvoro::TVarGroup& TVarGroupsImpl::GetVarGroup(int Index)
{
    return const_cast<Palvoro::TVarGroup&>(static_cast<const TVarGroupsImpl*>(this)->GetVarGroup(Index));
}

const Palvoro::TVarGroup& TVarGroupsImpl::GetVarGroup(int Index) const
{
    // Indexes count the top-level groups only; groups inside a definition are reached through that
    // definition.
    if (!(Index >= 0 && Index < VarGroupCount()))
        Shell::InvariantTest("Index>=0&&Index<VarGroupCount()",
                             "Variable group index (" + TypeConversion::ToString(Index) + ") out of bounds.",
                             "TVarGroupsImpl::GetVarGroup", __FILE__, __LINE__);
    return *MGroups[static_cast<std::size_t>(Index)];
}

void TVarGroupsImpl::AddVarGroupDef(std::unique_ptr<Palvoro::TVarGroupDef> Def)
{
    // Two different clashes are refused: the same object added twice, and another object under an
    // ID in use. A definition with an empty ID passes the second test, since the map has no entry
    // under an empty ID.
    PALVORO_INVARIANT(!ContainsVarGroupDef(Def.get()), "Already contains 'Def'.", "TVarGroupsImpl::AddVarGroupDef");
    if (ContainsVarGroupDef(Def->GetID()))
        Shell::InvariantTest("!ContainsVarGroupDef(Def->GetID())",
                             "Already contains a VarGroupDef with ID=" + Def->GetID() + ".",
                             "TVarGroupsImpl::AddVarGroupDef", __FILE__, __LINE__);
    // The plain pointer is kept because Def is empty once it has been moved into the list.
    Palvoro::TVarGroupDef* def = Def.get();
    MDefs.push_back(std::move(Def));
    // The ID must be final before the map entry is made, as references, the duplicate test and
    // erasing all look a definition up by that key.
    if (def->GetID().empty())
        def->GetImpl()->SetID(NewVarGroupDefID());
    MIDMap[def->GetID()] = def;
    def->GetImpl()->SetOwner(this);
    Changed();
}

bool TVarGroupsImpl::ContainsVarGroupDef(const Palvoro::TVarGroupDef* Def) const
{
    // Every definition of the list is in the map under its ID, so a lookup by ID answers without
    // walking the list (which made reading quadratic in the number of definitions).
    const auto found = MIDMap.find(Def->GetID());
    return found != MIDMap.end() && found->second == Def;
}

bool TVarGroupsImpl::ContainsVarGroupDef(const std::string& ID) const
{
    return MIDMap.count(ID) != 0;
}

void TVarGroupsImpl::AddVarGroup(const Palvoro::TVarGroup& Group)
{
    // The list stores its own copy, which counts as a further use of the definition. That
    // definition should be one of this list: WriteVarGroup stores only its ID, and reading refuses
    // a DEFREF that names no definition.
    MGroups.push_back(std::make_unique<Palvoro::TVarGroup>(Group));
    Changed();
}

std::string TVarGroupsImpl::NewVarGroupDefID()
{
    std::string candidate;
    do {
        // The number moves on with every try and is not set back, so repeated calls give different
        // IDs even if the earlier ones were not used. With VG1 and VG2 taken and the counter at 1,
        // the result is VG3 and the counter stands at 4.
        candidate = "VG" + TypeConversion::ToString(MNextIDNumber++);
    } while (MIDMap.count(candidate) != 0);
    return candidate;
}

bool TVarGroupsImpl::IsDefaultLanguage() const
{
    // Without a study, as during Load, the language questions get fixed answers: the default
    // language, an empty code, and fallback allowed.
    return MStudy ? MStudy->IsDefaultLanguage() : true;
}

std::string TVarGroupsImpl::GetLanguage() const
{
    return MStudy ? MStudy->GetLanguage() : std::string();
}

bool TVarGroupsImpl::UseDefaultLanguageFallback() const
{
    return MStudy ? MStudy->UseDefaultLanguageFallback() : true;
}

void TVarGroupsImpl::Changed()
{
    // The held element no longer matches the members, so it goes, and with it any pointer
    // GetElement gave out earlier. The next GetElement builds a new one.
    MElement.reset();
    if (MStudy)
        MStudy->Changed();
}

// ---- group types

std::string TVarGroupsImpl::GroupTypeToString(std::int32_t Type)
{
    // Legal types run from 0 up to, but not including, GroupTypeCount. A bad value here comes from
    // the program and breaks an invariant, whereas a bad word in StringToGroupType comes from the
    // document and is reported as an invalid file.
    if (Type < 0 || Type >= Utils::GroupTypeCount)
        Shell::InvariantTest("false",
                             "'" + TypeConversion::ToString(Type) + "' is not a legal value for a group type attribute.",
                             "TVarGroupsImpl::GroupTypeToString", __FILE__, __LINE__);
    return Utils::GroupTypeName(Type);
}

std::int32_t TVarGroupsImpl::StringToGroupType(const std::string& Word)
{
    // A negative result means that the word names no group type.
    const std::int32_t type = Utils::GroupTypeOfName(Word);
    if (type >= 0)
        return type;
    InvalidFile("\"" + Word + "\" is not a legal value for a group type attribute.");
}

// ---- reading

Palvoro::TVarGroupDef* TVarGroupsImpl::ReferencedDef(const XML::TElement* VarGroup) const
{
    // A missing attribute and one that names no definition give separate messages. The lookup
    // relies on MIDMap already holding every definition of the document, which is why Load calls
    // this only after its first loop.
    if (!HasAttribute(VarGroup, "DEFREF"))
        InvalidFile("VarGroup element is missing attribute \"DEFREF\".");
    const std::string ref = AttributeOf(VarGroup, "DEFREF");
    const auto found = MIDMap.find(ref);
    if (found == MIDMap.end())
        InvalidFile("Value of IDREF attribute \"DEFREF\" is not used as an ID (Value=" + ref + ").");
    return found->second;
}

void TVarGroupsImpl::Load()
{
    // The element is moved to a local because AddVarGroupDef and AddVarGroup call Changed, which
    // resets MElement; left there, the tree would be deleted in the middle of the read. It also
    // means that no element is held after loading, so the first GetElement builds one from the
    // members.
    const std::unique_ptr<XML::TElement> root = std::move(MElement);
    if (!root->HasElement("VarGroupDefs"))
        InvalidFile("Element 'VarGroupDefs' is missing from VarGroups element.");
    XML::TElement* defs = root->GetElement("VarGroupDefs");

    // Every definition first, so that references may point either way in the document.
    for (unsigned index = 0; index < defs->GetElementCount(); ++index) {
        const XML::TElement* child = defs->GetElement(index);
        if (NameOf(child) != "VarGroupDef")
            continue;
        // An empty ID would be replaced by a generated one that no reference can name.
        const std::string id = AttributeOf(child, "DEFID");
        if (id.empty())
            InvalidFile("VarGroupDef element is missing attribute \"DEFID\".");
        if (ContainsVarGroupDef(id))
            InvalidFile("Value of ID attribute \"DEFID\" is already used by another element (Value=" + id + ").");
        AddVarGroupDef(std::make_unique<Palvoro::TVarGroupDef>(id));
    }

    for (unsigned index = 0; index < defs->GetElementCount(); ++index) {
        XML::TElement* child = defs->GetElement(index);
        if (NameOf(child) != "VarGroupDef")
            continue;
        // The lookup cannot fail, since the first loop added a definition for every child that
        // gets this far.
        Palvoro::TVarGroupDef* def = MIDMap.at(AttributeOf(child, "DEFID"));
        if (child->HasElement("Description"))
            LoadDescription(child->GetElement("Description"), def);
        if (child->HasElement("Vars"))
            LoadVars(child->GetElement("Vars"), def);
        for (unsigned inner = 0; inner < child->GetElementCount(); ++inner) {
            const XML::TElement* group = child->GetElement(inner);
            if (NameOf(group) == "VarGroup")
                def->AddVarGroup(Palvoro::TVarGroup(ReferencedDef(group)));
        }
    }

    // Top-level groups are siblings of the "VarGroupDefs" element, which this loop passes over by
    // its name.
    for (unsigned index = 0; index < root->GetElementCount(); ++index) {
        const XML::TElement* group = root->GetElement(index);
        if (NameOf(group) == "VarGroup")
            AddVarGroup(Palvoro::TVarGroup(ReferencedDef(group)));
    }

    TestNesting();
}

// A definition that holds itself, directly or through others, would send every walker of the
// hierarchy into an endless descent; one nested too deep, or unfolding to too many nodes, beyond
// its stack or memory (GroupNesting.h).
void TVarGroupsImpl::TestNesting() const
{
    // All definitions are handed over besides the top-level ones, since two definitions that use
    // only each other are reached from no top-level group.
    std::vector<const Palvoro::TVarGroupDef*> defs, topLevel;
    for (const auto& def : MDefs)
        defs.push_back(def.get());
    for (const auto& group : MGroups)
        topLevel.push_back(&group->GetDef());
    // Lists the definitions used directly by Def, one entry for each group, so a definition used
    // twice appears twice.
    const auto uses = [](const Palvoro::TVarGroupDef* Def) {
        std::vector<const Palvoro::TVarGroupDef*> list;
        for (int i = 0; i < Def->VarGroupCount(); ++i)
            list.push_back(&Def->GetVarGroup(i).GetDef());
        return list;
    };
    const auto members = [](const Palvoro::TVarGroupDef* Def) { return Def->VarCount(); };
    const auto fault = TestGroupNesting(defs, topLevel, uses, members);
    if (fault.Kind == TGroupNesting::None)
        return;
    // A fault need not come with a definition; the message then starts without naming an element.
    const std::string element = fault.Def ? "VarGroupDef element \"" + fault.Def->GetID() + "\" " : std::string();
    InvalidFile(GroupNestingMessage(fault.Kind, element, "VarGroup", "groups and variables"));
}

void TVarGroupsImpl::LoadDescription(XML::TElement* Description, Palvoro::TVarGroupDef* Def)
{
    TVarGroupDefImpl* def = Def->GetImpl();
    // Without the attribute the definition keeps the type it was created with.
    if (HasAttribute(Description, "Type"))
        def->SetType(StringToGroupType(AttributeOf(Description, "Type")));
    // The label in the attribute is the default text, kept under the empty language code; the
    // "Label" children carry the translations.
    if (HasAttribute(Description, "Label"))
        def->SetLabel(AttributeOf(Description, "Label"), std::string());
    for (unsigned index = 0; index < Description->GetElementCount(); ++index) {
        const XML::TElement* label = Description->GetElement(index);
        if (NameOf(label) != "Label")
            continue;
        if (!HasAttribute(label, "Lang"))
            InvalidFile("Label element is missing Lang attribute.");
        def->SetLabel(label->GetText(), AttributeOf(label, "Lang"));
    }
    // ExtractLinkedText takes what it reads out of Description, which is why this method needs an
    // element it may alter. A missing child gives an empty text, not an error.
    def->SetText(*ExtractLinkedText(this, Description, "Text"));
    def->SetDefinition(*ExtractLinkedText(this, Description, "Definition"));
    if (Description->HasElement("Universe"))
        def->SetUniverse(Palvoro::TUniverse(std::make_unique<TUniverseImpl>(Description->GetElement("Universe"))));
    def->SetNotes(*ExtractLinkedText(this, Description, "Notes"));
}

void TVarGroupsImpl::LoadVars(const XML::TElement* Vars, Palvoro::TVarGroupDef* Def)
{
    for (unsigned index = 0; index < Vars->GetElementCount(); ++index) {
        const XML::TElement* var = Vars->GetElement(index);
        if (NameOf(var) != "Var")
            continue;
        if (!HasAttribute(var, "ID"))
            InvalidFile("Var element is missing attribute \"ID\".");
        int id = 0;
        // Text that is no number and a number below 1 are told apart: "abc" fails here, while "0"
        // converts and is refused by the range test.
        if (!TypeConversion::TryFromString<int>(AttributeOf(var, "ID"), id))
            InvalidFile("ID was not a number.");
        if (id < 1)
            InvalidFile("ID (" + TypeConversion::ToString(id) + ") was out of range.");
        Def->AddVar(id);
    }
}

// ---- writing

XML::TElement* TVarGroupsImpl::GetElement()
{
    BuildElement();
    return MElement.get();
}

void TVarGroupsImpl::BuildElement()
{
    // An element already held is still current, because each change drops it. Without definitions
    // none is built, and GetElement returns null.
    if (MElement != nullptr || MDefs.empty())
        return;
    // Unused definitions are dropped from the model itself, not just left out of the element, so a
    // save can shift the indexes of the definitions that remain and end references to the erased
    // ones.
    EraseUnusedVarGroupDefs();
    MElement = NewElement("VarGroups");
    XML::TElement* defs = MElement->AddElement("VarGroupDefs");
    for (const auto& def : MDefs)
        WriteVarGroupDef(defs, *def);
    for (const auto& group : MGroups)
        WriteVarGroup(MElement.get(), *group);
}

void TVarGroupsImpl::WriteVarGroupDef(XML::TElement* Parent, const Palvoro::TVarGroupDef& Def)
{
    XML::TElement* element = Parent->AddElement("VarGroupDef");
    element->AddAttribute("DEFID", Def.GetID());
    WriteDescription(element, Def);
    WriteVars(element, Def);
    for (int index = 0; index < Def.VarGroupCount(); ++index)
        WriteVarGroup(element, Def.GetVarGroup(index));
}

void TVarGroupsImpl::WriteDescription(XML::TElement* Parent, const Palvoro::TVarGroupDef& Def)
{
    const TVarGroupDefImpl* def = Def.GetImpl();
    XML::TElement* description = Parent->AddElement("Description");
    description->AddAttribute("Type", GroupTypeToString(def->GetType()));
    // The empty code asks for the default label, which goes into the attribute that
    // LoadDescription reads it from.
    const std::string label = def->GetLabel(std::string());
    if (!label.empty())
        description->AddAttribute("Label", label);
    InsertLinkedText(this, def->GetTextPointer(), description, "Text");
    InsertLinkedText(this, def->GetDefinitionPointer(), description, "Definition");
    if (def->GetUniverse().HasContent())
        description->AddElement(def->GetUniverse().GetImpl()->BuildElement().release());
    InsertLinkedText(this, def->GetNotesPointer(), description, "Notes");
    // Under the codes as stored, so that a label under a code that is not in capitals survives.
    for (const auto& [lang, text] : def->GetLabels()) {
        XML::TElement* child = description->AddElement("Label", text);
        child->AddAttribute("Lang", lang);
    }
}

void TVarGroupsImpl::WriteVars(XML::TElement* Parent, const Palvoro::TVarGroupDef& Def)
{
    // No empty "Vars" element is written; LoadDefinition order does not depend on it, as Load
    // looks for "Vars" only where it exists.
    if (Def.VarCount() == 0)
        return;
    XML::TElement* vars = Parent->AddElement("Vars");
    for (int index = 0; index < Def.VarCount(); ++index)
        vars->AddElement("Var")->AddAttribute("ID", TypeConversion::ToString(Def.GetVar(index)));
}

void TVarGroupsImpl::WriteVarGroup(XML::TElement* Parent, const Palvoro::TVarGroup& Group)
{
    // Only the reference is stored, never the content: a group using definition VG3 becomes a
    // "VarGroup" with DEFREF "VG3", at top level and inside definitions alike.
    Parent->AddElement("VarGroup")->AddAttribute("DEFREF", Group.GetDef().GetID());
}

} // namespace PalvoroImpl
