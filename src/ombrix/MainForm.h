#pragma once
// The browser's main window: the study tree on the left, the page of the selected node on the
// right, and the actions that open a study. It owns the open study with everything that depends
// on it (statistics cache, both templates, the node map) and the objects that live as long as
// the window (item descriptions, item-edit managers, reopen list).
#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/NodeMap.h"
#include "fileutils/FileName.h"
#include "ombrix/tree/StudyTree.h"

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QComboBox;
class QToolBar;

namespace Palvoro {
class TStudy;
class TOtherMaterials;
}
namespace Templates {
class TItemEditManager;
class TTemplateItemsDesc;
class TTemplates;
}
namespace ResDescTemplates {
class TItemEditManager;
class TTemplateItemsDesc;
class TTemplates;
}
namespace BufferedStatistics {
class TBufferedStatistics;
}
namespace Pages {
class APageBuilders;
}
namespace platform {
class WindowMessages;
}
namespace Components {
class TPageControlEx;
class TRegistryKey;
class TFormStateSaver;
}

namespace Ombrix {

class TReopenList;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // RegistryKey: the globals module's key component; may be null (then the program key).
    explicit TMainForm(Components::TRegistryKey* RegistryKey = nullptr);
    ~TMainForm() override;

    // Shows the window and opens the study named first on the command line, else runs the Open action.
    void Initialize();
    bool OpenStudy(const FileUtils::TFileName& FileName);
    bool OpenStudyFromParameters();
    // Of several dropped files the first local one is opened.
    void OpenDroppedFiles(const std::vector<std::string>& Files);
    void HistoryItemClick(QAction* Item);
    void OpenActionExecute();
    void UpdateCaption();
    void BuildStudyView();
    void UpdateInfoPanel();
    void ReopenListChanged();
    // What the reopen-list message does on arrival: reload unless SenderProcess is this one, rebuild.
    void ReopenListMessage(std::int64_t SenderProcess);

    // The File menu's exports (export/ExportActions.cpp). Each Execute first runs its update rule
    // and does nothing while its action is disabled.
    void UpdateExportActions();
    void ExportDatasetActionUpdate();
    void ExportDatasetActionExecute();
    void ExportAllDatasetsActionUpdate();
    void ExportAllDatasetsActionExecute();
    void ExportDDIActionUpdate();
    void ExportDDIActionExecute();
    void ExportDCActionUpdate();
    void ExportDCActionExecute();
    void ExportAllDCActionUpdate();
    void ExportAllDCActionExecute();
    QAction* ExportDatasetAction() const { return MExportDatasetAction; }
    QAction* ExportAllDatasetsAction() const { return MExportAllDatasetsAction; }
    QAction* ExportDDIAction() const { return MExportDDIAction; }
    QAction* ExportDCAction() const { return MExportDCAction; }
    QAction* ExportAllDCAction() const { return MExportAllDCAction; }

    // For tests and the test mode: the page builders the dispatcher calls (owned by the window).
    void SetPageBuilders(std::unique_ptr<Pages::APageBuilders> Builders);

    // State, for tests and the test mode.
    Palvoro::TStudy* Study() const { return MStudy.get(); }
    const Templates::TTemplates* StudyTemplates() const { return MTemplates.get(); }
    const ResDescTemplates::TTemplates* ResDescStudyTemplates() const { return MResDescTemplates.get(); }
    int DataViewDatasetID() const { return MDataViewDatasetID; }
    QTreeWidget* StudyView() const { return MStudyView; }
    QLabel* TitleLabel() const { return MTitleLabel; }
    Components::TPageControlEx* InfoPages() const { return MInfoPages; }
    QWidget* HTMLViewTab() const { return MHTMLViewTab; }
    QWidget* DataViewTab() const { return MDataViewTab; }
    QTextBrowser* HTMLView() const { return MHTMLView; }
    QMenu* ReopenMenu() const { return MReopenMItem; }
    TReopenList& ReopenList() const { return *MReopenList; }
    QAction* OpenAction() const { return MOpenAction; }
    QAction* ExitAction() const { return MExitAction; }
    QAction* AboutAction() const { return MAboutAction; }
    // The stable process number the reopen message carries.
    static std::int64_t ProcessID();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void CreateControls();
    void ConnectExportActions();
    // The mapped node of the selected tree node, or null.
    Utils::TMappedNode* SelectedMappedNode();
    QAction* NewAction(const char* Name, const char* Caption, const char* Hint, const QKeySequence& ShortCut,
                       bool Enabled);
    void LoadStudyTemplate();
    void LoadResDescTemplate();
    void ShowTreeNodes(const std::vector<TStudyTreeNode>& Nodes, QTreeWidgetItem* Parent);
    void ClearStudy();
    void ShowPage(const std::string& Html);
    void AboutActionExecute();

    // The page views.
    void UpdateFileDesc();
    void UpdateFileDescTab();
    void UpdateDatasetInfo();
    void UpdateVarGroupInfo();
    void UpdateOtherMaterialInfo();
    void UpdateOtherStudyMaterialsInfo();
    // The section views of the other-materials folders: the list of that kind.
    void UpdateOtherMaterialsListInfo(int Kind);
    Palvoro::TOtherMaterials* OtherMaterialsList(int Kind, const char* Function);
    void UpdateTemplateGroupView();
    void UpdateTemplateTabView();
    void UpdateResDescView();
    void UpdateResDescTemplateTabView();

    std::unique_ptr<Palvoro::TStudy> MStudy;
    std::unique_ptr<Templates::TTemplateItemsDesc> MItemsDesc;
    std::unique_ptr<Templates::TTemplates> MTemplates;
    std::unique_ptr<Templates::TItemEditManager> MItemEditManager;
    std::unique_ptr<ResDescTemplates::TTemplateItemsDesc> MResDescItemsDesc;
    std::unique_ptr<ResDescTemplates::TTemplates> MResDescTemplates;
    std::unique_ptr<ResDescTemplates::TItemEditManager> MResDescItemEditManager;
    Utils::TNodeMap MNodeMap;
    std::unique_ptr<TReopenList> MReopenList;
    std::unique_ptr<BufferedStatistics::TBufferedStatistics> MStatistics;
    int MDataViewDatasetID = 0;
    bool MViewLabels = true;
    bool MUpdatingDataView = false;
    int MSelectedColumn = -1;

    std::unique_ptr<Pages::APageBuilders> MPageBuilders;
    std::unique_ptr<platform::WindowMessages> MMessages;
    std::uint32_t MReopenListChangedMsg = 0;
    std::string MRegistryKey;

    QToolBar* MMainToolBar = nullptr;
    QComboBox* MStudyLangCB = nullptr;
    QTreeWidget* MStudyView = nullptr;
    QLabel* MTitleLabel = nullptr;
    Components::TPageControlEx* MInfoPages = nullptr;
    QWidget* MHTMLViewTab = nullptr;
    QWidget* MDataViewTab = nullptr;
    QTextBrowser* MHTMLView = nullptr;
    QTableView* MDataView = nullptr;
    QMenu* MReopenMItem = nullptr;
    QAction* MOpenAction = nullptr;
    QAction* MExitAction = nullptr;
    QAction* MAboutAction = nullptr;
    Components::TFormStateSaver* MFormStateSaver = nullptr;
    QAction* MExportDatasetAction = nullptr;
    QAction* MExportAllDatasetsAction = nullptr;
    QAction* MExportDDIAction = nullptr;
    QAction* MExportDCAction = nullptr;
    QAction* MExportAllDCAction = nullptr;
};

} // namespace Ombrix
