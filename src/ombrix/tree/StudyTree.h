#pragma once
// The study tree of the main window, built without widgets: nodes with kind, images, caption and
// children, each paired with a mapped node of the window's node map that carries its properties.
// The main window turns the nodes into tree items; study-dump prints them.
#include <string>
#include <vector>

#include "core/NodeMap.h"
#include "core/Progress.h"
#include "palvoro/container/Study.h"
#include "templates/ResDescTemplateEditItems.h"
#include "templates/ResDescTemplates.h"
#include "templates/TemplateEditItems.h"
#include "templates/Templates.h"
#include "translation/Keys.h"
#include "translation/LanguageDB.h"

namespace Palvoro {
class TVarGroupDef;
class TExtResDef;
class TExtResGroup;
class TOtherMaterials;
class TOtherStudyMaterials;
}

namespace Ombrix {

enum TStudyNodeKind {
    nkFileDescGroup = 2,
    nkFileDescTab = 3,
    nkDatasets = 4,
    nkDataset = 5,
    nkVariables = 6,
    nkVarGroups = 7,
    nkVarGroup = 8,
    nkVariable = 9,
    nkOtherStudyMaterials = 12,
    nkOtherMaterials = 13,
    nkOtherMaterial = 14,
    nkRelatedMaterials = 15,
    nkRelatedStudies = 16,
    nkRelatedPublications = 17,
    nkReferences = 18,
    nkTabGroup = 19,
    nkTab = 20,
    nkExternalResources = 21,
    nkExtResGroup = 22,
    nkExtRes = 23,
    nkResDescTab = 24,
};

// The six node images, in the order of the window's image list.
enum TNodeImage { niFolder = 0, niOpenFolder = 1, niPage = 2, niTable = 3, niLines = 4, niDublinCore = 5 };

struct TStudyTreeNode {
    int ID = 0; // of the mapped node; never 0
    int Kind = 0;
    int Image = 0;
    int SelectedImage = 0;
    std::string Caption; // UTF-8
    std::vector<TStudyTreeNode> Children;
};

// What the builder reads: the templates may be null, the managers are those the content tests take.
struct TStudyTreeSources {
    Palvoro::TStudy* Study = nullptr;
    const Templates::TTemplates* Templates = nullptr;
    const ResDescTemplates::TTemplates* ResDescTemplates = nullptr;
    const Templates::TItemEditManager* ItemEditManager = nullptr;
    const ResDescTemplates::TItemEditManager* ResDescItemEditManager = nullptr;
    // Folder captions: the common database.
    Translation::LangDB::TLanguageDB* CommonLangDB = nullptr;
    // Where given, stepped through the variables of every dataset, in a level of the build's own:
    // a wide study's tree takes a while to read.
    Progress::TProgress* Progress = nullptr;
};

class TStudyTree {
public:
    // Clears Map (identifiers restart at 1) and returns the top-level nodes in screen order.
    // Damage met while reading the model (Palvoro::IsStudyReadError) passes through, except that
    // of a resource description, which drops only that resource's tabs.
    static std::vector<TStudyTreeNode> Build(const TStudyTreeSources& Sources, Utils::TNodeMap& Map);

private:
    explicit TStudyTree(const TStudyTreeSources& Sources, Utils::TNodeMap& Map) : MSources(Sources), MMap(Map) {}

    TStudyTreeNode& Add(std::vector<TStudyTreeNode>& Parent, int Kind, const std::string& Caption,
                        Utils::TMappedNode*& Mapped);
    std::string Text(const Translation::Keys::TKey& Key) const;

    void AddTabGroupNodes(std::vector<TStudyTreeNode>& Parent, const Templates::TTabGroup& Group, int Number,
                          const std::string& Caption);
    void AddOtherStudyMaterialsNodes(std::vector<TStudyTreeNode>& Parent, Palvoro::TOtherStudyMaterials* Materials);
    void AddOtherMaterialsNodes(std::vector<TStudyTreeNode>& Parent, Palvoro::TOtherMaterials* List,
                                const std::string& Caption, int Kind);
    void AddDatasetNodes(std::vector<TStudyTreeNode>& Parent);
    void AddFileDescNodes(TStudyTreeNode& DatasetNode, int DatasetID);
    void AddVariableNode(TStudyTreeNode& Parent, int DatasetID, int Position);
    void AddVarGroupNodes(std::vector<TStudyTreeNode>& Parent);
    void AddVarGroupNode(std::vector<TStudyTreeNode>& Parent, Palvoro::TVarGroupDef& Def);
    void AddGroupVariableNode(TStudyTreeNode& Parent, int VarID);
    void AddExternalResourceNodes(std::vector<TStudyTreeNode>& Parent);
    void AddExtResNode(std::vector<TStudyTreeNode>& Parent, Palvoro::TExtResDef* Def);
    void AddExtResGroupNode(std::vector<TStudyTreeNode>& Parent, Palvoro::TExtResGroup& Group);
    void AddResDescTabNodes(TStudyTreeNode& ResourceNode, Palvoro::TExtResDef* Def,
                            const ResDescTemplates::TTemplate& Template);

    const TStudyTreeSources& MSources;
    Utils::TNodeMap& MMap;
};

// Property keys of the mapped nodes.
inline constexpr const char* PropType = "TYPE";
inline constexpr const char* PropTabIndex = "TAB_INDEX";
inline constexpr const char* PropIndex = "INDEX";
inline constexpr const char* PropDatasetID = "DATASET_ID";
inline constexpr const char* PropID = "ID";
inline constexpr const char* PropDef = "DEF";
inline constexpr const char* PropExtResDef = "EXTRES_DEF";

} // namespace Ombrix
