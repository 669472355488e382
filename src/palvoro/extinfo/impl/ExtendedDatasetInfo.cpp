/*
 * Reads the "ExtDatasetInfo" element of a dataset, keeps its parts as members and builds the
 * element to store. Each reader takes what it understands out of MElement, and what stays there is
 * the base of every later build. BuildElement copies that remainder and adds the parts to it; the
 * result is cached until Changed drops it and tells the dataset. Content from a file is checked as
 * it is read, and a bad ID, a duplicate or a clash ends the reading through InvalidFile.
 */
#include "palvoro/extinfo/impl/ExtendedDatasetInfo.h"

#include "core/Assert.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/impl/DatasetImpl.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/container/impl/SectionElement.h"
#include "palvoro/container/impl/StudyImpl.h"
#include "palvoro/container/impl/VarList.h"
#include "palvoro/extinfo/CubeSetup.h"
#include "palvoro/extinfo/ItemLevelMetadata.h"
#include "palvoro/extinfo/impl/ElementCopy.h"
#include "palvoro/extinfo/impl/NumberText.h"
#include "palvoro/extinfo/impl/ItemLevelMetadataImpl.h"
#include "palvoro/variables/Variable.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"

namespace PalvoroImpl {

using TypeConversion::ToString;

namespace {

bool IsEmptyElement(const XML::TElement& Element)
{
    return Element.GetAttributeCount() == 0 && Element.GetContentCount() == 0;
}

// The attribute must exist, since the result of GetAttribute is used unchecked; callers test
// HasAttribute first.
std::string AttributeText(const XML::TElement& Element, const char* Name)
{
    return Element.GetAttribute(Name)->GetValue().GetNarrow();
}

// The writer fills the first "Weighting" and "Map", and appends the other items after what the
// reader left: a second element of one name read from a file would make the save write a
// duplicate attribute, or put the second element where the next reading takes the first, so
// that another list than was read comes back.
void RefuseSecond(const XML::TElement& Parent, const char* Name)
{
    unsigned count = 0;
    for (unsigned i = 0; i < Parent.GetElementCount(); ++i)
        count += Parent.GetElement(i)->HasName(Name);
    if (count > 1)
        InvalidFile(Parent.GetName().GetNarrow() + " element has more than one " + Name + " element.");
}

// Reuses a child the reader left behind because it held other content, so that a build does not
// write a second element of the same name.
XML::TElement* ChildOrNew(XML::TElement& Parent, const char* Name)
{
    return Parent.HasElement(Name) ? Parent.GetElement(Name) : Parent.AddElement(Name);
}

// The "ID" of a "Relation" or "Var": present, a number, 1 or more.
int ReadID(const XML::TElement& Child)
{
    if (!Child.HasAttribute("ID"))
        InvalidFile("'ID' attribute is missing from '" + Child.GetName().GetNarrow() + "' element.");
    int id = 0;
    if (!TryReadInt(AttributeText(Child, "ID"), id))
        InvalidFile("ID was not a number.");
    // TryReadInt accepts the number as such, so 0 and negative IDs are refused here.
    if (id < 1)
        InvalidFile("ID (" + ToString(id) + ") was out of range.");
    return id;
}

// An empty set writes no element at all. The IDs come out ascending, whatever their order was in
// the file.
void AddVarSet(XML::TElement& Parent, const char* Name, const std::set<int>& IDs)
{
    if (IDs.empty())
        return;
    XML::TElement* set = Parent.AddElement(Name);
    for (int id : IDs)
        set->AddElement("Var")->AddAttribute("ID", ToString(id));
}

} // namespace

// Starts with a bare element and empty parts. As long as nothing is added, BuildElement ends with
// an empty element and GetElement returns null.
TExtendedDatasetInfo::TExtendedDatasetInfo(TDatasetImpl* Owner)
    : MOwner(Owner), MElement(std::make_unique<XML::TElement>("ExtDatasetInfo"))
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TExtendedDatasetInfo::TExtendedDatasetInfo");
    MWeighting = std::make_unique<TVarList>(MOwner);
    MItemLevelMetadata = std::make_unique<Palvoro::TItemLevelMetadata>(new TItemLevelMetadataImpl(this, MOwner));
    MCubeSetups = std::make_unique<Palvoro::TCubeSetups>(new TCubeSetupsImpl(this, MOwner));
}

