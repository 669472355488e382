#pragma once
// The browser's main window: the study tree on the left, the page of the selected node on the
// right, and the actions that open a study. It owns the open study with everything that depends
// on it (statistics cache, both templates, the node map) and the objects that live as long as
// the window (item descriptions, item-edit managers, reopen list).
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "components/HtmlView.h"
#include "components/Splitter.h"
#include "core/NodeMap.h"
#include "fileutils/FileName.h"
#include "ombrix/DataView.h"
#include "ombrix/StudyLangComboBox.h"
#include "ombrix/tree/StudyTree.h"

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class QComboBox;
class QSplitter;
class QToolBar;
class QToolButton;
class QUrl;

namespace Palvoro {
class TDataset;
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
class TDropDownPanel;
class TPageControlEx;
class TRegistryKey;
class TFormStateSaver;
}

namespace Ombrix {

class TReopenList;
class TDataGrid;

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
    // The data tab: the grid for the dataset MDataViewDatasetID with VarID's column current.
    void UpdateDataView(int VarID);
    // Sets the widths of the columns shown and of those measured before, each measured once for
    // the dataset in the study language and grid font shown; the others are measured as they
    // come into view.
    void FitDataColWidths();
    // Makes Column (a variable index) the selected one and fills the three panes.
    void UpdateVarPanes(int Column);
    void ViewLabelsBtnClick();
    void VarInfoDDPDropDown();
    void VarInfoDDPHide();
    // Copy and Select All serve the focused viewer only.
    void CopyActionUpdate();
    void CopyActionExecute();
    void SelectAllActionUpdate();
    void SelectAllActionExecute();
    // Link: the viewer's form of the target; the page's own text of it is used where known.
    void HTMLViewHotSpotClick(const QUrl& Link);
    // Opens the target when it is safe to, else says it was not opened.
    void OpenLink(const std::string& Target);
    void BuildLanguageMenu();
    void LanguageSelectorMenuItemClick(QAction* Item);
    void BuildStudyLangList();
    void StudyLangCBCloseUp();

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
    QAction* CopyAction() const { return MCopyAction; }
    QAction* SelectAllAction() const { return MSelectAllAction; }
    TDataGrid* DataView() const { return MDataView; }
    QToolButton* ViewLabelsBtn() const { return MViewLabelsBtn; }
    QSplitter* DataViewSplitter() const { return MDataViewSplitter; }
    Components::TDropDownPanel* VarInfoDDP() const { return MVarInfoDDP; }
    QTextBrowser* VarStatsHTMLView() const { return MVarStatsHTMLView; }
    QTextBrowser* VarDocHTMLView() const { return MVarDocHTMLView; }
    QTextBrowser* VarInfoHTMLView() const { return MVarInfoHTMLView; }
    QMenu* LanguageMItem() const { return MLanguageMItem; }
    QAction* LanguageSeparatorMItem() const { return MLanguageSeparatorMItem; }
    QComboBox* StudyLangCB() const { return MStudyLangCB; }
    BufferedStatistics::TBufferedStatistics* Statistics() const { return MStatistics.get(); }
    int SelectedVarColumn() const { return MSelectedVarColumn; }
    bool ViewLabels() const { return MViewLabels; }
    // The stable process number the reopen message carries.
    static std::int64_t ProcessID();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateControls();
    void ConnectExportActions();
    // The mapped node of the selected tree node, or null.
    Utils::TMappedNode* SelectedMappedNode();
    void CreateDataViewTab();
    QAction* NewAction(const char* Name, const char* Caption, const char* Hint, const QKeySequence& ShortCut,
                       bool Enabled);
    std::unique_ptr<Templates::TTemplates> ReadStudyTemplate(Palvoro::TStudy& Study);
    std::unique_ptr<ResDescTemplates::TTemplates> ReadResDescTemplate(Palvoro::TStudy& Study);
    TStudyTreeSources TreeSources(Palvoro::TStudy& Study, const Templates::TTemplates* StudyTemplates,
                                  const ResDescTemplates::TTemplates* ResDescTemplates) const;
    // The nodes in the tree, their map taken from NodeMap (which gets the old one), the first selected.
    // Progress, where given, is stepped through the items and the first node's page.
    void ShowStudyView(const std::vector<TStudyTreeNode>& Nodes, Utils::TNodeMap& NodeMap,
                       Progress::TProgress* Progress = nullptr);
    // Fills Item, which is not in the tree yet, and its children from Node.
    void ShowTreeNode(const TStudyTreeNode& Node, QTreeWidgetItem& Item, Progress::TProgress* Progress);
    void ClearStudy();
    // Whether the open study's file changed on disk or can no longer be read (one fstat). The
    // first time, the study is closed and STUDY_CHANGED said once, after the current event.
    bool StudyLost();
    void ShowPage(const std::string& Html);
    // The only way the info pages change: the dispatcher's.
    void SetInfoPage(QWidget* Page);
    // The viewer that has the focus, when it is one of the four. While the menu bar or a menu
    // holds the focus (Alt, or a menu opened by its key), the viewer that held it before.
    Components::THtmlView* FocusedViewer() const;
    void TrackEditFocus(QWidget* Now);
    void UpdateEditActions();
    // VARIABLE_NOT_READABLE once per variable of the open study, shown after the current event.
    void ReportUnreadable(int VarIndex, const std::string& Error);
    // Runs Action from the event loop once no long task runs: the paints of a task's progress
    // form let posted events through, and nothing may change the study or ask the user beneath it.
    void AfterTheWork(std::function<void()> Action);
    void ShowVarPanes(int Column);
    // The fitted width of the column of the dataset shown, measured at its first call; the
    // texts measured for it are added to Texts.
    int FittedDataColWidth(int Column, int* Texts = nullptr);
    // The fitted widths of the dataset shown, all unmeasured when it was measured in another
    // study language or grid font.
    struct TFittedWidths;
    TFittedWidths& CurrentFittedWidths(const Palvoro::TDataset& Dataset);
    int MeasureDataColWidth(const Palvoro::TDataset& Dataset, TFittedWidths& Fitted, int Column, int* Texts);
    void ClearVarPanes();
    void ClearDataView();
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
    int MSelectedVarColumn = -1;
    std::set<std::pair<int, int>> MReportedVars;
    // The open study was found changed on disk: its close is on its way.
    bool MStudyLost = false;
    // The category labels' widths in the grid's font, kept while the study is open.
    TTextWidths MLabelWidths;
    // The fitted column widths of each dataset the grid has shown, with the study language and
    // grid font they were measured in: a step onto another variable measures no column again.
    // A column not yet shown is not measured (0).
    struct TFittedWidths {
        std::string Language;
        QFont Font;
        std::vector<int> Widths;
        // The font's widest digit, which numbers are measured in.
        char Digit = 0;
    };
    std::map<int, TFittedWidths> MFittedWidths;
    QWidget* MActivePage = nullptr;
    std::string MClickedAnchor;

