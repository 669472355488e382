// Each node of the sample's tree sent to its page: the builder and its arguments, the title, the
// front sheet and the data view's dataset, with builders that record what they are asked.
#include <QLabel>
#include <QTextBrowser>
#include <QTreeWidget>

#include <filesystem>

#include <gtest/gtest.h>

#include "components/PageControlEx.h"
#include "ombrix/MainForm.h"
#include "ombrix/tree/StudyTree.h"
#include "pages/PageBuilders.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/resources/ExternalResources.h"
#include "tests/ombrix/OmbrixTesting.h"
#include "translation/LanguageLoader.h"
#include "translation/ProgramKeys.h"
#include "templates/ResDescTemplates.h"
#include "templates/Templates.h"

namespace {

// Each override turns its call into one line of text: a word for the builder, then the ID, tab,
// title or count that tells one node from another. The template descriptions and edit managers are
// left unnamed because the expectations don't depend on them.
class TRecordingBuilders : public Pages::APageBuilders {
public:
    // The list belongs to the test, not to this object: the form takes over the builders through a
    // unique_ptr, and the test still has to read and clear the calls between selections.
    explicit TRecordingBuilders(std::vector<std::string>& Calls) : MCalls(Calls) {}

    std::string GetFileDescAsHTML(Palvoro::TStudy&, int DatasetID, const Templates::TTemplates*,
                                  const Templates::TTemplateItemsDesc&, const Templates::TItemEditManager&) override
    {
        return Record("FileDesc " + std::to_string(DatasetID));
    }
    std::string GetFileDescTabAsHTML(Palvoro::TStudy&, int DatasetID, int Tab, const Templates::TTemplates*,
                                     const Templates::TTemplateItemsDesc&, const Templates::TItemEditManager&) override
    {
        return Record("FileDescTab " + std::to_string(DatasetID) + " " + std::to_string(Tab));
    }
    std::string GetDatasetInfoAsHTML(Palvoro::TDataset& Dataset) override
    {
        return Record("DatasetInfo " + std::to_string(Dataset.GetID()));
    }
    std::string GetVarGroupInfoAsHTML(Palvoro::TVarGroupDef& Def) override { return Record("VarGroupInfo " + Def.GetID()); }
    std::string GetOtherStudyMaterialsAsHTML(Palvoro::TOtherStudyMaterials& Materials) override
    {
        // The number is the count of the references inside the materials, not of the materials
        // themselves, so the node at {2} is expected as "OtherStudyMaterials 2".
        return Record("OtherStudyMaterials " + std::to_string(Materials.GetReferences()->Count()));
    }
    std::string GetOtherMaterialsAsHTML(Palvoro::TOtherMaterials& Materials) override
    {
        return Record("OtherMaterials " + std::to_string(Materials.Count()));
    }
    std::string GetOtherMaterialAsHTML(const Palvoro::TOtherMaterial& Material) override
    {
        return Record("OtherMaterial " + Material.GetTitle());
    }
    std::string GetTabGroupAsHTML(Palvoro::TStudy&, const Templates::TTabGroup& Group,
                                  const Templates::TTemplateItemsDesc&, const Templates::TItemEditManager&) override
    {
        return Record("TabGroup " + std::to_string(Group.Count()));
    }
    std::string GetTabAsHTML(Palvoro::TStudy&, const Templates::TTabGroup&, int Tab, const Templates::TTemplateItemsDesc&,
                             const Templates::TItemEditManager&) override
    {
        return Record("Tab " + std::to_string(Tab));
    }
    std::string GetResDescAsHTML(const std::string& FileName, Palvoro::TResourceDescriptionPointer,
                                 const ResDescTemplates::TTabGroup& Group, const ResDescTemplates::TTemplateItemsDesc&,
                                 const ResDescTemplates::TItemEditManager&) override
    {
        // Only the last part of the path is kept, so the expected text "ResDesc Demo.Palvoro ..."
        // doesn't depend on the folder the study lies in.
        return Record("ResDesc " + std::filesystem::path(FileName).filename().string() + " " +
                      std::to_string(Group.Count()));
    }
    std::string GetResDescTabAsHTML(Palvoro::TResourceDescriptionPointer, const ResDescTemplates::TTabGroup&, int Tab,
                                    const ResDescTemplates::TTemplateItemsDesc&,
                                    const ResDescTemplates::TItemEditManager&) override
    {
        return Record("ResDescTab " + std::to_string(Tab));
    }

private:
    // The same text goes two ways: plain into the list, and in bold as the page. The browser's
    // toPlainText drops the tags, so a test can compare the list and the shown page with one
    // expected string.
    std::string Record(const std::string& Call)
    {
        MCalls.push_back(Call);
        return "<b>" + Call + "</b>";
    }
    std::vector<std::string>& MCalls;
};

// Walks down the tree by positions counted from 0: {3, 1, 0, 1} is the fourth top-level node, its
// second child, that one's first child, and then the second child of that. An empty path gives
// null, as does a last index out of range; the loops over the cases assert against null before
// they use the item.
QTreeWidgetItem* At(QTreeWidget* View, std::initializer_list<int> Path)
{
    QTreeWidgetItem* item = nullptr;
    for (int i : Path)
        item = item == nullptr ? View->topLevelItem(i) : item->child(i);
    return item;
}

TEST(Dispatch, EachKindReachesItsBuilderUnderItsTitle)
{
    // The registry and the recorder are declared before the form, so they are in place when it is
    // constructed and are destroyed only after it.
    Testing::TFreshRegistry registry;
    Testing::TBoxRecorder recorder;
    Ombrix::TMainForm form;
    std::vector<std::string> calls;
    // The builders are replaced before the study is opened, so that pages built from then on are
    // recorded.
    form.SetPageBuilders(std::make_unique<TRecordingBuilders>(calls));
    ASSERT_TRUE(form.OpenStudy(FileUtils::TFileName(PALVORO_DEMO_STUDY)));
    QTreeWidget* view = form.StudyView();
    Translation::LangDB::TLanguageDB& program = Translation::GetLangDB();
    const std::string datasetInfo = program.GetString(Translation::Keys::Program::DATASET_INFO);
    const std::string groupInfo = program.GetString(Translation::Keys::Program::VAR_GROUP_INFO);
    const std::string dataView = program.GetString(Translation::Keys::Program::DATA_VIEW);
    // The sample's templates grow: counts are taken from them.
    const std::string docTabs = std::to_string(form.StudyTemplates()->Get(0).GetDocDesc().Count());
    // A resource's page is given its whole tab group, so the count expected for {6, 0} is the size
    // of the first template's group.
    const std::string resDescTabs = std::to_string(form.ResDescStudyTemplates()->Get(0).GetTabGroup().Count());
    const struct {
        // Positions count from 0 but dataset IDs here from 1, so {3, 1} expects "DatasetInfo 2". A
        // tab's number needn't be its node's position either: {6, 0, 1} expects tab 2. The list
        // only refers to its numbers, which live as long as the array because it is filled by
        // aggregate initialization; rows copied into a longer-lived container would dangle.
        std::initializer_list<int> Path;
        std::string Call; // "" for a blank page without a builder
        std::string Title;
        bool DataSheet;
        // Zero except for variable nodes, even where the builder is given a dataset: {3, 1}
        // expects 0 here, while the variable {3, 1, 1, 2} expects 2. A variable reached through
        // its group, {4, 0, 0}, must find its dataset too.
        int DatasetID;
    } cases[] = {
        {{0}, "TabGroup " + docTabs, "Documentation", false, 0},
        {{1, 2}, "Tab 2", "Methodology", false, 0},
        {{2}, "OtherStudyMaterials 2", "Other study materials", false, 0},
        {{2, 3}, "OtherMaterials 2", "References", false, 0},
        {{2, 3, 1}, "OtherMaterial Vestrian Standard Classification of Occupations 2019",
         "Vestrian Standard Classification of Occupations 2019", false, 0},
        {{3}, "", "Datasets", false, 0},
        {{3, 1}, "DatasetInfo 2", datasetInfo, false, 0},
        {{3, 0, 0}, "FileDesc 1", "File description", false, 0},
        {{3, 1, 0, 1}, "FileDescTab 2 1", "Version", false, 0},
        {{3, 0, 1}, "", "Variables", false, 0},
        {{3, 1, 1, 2}, "", dataView, true, 2},
        {{4, 5}, "VarGroupInfo ECONOMY", groupInfo, false, 0},
        {{4, 0, 0}, "", dataView, true, 1},
        {{5}, "OtherMaterials 5", "Other materials", false, 0},
        {{5, 3}, "OtherMaterial Technical report", "Technical report", false, 0},
        {{6}, "", "External resources", false, 0},
        {{6, 0}, "ResDesc Demo.Palvoro " + resDescTabs, "Web report", false, 0},
        {{6, 0, 1}, "ResDescTab 2", "Content", false, 0},
        {{6, 1}, "", "Documentation", false, 0},
    };
    for (const auto& c : cases) {
        QTreeWidgetItem* item = At(view, c.Path);
        ASSERT_NE(item, nullptr) << c.Call;
        // Deselecting first must empty the title, so a title left over from the previous case
        // can't pass for this one.
        view->setCurrentItem(nullptr);
        EXPECT_TRUE(form.TitleLabel()->text().isEmpty());
        // Cleared after the deselection, so only calls caused by selecting the node are compared.
        calls.clear();
        view->setCurrentItem(item);
        // The whole list is compared: a second call to a builder fails the case, and a blank page
        // must call none.
        const std::vector<std::string> expected = c.Call.empty() ? std::vector<std::string>{} : std::vector{c.Call};
        EXPECT_EQ(calls, expected) << item->text(0).toStdString();
        EXPECT_EQ(form.TitleLabel()->text().toStdString(), c.Title);
        EXPECT_EQ(form.InfoPages()->currentWidget(), c.DataSheet ? form.DataViewTab() : form.HTMLViewTab()) << c.Title;
        EXPECT_EQ(form.DataViewDatasetID(), c.DatasetID) << c.Title;
        // A blank page has an empty expected call, so this also checks that the previous page's
        // text is gone. Variable nodes are left out, as they show the data sheet instead.
        if (!c.DataSheet) {
            EXPECT_EQ(form.HTMLView()->toPlainText().toStdString(), c.Call) << c.Title;
        }
    }
    // A click on the selected node builds its page again.
    view->setCurrentItem(At(view, {3, 0}));
    // Selecting the node has already recorded a call; it is dropped so that the one expected below
    // can only come from the click.
    calls.clear();
    // The signal is emitted by hand because selecting the current item again would not change the
    // selection.
    emit view->itemClicked(view->currentItem(), 0);
    EXPECT_EQ(calls, std::vector<std::string>{"DatasetInfo 1"});
}

// The shipped builders over the open sample: each page holds a text of the sample. A variable's
// node brings the data sheet forward; its panes belong to the grid.
TEST(Dispatch, TheShippedBuildersShowTheSamplesPages)
{
    Testing::TFreshRegistry registry;
    Testing::TBoxRecorder recorder;
    Ombrix::TMainForm form;
    ASSERT_TRUE(form.OpenStudy(FileUtils::TFileName(PALVORO_DEMO_STUDY)));
    QTreeWidget* view = form.StudyView();
    const struct {
        std::initializer_list<int> Path;
        std::string Text;
    } cases[] = {
        {{4, 5}, "Household economy"},
        {{1, 0}, "Cross-sectional survey with a time-use follow-up"},
        {{6, 0, 0}, "First results"},
        {{6, 0}, "Key figures of the survey, published on the web."},
    };
    for (const auto& c : cases) {
        QTreeWidgetItem* item = At(view, c.Path);
        ASSERT_NE(item, nullptr) << c.Text;
        view->setCurrentItem(item);
        EXPECT_EQ(form.InfoPages()->currentWidget(), form.HTMLViewTab()) << c.Text;
        const std::string page = form.HTMLView()->toPlainText().toStdString();
        // Only a part of the page is looked for, since the shipped builders put more around it; on
        // failure the message prints the whole page.
        EXPECT_NE(page.find(c.Text), std::string::npos) << item->text(0).toStdString() << ":\n" << page;
    }
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(recorder.Boxes.empty()) << recorder.Boxes.front();
}

} // namespace
