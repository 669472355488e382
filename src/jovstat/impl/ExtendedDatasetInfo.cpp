/*
 * Turns the "ExtDatasetInfo" element into checked settings and back into an element to save.
 * Loading takes the parts it understands out of MElement; what stays there is the template that
 * BuildElement clones and refills. The setters for the map and jackknife names and the groups held
 * in the list test a name against the dataset before storing it. A change in such a group climbs
 * through its list to TExtendedDatasetInfo::Changed, which drops the cached element and then calls
 * the owner's callback. The handle classes at the end own the implementation objects and forward
 * to them.
 */
#include "jovstat/impl/ExtendedDatasetInfo.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/Unicode.h"
#include "jovstat/Dataset.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/Conventions.h"
#include "jovstat/impl/ExceptionUtils.h"
#include "jovstat/impl/ItemLevelMetadataImpl.h"
#include "jovstat/impl/VarList.h"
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

// The one child Name of the extended information; a second would be read by nobody and lost
// or doubled by the next save, so the file is refused.
XML::TElement* OnlyChild(XML::TElement& Parent, const std::string& Name, const std::string& Where)
{
    XML::TElement* found = nullptr;
    // The scan goes on after the first match so that a second one is seen. With children Map, ILM,
    // Map and Name "Map", k = 0 sets found and k = 2 raises the error; with no match the result is
    // null.
    for (unsigned k = 0; k < Parent.GetElementCount(); ++k) {
        XML::TElement* child = Parent.GetElement(k);
        if (XML::NameOf(child) != Name)
            continue;
        if (found)
            InvalidFile("The '" + Where + "' element holds more than one '" + Name + "' element.");
        found = child;
    }
    return found;
}

// Takes attribute Name out of Element; false when it has none.
bool TakeAttribute(XML::TElement& Element, const char* Name, std::string& Value)
{
    // Value stays untouched when the attribute is absent. A found attribute is removed so that
    // MElement keeps only what the reader did not use and BuildElement can add it again without
    // doubling it.
    if (!Element.HasAttribute(Name))
        return false;
    Value = Element.GetAttribute(Name)->GetValue();
    Element.RemoveAttribute(Name);
    return true;
}