    std::unique_ptr<Pages::APageBuilders> MPageBuilders;
    std::unique_ptr<platform::WindowMessages> MMessages;
    std::uint32_t MReopenListChangedMsg = 0;
    std::string MRegistryKey;

    QToolBar* MMainToolBar = nullptr;
    TStudyLangComboBox* MStudyLangCB = nullptr;
    QTreeWidget* MStudyView = nullptr;
    QLabel* MTitleLabel = nullptr;
    Components::TPageControlEx* MInfoPages = nullptr;
    QWidget* MHTMLViewTab = nullptr;
    QWidget* MDataViewTab = nullptr;
    Components::THtmlView* MHTMLView = nullptr;
    TDataGrid* MDataView = nullptr;
    QToolButton* MViewLabelsBtn = nullptr;
    Components::TSplitter* MDataViewSplitter = nullptr;
    Components::TDropDownPanel* MVarInfoDDP = nullptr;
    Components::TPageControlEx* MVarInfoPages = nullptr;
    Components::THtmlView* MVarStatsHTMLView = nullptr;
    Components::THtmlView* MVarDocHTMLView = nullptr;
    Components::THtmlView* MVarInfoHTMLView = nullptr;
    QMenu* MEditPopupMenu = nullptr;
    // The last widget outside the menus that had the focus.
    QPointer<QWidget> MEditFocus;
    QMenu* MEditMItem = nullptr;
    QMenu* MLanguageMItem = nullptr;
    QAction* MLanguageSeparatorMItem = nullptr;
    QAction* MCopyAction = nullptr;
    QAction* MSelectAllAction = nullptr;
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
