#include "pages/PageBuilders.h"

#include "core/Tracker.h"

namespace Pages {

namespace {

// Every page is blank until its builder is written.
class TBlankPageBuilders : public APageBuilders {
public:
    std::string GetFileDescAsHTML(Palvoro::TStudy&, int, const Templates::TTemplates*,
                                  const Templates::TTemplateItemsDesc&, const Templates::TItemEditManager&) override
    {
        PALVORO_TRACE("GetFileDescAsHTML");
        return {};
    }
    std::string GetFileDescTabAsHTML(Palvoro::TStudy&, int, int, const Templates::TTemplates*,
                                     const Templates::TTemplateItemsDesc&, const Templates::TItemEditManager&) override
    {
        PALVORO_TRACE("GetFileDescTabAsHTML");
        return {};
    }
    std::string GetDatasetInfoAsHTML(Palvoro::TDataset&) override
    {
        PALVORO_TRACE("GetDatasetInfoAsHTML");
        return {};
    }
    std::string GetVarGroupInfoAsHTML(Palvoro::TVarGroupDef&) override
    {
        PALVORO_TRACE("GetVarGroupInfoAsHTML");
        return {};
    }
    std::string GetOtherStudyMaterialsAsHTML(Palvoro::TOtherStudyMaterials&) override
    {
        PALVORO_TRACE("GetOtherStudyMaterialsAsHTML");
        return {};
    }
    std::string GetOtherMaterialsAsHTML(Palvoro::TOtherMaterials&) override
    {
        PALVORO_TRACE("GetOtherMaterialsAsHTML");
        return {};
    }
    std::string GetOtherMaterialAsHTML(const Palvoro::TOtherMaterial&) override
    {
        PALVORO_TRACE("GetOtherMaterialAsHTML");
        return {};
    }
    std::string GetTabGroupAsHTML(Palvoro::TStudy&, const Templates::TTabGroup&, const Templates::TTemplateItemsDesc&,
                                  const Templates::TItemEditManager&) override
    {
        PALVORO_TRACE("GetTabGroupAsHTML");
        return {};
    }
    std::string GetTabAsHTML(Palvoro::TStudy&, const Templates::TTabGroup&, int, const Templates::TTemplateItemsDesc&,
                             const Templates::TItemEditManager&) override
    {
        PALVORO_TRACE("GetTabAsHTML");
        return {};
    }
    std::string GetResDescAsHTML(const std::string&, Palvoro::TResourceDescriptionPointer,
                                 const ResDescTemplates::TTabGroup&, const ResDescTemplates::TTemplateItemsDesc&,
                                 const ResDescTemplates::TItemEditManager&) override
    {
        PALVORO_TRACE("GetResDescAsHTML");
        return {};
    }
    std::string GetResDescTabAsHTML(Palvoro::TResourceDescriptionPointer, const ResDescTemplates::TTabGroup&, int,
                                    const ResDescTemplates::TTemplateItemsDesc&,
                                    const ResDescTemplates::TItemEditManager&) override
    {
        PALVORO_TRACE("GetResDescTabAsHTML");
        return {};
    }
};

} // namespace

std::unique_ptr<APageBuilders> CreatePageBuilders()
{
    return std::make_unique<TBlankPageBuilders>();
}

} // namespace Pages