// Reuses a child left over from loading, so that carried-through content and newly written
// settings share one element. A second child of that name would make Load refuse the saved file.
XML::TElement& ChildFor(XML::TElement& Root, const char* Name)
{
    XML::TElement* child = FindChild(Root, Name);
    return child ? *child : *Root.AddElement(Name);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Plausible value group

void TPlausibleValueGroupImpl::InvalidOp(const std::string& Message)
{
    throw Jovstat::EDatasetError(PALVORO_EXCEPTION_INFO(Message, "TPlausibleValueGroupImpl::InvalidOp"));
}

// Copies the label and the variables but not MOwner: the target stays in its own list and goes on
// reporting there.
TPlausibleValueGroupImpl& TPlausibleValueGroupImpl::operator=(const TPlausibleValueGroupImpl& Other)
{
    if (&Other == this)
        return *this;
    // Tested against the target's dataset before the first assignment, so a refused copy leaves
    // the target as it was.
    CheckVariables(Other.MVariables);
    MLabel = Other.MLabel;
    MVariableSet = Other.MVariableSet;
    MVariables = Other.MVariables;
    Changed();
    return *this;
}

void TPlausibleValueGroupImpl::SetLabel(const std::string& Label)
{
    if (Label == MLabel)
        return;
    MLabel = Label;
    Changed();
}

// Keeps the order of addition and moves a repeated name to the end: with A, B, C held, adding A
// gives B, C, A. The set tells whether the vector has to be searched at all.
void TPlausibleValueGroupImpl::AddVariable(const std::string& Name)
{
    CheckVariable(Name);
    if (MVariableSet.count(Name))
        MVariables.erase(std::find(MVariables.begin(), MVariables.end(), Name));
    MVariableSet.insert(Name);
    MVariables.push_back(Name);
    Changed();
}

// Name and index are both tested before anything is altered, so a refused call leaves the group
// unchanged.
void TPlausibleValueGroupImpl::SetVariable(std::int32_t Index, const std::string& Name)
{
    CheckVariable(Name);
    CheckIndex(Index);
    std::string& held = MVariables[static_cast<std::size_t>(Index)];
    // held refers into the vector, so the old name has to leave the set before the assignment
    // overwrites it.
    MVariableSet.erase(held);
    held = Name;
    MVariableSet.insert(Name);
    Changed();
}

const std::string& TPlausibleValueGroupImpl::GetVariable(std::int32_t Index) const
{
    CheckIndex(Index);
    return MVariables[static_cast<std::size_t>(Index)];
}

// A free-standing group has no owner and tells nobody.
void TPlausibleValueGroupImpl::Changed()
{
    if (MOwner)
        MOwner->Changed();
}

// A group without an owner has no dataset to ask and accepts every name; its names are tested when
// TPlausibleValueGroupsImpl::Add copies it into a list. An empty name gets no exemption here,
// unlike in TExtendedDatasetInfo::CheckVar.
void TPlausibleValueGroupImpl::CheckVariable(const std::string& Name) const
{
    if (!MOwner || !MOwner->GetOwner())
        return;
    const Jovstat::TDataset& dataset = MOwner->GetOwner()->GetDataset();
    if (dataset.ContainsVirtualVariable(Name))
        InvalidOp("Virtual variables cannot be used as plausible value variables.");
    if (!dataset.ContainsVariable(Name))
        InvalidOp("The dataset doesn't contain a variable named '" + Name + "'.");
    if (!dataset.IsNumericVariable(Name))
        InvalidOp("The plausible value variable '" + Name + "' must be a numeric variable.");
}

void TPlausibleValueGroupImpl::CheckVariables(const std::vector<std::string>& Names) const
{
    for (const std::string& name : Names)
        CheckVariable(name);
}

// Valid indices run from 0 to the count less one: with three variables 2 passes, while 3 and -1
// are refused. Callers cast to an unsigned type afterwards, where -1 would become a huge index.
void TPlausibleValueGroupImpl::CheckIndex(std::int32_t Index) const
{
    if (Index < 0 || Index >= GetVariableCount())
        InvalidOp("Variable index (" + ToString(Index) + ") out of bounds.");
}

// ---------------------------------------------------------------------------------------------
// Plausible value groups

void TPlausibleValueGroupsImpl::InvalidOp(const std::string& Message)
{
    throw Jovstat::EDatasetError(PALVORO_EXCEPTION_INFO(Message, "TPlausibleValueGroupsImpl::InvalidOp"));
}

// The list keeps its own copy, made with this list as owner. Later changes to the copy are
// reported here, and Group stays independent of it.
void TPlausibleValueGroupsImpl::Add(const Jovstat::TPlausibleValueGroup& Group)
{
    // Checked before it joins the list: a refused group leaves no empty one behind.
    auto copy = std::make_unique<Jovstat::TPlausibleValueGroup>(new TPlausibleValueGroupImpl(this));
    // Asked of the copy because it has the owner that leads to the dataset; Group may have none
    // and would then accept everything.
    copy->GetImpl().CheckVariables(Group.GetImpl().Variables());
    MGroups.push_back(std::move(copy));
    try {
        *MGroups.back() = Group;
    } catch (...) {
        // The assignment can still throw while copying or notifying; dropping the last entry
        // brings the list back to its former length.
        MGroups.pop_back();
        throw;
    }
    Changed();
}

// Gives the stored group itself, so changes made through the reference reach the owner. The vector
// holds pointers, so adding further groups does not move this one.
Jovstat::TPlausibleValueGroup& TPlausibleValueGroupsImpl::Get(std::int32_t Index) const
{
    CheckIndex(Index);
    return *MGroups[static_cast<std::size_t>(Index)];
}

void TPlausibleValueGroupsImpl::Changed()
{
    if (MOwner)
        MOwner->Changed();
}

void TPlausibleValueGroupsImpl::CheckIndex(std::int32_t Index) const
{
    if (Index < 0 || Index >= GetCount())
        InvalidOp("Group index (" + ToString(Index) + ") out of bounds.");
}

// ---------------------------------------------------------------------------------------------
// Extended dataset information

TExtendedDatasetInfo::TExtendedDatasetInfo(Jovstat::TDataset* Dataset, TNotify Changed)
    : MDataset(Dataset), MOwner(std::move(Changed))
{
    if (!Dataset)
        InvalidOp("Dataset==NULL.");
    // Changed calls MOwner without a test, so an empty callback has to be refused here.
    if (!MOwner)
        InvalidOp("Owner==NULL.");
    MElement = std::make_unique<XML::TElement>("ExtDatasetInfo");
    MWeightVariables = std::make_unique<TVarList>(MDataset);
    MPlausibleValueGroups = std::make_unique<Jovstat::TPlausibleValueGroups>(new TPlausibleValueGroupsImpl(this));
    MakeItemLevelMetadata(nullptr);
}

TExtendedDatasetInfo::TExtendedDatasetInfo(Jovstat::TDataset* Dataset, TNotify Changed,
                                           std::unique_ptr<XML::TElement> Element)
    : MDataset(Dataset), MOwner(std::move(Changed))
{
    if (!Dataset)
        InvalidOp("Dataset==NULL.");
    if (!MOwner)
        InvalidOp("Owner==NULL.");
    if (!Element)
        InvalidOp("Element==NULL.");
    if (XML::NameOf(Element.get()) != "ExtDatasetInfo")
        InvalidOp("Expected 'ExtDatasetInfo' element, got '" + XML::NameOf(Element.get()) + "' element.");
    MElement = std::move(Element);
    // Needs MElement in place, since it reads from that element and takes parts out of it.
    Load();
}

// Defined here because the header only forward-declares TVarList and XML::TElement, and unique_ptr
// needs the complete types to delete them.
TExtendedDatasetInfo::~TExtendedDatasetInfo() = default;

void TExtendedDatasetInfo::InvalidOp(const std::string& Message)
{
    throw Jovstat::EDatasetError(PALVORO_EXCEPTION_INFO(Message, "TExtendedDatasetInfo::InvalidOp"));
}

// Hands the metadata two callbacks: one asks the dataset whether a name exists, the other runs
// Changed on this object. The second captures this, so the object must outlive the metadata and
// stay at its address. A null Element stands for no stored metadata.
void TExtendedDatasetInfo::MakeItemLevelMetadata(std::unique_ptr<XML::TElement> Element)
{
    Jovstat::TDataset* dataset = MDataset;
    MItemLevelMetadata = std::make_unique<Jovstat::TItemLevelMetadata>(new TItemLevelMetadataImpl(
        [dataset](const std::string& Name) { return dataset->ContainsVariable(Name); }, [this] { Changed(); },
        std::move(Element)));
}

void TExtendedDatasetInfo::Load()
{
    // The assignment yields MLoading itself, so Flag refers to the member and the destructor
    // clears it on every way out, exceptions included. While it is set Changed does nothing, so
    // filling the groups during the load does not notify the owner.
    struct TLoading {
        bool& Flag;
        ~TLoading() { Flag = false; }
    } loading{MLoading = true};
    const std::string where = "ExtDatasetInfo";
    XML::TElement& root = *MElement;
    // Called only for the refusal; the results are not used. It runs before the first removal,
    // while the element is still whole.
    for (const char* name : {"Statistics", "Weighting", "PlausibleValueGroups", "Map", "DefaultCubeRequest",
                             "CubeBuilderSetup", "JackKnife", "ILM"})
        OnlyChild(root, name, where);

    // Only the exact text "true" sets the flag; any other value reads as false.
    if (XML::TElement* statistics = FindChild(root, "Statistics")) {
        std::string value;
        if (TakeAttribute(*statistics, "NeedsUpdate", value))
            MNeedsUpdate = value == "true";
        // The element survives only if something the reader does not know is left in it; the clone
        // then carries that into the next save.
        if (!XML::HasAnyContent(statistics))
            root.RemoveElement(statistics);
    }
    XML::TElement* weighting = FindChild(root, "Weighting");
    // ReleaseElement passes ownership to the list, so the old "Variables" is gone from MElement
    // when BuildElement adds the list's current one. A "Weighting" without "Variables" stays where
    // it is and is filled by ChildFor.
    if (weighting && OnlyChild(*weighting, "Variables", "Weighting")) {
        MWeightVariables = std::make_unique<TVarList>(
            MDataset, std::unique_ptr<XML::TElement>(weighting->ReleaseElement("Variables")));
        if (!XML::HasAnyContent(weighting))
            root.RemoveElement(weighting);
    } else {
        MWeightVariables = std::make_unique<TVarList>(MDataset);
    }

    LoadPlausibleValueGroups();

    // The name is stored first and tested after; a refusal throws out of the constructor, so no
    // object with that name remains.
    if (XML::TElement* map = FindChild(root, "Map")) {
        if (TakeAttribute(*map, "DefaultMapVariable", MDefaultMapVariable))
            CheckVar(MDefaultMapVariable);
        if (!XML::HasAnyContent(map))
            root.RemoveElement(map);
    }
    if (XML::TElement* request = FindChild(root, "DefaultCubeRequest")) {
        MDefaultCubeRequest = request->GetText();
        root.RemoveElement(request);
    }
    if (XML::TElement* setup = FindChild(root, "CubeBuilderSetup")) {
        MCubeBuilderSetup = setup->GetText();
        root.RemoveElement(setup);
    }
    // Each of the three names may be missing on its own. A name the dataset does not have ends the
    // load here, whereas LoadPlausibleValueGroups drops it.
    if (XML::TElement* jackknife = FindChild(root, "JackKnife")) {
        if (TakeAttribute(*jackknife, "Zone", MJackKnifeZone))
            CheckVar(MJackKnifeZone);
        if (TakeAttribute(*jackknife, "Rep", MJackKnifeRep))
            CheckVar(MJackKnifeRep);
        if (TakeAttribute(*jackknife, "Weight", MJackKnifeWeight))
            CheckVar(MJackKnifeWeight);
        if (!XML::HasAnyContent(jackknife))
            root.RemoveElement(jackknife);
    }
    // Without an "ILM" element null is passed on, so the metadata object exists in either case.
    std::unique_ptr<XML::TElement> ilm;
    if (root.HasElement("ILM"))
        ilm.reset(root.ReleaseElement("ILM"));
    MakeItemLevelMetadata(std::move(ilm));
}

// Each group is first built free-standing, where names are not tested, and then added to the list,
// where they are: a non-numeric variable ends the load in Add.
void TExtendedDatasetInfo::LoadPlausibleValueGroups()
{
    MPlausibleValueGroups = std::make_unique<Jovstat::TPlausibleValueGroups>(new TPlausibleValueGroupsImpl(this));
    XML::TElement* groups = FindChild(*MElement, "PlausibleValueGroups");
    if (!groups || !groups->HasElement("PlausibleValueGroup"))
        return;
    for (unsigned k = 0; k < groups->GetElementCount(); ++k) {
        XML::TElement& child = *groups->GetElement(k);
        if (XML::NameOf(&child) != "PlausibleValueGroup")
            continue;
        Jovstat::TPlausibleValueGroup group;
        if (child.HasAttribute("Label"))
            group.SetLabel(XML::AttributeOf(&child, "Label"));
        if (XML::TElement* variables = FindChild(child, "Variables")) {
            for (unsigned v = 0; v < variables->GetElementCount(); ++v) {
                const XML::TElement& variable = *variables->GetElement(v);
                if (XML::NameOf(&variable) != "Variable")
                    continue;
                if (!variable.HasAttribute("Name"))
                    InvalidOp("Variable element is missing Name attribute.");
                // The file holds UTF-8 while the dataset is asked with ANSI names, so the
                // conversion must come before the lookup or a name with an umlaut would not be
                // found. WritePlausibleValueGroups converts back.
                const std::string name = Unicode::UTF8ToAnsi(XML::AttributeOf(&variable, "Name"));
                // Names of variables the dataset no longer has are dropped without a word.
                if (MDataset->ContainsVariable(name))
                    group.AddVariable(name);
            }
        }
        MPlausibleValueGroups->Add(group);
    }
    // The groups now live in the list and are written anew from there; keeping the old element
    // would put them into the save twice.
    MElement->RemoveElement(groups);
}

// An empty name means that no variable is chosen and passes, which is how a setting is cleared.
void TExtendedDatasetInfo::CheckVar(const std::string& Name) const
{
    if (Name.empty())
        return;
    if (MDataset->ContainsVirtualVariable(Name))
        InvalidOp("Virtual variables cannot be used here.");
    if (!MDataset->ContainsVariable(Name))
        InvalidOp("The dataset doesn't contain a variable named '" + Name + "'.");
    if (!MDataset->IsNumericVariable(Name))
        InvalidOp("Only numeric variables can be used here.");
}

// The test comes before the comparison, so a name the dataset no longer accepts is refused even
// when it equals the one held.
void TExtendedDatasetInfo::SetName(std::string& Field, const std::string& Name)
{
    CheckVar(Name);
    if (Name == Field)
        return;
    Field = Name;
    Changed();
}

void TExtendedDatasetInfo::SetDefaultMapVariable(const std::string& Name)
{
    SetName(MDefaultMapVariable, Name);
}

void TExtendedDatasetInfo::SetWeightVariables(const std::set<std::string>& Names)
{
    if (Names == MWeightVariables->GetVars())
        return;
    MWeightVariables->SetVars(Names);
    Changed();
}

std::set<std::string> TExtendedDatasetInfo::GetWeightVariables() const
{
    return MWeightVariables->GetVars();
}

// The owner is notified only if the list reports a rename. RenameVariable does not touch this
// list, so a weight variable needs this call as well.
void TExtendedDatasetInfo::RenameWeightVariable(const std::string& OldName, const std::string& NewName)
{
    if (MWeightVariables->RenameVar(OldName, NewName))
        Changed();
}

// The cache goes first, so an owner that calls GetElement from its callback gets the new state.
void TExtendedDatasetInfo::Changed()
{
    if (MLoading)
        return;
    MCachedElement.reset();
    MOwner();
}

// The dataset must already know NewName as a numeric variable, because SetVariable and SetName
// test it and throw otherwise. OldName matches in any letter case: "age" finds a stored "AGE".
void TExtendedDatasetInfo::RenameVariable(const std::string& OldName, const std::string& NewName)
{
    const std::string old = UpperCase(OldName);
    Jovstat::TPlausibleValueGroups& groups = *MPlausibleValueGroups;
    for (std::int32_t g = 0; g < groups.GetCount(); ++g) {
        Jovstat::TPlausibleValueGroup& group = groups.Get(g);
        for (std::int32_t k = 0; k < group.GetVariableCount(); ++k)
            if (UpperCase(group.GetVariable(k)) == old)
                group.SetVariable(k, NewName);
    }
    // The test for empty keeps unset settings from matching an empty OldName.
    for (std::string* field : {&MJackKnifeZone, &MJackKnifeRep, &MJackKnifeWeight, &MDefaultMapVariable})
        if (!field->empty() && UpperCase(*field) == old)
            SetName(*field, NewName);
    MItemLevelMetadata->GetImpl().RenameVariable(OldName, NewName);
}

const XML::TElement* TExtendedDatasetInfo::GetElement()
{
    BuildElement();
    return MCachedElement.get();
}

// The label is written even when empty. A group without variables gets no "Variables" child and is
// read back as an empty group.
void TExtendedDatasetInfo::WritePlausibleValueGroups(XML::TElement& Root) const
{
    if (MPlausibleValueGroups->GetCount() == 0)
        return;
    XML::TElement* groups = Root.AddElement("PlausibleValueGroups");
    for (std::int32_t g = 0; g < MPlausibleValueGroups->GetCount(); ++g) {
        const Jovstat::TPlausibleValueGroup& group = MPlausibleValueGroups->Get(g);
        XML::TElement* element = groups->AddElement("PlausibleValueGroup");
        element->AddAttribute("Label", group.GetLabel());
        if (group.GetVariableCount() == 0)
            continue;
        XML::TElement* variables = element->AddElement("Variables");
        for (std::int32_t k = 0; k < group.GetVariableCount(); ++k)
            variables->AddElement("Variable")->AddAttribute("Name", Unicode::AnsiToUTF8(group.GetVariable(k)));
    }
}

// A filled cache is returned as it is. A null result is not remembered, so with nothing to write
// the element is built afresh on each call.
void TExtendedDatasetInfo::BuildElement()
{
    if (MCachedElement)
        return;
    // Everything is added to a clone; writing into MElement itself would double the settings at
    // the next rebuild.
    std::unique_ptr<XML::TElement> root(XML::CloneElement(MElement.get()));
    if (MNeedsUpdate)
        ChildFor(*root, "Statistics").AddAttribute("NeedsUpdate", "true");
    // The list keeps its element and the new tree owns what is added to it, hence the clone; the
    // item-level metadata below is handled the same way.
    if (const XML::TElement* weights = MWeightVariables->GetElement())
        ChildFor(*root, "Weighting").AddElement(XML::CloneElement(weights));
    WritePlausibleValueGroups(*root);
    if (!MDefaultMapVariable.empty())
        ChildFor(*root, "Map").AddAttribute("DefaultMapVariable", MDefaultMapVariable);
    if (!MDefaultCubeRequest.empty())
        root->AddElement("DefaultCubeRequest", MDefaultCubeRequest);
    if (!MCubeBuilderSetup.empty())
        root->AddElement("CubeBuilderSetup", MCubeBuilderSetup);
    // One set name is enough to create the element, and only set names become attributes: with
    // just the weight set, "JackKnife" gains "Weight" alone.
    if (!MJackKnifeZone.empty() || !MJackKnifeRep.empty() || !MJackKnifeWeight.empty()) {
        XML::TElement& jackknife = ChildFor(*root, "JackKnife");
        if (!MJackKnifeZone.empty())
            jackknife.AddAttribute("Zone", MJackKnifeZone);
        if (!MJackKnifeRep.empty())
            jackknife.AddAttribute("Rep", MJackKnifeRep);
        if (!MJackKnifeWeight.empty())
            jackknife.AddAttribute("Weight", MJackKnifeWeight);
    }
    if (const XML::TElement* ilm = MItemLevelMetadata->GetImpl().GetElement())
        root->AddElement(XML::CloneElement(ilm));
    // An element with nothing in it is dropped, which leaves the cache null and tells the caller
    // to write nothing.
    if (XML::HasAnyContent(root.get()))
        MCachedElement = std::move(root);
}

} // namespace JovstatImpl

