/*
 * Builds the nodes of the study tree from an open study, top level by top level, and returns them
 * as nested values. Each node is made together with a mapped node that carries the same ID; the
 * mapped node holds the properties, such as dataset ID, tab index or definition pointer, that lead
 * from a node back to its data. Branches without content are mostly left out, so each helper first
 * checks its source and adds nothing when it is empty. The order of the calls is the order on
 * screen.
 */
#include "ombrix/tree/StudyTree.h"

#include <algorithm>
#include <optional>

#include "core/Assert.h"
#include "core/Tracker.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/StudyReadErrors.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/VarGroup.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoro/variables/Variable.h"
#include "pages/TabContent.h"
#include "translation/CommonKeys.h"
#include "translation/ScreenTexts.h"

namespace Ombrix {

namespace CK = Translation::Keys::Common;

namespace {

struct TImages {
    int Image;
    int Selected;
};

// Pages, tables and resources look the same selected or not; every other kind is a folder that
// shows as open while selected. A new leaf kind needs a case here, or it gets the folder images.
TImages ImagesOf(int Kind)
{
    switch (Kind) {
    case nkFileDescTab:
    case nkTab:
    case nkVariable:
    case nkOtherMaterial:
    case nkResDescTab:
        return {niPage, niPage};
    case nkDataset:
        return {niTable, niTable};
    case nkExtRes:
        return {niDublinCore, niDublinCore};
    default:
        return {niFolder, niOpenFolder};
    }
}

// A variable AGE labelled "Age in years" gives "AGE - Age in years"; without a label it gives just
// "AGE", with no dangling dash.
std::string NameAndLabel(const Palvoro::TVariable& Var)
{
    const std::string label = Var.GetLabel();
    return label.empty() ? Var.GetName() : Var.GetName() + " - " + label;
}

} // namespace

// The study and the language database are required. The templates, the edit managers and the
// progress may be null, and then only the nodes or steps that depend on them are missing.
std::vector<TStudyTreeNode> TStudyTree::Build(const TStudyTreeSources& Sources, Utils::TNodeMap& Map)
{
    PALVORO_TRACE("TMainForm::BuildStudyView");
    PALVORO_INVARIANT(Sources.Study != nullptr, "No study is open.", "TStudyTree::Build");
    PALVORO_INVARIANT(Sources.CommonLangDB != nullptr, "Invalid parameter.", "TStudyTree::Build");
    // The map is emptied first, so the mapped nodes of an earlier build do not mix with those of
    // this one.
    Map.Clear();
    std::vector<TStudyTreeNode> top;
    TStudyTree tree(Sources, Map);
    if (Sources.Templates != nullptr && Sources.Templates->Count() > 0 && Sources.ItemEditManager != nullptr) {
        const Templates::TTemplate& t = Sources.Templates->Get(0);
        const std::string docLabel = t.GetDocDesc().GetCustomLabel();
        // The numbers 0 and 1 are stored with the nodes and tell the document description's tabs
        // from the study description's, as both use the same node kinds. A custom label in the
        // template takes the place of the translated caption.
        tree.AddTabGroupNodes(top, t.GetDocDesc(), 0, docLabel.empty() ? tree.Text(CK::DOCUMENT_DESCRIPTION) : docLabel);
        const std::string studyLabel = t.GetStudyDesc().GetCustomLabel();
        tree.AddTabGroupNodes(top, t.GetStudyDesc(), 1,
                              studyLabel.empty() ? tree.Text(CK::STUDY_DESCRIPTION) : studyLabel);
    }
    tree.AddOtherStudyMaterialsNodes(top, Sources.Study->GetStudyDescription().GetOtherStudyMaterials());
    tree.AddDatasetNodes(top);
    tree.AddVarGroupNodes(top);
    tree.AddOtherMaterialsNodes(top, &Sources.Study->GetOtherMaterials(), tree.Text(CK::OTHER_MATERIALS),
                                nkOtherMaterials);
    // AddExtResNode takes the first resource template and the edit manager without checking them,
    // so this condition must hold before the branch is built.
    if (Sources.ResDescTemplates != nullptr && Sources.ResDescTemplates->Count() > 0 &&
        Sources.ResDescItemEditManager != nullptr)
        tree.AddExternalResourceNodes(top);
    return top;
}

std::string TStudyTree::Text(const Translation::Keys::TKey& Key) const
{
    return Translation::ScreenText(*MSources.CommonLangDB, Key);
}

// Mapped is set to the new mapped node so that the caller can add properties. The returned
// reference points into Parent and holds only until Parent grows or shrinks again; callers may
// fill the node's Children meanwhile, as that is another vector.
TStudyTreeNode& TStudyTree::Add(std::vector<TStudyTreeNode>& Parent, int Kind, const std::string& Caption,
                                Utils::TMappedNode*& Mapped)
{
    Mapped = &MMap.AddMappedNode(Kind);
    TStudyTreeNode node;
    node.ID = Mapped->GetID();
    node.Kind = Kind;
    const TImages images = ImagesOf(Kind);
    node.Image = images.Image;
    node.SelectedImage = images.Selected;
    node.Caption = Caption;
    Parent.push_back(std::move(node));
    return Parent.back();
}

void TStudyTree::AddTabGroupNodes(std::vector<TStudyTreeNode>& Parent, const Templates::TTabGroup& Group, int Number,
                                  const std::string& Caption)
{
    if (Group.Count() <= 0)
        return;
    Utils::TMappedNode* mapped = nullptr;
    TStudyTreeNode& folder = Add(Parent, nkTabGroup, Caption, mapped);
    // The folder's property is set before the loop because the loop reuses the same pointer for
    // its leaves.
    mapped->SetIntProperty(PropType, Number);
    for (int i = 0; i < Group.Count(); ++i) {
        const Templates::TTab& tab = Group.Get(i);
        if (tab.Count() <= 0 || !Pages::HasTabContent(*MSources.Study, tab, *MSources.ItemEditManager))
            continue;
        TStudyTreeNode& leaf = Add(folder.Children, nkTab, tab.GetName(), mapped);
        (void)leaf;
        mapped->SetIntProperty(PropType, Number);
        // The index is the tab's place in the template group, not among the leaves shown: when
        // tabs 0 and 2 have content, the second leaf stores 2.
        mapped->SetIntProperty(PropTabIndex, i);
    }
    // The folder's mapped node stays in the map, unused, until the next build.
    if (folder.Children.empty())
        Parent.pop_back();
}

// A null source or one without content gives no folder. The lists below go through
// AddOtherMaterialsNodes, which skips an empty list by itself, so the folder can hold from none to
// four sub-folders.
void TStudyTree::AddOtherStudyMaterialsNodes(std::vector<TStudyTreeNode>& Parent,
                                             Palvoro::TOtherStudyMaterials* Materials)
{
    if (Materials == nullptr || !Materials->HasContent())
        return;
    Utils::TMappedNode* mapped = nullptr;
    // The folder stays even when no list adds one: its content may lie in its own element.
    TStudyTreeNode& folder = Add(Parent, nkOtherStudyMaterials, Text(CK::OTHER_STUDY_MATERIALS), mapped);
    AddOtherMaterialsNodes(folder.Children, Materials->GetRelatedMaterials(), Text(CK::RELATED_MATERIALS),
                           nkRelatedMaterials);
    AddOtherMaterialsNodes(folder.Children, Materials->GetRelatedStudies(), Text(CK::RELATED_STUDIES), nkRelatedStudies);
    AddOtherMaterialsNodes(folder.Children, Materials->GetRelatedPublications(), Text(CK::RELATED_PUBLICATIONS),
                           nkRelatedPublications);
    AddOtherMaterialsNodes(folder.Children, Materials->GetReferences(), Text(CK::REFERENCES), nkReferences);
}

void TStudyTree::AddOtherMaterialsNodes(std::vector<TStudyTreeNode>& Parent, Palvoro::TOtherMaterials* List,
                                        const std::string& Caption, int Kind)
{
    if (List == nullptr || !List->HasContent())
        return;
    Utils::TMappedNode* mapped = nullptr;
    TStudyTreeNode& folder = Add(Parent, Kind, Caption, mapped);
    for (int i = 0; i < List->Count(); ++i) {
        const std::string title = List->Get(i)->GetTitle();
        Add(folder.Children, nkOtherMaterial, title.empty() ? Text(CK::NO_TITLE) : title, mapped);
        // The leaf stores the kind of its folder because the index alone is ambiguous: item 0
        // exists in the related studies as well as in the references.
        mapped->SetIntProperty(PropType, Kind);
        mapped->SetIntProperty(PropIndex, i);
    }
}

void TStudyTree::AddDatasetNodes(std::vector<TStudyTreeNode>& Parent)
{
    Palvoro::TStudy& study = *MSources.Study;
    if (study.DatasetCount() <= 0)
        return;
    Utils::TMappedNode* mapped = nullptr;
    TStudyTreeNode& folder = Add(Parent, nkDatasets, Text(CK::DATASETS), mapped);
    // Declared outside the condition so that the progress level stays open until the function
    // returns, across all the steps below.
    std::optional<Progress::TLevelGuard> level;
    if (MSources.Progress != nullptr) {
        // The total must match the number of Step calls, one for each variable: datasets with 3, 0
        // and 5 variables give 8. A negative count is taken as 0 before the cast, which would
        // otherwise turn it into a huge number.
        std::uint32_t variables = 0;
        for (int i = 0; i < study.DatasetCount(); ++i)
            variables += static_cast<std::uint32_t>(std::max(study.GetDatasetAtIndex(i).VarCount(), 0));
        level.emplace(*MSources.Progress, variables);
    }
    for (int i = 0; i < study.DatasetCount(); ++i) {
        Palvoro::TDataset& dataset = study.GetDatasetAtIndex(i);
        const int id = dataset.GetID();
        TStudyTreeNode& node = Add(folder.Children, nkDataset, dataset.GetFileDescription().GetFileName(), mapped);
        mapped->SetIntProperty(PropDatasetID, id);
        // The file description goes in before the variables folder, both for the order on screen
        // and because it may grow and shrink the node's children, which would invalidate a
        // reference to that folder.
        AddFileDescNodes(node, id);
        if (dataset.VarCount() > 0) {
            TStudyTreeNode& vars = Add(node.Children, nkVariables, Text(CK::VARIABLES), mapped);
            mapped->SetIntProperty(PropDatasetID, id);
            for (int v = 0; v < dataset.VarCount(); ++v) {
                AddVariableNode(vars, id, v);
                if (MSources.Progress != nullptr)
                    MSources.Progress->Step();
            }
        }
    }
}

void TStudyTree::AddFileDescNodes(TStudyTreeNode& DatasetNode, int DatasetID)
{
    // The template check is repeated here because Build adds the datasets even without templates
    // or an edit manager.
    if (MSources.Templates == nullptr || MSources.Templates->Count() <= 0 || MSources.ItemEditManager == nullptr)
        return;
    const Templates::TTabGroup& group = MSources.Templates->Get(0).GetFileDesc();
    if (group.Count() <= 0)
        return;
    Utils::TMappedNode* mapped = nullptr;
    TStudyTreeNode& folder = Add(DatasetNode.Children, nkFileDescGroup, Text(CK::FILE_DESCRIPTION), mapped);
    mapped->SetIntProperty(PropDatasetID, DatasetID);
    for (int i = 0; i < group.Count(); ++i) {
        const Templates::TTab& tab = group.Get(i);
        if (tab.Count() <= 0 ||
            !Pages::HasFileDescTabContent(*MSources.Study, DatasetID, tab, *MSources.ItemEditManager))
            continue;
        Add(folder.Children, nkFileDescTab, tab.GetName(), mapped);
        mapped->SetIntProperty(PropDatasetID, DatasetID);
        mapped->SetIntProperty(PropTabIndex, i);
    }
    // The folder is still the last child, since only its own children were added after it, so this
    // removes the folder and nothing else.
    if (folder.Children.empty())
        DatasetNode.Children.pop_back();
}

// The caption counts from 1 while Position counts from 0: position 0 of a variable AGE without a
// label reads "V1 - AGE". The mapped node keeps the variable's ID, not its position.
void TStudyTree::AddVariableNode(TStudyTreeNode& Parent, int DatasetID, int Position)
{
    const Palvoro::TVariable& var = MSources.Study->GetDataset(DatasetID).GetVarAtIndex(Position);
    Utils::TMappedNode* mapped = nullptr;
    Add(Parent.Children, nkVariable, "V" + std::to_string(Position + 1) + " - " + NameAndLabel(var), mapped);
    mapped->SetIntProperty(PropDatasetID, DatasetID);
    mapped->SetIntProperty(PropID, var.GetID());
}

void TStudyTree::AddVarGroupNodes(std::vector<TStudyTreeNode>& Parent)
{
    Palvoro::TVarGroups& groups = MSources.Study->GetVarGroups();
    if (groups.VarGroupCount() <= 0)
        return;
    Utils::TMappedNode* mapped = nullptr;
    TStudyTreeNode& folder = Add(Parent, nkVarGroups, Text(CK::VARIABLE_GROUPS), mapped);
    for (int i = 0; i < groups.VarGroupCount(); ++i)
        AddVarGroupNode(folder.Children, groups.GetVarGroup(i).GetDef());
}

// Adds the group's own variables first and then its sub-groups, calling itself for each, so the
// tree nests as deep as the groups do. The mapped node keeps a plain pointer to the definition and
// does not own it, so it must not be used after the definition is gone.
void TStudyTree::AddVarGroupNode(std::vector<TStudyTreeNode>& Parent, Palvoro::TVarGroupDef& Def)
{
    Utils::TMappedNode* mapped = nullptr;
    TStudyTreeNode& folder = Add(Parent, nkVarGroup, Def.GetLabel(), mapped);
    mapped->SetPointerProperty(PropDef, &Def);
    for (int i = 0; i < Def.VarCount(); ++i)
        AddGroupVariableNode(folder, Def.GetVar(i));
    for (int i = 0; i < Def.VarGroupCount(); ++i)
        AddVarGroupNode(folder.Children, Def.GetVarGroup(i).GetDef());
}

void TStudyTree::AddGroupVariableNode(TStudyTreeNode& Parent, int VarID)
{
    // A group may name a variable that no dataset holds: it is left out rather than ending the
    // program on the model's lookup.
    if (!MSources.Study->ContainsVar(VarID))
        return;
    const Palvoro::TVariable& var = MSources.Study->GetVar(VarID);
    Utils::TMappedNode* mapped = nullptr;
    // The caption has no "V" number, unlike under a dataset, but the properties are the same two,
    // so both nodes of a variable lead to the same dataset and variable ID.
    Add(Parent.Children, nkVariable, NameAndLabel(var), mapped);
    mapped->SetIntProperty(PropDatasetID, var.GetDataset().GetID());
    mapped->SetIntProperty(PropID, VarID);
}

void TStudyTree::AddExternalResourceNodes(std::vector<TStudyTreeNode>& Parent)
{
    Palvoro::TExternalResources& resources = MSources.Study->GetExternalResources();
    // There must be at least one resource or group at the top level and also at least one resource
    // definition: groups alone, with no definition, give no branch.
    if ((resources.ExtResCount() <= 0 && resources.ExtResGroupCount() <= 0) || resources.ExtResDefCount() <= 0)
        return;
    Utils::TMappedNode* mapped = nullptr;
    TStudyTreeNode& folder = Add(Parent, nkExternalResources, Text(CK::EXTERNAL_RESOURCES), mapped);
    for (int i = 0; i < resources.ExtResCount(); ++i)
        AddExtResNode(folder.Children, resources.GetExtRes(i).GetDef());
    for (int i = 0; i < resources.ExtResGroupCount(); ++i)
        AddExtResGroupNode(folder.Children, resources.GetExtResGroup(i));
}

// A resource without a definition is skipped. Otherwise its node gets the tabs of the first
// resource template as children, and stays even when no tab has content.
void TStudyTree::AddExtResNode(std::vector<TStudyTreeNode>& Parent, Palvoro::TExtResDef* Def)
{
    if (Def == nullptr)
        return;
    Utils::TMappedNode* mapped = nullptr;
    TStudyTreeNode& node = Add(Parent, nkExtRes, Def->GetLabel(), mapped);
    mapped->SetPointerProperty(PropExtResDef, Def);
    AddResDescTabNodes(node, Def, MSources.ResDescTemplates->Get(0));
}

// Follows the group's definition, not the group itself, for both label and members: resources come
// first, then the sub-groups through the same method. A group without a definition is left out
// with all it holds.
void TStudyTree::AddExtResGroupNode(std::vector<TStudyTreeNode>& Parent, Palvoro::TExtResGroup& Group)
{
    Palvoro::TExtResGroupDef* def = Group.GetDef();
    if (def == nullptr)
        return;
    Utils::TMappedNode* mapped = nullptr;
    TStudyTreeNode& folder = Add(Parent, nkExtResGroup, def->GetLabel(), mapped);
    for (int i = 0; i < def->ExtResCount(); ++i)
        AddExtResNode(folder.Children, def->GetExtRes(i).GetDef());
    for (int i = 0; i < def->ExtResGroupCount(); ++i)
        AddExtResGroupNode(folder.Children, def->GetExtResGroup(i));
}

void TStudyTree::AddResDescTabNodes(TStudyTreeNode& ResourceNode, Palvoro::TExtResDef* Def,
                                    const ResDescTemplates::TTemplate& Template)
{
    const ResDescTemplates::TTabGroup& group = Template.GetTabGroup();
    for (int i = 0; i < group.Count(); ++i) {
        const ResDescTemplates::TTab& tab = group.Get(i);
        if (tab.Count() <= 0)
            continue;
        Palvoro::TResourceDescriptionPointer desc;
        // The description is asked for only once a tab with items is found, so a template of empty
        // tabs never reads it. A study read error ends this resource's tabs and the build goes on
        // with the next resource; any other exception leaves the build.
        try {
            desc = Def->GetResourceDescription();
        } catch (const std::exception& e) {
            // A description that cannot be read drops only its own tabs.
            if (Palvoro::IsStudyReadError(e))
                return;
            throw;
        }
        if (!Pages::HasTabContent(desc, tab, *MSources.ResDescItemEditManager))
            continue;
        Utils::TMappedNode* mapped = nullptr;
        Add(ResourceNode.Children, nkResDescTab, tab.GetName(), mapped);
        mapped->SetPointerProperty(PropExtResDef, Def);
        // As with the other tabs, this is the index in the template, so skipped tabs leave gaps in
        // the stored numbers.
        mapped->SetIntProperty(PropTabIndex, i);
    }
}

} // namespace Ombrix