TExtendedDatasetInfo::TExtendedDatasetInfo(TDatasetImpl* Owner, std::unique_ptr<XML::TElement> Element)
    : MOwner(Owner), MElement(std::move(Element))
{
    PALVORO_INVARIANT(Owner!=NULL, "Invalid parameter.", "TExtendedDatasetInfo::TExtendedDatasetInfo");
    PALVORO_INVARIANT(MElement!=NULL, "Invalid parameter.", "TExtendedDatasetInfo::TExtendedDatasetInfo");
    // The element is a block of the file: another name means a damaged file.
    TestSectionElementName(*MElement, "ExtDatasetInfo");
    Initialize();
}

TExtendedDatasetInfo::~TExtendedDatasetInfo() = default;

void TExtendedDatasetInfo::Initialize()
{
    // "Weighting" and "Map" are missing from this list because their own readers make the same
    // check.
    for (const char* name : {"Relations", "BaseKeys", "ExternalKeys", "ILM", "CubeSetups"})
        RefuseSecond(*MElement, name);
    ReadWeighting();
    ReadMap();
    MRelations = ReadRelations();
    MBaseKeys = ReadVarSet("BaseKeys");
    MExternalKeys = ReadVarSet("ExternalKeys");
    // Both sets are ascending, so the first common ID is the smallest.
    for (int id : MBaseKeys) {
        // With base keys 2, 5, 9 and external keys 5, 9, the loop passes 2 and reports 5.
        // ReadVarSet has already checked that each ID exists, so GetVar finds the variable for the
        // message.
        if (MExternalKeys.count(id) == 0)
            continue;
        InvalidFile("The variable \"" + MOwner->GetVar(id).GetName() + "\" is used both as external and base key.");
    }
    // Releasing the child takes it out of MElement; left there, it would be written once with the
    // remainder and again by the part.
    if (MElement->HasElement("ILM"))
        MItemLevelMetadata = std::make_unique<Palvoro::TItemLevelMetadata>(new TItemLevelMetadataImpl(
            this, MOwner, std::unique_ptr<XML::TElement>(MElement->ReleaseElement("ILM"))));
    else
        MItemLevelMetadata = std::make_unique<Palvoro::TItemLevelMetadata>(new TItemLevelMetadataImpl(this, MOwner));
    // Last: reading the setups validates them, and a mend there reports a change.
    if (MElement->HasElement("CubeSetups"))
        MCubeSetups = std::make_unique<Palvoro::TCubeSetups>(new TCubeSetupsImpl(
            this, MOwner, std::unique_ptr<XML::TElement>(MElement->ReleaseElement("CubeSetups"))));
    else
        MCubeSetups = std::make_unique<Palvoro::TCubeSetups>(new TCubeSetupsImpl(this, MOwner));
}

void TExtendedDatasetInfo::ReadWeighting()
{
    RefuseSecond(*MElement, "Weighting");
    // A "Weighting" without "Vars" stays in MElement untouched, so its other content is written
    // back.
    if (!MElement->HasElement("Weighting") || !MElement->GetElement("Weighting")->HasElement("Vars")) {
        MWeighting = std::make_unique<TVarList>(MOwner);
        return;
    }
    XML::TElement& weighting = *MElement->GetElement("Weighting");
    RefuseSecond(weighting, "Vars");
    MWeighting = std::make_unique<TVarList>(MOwner, weighting.ReleaseElement("Vars"));
    // The parent goes only when nothing else is in it. Otherwise it stays, and BuildElement puts
    // the new "Vars" into it.
    if (IsEmptyElement(weighting))
        MElement->RemoveElement(&weighting);
}