// ---------------------------------------------------------------------------------------------
// Handles

namespace Jovstat {

// Takes ownership of Impl, which must not be null.
TPlausibleValueGroup::TPlausibleValueGroup(JovstatImpl::TPlausibleValueGroupImpl* Impl) : MImpl(Impl)
{
    PALVORO_ASSERT(Impl != nullptr);
}
// Makes a free-standing group: no owner, no notifications and no test of names until it is added
// to a list.
TPlausibleValueGroup::TPlausibleValueGroup() : MImpl(std::make_unique<JovstatImpl::TPlausibleValueGroupImpl>()) {}
// Copies the contents into the existing implementation object instead of replacing it, so the
// target keeps its place in its list.
TPlausibleValueGroup& TPlausibleValueGroup::operator=(const TPlausibleValueGroup& Other)
{
    if (&Other != this)
        *MImpl = *Other.MImpl;
    return *this;
}
TPlausibleValueGroup::~TPlausibleValueGroup() = default;
void TPlausibleValueGroup::SetLabel(const std::string& Label) { MImpl->SetLabel(Label); }
std::string TPlausibleValueGroup::GetLabel() const { return MImpl->GetLabel(); }
void TPlausibleValueGroup::AddVariable(const std::string& Name) { MImpl->AddVariable(Name); }
void TPlausibleValueGroup::SetVariable(std::int32_t Index, const std::string& Name) { MImpl->SetVariable(Index, Name); }
std::int32_t TPlausibleValueGroup::GetVariableCount() const { return MImpl->GetVariableCount(); }
std::string TPlausibleValueGroup::GetVariable(std::int32_t Index) const { return MImpl->GetVariable(Index); }

TPlausibleValueGroups::TPlausibleValueGroups(JovstatImpl::TPlausibleValueGroupsImpl* Impl) : MImpl(Impl)
{
    PALVORO_ASSERT(Impl != nullptr);
}
TPlausibleValueGroups::~TPlausibleValueGroups() = default;
void TPlausibleValueGroups::Add(const TPlausibleValueGroup& Group) { MImpl->Add(Group); }
std::int32_t TPlausibleValueGroups::GetCount() const { return MImpl->GetCount(); }
// Returns the stored group, not a copy; setting its label or variables changes the dataset
// information.
TPlausibleValueGroup& TPlausibleValueGroups::Get(std::int32_t Index) const { return MImpl->Get(Index); }

} // namespace Jovstat
