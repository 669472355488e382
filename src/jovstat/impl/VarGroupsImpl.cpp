#include "jovstat/impl/VarGroupsImpl.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/GroupTypeNames.h"
#include "core/ToString.h"
#include "core/Unicode.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/Conventions.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/ElementHelpers.h"
#include "xml/Element.h"

using TypeConversion::ToString;

namespace JovstatImpl {
namespace {

// The first child Name of Element, or null.
XML::TElement* FindChild(XML::TElement& Element, const char* Name)
{
    return Element.HasElement(Name) ? Element.GetElement(Name) : nullptr;
}

// The text of a "Text", "Definition" or "Notes" child with its optional link.
std::unique_ptr<Jovstat::TLinkedText> ReadText(TLinkManager* Owner, XML::TElement& Child)
{
    std::unique_ptr<Jovstat::TLinkedText> text =
        Child.HasElement("ExtLink")
            ? CreateLinkedText(Owner, std::unique_ptr<XML::TElement>(Child.ReleaseElement("ExtLink")))
            : CreateLinkedText(Owner);
    text->SetText(Child.GetText());
    return text;
}

void WriteText(TLinkManager* Owner, const Jovstat::TLinkedText& Text, XML::TElement& Parent, const char* Name)
{
    if (!Text.HasContent())
        return;
    XML::TElement* child = Parent.AddElement(Name, Text.GetText());
    if (Text.GetLink().HasContent())
        child->AddElement(XML::CloneElement(&GetLinkElement(Owner, Text)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Definition

TVarGroupDefImpl::TVarGroupDefImpl(const std::string& ID)
    : MID(ID), MText(CreateLinkedText(this)), MDefinition(CreateLinkedText(this)), MNotes(CreateLinkedText(this))
{
}

TVarGroupDefImpl::~TVarGroupDefImpl()
{
    ClearVarGroups();
}

void TVarGroupDefImpl::ClearVarGroups()
{
    MOwner = nullptr;
    MVarGroups.clear();
}

void TVarGroupDefImpl::InvalidOp(const std::string& Message)
{
    throw Jovstat::EVarGroupsError(PALVORO_EXCEPTION_INFO(Message, "TVarGroupDefImpl::InvalidOp"));
}

void TVarGroupDefImpl::Changed()
{
    if (MOwner)
        MOwner->Changed();
}

void TVarGroupDefImpl::SetType(Jovstat::TVarGroupDef::TGroupType Type)
{
    if (Type == MType)
        return;
    MType = Type;
    Changed();
}

void TVarGroupDefImpl::SetLabel(const std::string& Label)
{
    if (Label == MLabel)
        return;
    MLabel = Label;
    Changed();
}

void TVarGroupDefImpl::SetText(const Jovstat::TLinkedText& Text)
{
    *MText = Text;
}

void TVarGroupDefImpl::SetDefinition(const Jovstat::TLinkedText& Definition)
{
    *MDefinition = Definition;
}

void TVarGroupDefImpl::SetNotes(const Jovstat::TLinkedText& Notes)
{
    *MNotes = Notes;
}

void TVarGroupDefImpl::SetUniverse(const Jovstat::TUniverse& Universe)
{
    MUniverse = Universe;
    Changed();
}

void TVarGroupDefImpl::CheckVarIndex(std::int32_t Index) const
{
    if (Index < 0 || Index >= VarCount())
        InvalidOp("Variable index (" + ToString(Index) + ") out of bounds.");
}

void TVarGroupDefImpl::CheckGroupIndex(std::int32_t Index) const
{
    if (Index < 0 || Index >= VarGroupCount())
        InvalidOp("Variable group index (" + ToString(Index) + ") out of bounds.");
}

void TVarGroupDefImpl::AddVar(const std::string& Name)
{
    if (MVarSet.count(Name))
        MVars.erase(std::find(MVars.begin(), MVars.end(), Name));
    MVarSet.insert(Name);
    MVars.push_back(Name);
    Changed();
}

void TVarGroupDefImpl::SetVar(std::int32_t Index, const std::string& Name)
{
    CheckVarIndex(Index);
    std::string& held = MVars[static_cast<std::size_t>(Index)];
    MVarSet.erase(held);
    held = Name;
    MVarSet.insert(Name);
    Changed();
}

const std::string& TVarGroupDefImpl::GetVar(std::int32_t Index) const
{
    CheckVarIndex(Index);
    return MVars[static_cast<std::size_t>(Index)];
}

void TVarGroupDefImpl::AddVarGroup(const Jovstat::TVarGroup& Group)
{
    MVarGroups.push_back(Group);
    Changed();
}

void TVarGroupDefImpl::EraseVarGroup(std::int32_t Index)
{
    CheckGroupIndex(Index);
    for (std::size_t k = static_cast<std::size_t>(Index); k + 1 < MVarGroups.size(); ++k)
        MVarGroups[k] = MVarGroups[k + 1];
    MVarGroups.pop_back();
    Changed();
}

Jovstat::TVarGroup& TVarGroupDefImpl::GetVarGroup(std::int32_t Index)
{
    CheckGroupIndex(Index);
    return MVarGroups[static_cast<std::size_t>(Index)];
}

void TVarGroupDefImpl::IncUsageCount()
{
    ++MUsageCount;
}

void TVarGroupDefImpl::DecUsageCount()
{
    if (MUsageCount == 0)
        InvalidOp("Can't decrement UsageCount when UsageCount==0");
    --MUsageCount;
}

void TVarGroupDefImpl::ReleaseVarGroups()
{
    while (!MVarGroups.empty())
        EraseVarGroup(VarGroupCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// Group

TVarGroupImpl::TVarGroupImpl(Jovstat::TVarGroupDef* Def) : MDef(Def)
{
    PALVORO_ASSERT(Def != nullptr);
    MDef->GetImpl()->IncUsageCount();
}

TVarGroupImpl::TVarGroupImpl(const TVarGroupImpl& Other) : MDef(Other.MDef)
{
    MDef->GetImpl()->IncUsageCount();
}

TVarGroupImpl& TVarGroupImpl::operator=(const TVarGroupImpl& Other)
{
    if (&Other != this)
        SetDef(Other.MDef);
    return *this;
}

TVarGroupImpl::~TVarGroupImpl()
{
    try {
        MDef->GetImpl()->DecUsageCount();
    } catch (...) {
    }
}

void TVarGroupImpl::SetDef(Jovstat::TVarGroupDef* Def)
{
    PALVORO_ASSERT(Def != nullptr);
    // Raised first: re-pointing to the same definition must not pass through zero.
    Def->GetImpl()->IncUsageCount();
    MDef->GetImpl()->DecUsageCount();
    MDef = Def;
}

// ---------------------------------------------------------------------------------------------
// Container

TVarGroupsImpl::TVarGroupsImpl(TNotify Dataset) : MDataset(std::move(Dataset)) {}

TVarGroupsImpl::TVarGroupsImpl(TNotify Dataset, std::unique_ptr<XML::TElement> Element)
{
    PALVORO_ASSERT(Element != nullptr);
    try {
        ReadElement(*Element);
    } catch (...) {
        Release();
        throw;
    }
    MDataset = std::move(Dataset);
}

TVarGroupsImpl::~TVarGroupsImpl()
{
    Release();
}

void TVarGroupsImpl::Release()
{
    MDataset = nullptr;
    MGroups.clear();
    for (auto& def : MDefs)
        def->GetImpl()->ReleaseVarGroups();
    MIDMap.clear();
    MDefs.clear();
    MElement.reset();
}

void TVarGroupsImpl::InvalidOp(const std::string& Message)
{
    throw Jovstat::EVarGroupsError(PALVORO_EXCEPTION_INFO(Message, "TVarGroupsImpl::InvalidOp"));
}

void TVarGroupsImpl::Changed()
{
    MElement.reset();
    if (MDataset)
        MDataset();
}

std::string TVarGroupsImpl::CreateUniqueDefID()
{
    std::string id;
    do
        id = "VG" + ToString(MIDCounter++);
    while (MIDMap.count(id));
    return id;
}

bool TVarGroupsImpl::ContainsVarGroupDef(const Jovstat::TVarGroupDef* Def) const
{
    return std::any_of(MDefs.begin(), MDefs.end(), [Def](const auto& Held) { return Held.get() == Def; });
}

void TVarGroupsImpl::AddVarGroupDef(Jovstat::TVarGroupDef* Def)
{
    PALVORO_ASSERT(Def != nullptr);
    if (ContainsVarGroupDef(Def))
        InvalidOp("Already contains 'Def'.");
    if (ContainsVarGroupDef(Def->GetID()))
        InvalidOp("Already contains a VarGroupDef with ID=" + Def->GetID() + ".");
    MDefs.emplace_back(Def);
    if (Def->GetID().empty())
        Def->GetImpl()->SetGeneratedID(CreateUniqueDefID());
    MIDMap.emplace(Def->GetID(), Def);
    Def->GetImpl()->SetOwner(this);
    Changed();
}

Jovstat::TVarGroupDef* TVarGroupsImpl::GetVarGroupDef(std::int32_t Index) const
{
    if (Index < 0 || Index >= VarGroupDefCount())
        InvalidOp("Variable group definition index (" + ToString(Index) + ") out of bounds.");
    return MDefs[static_cast<std::size_t>(Index)].get();
}

void TVarGroupsImpl::AddVarGroup(const Jovstat::TVarGroup& Group)
{
    MGroups.push_back(Group);
    Changed();
}

Jovstat::TVarGroup& TVarGroupsImpl::GetVarGroup(std::int32_t Index)
{
    if (Index < 0 || Index >= VarGroupCount())
        InvalidOp("Variable group index (" + ToString(Index) + ") out of bounds.");
    return MGroups[static_cast<std::size_t>(Index)];
}

void TVarGroupsImpl::EraseUnusedVarGroupDefs()
{
    // One pass in order: a definition freed by a later deletion waits for the next pass.
    std::vector<std::unique_ptr<Jovstat::TVarGroupDef>> kept;
    for (auto& def : MDefs) {
        if (def->GetUsageCount() != 0) {
            kept.push_back(std::move(def));
            continue;
        }
        MIDMap.erase(def->GetID());
        def.reset();
    }
    MDefs = std::move(kept);
}

void TVarGroupsImpl::RenameVariable(const std::string& OldName, const std::string& NewName)
{
    const std::string old = UpperCase(OldName);
    for (auto& def : MDefs)
        for (std::int32_t k = 0; k < def->VarCount(); ++k)
            if (UpperCase(def->GetVar(k)) == old)
                def->SetVar(k, NewName);
}

std::string TVarGroupsImpl::GroupTypeToString(Jovstat::TVarGroupDef::TGroupType Type)
{
    return Utils::GroupTypeName(Type);
}

Jovstat::TVarGroupDef::TGroupType TVarGroupsImpl::StringToGroupType(const std::string& Word)
{
    const std::int32_t type = Utils::GroupTypeOfName(Word);
    if (type < 0)
        InvalidOp("\"" + Word + "\" is not a legal value for a group type attribute.");
    return static_cast<Jovstat::TVarGroupDef::TGroupType>(type);
}

// ---- writing

const XML::TElement* TVarGroupsImpl::GetElement()
{
    BuildElement();
    return MElement.get();
}

void TVarGroupsImpl::BuildElement()
{
    if (MElement || MDefs.empty())
        return;
    EraseUnusedVarGroupDefs();
    auto root = std::make_unique<XML::TElement>("VarGroups");
    XML::TElement* defs = root->AddElement("VarGroupDefs");
    for (const auto& def : MDefs) {
        TVarGroupDefImpl& impl = *def->GetImpl();
        XML::TElement* element = defs->AddElement("VarGroupDef");
        element->AddAttribute("DEFID", impl.GetID());
        XML::TElement* description = element->AddElement("Description");
        description->AddAttribute("Type", GroupTypeToString(impl.GetType()));
        if (!impl.GetLabel().empty())
            description->AddAttribute("Label", impl.GetLabel());
        WriteText(&impl, impl.GetText(), *description, "Text");
        WriteText(&impl, impl.GetDefinition(), *description, "Definition");
        if (impl.GetUniverse().HasContent())
            description->AddElement(impl.GetUniverse().GetImpl().BuildElement().release());
        WriteText(&impl, impl.GetNotes(), *description, "Notes");
        if (impl.VarCount() > 0) {
            XML::TElement* vars = element->AddElement("Variables");
            for (std::int32_t k = 0; k < impl.VarCount(); ++k)
                vars->AddElement("Var")->AddAttribute("Name", Unicode::AnsiToUTF8(impl.GetVar(k)));
        }
        for (std::int32_t k = 0; k < impl.VarGroupCount(); ++k)
            element->AddElement("VarGroup")->AddAttribute("DEFREF", impl.GetVarGroup(k).GetDef()->GetID());
    }
    for (const Jovstat::TVarGroup& group : MGroups)
        root->AddElement("VarGroup")->AddAttribute("DEFREF", group.GetDef()->GetID());
    MElement = std::move(root);
}

// ---- reading

Jovstat::TVarGroupDef* TVarGroupsImpl::ReferencedDef(const XML::TElement& VarGroup) const
{
    if (!VarGroup.HasAttribute("DEFREF"))
        InvalidOp("VarGroup element is missing attribute \"DEFREF\".");
    const std::string ref = XML::AttributeOf(&VarGroup, "DEFREF");
    const auto found = MIDMap.find(ref);
    if (found == MIDMap.end())
        InvalidOp("Value of IDREF attribute \"DEFREF\" is not used as an ID (Value=" + ref + ").");
    return found->second;
}

void TVarGroupsImpl::ReadElement(XML::TElement& Element)
{
    XML::TElement* defs = FindChild(Element, "VarGroupDefs");
    if (!defs)
        InvalidOp("Element 'VarGroupDefs' is missing from VarGroups element.");
    // Every definition first, so that a reference may name a later one or its own.
    for (unsigned k = 0; k < defs->GetElementCount(); ++k) {
        const XML::TElement& child = *defs->GetElement(k);
        if (XML::NameOf(&child) != "VarGroupDef")
            continue;
        const std::string id = child.HasAttribute("DEFID") ? XML::AttributeOf(&child, "DEFID") : std::string();
        // An empty ID would be replaced by a generated one, and references to it lost.
        if (id.empty())
            InvalidOp("VarGroupDef element is missing attribute \"DEFID\".");
        if (ContainsVarGroupDef(id))
            InvalidOp("Value of ID attribute \"DEFID\" is already used by another element (Value=" + id + ").");
        auto def = std::make_unique<Jovstat::TVarGroupDef>(id);
        AddVarGroupDef(def.get());
        def.release();
    }
    for (unsigned k = 0; k < defs->GetElementCount(); ++k) {
        XML::TElement& child = *defs->GetElement(k);
        if (XML::NameOf(&child) != "VarGroupDef")
            continue;
        Jovstat::TVarGroupDef& def = *MIDMap.at(XML::AttributeOf(&child, "DEFID"));
        TVarGroupDefImpl& impl = *def.GetImpl();
        if (XML::TElement* description = FindChild(child, "Description")) {
            if (description->HasAttribute("Type"))
                def.SetType(StringToGroupType(XML::AttributeOf(description, "Type")));
            if (description->HasAttribute("Label"))
                def.SetLabel(XML::AttributeOf(description, "Label"));
            if (XML::TElement* text = FindChild(*description, "Text"))
                def.SetText(*ReadText(&impl, *text));
            if (XML::TElement* definition = FindChild(*description, "Definition"))
                def.SetDefinition(*ReadText(&impl, *definition));
            if (XML::TElement* universe = FindChild(*description, "Universe")) {
                Jovstat::TUniverse read(new TUniverseImpl(*universe));
                def.SetUniverse(read);
            }
            if (XML::TElement* notes = FindChild(*description, "Notes"))
                def.SetNotes(*ReadText(&impl, *notes));
        }
        if (const XML::TElement* vars = FindChild(child, "Variables")) {
            for (unsigned v = 0; v < vars->GetElementCount(); ++v) {
                const XML::TElement& var = *vars->GetElement(v);
                if (XML::NameOf(&var) != "Var")
                    continue;
                if (!var.HasAttribute("Name"))
                    InvalidOp("Var element is missing attribute \"Name\".");
                def.AddVar(Unicode::UTF8ToAnsi(XML::AttributeOf(&var, "Name")));
            }
        }
        for (unsigned g = 0; g < child.GetElementCount(); ++g) {
            const XML::TElement& group = *child.GetElement(g);
            if (XML::NameOf(&group) == "VarGroup")
                def.AddVarGroup(Jovstat::TVarGroup(ReferencedDef(group)));
        }
    }
    for (unsigned k = 0; k < Element.GetElementCount(); ++k) {
        const XML::TElement& group = *Element.GetElement(k);
        if (XML::NameOf(&group) == "VarGroup")
            AddVarGroup(Jovstat::TVarGroup(ReferencedDef(group)));
    }
    MElement.reset();
}

} // namespace JovstatImpl

// ---------------------------------------------------------------------------------------------
// Handles

namespace Jovstat {

TVarGroupDef::TVarGroupDef(const std::string& ID) : MImpl(std::make_unique<JovstatImpl::TVarGroupDefImpl>(ID)) {}
TVarGroupDef::~TVarGroupDef()
{
    // The sub-groups go while the definition still stands: one of them may use it.
    MImpl->ClearVarGroups();
}
void TVarGroupDef::SetType(TGroupType Type) { MImpl->SetType(Type); }
void TVarGroupDef::SetLabel(const std::string& Label) { MImpl->SetLabel(Label); }
void TVarGroupDef::SetText(const TLinkedText& Text) { MImpl->SetText(Text); }
void TVarGroupDef::SetDefinition(const TLinkedText& Definition) { MImpl->SetDefinition(Definition); }
void TVarGroupDef::SetUniverse(const TUniverse& Universe) { MImpl->SetUniverse(Universe); }
void TVarGroupDef::SetNotes(const TLinkedText& Notes) { MImpl->SetNotes(Notes); }
std::string TVarGroupDef::GetID() const { return MImpl->GetID(); }
TVarGroupDef::TGroupType TVarGroupDef::GetType() const { return MImpl->GetType(); }
std::string TVarGroupDef::GetLabel() const { return MImpl->GetLabel(); }
TLinkedText TVarGroupDef::GetText() const { return MImpl->GetText(); }
TLinkedText TVarGroupDef::GetDefinition() const { return MImpl->GetDefinition(); }
TUniverse& TVarGroupDef::GetUniverse() { return MImpl->GetUniverse(); }
TLinkedText TVarGroupDef::GetNotes() const { return MImpl->GetNotes(); }
std::int32_t TVarGroupDef::GetUsageCount() const { return MImpl->GetUsageCount(); }
void TVarGroupDef::AddVar(const std::string& Name) { MImpl->AddVar(Name); }
void TVarGroupDef::SetVar(std::int32_t Index, const std::string& Name) { MImpl->SetVar(Index, Name); }
std::int32_t TVarGroupDef::VarCount() const { return MImpl->VarCount(); }
std::string TVarGroupDef::GetVar(std::int32_t Index) const { return MImpl->GetVar(Index); }
void TVarGroupDef::AddVarGroup(const TVarGroup& Group) { MImpl->AddVarGroup(Group); }
void TVarGroupDef::EraseVarGroup(std::int32_t Index) { MImpl->EraseVarGroup(Index); }
std::int32_t TVarGroupDef::VarGroupCount() const { return MImpl->VarGroupCount(); }
TVarGroup& TVarGroupDef::GetVarGroup(std::int32_t Index) { return MImpl->GetVarGroup(Index); }

TVarGroup::TVarGroup(TVarGroupDef* Def) : MImpl(std::make_unique<JovstatImpl::TVarGroupImpl>(Def)) {}
TVarGroup::TVarGroup(const TVarGroup& Other) : MImpl(std::make_unique<JovstatImpl::TVarGroupImpl>(*Other.MImpl)) {}
TVarGroup& TVarGroup::operator=(const TVarGroup& Other)
{
    *MImpl = *Other.MImpl;
    return *this;
}
TVarGroup::~TVarGroup() = default;
TVarGroupDef* TVarGroup::GetDef() const { return MImpl->GetDef(); }

TVarGroups::TVarGroups(JovstatImpl::TVarGroupsImpl* Impl) : MImpl(Impl) { PALVORO_ASSERT(Impl != nullptr); }
TVarGroups::~TVarGroups() = default;
void TVarGroups::AddVarGroupDef(TVarGroupDef* Def) { MImpl->AddVarGroupDef(Def); }
std::int32_t TVarGroups::VarGroupDefCount() const { return MImpl->VarGroupDefCount(); }
TVarGroupDef* TVarGroups::GetVarGroupDef(std::int32_t Index) const { return MImpl->GetVarGroupDef(Index); }
void TVarGroups::AddVarGroup(const TVarGroup& Group) { MImpl->AddVarGroup(Group); }
std::int32_t TVarGroups::VarGroupCount() const { return MImpl->VarGroupCount(); }
TVarGroup& TVarGroups::GetVarGroup(std::int32_t Index) { return MImpl->GetVarGroup(Index); }

} // namespace Jovstat
