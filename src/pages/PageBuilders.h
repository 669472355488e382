/*
 * Declares the abstract interface through which the window asks for a page as a finished HTML
 * string, and the factory for its working implementation. A caller creates one object, keeps it
 * and passes the model objects, templates and item managers afresh with each request.
 */
#pragma once
// The builders of the main window's HTML pages, one per kind of tree node. The window reaches
// them through one object, so that tests can record what it asks for.
#include <memory>
#include <string>

#include "palvoro/container/Study.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/resources/ResourceDescription.h"
#include "templates/ResDescTemplateEditItems.h"
#include "templates/ResDescTemplateItemsDesc.h"
#include "templates/ResDescTemplates.h"
#include "templates/TemplateEditItems.h"
#include "templates/TemplateItemsDesc.h"
#include "templates/Templates.h"

namespace Palvoro {
// Declared by name only, since the interface just refers to them; code that calls their members
// needs their own headers.
class TDataset;
class TOtherMaterial;
class TOtherMaterials;
class TOtherStudyMaterials;
}

namespace Pages {

class APageBuilders {
public:
    // Needed because the factory hands out a pointer to this base, through which the derived
    // object is deleted.
    virtual ~APageBuilders() = default;

    // Templates may be null (the study carries none).
    virtual std::string GetFileDescAsHTML(Palvoro::TStudy& Study, int DatasetID, const Templates::TTemplates* Templates,
                                          const Templates::TTemplateItemsDesc& ItemsDesc,
                                          const Templates::TItemEditManager& Manager) = 0;
    // Templates may be null here as well; the shipped builder then returns an empty string.
    virtual std::string GetFileDescTabAsHTML(Palvoro::TStudy& Study, int DatasetID, int TabIndex,
                                             const Templates::TTemplates* Templates,
                                             const Templates::TTemplateItemsDesc& ItemsDesc,
                                             const Templates::TItemEditManager& Manager) = 0;
    virtual std::string GetDatasetInfoAsHTML(Palvoro::TDataset& Dataset) = 0;
    virtual std::string GetVarGroupInfoAsHTML(Palvoro::TVarGroupDef& Def) = 0;
    virtual std::string GetOtherStudyMaterialsAsHTML(Palvoro::TOtherStudyMaterials& Materials) = 0;
    virtual std::string GetOtherMaterialsAsHTML(Palvoro::TOtherMaterials& Materials) = 0;
    virtual std::string GetOtherMaterialAsHTML(const Palvoro::TOtherMaterial& Material) = 0;
    // Unlike the file description functions, this one takes the group itself, so the caller has to
    // find it before asking.
    virtual std::string GetTabGroupAsHTML(Palvoro::TStudy& Study, const Templates::TTabGroup& Group,
                                          const Templates::TTemplateItemsDesc& ItemsDesc,
                                          const Templates::TItemEditManager& Manager) = 0;
    // The index counts within the given Group, so the two must come from the same template.
    virtual std::string GetTabAsHTML(Palvoro::TStudy& Study, const Templates::TTabGroup& Group, int TabIndex,
                                     const Templates::TTemplateItemsDesc& ItemsDesc,
                                     const Templates::TItemEditManager& Manager) = 0;
    // The study's file name is asked for only here; the single-tab function below does without it.
    virtual std::string GetResDescAsHTML(const std::string& StudyFileName, Palvoro::TResourceDescriptionPointer ResDesc,
                                         const ResDescTemplates::TTabGroup& Group,
                                         const ResDescTemplates::TTemplateItemsDesc& ItemsDesc,
                                         const ResDescTemplates::TItemEditManager& Manager) = 0;
    virtual std::string GetResDescTabAsHTML(Palvoro::TResourceDescriptionPointer ResDesc,
                                            const ResDescTemplates::TTabGroup& Group, int TabIndex,
                                            const ResDescTemplates::TTemplateItemsDesc& ItemsDesc,
                                            const ResDescTemplates::TItemEditManager& Manager) = 0;
};

// The shipped builders.
std::unique_ptr<APageBuilders> CreatePageBuilders();

} // namespace Pages
