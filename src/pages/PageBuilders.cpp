/*
 * Connects the window's page interface to the free page functions of this namespace. Each override
 * traces its call and forwards to the free function of the same name, and the object keeps no data
 * between calls. Pages built from a study first wrap the caller's reference in a borrowed pointer
 * that lasts until the function returns. The file description pages also turn a missing template
 * set into an empty page.
 */
#include "pages/PageBuilders.h"

#include "core/Tracker.h"
#include "pages/GroupPages.h"
#include "pages/PageHelpers.h"
#include "pages/ResDescPages.h"
#include "pages/StudyTabPages.h"
#include "pages/VarPages.h"

namespace Pages {

namespace {

// The page builders of this folder, reached through the window's one object. The window holds
// its study by value; the builders see it through a borrowed safe pointer for the call.
class TPageBuilders : public APageBuilders {
public:
    std::string GetFileDescAsHTML(Palvoro::TStudy& Study, int DatasetID, const Templates::TTemplates* TemplateSet,
                                  const Templates::TTemplateItemsDesc& ItemsDesc,
                                  const Templates::TItemEditManager& Manager) override
    {
        PALVORO_TRACE("GetFileDescAsHTML");
        // The page function takes the templates by reference, so a null pointer has to stop here.
        // The result is an empty string, without even the page frame.
        if (TemplateSet == nullptr)
            return {};
        // Must stay a local variable: the returned string is complete before its destructor
        // releases the pointer. A page function may use the pointer it gets during the call but
        // must not store it.
        TBorrowed<Palvoro::TStudy> study(Study);
        return Pages::GetFileDescAsHTML(study.Get(), DatasetID, *TemplateSet, ItemsDesc, Manager);
    }
    std::string GetFileDescTabAsHTML(Palvoro::TStudy& Study, int DatasetID, int TabIndex,
                                     const Templates::TTemplates* TemplateSet,
                                     const Templates::TTemplateItemsDesc& ItemsDesc,
                                     const Templates::TItemEditManager& Manager) override
    {
        PALVORO_TRACE("GetFileDescTabAsHTML");
        // The same answer as for the whole description: no templates, no page, whatever TabIndex
        // says.
        if (TemplateSet == nullptr)
            return {};
        TBorrowed<Palvoro::TStudy> study(Study);
        return Pages::GetFileDescTabAsHTML(study.Get(), DatasetID, TabIndex, *TemplateSet, ItemsDesc, Manager);
    }
    std::string GetDatasetInfoAsHTML(Palvoro::TDataset& Dataset) override
    {
        PALVORO_TRACE("GetDatasetInfoAsHTML");
        // The Pages:: prefix is needed. Inside the class the plain name finds this member first,
        // and with the same argument it would call itself without end. The label databases are
        // left to the default argument, which is evaluated anew at each call, so they must be
        // loaded by then.
        return Pages::GetDatasetInfoAsHTML(Dataset);
    }
    std::string GetVarGroupInfoAsHTML(Palvoro::TVarGroupDef& Def) override
    {
        PALVORO_TRACE("GetVarGroupInfoAsHTML");
        return Pages::GetVarGroupInfoAsHTML(Def);
    }
    std::string GetOtherStudyMaterialsAsHTML(Palvoro::TOtherStudyMaterials& Materials) override
    {
        PALVORO_TRACE("GetOtherStudyMaterialsAsHTML");
        return Pages::GetOtherStudyMaterialsAsHTML(Materials);
    }
    std::string GetOtherMaterialsAsHTML(Palvoro::TOtherMaterials& Materials) override
    {
        PALVORO_TRACE("GetOtherMaterialsAsHTML");
        return Pages::GetOtherMaterialsAsHTML(Materials);
    }
    std::string GetOtherMaterialAsHTML(const Palvoro::TOtherMaterial& Material) override
    {
        PALVORO_TRACE("GetOtherMaterialAsHTML");
        return Pages::GetOtherMaterialAsHTML(Material);
    }
    std::string GetTabGroupAsHTML(Palvoro::TStudy& Study, const Templates::TTabGroup& Group,
                                  const Templates::TTemplateItemsDesc& ItemsDesc,
                                  const Templates::TItemEditManager& Manager) override
    {
        PALVORO_TRACE("GetTabGroupAsHTML");
        // The group arrives as a reference, so there is no null case to catch as in the file
        // description pages.
        TBorrowed<Palvoro::TStudy> study(Study);
        return Pages::GetTabGroupAsHTML(study.Get(), Group, ItemsDesc, Manager);
    }
    std::string GetTabAsHTML(Palvoro::TStudy& Study, const Templates::TTabGroup& Group, int TabIndex,
                             const Templates::TTemplateItemsDesc& ItemsDesc,
                             const Templates::TItemEditManager& Manager) override
    {
        PALVORO_TRACE("GetTabAsHTML");
        TBorrowed<Palvoro::TStudy> study(Study);
        // TabIndex is passed on as it came; no range is checked at this level.
        return Pages::GetTabAsHTML(study.Get(), Group, TabIndex, ItemsDesc, Manager);
    }
    std::string GetResDescAsHTML(const std::string& StudyFileName, Palvoro::TResourceDescriptionPointer ResDesc,
                                 const ResDescTemplates::TTabGroup& Group,
                                 const ResDescTemplates::TTemplateItemsDesc& ItemsDesc,
                                 const ResDescTemplates::TItemEditManager& Manager) override
    {
        PALVORO_TRACE("GetResDescAsHTML");
        // The description already comes as a pointer object, so nothing is borrowed here. The
        // parameters match those of the free function, so without the prefix this too would call
        // itself.
        return Pages::GetResDescAsHTML(StudyFileName, ResDesc, Group, ItemsDesc, Manager);
    }
    std::string GetResDescTabAsHTML(Palvoro::TResourceDescriptionPointer ResDesc,
                                    const ResDescTemplates::TTabGroup& Group, int TabIndex,
                                    const ResDescTemplates::TTemplateItemsDesc& ItemsDesc,
                                    const ResDescTemplates::TItemEditManager& Manager) override
    {
        PALVORO_TRACE("GetResDescTabAsHTML");
        return Pages::GetResDescTabAsHTML(ResDesc, Group, TabIndex, ItemsDesc, Manager);
    }
};

} // namespace

std::unique_ptr<APageBuilders> CreatePageBuilders()
{
    // The class is local to this file, so other files get a builder only through this function.
    // The caller owns the result and deletes it through the base class.
    return std::make_unique<TPageBuilders>();
}

} // namespace Pages