void TExtendedDatasetInfo::ReadMap()
{
    RefuseSecond(*MElement, "Map");
    if (!MElement->HasElement("Map"))
        return;
    XML::TElement& map = *MElement->GetElement("Map");
    if (!map.HasAttribute("DefaultMapVar"))
        return;
    int id = 0;
    if (!TryReadInt(AttributeText(map, "DefaultMapVar"), id))
        InvalidFile("DefaultMapVar was not a number.");
    if (id < 1)
        InvalidFile("DefaultMapVar (" + ToString(id) + ") was out of range.");
    // The attribute is taken out because BuildElement adds it again; leaving it would give "Map"
    // the attribute twice.
    map.RemoveAttribute("DefaultMapVar");
    // The member is set only after this check, so MDefaultMapVar is either 0, meaning none, or the
    // ID of a non-virtual variable of the dataset.
    CheckVar(id, true);
    MDefaultMapVar = id;
    if (IsEmptyElement(map))
        MElement->RemoveElement(&map);
}

std::vector<int> TExtendedDatasetInfo::ReadRelations()
{
    std::vector<int> relations;
    if (!MElement->HasElement("Relations"))
        return relations;
    XML::TElement& element = *MElement->GetElement("Relations");
    // The set only detects repeats, while the vector keeps the file's order. IDs 7, 3 are stored
    // and written as 7, 3; a further 7 is refused.
    std::set<int> seen;
    for (unsigned i = 0; i < element.GetElementCount(); ++i) {
        const XML::TElement& child = *element.GetElement(i);
        if (!child.HasName("Relation"))
            continue;
        const int id = ReadID(child);
        if (!seen.insert(id).second)
            InvalidFile("Dataset with ID '" + ToString(id) + "' appeared twice in the list of relations.");
        CheckRelation(id, true);
        relations.push_back(id);
    }
    // The whole element goes, including children skipped above, and BuildElement makes a new one
    // from the IDs. The reference is dead after this call.
    MElement->RemoveElement(&element);
    return relations;
}

std::set<int> TExtendedDatasetInfo::ReadVarSet(const char* Name)
{
    std::set<int> ids;
    if (!MElement->HasElement(Name))
        return ids;
    XML::TElement& element = *MElement->GetElement(Name);
    for (unsigned i = 0; i < element.GetElementCount(); ++i) {
        const XML::TElement& child = *element.GetElement(i);
        if (!child.HasName("Var"))
            continue;
        const int id = ReadID(child);
        // Tested ahead of CheckVar, so a repeated ID is reported as a repeat. Being a set, the
        // result does not keep the file's order.
        if (ids.count(id) != 0)
            InvalidFile("Variable with ID '" + ToString(id) + "' appeared twice in the set of variables.");
        CheckVar(id, true);
        ids.insert(id);
    }
    MElement->RemoveElement(&element);
    return ids;
}

// One rule with two ways to fail: with FromFile a violation means a damaged file and goes to
// InvalidFile, otherwise it is a caller's mistake and breaks an invariant. The relation must name
// another dataset of the same study.
void TExtendedDatasetInfo::CheckRelation(int DatasetID, bool FromFile) const
{
    const char* function = "TExtendedDatasetInfo::CheckRelation";
    const std::string itself = "The dataset cannot have a relation to itself. ID = '" + ToString(DatasetID) + "'.";
    const std::string missing = "The study doesn't contain a dataset with ID '" + ToString(DatasetID) + "'.";
    if (FromFile) {
        if (DatasetID == MOwner->GetID())
            InvalidFile(itself);
        if (!MOwner->GetStudy().ContainsDataset(DatasetID))
            InvalidFile(missing);
        return;
    }
    PALVORO_INVARIANT(DatasetID!=MOwner->GetID(), itself, function);
    PALVORO_INVARIANT(MOwner->GetStudy().ContainsDataset(DatasetID), missing, function);
}

// Works like CheckRelation for variable IDs. The virtual test comes first, so a virtual variable
// gets its own message rather than the one for a missing variable.
void TExtendedDatasetInfo::CheckVar(int VarID, bool FromFile) const
{
    const char* function = "TExtendedDatasetInfo::CheckVar";
    const std::string isVirtual = "Virtual variables cannot be used here.";
    const std::string missing = "The dataset doesn't contain a variable with ID '" + ToString(VarID) + "'.";
    if (FromFile) {
        if (MOwner->IsVirtualVar(VarID))
            InvalidFile(isVirtual);
        if (!MOwner->ContainsVar(VarID))
            InvalidFile(missing);
        return;
    }
    PALVORO_INVARIANT(!MOwner->IsVirtualVar(VarID), isVirtual, function);
    PALVORO_INVARIANT(MOwner->ContainsVar(VarID), missing, function);
}

std::set<int> TExtendedDatasetInfo::GetWeightVars() const
{
    const std::set<std::int32_t>& vars = MWeighting->GetVars();
    return {vars.begin(), vars.end()};
}

// The pointer stays owned here and holds until the next Changed. It is null when there is nothing
// to store.
XML::TElement* TExtendedDatasetInfo::GetElement()
{
    BuildElement();
    return MBuiltElement.get();
}

// The parts call this through their owner pointer, and it can run while Initialize is still
// constructing the cube setups, when MCubeSetups is not yet set. It must therefore not touch the
// parts.
void TExtendedDatasetInfo::Changed()
{
    MBuiltElement.reset();
    MOwner->ExtendedDatasetInfoChanged();
}

void TExtendedDatasetInfo::BuildElement()
{
    // Only a non-empty result is cached, so information with nothing to store goes through the
    // whole build on each request.
    if (MBuiltElement)
        return;
    // Asked first: building validates the setups, and a mend there drops what was built here.
    // The parts' elements are taken over rather than copied, since a copy goes through the XML
    // text; a part builds its element anew when asked again.
    std::unique_ptr<XML::TElement> setups = MCubeSetups->GetImpl()->ReleaseElement();
    // MElement itself must stay as it was read, because the next build after a change starts from
    // it again.
    std::unique_ptr<XML::TElement> built = CopyElement(*MElement);
    // The variable list keeps its own element, so a clone is added here, unlike the released
    // elements of the other parts.
    if (const XML::TElement* vars = MWeighting->GetElement())
        ChildOrNew(*built, "Weighting")->AddElement(XML::CloneElement(vars));
    // 0 stands for no default map variable, as valid IDs start at 1. A "Map" left by the reader
    // then still goes out with its other content.
    if (MDefaultMapVar != 0)
        ChildOrNew(*built, "Map")->AddAttribute("DefaultMapVar", ToString(MDefaultMapVar));
    if (!MRelations.empty()) {
        XML::TElement* relations = built->AddElement("Relations");
        for (int id : MRelations)
            relations->AddElement("Relation")->AddAttribute("ID", ToString(id));
    }
    AddVarSet(*built, "BaseKeys", MBaseKeys);
    AddVarSet(*built, "ExternalKeys", MExternalKeys);
    // A null result means there is nothing to write, and no element is added. The release passes
    // ownership to the built tree.
    if (std::unique_ptr<XML::TElement> notes = MItemLevelMetadata->GetImpl()->ReleaseElement())
        built->AddElement(notes.release());
    if (setups)
        built->AddElement(setups.release());
    // An element with neither attributes nor content is dropped here, leaving MBuiltElement null,
    // which GetElement passes on as nothing to store.
    if (!IsEmptyElement(*built))
        MBuiltElement = std::move(built);
}

} // namespace PalvoroImpl
