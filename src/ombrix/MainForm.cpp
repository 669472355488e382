/*
 * Runs the main window, which holds one open study at a time: its content as a tree on the left,
 * and an HTML page or the data grid for the selected node on the right. A start-up parameter, a
 * dropped file, the open dialog and the reopen list all lead to OpenStudy, which reads the new
 * study into locals and then replaces the members. Tree items carry just a number; UpdateInfoPanel
 * looks it up in MNodeMap and picks the Update method for the node's kind, which has MPageBuilders
 * write the page. Nodes point into the study, so tree, map and study must change together.
 */
#include "ombrix/MainForm.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "components/DropDownPanel.h"
#include "components/HtmlView.h"
#include "components/FormStateSaver.h"
#include "components/Gradient.h"
#include "components/PageControlEx.h"
#include "components/RegistryKey.h"
#include "components/ScreenPosition.h"
#include "core/Assert.h"
#include "core/SourceInfo.h"
#include "core/MessageBoxes.h"
#include "core/Progress.h"
#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "errorreport/ProgramIdentity.h"
#include "fileutils/FileUtils.h"
#include "itemedits/ResDescItemEdits.h"
#include "itemedits/StudyItemEdits.h"
#include "fileutils/BlockManager.h"
#include "fileutils/File.h"
#include "ombrix/DataView.h"
#include "ombrix/Dialogs.h"
#include "ombrix/Forms.h"
#include "ombrix/ReopenList.h"
#include "ombrix/Settings.h"
#include "templates/EmbeddedTemplates.h"
#include "ombrix/tree/OpenChecks.h"
#include "pages/PageBuilders.h"
#include "pages/PageHelpers.h"
#include "pages/VarPages.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/StudyReadErrors.h"
#include "palvoro/container/VarGroupDef.h"
#include "palvoro/descriptions/OtherMaterials.h"
#include "palvoro/descriptions/OtherStudyMaterials.h"
#include "palvoro/descriptions/StudyDescription.h"
#include "palvoro/resources/ExternalResources.h"
#include "platform/OpenDocument.h"
#include "platform/OpenableLink.h"
#include "platform/WindowMessages.h"
#include "templates/ResDescTemplateItemsDesc.h"
#include "templates/ResDescTemplates.h"
#include "templates/TemplateEditItems.h"
#include "templates/TemplateItemsDesc.h"
#include "templates/Templates.h"
#include "translation/CommonKeys.h"
#include "translation/LanguageCodes.h"
#include "translation/LanguageLoader.h"
#include "translation/ProgramKeys.h"
#include "translation/ScreenTexts.h"
#include "translation/forms/FormUtils.h"
#include "varstatistics/BufferedStatistics.h"
#include "varstatistics/StatisticsPreview.h"

namespace Ombrix {

namespace CK = Translation::Keys::Common;
namespace PK = Translation::Keys::Program;

namespace {

QString Q(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

// The longest text between two tags that a variable pane shows whole: far beyond any question
// text or value a study documents. What a long text costs is bounded by the view's layout.
constexpr int PaneTextBound = 1000000;

// A warning box of a common-database message, "%s" the file name; Detail follows the text.
void ShowKeyMessage(const Translation::Keys::TKey& Key, const std::string& FileName, const std::string& Detail = {})
{
    // Text and title come from the same database entry. Detail is added after the placeholders are
    // filled, so a "%s" inside an error text stays as it is.
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    std::string text = Translation::FillPlaceholders(db.GetMessageText(Key), {{"%s", FileName}});
    if (!Detail.empty())
        text += "\n\n" + Detail;
    ShowWarningMessage(text, db.GetMessageTitle(Key));
}

// The study cannot be read for the system's Reason ("Permission denied."): STUDY_NOT_READABLE;
// without a reason another program holds it: STUDY_ALREADY_OPEN.
void ShowOpenRefusal(const std::string& FileName, const std::string& Reason)
{
    if (Reason.empty()) {
        ShowKeyMessage(CK::STUDY_ALREADY_OPEN, FileName);
        return;
    }
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    ShowWarningMessage(Translation::FillPlaceholders(db.GetMessageText(CK::STUDY_NOT_READABLE),
                                                     {{"%s1", FileName}, {"%s2", Reason}}),
                       db.GetMessageTitle(CK::STUDY_NOT_READABLE));
}

// The six node pictures, in the order of the node images, from data/icons.
QIcon NodeIcon(int Image, int Selected)
{
    static const char* const Files[] = {"node-folder", "node-open-folder", "node-page",
                                        "node-table",  "node-lines",       "node-dc"};
    // A picture number outside 0 to 5 falls back to the first picture, so an unexpected node image
    // still gives a valid name.
    auto picture = [](int Index) {
        return QPixmap(QString(":/icons/") + Files[Index >= 0 && Index < 6 ? Index : 0] + ".xpm");
    };
    QIcon icon(picture(Image));
    icon.addPixmap(picture(Selected), QIcon::Selected);
    return icon;
}

QIcon ActionIcon(const char* Name) { return QIcon(QString(":/icons/") + Name + ".xpm"); }

std::string Canonical(const std::string& Name)
{
    // Lets two spellings of one file compare equal in OpenStudy: "/data/./a.Palvoro" and
    // "/data/a.Palvoro" give the same result, and symbolic links are followed. The weak form also
    // accepts a name whose last parts do not exist. On an error the name is used as given.
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(Name, error);
    return error ? Name : canonical.string();
}

} // namespace

// Marks this process as the sender when the reopen list changes, so that ReopenListMessage can
// tell its own broadcasts from those of other processes.
std::int64_t TMainForm::ProcessID() { return static_cast<std::int64_t>(getpid()); }

TMainForm::TMainForm(Components::TRegistryKey* RegistryKey) : QMainWindow(nullptr)
{
    PALVORO_TRACE("TMainForm::TMainForm");
    // Without a key the settings still have a place, ProgramKey, but no form state saver is made
    // further down: size and placement are then neither restored nor saved.
    MRegistryKey = RegistryKey != nullptr ? RegistryKey->Key() : std::string(ProgramKey);
    // The controls come first because nearly everything after this works on them: the translation,
    // the reopen menu and UpdateInfoPanel.
    CreateControls();
    ConnectExportActions();
    BuildLanguageMenu();
    // The panel's texts follow each translation (its hints are no component's).
    installEventFilter(this);
    Translation::TranslateFormCommonAs(this, "COMMON_BUTTONS");
    Translation::TranslateFormCommon(this);
    Translation::TranslateForm(this);
    setAcceptDrops(true);
    // The item descriptions, edit managers and page builders must exist before a study can be
    // opened: reading its templates, building its tree and writing its pages all dereference them.
    MItemsDesc = std::make_unique<Templates::TTemplateItemsDesc>(Translation::GetItemDescLangDB());
    MResDescItemsDesc = std::make_unique<ResDescTemplates::TTemplateItemsDesc>(Translation::GetItemDescLangDB());
    MItemEditManager = Templates::CreateItemEditManager();
    MResDescItemEditManager = ResDescTemplates::CreateItemEditManager();
    MPageBuilders = Pages::CreatePageBuilders();
    MReopenList = std::make_unique<TReopenList>(MRegistryKey + FileHistoryKey, HistoryPrefix);
    // The callback does not build the menu itself. It broadcasts a message, and the menu is
    // rebuilt when that message arrives, the same way for a change made here or in another
    // process.
    MReopenList->OnChange = [this] { ReopenListChanged(); };
    MReopenList->BuildMenu([this](QAction* Item) { HistoryItemClick(Item); }, MReopenMItem, ReopenShortCut);
    // The handler added below compares incoming messages with this number, so it has to be
    // registered first.
    MReopenListChangedMsg = platform::WindowMessages::Register(ReopenListChangedName);
    MMessages = std::make_unique<platform::WindowMessages>();
    MMessages->AddHandler([this](std::uint32_t Message, std::int64_t WParam, std::int64_t) {
        if (Message == MReopenListChangedMsg)
            ReopenListMessage(WParam);
    });
    MViewLabels = true;
    // There is no study yet, so this takes the empty branch and leaves a blank page with an empty
    // title.
    UpdateInfoPanel();
    // The first showing is centred; a placement the form state saver kept wins.
    Components::CentreOnScreen(*this);
    if (RegistryKey != nullptr) {
        MFormStateSaver = new Components::TFormStateSaver(this);
        MFormStateSaver->setObjectName("FormStateSaver");
        MFormStateSaver->SetKey(RegistryKey);
        // A collapsed panel keeps the size it had when last open.
        MFormStateSaver->OnCanSave = [this](Components::TFormStateSaver*, QObject* Component, bool& CanSave) {
            if (Component == MDataViewSplitter && MVarInfoDDP->Hidden())
                CanSave = false;
        };
        MFormStateSaver->LoadState();
    }
}

TMainForm::~TMainForm()
{
    PALVORO_TRACE("TMainForm::~TMainForm");
    // Children and the application signal while the widget base tears them down, after this
    // window is gone: nothing of theirs may reach it any more.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    // QObject::disconnect works on one sender at a time, hence the walk over all descendants.
    // Without it, a selection signal sent while the tree is torn down could run a lambda that uses
    // members already gone.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    MHTMLView->viewport()->removeEventFilter(this);
    removeEventFilter(this);
    // These callbacks are plain function objects, which the disconnects above do not reach; they
    // are emptied by hand.
    MStudyLangCB->OnCloseUp = nullptr;
    MDataView->Model()->OnUnreadable = nullptr;
    // The state is saved while the controls still exist: OnCanSave looks at the splitter and at
    // the panel below it.
    if (MFormStateSaver != nullptr)
        MFormStateSaver->SaveState();
    // The message receiver goes before the reopen list, since its handler uses that list. After it
    // the views let go of the study, then the nodes, templates and statistics are freed, and the
    // study goes last because the others may refer to it.
    MMessages.reset();
    MReopenList.reset();
    ClearDataView();
    MNodeMap.Clear();
    MTemplates.reset();
    MResDescTemplates.reset();
    MStatistics.reset();
    MStudy.reset();
}

// Makes an action owned by the window. Menus and tool bar show the same object, so enabling or
// disabling it once changes each place where it appears. The object name gives the translation and
// other code something to find it by.
QAction* TMainForm::NewAction(const char* Name, const char* Caption, const char* Hint, const QKeySequence& ShortCut,
                              bool Enabled)
{
    auto* action = new QAction(Caption, this);
    action->setObjectName(Name);
    action->setToolTip(Hint);
    action->setStatusTip(Hint);
    action->setShortcut(ShortCut);
    action->setEnabled(Enabled);
    return action;
}

// Builds the window in dependency order: the actions, then the tool bar and menus that share them,
// then the panels. The signals of the tree and the viewers are connected at the end, when every
// control their handlers touch exists.
void TMainForm::CreateControls()
{
    setObjectName("MainForm");
    setWindowTitle("Palvoro Ombrix");
    resize(755, 607);
    setMinimumSize(550, 462);

    MOpenAction = NewAction("OpenAction", "Open...", "Open Study...", QKeySequence("Ctrl+O"), true);
    MExitAction = NewAction("ExitAction", "Exit", "Close the program", QKeySequence(), true);
    MAboutAction = NewAction("AboutAction", "About", "About", QKeySequence(), true);
    QAction* exportDataset =
        NewAction("ExportDatasetAction", "Export Dataset...", "Export Selected Dataset", QKeySequence("Ctrl+E"), false);
    QAction* exportAll =
        NewAction("ExportAllDatasetsAction", "Export All Datasets...", "Export All Datasets...", QKeySequence(), false);
    QAction* exportDDI = NewAction("ExportDDIAction", "Export DDI...", "Export DDI...", QKeySequence("Ctrl+Alt+E"), false);
    QAction* exportDC = NewAction("ExportDCAction", "Export Dublin Core...", "Export Dublin Core...", QKeySequence(), false);
    QAction* exportAllDC = NewAction("ExportAllDCAction", "Export all to Dublin Core...", "Export all to Dublin Core...",
                                     QKeySequence(), false);
    QAction* copy = MCopyAction = NewAction("CopyAction", "Copy", "Copy", QKeySequence("Ctrl+C"), false);
    QAction* selectAll = MSelectAllAction =
        NewAction("SelectAllAction", "Select All", "Select All", QKeySequence("Ctrl+A"), false);
    connect(copy, &QAction::triggered, this, [this] { CopyActionExecute(); });
    connect(selectAll, &QAction::triggered, this, [this] { SelectAllActionExecute(); });
    MOpenAction->setIcon(ActionIcon("action-open"));
    copy->setIcon(ActionIcon("action-copy"));
    exportDataset->setIcon(ActionIcon("action-export-dataset"));
    exportDDI->setIcon(ActionIcon("action-export-ddi"));
    // The file dialogs: their titles are translated with the window.
    new Translation::TOpenDialog(this, "OpenDialog", "Select file to open");
    new Translation::TOpenDialog(this, "ExportDatasetDialog", "Export Dataset");
    new Translation::TOpenDialog(this, "ExportDDIDialog", "Export DDI Document");
    new Translation::TOpenDialog(this, "ExportDCDialog", "Export Dublin Core");
    // The window offers no menu of its bars (it would show their object names).
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(MOpenAction, &QAction::triggered, this, [this] { OpenActionExecute(); });
    connect(MExitAction, &QAction::triggered, this, [this] { close(); });
    connect(MAboutAction, &QAction::triggered, this, [this] { AboutActionExecute(); });

    MMainToolBar = addToolBar("MainToolBar");
    MMainToolBar->setObjectName("MainToolBar");
    MMainToolBar->setMovable(false);
    MMainToolBar->setIconSize(QSize(19, 17));
    MMainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    MMainToolBar->addSeparator();
    MMainToolBar->addAction(MOpenAction);
    MMainToolBar->addSeparator();
    MMainToolBar->addAction(copy);
    MMainToolBar->addSeparator();
    MMainToolBar->addAction(exportDataset);
    MMainToolBar->addSeparator();
    MMainToolBar->addAction(exportDDI);
    MMainToolBar->addSeparator();
    MStudyLangCB = new TStudyLangComboBox(MMainToolBar);
    MStudyLangCB->setObjectName("StudyLangCB");
    MStudyLangCB->setFixedWidth(145);
    MStudyLangCB->setEnabled(false);
    // Every close of the list and every choice by keys or wheel applies the shown language.
    MStudyLangCB->OnCloseUp = [this] { StudyLangCBCloseUp(); };
    // A choice by mouse can come in both ways, through the closing list and through activated, so
    // StudyLangCBCloseUp has to bear a second call with the same language.
    connect(MStudyLangCB, &QComboBox::activated, this, [this] { StudyLangCBCloseUp(); });
    MMainToolBar->addWidget(MStudyLangCB);

    QMenuBar* menu = menuBar();
    menu->setObjectName("MainMenu");
    QMenu* file = menu->addMenu("&File");
    file->setObjectName("FileMItem");
    file->addAction(MOpenAction);
    // Left empty here; the constructor fills it through TReopenList::BuildMenu once the list
    // exists.
    MReopenMItem = file->addMenu("Reopen");
    MReopenMItem->setObjectName("ReopenMItem");
    file->addSeparator();
    file->addAction(exportDataset);
    file->addAction(exportAll);
    file->addAction(exportDDI);
    file->addAction(exportDC);
    file->addAction(exportAllDC);
    MLanguageSeparatorMItem = file->addSeparator();
    MLanguageSeparatorMItem->setObjectName("LanguageSeparatorMItem");
    MLanguageMItem = file->addMenu("Language");
    MLanguageMItem->setObjectName("LanguageMItem");
    file->addSeparator()->setObjectName("N1");
    file->addAction(MExitAction);
    QMenu* edit = MEditMItem = menu->addMenu("&Edit");
    edit->setObjectName("EditMItem");
    edit->addAction(copy);
    edit->addAction(selectAll);
    // The state of Copy and Select All depends on focus and selection, so it is brought up to date
    // just before the menu opens. The context menu below does the same.
    connect(edit, &QMenu::aboutToShow, this, [this] { UpdateEditActions(); });
    MEditPopupMenu = new QMenu(this);
    MEditPopupMenu->setObjectName("EditPopupMenu");
    MEditPopupMenu->addAction(copy);
    MEditPopupMenu->addAction(selectAll);
    connect(MEditPopupMenu, &QMenu::aboutToShow, this, [this] { UpdateEditActions(); });
    QMenu* help = menu->addMenu("&Help");
    help->setObjectName("HelpMItem");
    help->addAction(MAboutAction);

    auto* central = new QWidget(this);
    central->setObjectName("AnchorBugFixPanel");
    auto* centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName("Splitter");
    splitter->setHandleWidth(5);
    splitter->setChildrenCollapsible(false);
    centralLayout->addWidget(splitter);

    auto* left = new QWidget(splitter);
    left->setObjectName("StudyContentPanel");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 0, 4);
    auto* contentLabel = new QLabel("Study Content:", left);
    contentLabel->setObjectName("StudyContentLabel");
    leftLayout->addWidget(contentLabel);
    MStudyView = new QTreeWidget(left);
    MStudyView->setObjectName("StudyView");
    MStudyView->setHeaderHidden(true);
    MStudyView->setIndentation(22);
    MStudyView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    leftLayout->addWidget(MStudyView);
    left->setMinimumWidth(250);

    auto* right = new QWidget(splitter);
    right->setObjectName("InfoPanel");
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 4, 4, 4);
    auto* titlePanel = new QWidget(right);
    titlePanel->setObjectName("InfoTitlePanel");
    titlePanel->setFixedHeight(49);
    auto* gradient = new Components::TGradient(titlePanel);
    gradient->setObjectName("TitleGradient");
    // The 2000 pixels are meant to be wider than the panel, which cuts them off, so the strip
    // needs no resizing with the window. It sits in the middle: 13 above, 23 high and 13 below
    // make the panel's 49.
    gradient->setGeometry(0, 13, 2000, 23);
    MTitleLabel = new QLabel(titlePanel);
    MTitleLabel->setObjectName("TitleLabel");
    QFont bold = MTitleLabel->font();
    bold.setBold(true);
    MTitleLabel->setFont(bold);
    MTitleLabel->setGeometry(6, 13, 2000, 23);
    rightLayout->addWidget(titlePanel);
    MInfoPages = new Components::TPageControlEx(right);
    MInfoPages->setObjectName("InfoPages");
    // Made without a parent: addTab below gives it to the page control, which then owns it. The
    // data view tab is handed over in the same way.
    MHTMLViewTab = new QWidget;
    MHTMLViewTab->setObjectName("HTMLViewTab");
    auto* htmlLayout = new QVBoxLayout(MHTMLViewTab);
    htmlLayout->setContentsMargins(0, 0, 0, 0);
    MHTMLView = new Components::THtmlView(MHTMLViewTab);
    MHTMLView->setObjectName("HTMLView");
    // The viewer must not follow links itself; a click arrives at HTMLViewHotSpotClick through
    // anchorClicked.
    MHTMLView->setOpenLinks(false);
    // A filter sees the mouse release before the viewer does, so MClickedAnchor is already set
    // when anchorClicked is sent.
    MHTMLView->viewport()->installEventFilter(this);
    connect(MHTMLView, &QTextBrowser::anchorClicked, this, [this](const QUrl& Link) { HTMLViewHotSpotClick(Link); });
    htmlLayout->addWidget(MHTMLView);
    CreateDataViewTab();
    MInfoPages->addTab(MHTMLViewTab, "HTMLViewTab");
    MInfoPages->addTab(MDataViewTab, "DataViewTab");
    MInfoPages->SetTabsVisible(false);
    // Hidden tabs still answer Ctrl+Tab: any change but the dispatcher's is taken back.
    connect(MInfoPages, &QTabWidget::currentChanged, this, [this] {
        if (MActivePage != nullptr && MInfoPages->currentWidget() != MActivePage) {
            // Without the blocker the switch back would send currentChanged again and enter this
            // function a second time. While MActivePage is still null, a tab change is left alone.
            const QSignalBlocker blocker(MInfoPages);
            MInfoPages->setCurrentWidget(MActivePage);
        }
    });
    rightLayout->addWidget(MInfoPages);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // 295 and 455 plus the 5 pixel handle make the initial window width of 755. Only the right
    // side has a stretch factor, so it takes the extra width when the window grows.
    splitter->setSizes({295, 455});
    splitter->setStretchFactor(1, 1);
    setCentralWidget(central);

    connect(MStudyView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateInfoPanel(); });
    // A click on the item that is already selected changes no selection, yet it should build the
    // page again. A click on another item can therefore update the panel twice.
    connect(MStudyView, &QTreeWidget::itemClicked, this, [this] { UpdateInfoPanel(); });
    for (QTextBrowser* viewer : {MHTMLView, MVarStatsHTMLView, MVarDocHTMLView, MVarInfoHTMLView}) {
        viewer->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(viewer, &QWidget::customContextMenuRequested, this, [this, viewer](const QPoint& Pos) {
            // The focus moves first, because TrackEditFocus follows it: Copy and Select All in the
            // shared menu must act on the viewer that was clicked, not on the one used before.
            viewer->setFocus(Qt::MouseFocusReason);
            MEditPopupMenu->popup(viewer->viewport()->mapToGlobal(Pos));
        });
        connect(viewer, &QTextEdit::selectionChanged, this, [this] { UpdateEditActions(); });
    }
    // This sender is the application, which outlives the window, so the destructor cuts the
    // connection explicitly.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        TrackEditFocus(Now);
        UpdateEditActions();
    });
}

// Builds the second page: the grid with its label button above, the variable information panel
// with its three viewers below. CreateControls calls it before it connects the viewers, which are
// created here.
void TMainForm::CreateDataViewTab()
{
    MDataViewTab = new QWidget;
    MDataViewTab->setObjectName("DataViewTab");
    auto* dataLayout = new QVBoxLayout(MDataViewTab);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    MDataViewSplitter = new Components::TSplitter(Qt::Vertical, MDataViewTab);
    MDataViewSplitter->setObjectName("DataViewSplitter");
    MDataViewSplitter->setProperty("SizesLastPane", true);
    MDataViewSplitter->setHandleWidth(3);
    MDataViewSplitter->setChildrenCollapsible(false);
    dataLayout->addWidget(MDataViewSplitter);

    auto* dataPanel = new QWidget(MDataViewSplitter);
    dataPanel->setObjectName("DataViewPanel");
    auto* dataPanelLayout = new QGridLayout(dataPanel);
    dataPanelLayout->setContentsMargins(0, 0, 0, 0);
    dataPanelLayout->setSpacing(1);
    MDataView = new TDataGrid(dataPanel);
    MDataView->setObjectName("DataView");
    // The model calls back while it reads cells. The destructor empties this function, because it
    // captures the window.
    MDataView->Model()->OnUnreadable = [this](int VarIndex, const std::string& Error) {
        ReportUnreadable(VarIndex, Error);
    };
    MDataView->SetFitter([this](int Column) { return FittedDataColWidth(Column); });
    // Columns are variables, so a move within one column needs no new panes, and the column number
    // alone selects what is shown. While MUpdatingDataView is set the program itself is changing
    // the grid, and an invalid index means there is no current cell; both are passed over.
    connect(MDataView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) {
                // DataViewSelectCell: the row plays no part.
                if (!MUpdatingDataView && Current.isValid())
                    UpdateVarPanes(Current.column());
            });
    MViewLabelsBtn = new QToolButton(dataPanel);
    MViewLabelsBtn->setObjectName("ViewLabelsBtn");
    MViewLabelsBtn->setToolTip("View Labels");
    MViewLabelsBtn->setIcon(ActionIcon("button-view-labels"));
    MViewLabelsBtn->setIconSize(QSize(16, 16));
    MViewLabelsBtn->setCheckable(true);
    MViewLabelsBtn->setChecked(true);
    MViewLabelsBtn->setAutoRaise(true);
    MViewLabelsBtn->setFocusPolicy(Qt::NoFocus);
    MViewLabelsBtn->setFixedSize(21, 21);
    connect(MViewLabelsBtn, &QToolButton::clicked, this, [this] { ViewLabelsBtnClick(); });
    // Top right, beside the grid: inside it, the scroll bar would cover the button.
    dataPanelLayout->addWidget(MDataView, 0, 0, 2, 1);
    // The grid spans both rows of the first column and the button has the top cell of the second.
    // Row 1 takes the stretch, so the button stays at the top while the grid grows.
    dataPanelLayout->addWidget(MViewLabelsBtn, 0, 1, Qt::AlignTop);
    dataPanelLayout->setRowStretch(1, 1);

    MVarInfoDDP = new Components::TDropDownPanel(MDataViewSplitter);
    MVarInfoDDP->setObjectName("VarInfoDDP");
    MVarInfoDDP->SetDirection(Components::TDropDownPanel::drUp);
    MVarInfoDDP->SetCaption("Variable Information");
    MVarInfoDDP->ShowHintText = "Show";
    MVarInfoDDP->HideHintText = "Hide";
    MVarInfoDDP->SetArrowPosition(Components::TDropDownPanel::apLeft);
    MVarInfoDDP->SetHeaderPosition(Components::TDropDownPanel::hpMoving);
    MVarInfoDDP->SetMargin(5);
    connect(MVarInfoDDP, &Components::TDropDownPanel::OnDropDown, this, [this] { VarInfoDDPDropDown(); });
    connect(MVarInfoDDP, &Components::TDropDownPanel::OnHide, this, [this] { VarInfoDDPHide(); });
    MVarInfoPages = new Components::TPageControlEx;
    MVarInfoPages->setObjectName("VarInfoPages");
    // Makes one tab with a viewer that fills it, and returns the viewer for the member that keeps
    // it. The order of the three calls below is the order of the tabs.
    auto pane = [this](const char* TabName, const char* Caption, const char* ViewName) {
        auto* tab = new QWidget;
        tab->setObjectName(TabName);
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new Components::THtmlView(tab);
        view->setObjectName(ViewName);
        // Pane links open nothing.
        view->setOpenLinks(false);
        view->setOpenExternalLinks(false);
        // A text of megabytes, which only damaged or hostile metadata holds, is shown cut.
        view->SetTextBound(PaneTextBound);
        layout->addWidget(view);
        MVarInfoPages->addTab(tab, Caption);
        return view;
    };
    MVarStatsHTMLView = pane("VarStatsTab", "Statistics", "VarStatsHTMLView");
    MVarDocHTMLView = pane("VarDocTab", "Documentation", "VarDocHTMLView");
    MVarInfoHTMLView = pane("VarInfoTab", "Information", "VarInfoHTMLView");
    MVarInfoDDP->AddControl(MVarInfoPages);
    MDataViewSplitter->addWidget(dataPanel);
    MDataViewSplitter->addWidget(MVarInfoDDP);
    MDataViewSplitter->setStretchFactor(0, 1);
    MDataViewSplitter->setStretchFactor(1, 0);
    // The starting heights are 300 to 200. With stretch factors 1 and 0, extra height then goes to
    // the grid and the information panel keeps its size.
    MDataViewSplitter->setSizes({300, 200});
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == this && Event->type() == Translation::LanguageChangedEvent()) {
        Translation::LangDB::TLanguageDB& db = Translation::GetLangDB();
        // The caption is taken from the panel's window title. An empty title would wipe the
        // caption, so the current one is then kept.
        if (!MVarInfoDDP->windowTitle().isEmpty())
            MVarInfoDDP->SetCaption(MVarInfoDDP->windowTitle());
        MVarInfoDDP->ShowHintText = Translation::ScreenText(db, PK::VAR_INFO_SHOW);
        MVarInfoDDP->HideHintText = Translation::ScreenText(db, PK::VAR_INFO_HIDE);
    } else if (Watched == MHTMLView->viewport() && Event->type() == QEvent::MouseButtonRelease) {
        // The link's target as the page wrote it; the viewer's URL would be a parsed form.
        MClickedAnchor = MHTMLView->anchorAt(static_cast<QMouseEvent*>(Event)->position().toPoint()).toStdString();
    }
    // The filter only looks: neither case above ends the event, so the window and the viewer still
    // handle it as usual.
    return QMainWindow::eventFilter(Watched, Event);
}

// The previous builders are freed here, and the next page is written by the new ones. They may not
// be null, since the Update methods call them without a test.
void TMainForm::SetPageBuilders(std::unique_ptr<Pages::APageBuilders> Builders) { MPageBuilders = std::move(Builders); }

void TMainForm::Initialize()
{
    PALVORO_TRACE("TMainForm::Initialize");
    // Has to come before the window is shown and a study opened: TSplashForm refuses to close
    // while the flag is set, and would stay on top of both.
    SetMainFormInitializing(false);
    show();
    // The result is false when no file was given and also when the given one failed to open; the
    // user gets the open dialog in either case.
    if (!OpenStudyFromParameters())
        MOpenAction->trigger();
    UpdateCaption();
}

void TMainForm::UpdateCaption()
{
    PALVORO_TRACE("TMainForm::UpdateCaption");
    std::string caption = Shell::GetProgramTitle();
    if (MStudy)
        caption += " - [" + MStudy->GetFileName().GetName() + "]";
    // The window's title is also what the task bar shows. No application display name is set:
    // Qt would append it to this and every other window's title.
    setWindowTitle(Q(caption));
}

void TMainForm::closeEvent(QCloseEvent* Event)
{
    PALVORO_TRACE("TMainForm::FormClose");
    // The window is freed by the start-up code after the loop, never by the close itself.
    Event->ignore();
    QCoreApplication::quit();
}

void TMainForm::AboutActionExecute()
{
    PALVORO_TRACE("TMainForm::AboutActionExecute");
    TAboutForm about;
    about.exec();
}

namespace {

// The stages of opening a study: reading it, its two templates, building its tree, showing it,
// its caption, its languages and the reopen list.
constexpr std::uint32_t OpenStages = 8;

// The nodes of the tree, children and all.
std::uint32_t NodeCount(const std::vector<TStudyTreeNode>& Nodes)
{
    // A node counts itself and everything below it: one root with two leaves gives 1 + 2 = 3.
    // ShowStudyView sizes its progress level with this, and ShowTreeNode makes one step for each
    // node.
    std::uint32_t count = 0;
    for (const TStudyTreeNode& node : Nodes)
        count += 1 + NodeCount(node.Children);
    return count;
}

} // namespace

// Opens a study in two halves. Up to the end of the try block it works on locals, and a failure
// returns false with the old study untouched. After ClearStudy the old one is gone and the new one
// takes its place. The result is true as well when the file is already the open study.
bool TMainForm::OpenStudy(const FileUtils::TFileName& FileName)
{
    PALVORO_TRACE("TMainForm::OpenStudy");
    Tracker::AddTraceLine(FileName.GetFullName());
    // Compares resolved names, so another path to the open file counts as the same study and
    // nothing is read again. The user keeps the selected node.
    if (MStudy && Canonical(MStudy->GetFileName().GetFullName()) == Canonical(FileName.GetFullName()))
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack in Qt, so this one must be restored exactly once. It is done by hand
    // before a message box; the destructor covers the remaining ways out, exceptions included, and
    // Active prevents a second restore.
    struct TCursor {
        bool Active = true;
        void Restore()
        {
            if (Active)
                QApplication::restoreOverrideCursor();
            Active = false;
        }
        ~TCursor() { Restore(); }
    } cursor;
    std::string refusal;
    // The check returns a pointer to one of the shared keys, and the comparison below is by
    // address, not by content. The refusal text matters for STUDY_ALREADY_OPEN alone: empty means
    // that another program holds the file.
    if (const Translation::Keys::TKey* failed = FailedOpenCheck(FileName, &refusal); failed != nullptr) {
        cursor.Restore();
        if (failed == &CK::STUDY_ALREADY_OPEN)
            ShowOpenRefusal(FileName.GetFullName(), refusal);
        else
            ShowKeyMessage(*failed, FileName.GetFullName());
        return false;
    }
    // The stages of the open step this progress, and the form paints itself as they do: the
    // reading holds the main thread.
    Progress::TProgress opening;
    // Held by pointer so that the failure branches can end the form before their box. The progress
    // it follows is declared before it and so outlives it.
    auto progress = std::make_unique<TProgressForm>(this);
    progress->Follow(opening);
    progress->show();
    // Eight steps have to follow: four in the try block and four after ClearStudy. A new stage
    // needs its own Step and a higher OpenStages.
    const Progress::TLevelGuard stages(opening, OpenStages);
    // The new study is read, its templates too, and its tree built before anything of the open
    // study is touched: a study that fails anywhere there leaves the open one as it was.
    std::unique_ptr<Palvoro::TStudy> study;
    std::unique_ptr<Templates::TTemplates> templates;
    std::unique_ptr<ResDescTemplates::TTemplates> resDescTemplates;
    // Nodes hold pointers into the study. Declared after it, the map is destroyed before it when a
    // failure leaves this function.
    Utils::TNodeMap nodeMap;
    std::vector<TStudyTreeNode> nodes;
    try {
        study = std::make_unique<Palvoro::TStudy>(FileName, true);
        opening.Step();
        // An unreadable template does not stop the opening: its reader shows a message and returns
        // null, and the tree is then built without it. Damage to the study itself is thrown and
        // ends in the handlers below.
        templates = ReadStudyTemplate(*study);
        opening.Step();
        resDescTemplates = ReadResDescTemplate(*study);
        opening.Step();
        TStudyTreeSources sources = TreeSources(*study, templates.get(), resDescTemplates.get());
        sources.Progress = &opening;
        nodes = TStudyTree::Build(sources, nodeMap);
        opening.Step();
    } catch (const Palvoro::EStudyNotOpened& e) {
        // Taken by another program since the checks, or a lock call that failed: the system's answer.
        progress.reset();
        cursor.Restore();
        // EWOULDBLOCK is how a lock held by someone else is reported. It is turned into an empty
        // reason, which ShowOpenRefusal shows as "already open"; another error is shown with the
        // system's own text.
        ShowOpenRefusal(FileName.GetFullName(), e.GetSystemError() == EWOULDBLOCK ? std::string() : e.GetReason());
        return false;
    } catch (const std::exception& e) {
        // Errors that are not about reading a study are passed on. The form and the cursor are
        // then put right by their destructors.
        if (!Palvoro::IsStudyReadError(e))
            throw;
        progress.reset();
        cursor.Restore();
        ShowKeyMessage(CK::STUDY_CORRUPTED, FileName.GetFullName(), e.what());
        return false;
    }
    // From here on there is no way back. Clearing before the assignments matters: moving straight
    // into MStudy would free the old study while grid, tree and node map still refer to it.
    ClearStudy();
    MStudy = std::move(study);
    MTemplates = std::move(templates);
    MResDescTemplates = std::move(resDescTemplates);
    MStatistics = std::make_unique<BufferedStatistics::TBufferedStatistics>();
    // The members must be set by now, because this ends by writing the page of the first node from
    // them. It also takes the content of nodeMap.
    ShowStudyView(nodes, nodeMap, &opening);
    opening.Step();
    UpdateCaption();
    opening.Step();
    BuildStudyLangList();
    opening.Step();
    cursor.Restore();
    // Only a study that opened gets this far, so a refused file is not added to the reopen list.
    MReopenList->Add(FileName.GetFullName());
    opening.Step();
    return true;
}

// Tells whether the file of the open study has changed on disk. The first call that notices it
// also arranges the closing. Later calls return true at once through MStudyLost, so a series of
// failing reads leads to one close and one message.
bool TMainForm::StudyLost()
{
    if (!MStudy)
        return false;
    if (MStudyLost)
        return true;
    if (!MStudy->FileChanged())
        return false;
    MStudyLost = true;
    // Never closed from inside a paint or the tree's own signal: the close and its one box wait
    // for the event loop. Until then every read of the study fails, and says nothing.
    const std::string name = MStudy->GetFileName().GetFullName();
    // Kept for comparison and not dereferenced. By the time the action runs, ClearStudy may have
    // reset MStudyLost or another study may have been opened; in both cases there is nothing left
    // to close.
    const Palvoro::TStudy* lost = MStudy.get();
    AfterTheWork([this, name, lost] {
        if (!MStudyLost || MStudy.get() != lost)
            return;
        ClearStudy();
        UpdateCaption();
        ShowKeyMessage(CK::STUDY_CHANGED, name);
    });
    return true;
}

// Runs Action from the event loop once no progress form is alive, and never inside the caller. The
// window is the context of the queued call and of the timer, so Qt drops the action if the window
// is destroyed first.
void TMainForm::AfterTheWork(std::function<void()> Action)
{
    QMetaObject::invokeMethod(
        this,
        [this, Action = std::move(Action)] {
            // A long task lets posted events through as it paints its progress form; a timer
            // fires only once it is done.
            if (TProgressForm::WorkRunning()) {
                // Looks again after one frame time of 83 ms, for as long as work is running.
                // Posting the call again directly could bring it back at the next paint of the
                // same work, over and over.
                QTimer::singleShot(static_cast<int>(TProgressForm::FrameMilliseconds), this,
                                   [this, Action] { AfterTheWork(Action); });
                return;
            }
            Action();
        },
        Qt::QueuedConnection);
}

// Takes the window back to the state without a study. What shows or caches study data is emptied
// first and the study is freed near the end, so no view is left with a pointer into freed data.
// Calling it with no study open is harmless, which the first opening relies on.
void TMainForm::ClearStudy()
{
    // Nothing may still read the study that goes.
    ClearDataView();
    ClearVarPanes();
    MReportedVars.clear();
    MLabelWidths.Clear();
    MFittedWidths.clear();
    MStudyLangCB->clear();
    MStudyLangCB->setEnabled(false);
    // Clearing the tree would otherwise signal a selection change and run UpdateInfoPanel against
    // a half-cleared state. It runs once instead, in the last line.
    MStudyView->blockSignals(true);
    MStudyView->clear();
    MStudyView->blockSignals(false);
    // The nodes go before the templates and the study, whose objects their pointer properties may
    // name.
    MNodeMap.Clear();
    MTemplates.reset();
    MResDescTemplates.reset();
    MStatistics.reset();
    MStudy.reset();
    // Reset together with the study: a queued close from StudyLost then finds the flag false and
    // does nothing, and the next study does not start out as lost.
    MStudyLost = false;
    UpdateInfoPanel();
}

// A template that cannot be read is a message and no template; damage of the study passes on.
std::unique_ptr<Templates::TTemplates> TMainForm::ReadStudyTemplate(Palvoro::TStudy& Study)
{
    try {
        return Templates::LoadStudyTemplate(Study, *MItemEditManager);
    } catch (const Exceptions::EException& e) {
        // Thrown on to OpenStudy, which then refuses the whole study as corrupted. Other errors
        // concern the template alone, and the null returned below lets the opening continue.
        if (Palvoro::IsStudyReadError(e))
            throw;
        ShowKeyMessage(CK::INVALID_STUDY_TEMPLATE, Study.GetFileName().GetFullName(), e.what());
    }
    return nullptr;
}

// Works like ReadStudyTemplate, for the template of the resource descriptions, with its own edit
// manager and message. The two can fail independently.
std::unique_ptr<ResDescTemplates::TTemplates> TMainForm::ReadResDescTemplate(Palvoro::TStudy& Study)
{
    try {
        return Templates::LoadResDescTemplate(Study, *MResDescItemEditManager);
    } catch (const Exceptions::EException& e) {
        if (Palvoro::IsStudyReadError(e))
            throw;
        ShowKeyMessage(CK::INVALID_RESDESC_TEMPLATE, Study.GetFileName().GetFullName(), e.what());
    }
    return nullptr;
}

bool TMainForm::OpenStudyFromParameters()
{
    PALVORO_TRACE("TMainForm::OpenStudyFromParameters");
    // Only the first file of the set is opened; further parameters have no effect.
    const TFileNameSet files = GetFileParameters();
    if (files.empty())
        return false;
    return OpenStudy(*files.begin());
}

void TMainForm::OpenDroppedFiles(const std::vector<std::string>& Files)
{
    PALVORO_TRACE("TMainForm::OpenDroppedFiles");
    if (Files.empty())
        return;
    // One study fits the window, so the other dropped files are passed over. A failure has already
    // been shown by OpenStudy, and its result is not needed.
    OpenStudy(FileUtils::TFileName(Files.front()));
}

void TMainForm::dragEnterEvent(QDragEnterEvent* Event)
{
    // Accepts a drag with links of whatever kind; whether they are local files is looked at in
    // dropEvent. A dropped web address gives an empty list there and opens nothing.
    if (Event->mimeData()->hasUrls())
        Event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* Event)
{
    std::vector<std::string> files;
    for (const QUrl& url : Event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    Event->acceptProposedAction();
    OpenDroppedFiles(files);
}

void TMainForm::HistoryItemClick(QAction* MenuItem)
{
    PALVORO_TRACE("TMainForm::HistoryItemClick");
    PALVORO_ASSERT(MenuItem!=NULL);
    // The menu item carries its position in the reopen list. Position and name are copied here and
    // the item is not used again, as opening a study or deleting an entry can lead to a rebuilt
    // menu.
    const int index = MenuItem->data().toInt();
    const std::string name = MReopenList->Get(index);
    // Only a file that is gone leaves the list: one the system does not reach now (a folder the
    // user may not search, a failing disk) is refused by the open with its reason, and stays.
    if (FileUtils::FileExistsError(FileUtils::TFileName(name)) != ENOENT) {
        OpenStudy(FileUtils::TFileName(name));
        return;
    }
    ShowKeyMessage(CK::REOPEN_LIST_STUDY_NOT_FOUND, name);
    MReopenList->Delete(index);
}

void TMainForm::OpenActionExecute()
{
    PALVORO_TRACE("TMainForm::OpenActionExecute");
    TOpenDialogRequest request;
    request.Title = Translation::DialogTitle(this, "OpenDialog");
    request.Filter = "Palvoro Study (*.Palvoro)";
    // Asks again after a study that failed to open, until one opens or the user cancels. The
    // folder is loaded anew in each round, so the dialog comes back where the last file was
    // chosen.
    for (;;) {
        request.InitialDir = LoadInitialDir("Palvoro");
        const std::optional<std::string> chosen = ShowOpenDialog(this, request);
        if (!chosen)
            return;
        // The chosen file's folder is remembered even when the file then fails to open.
        SaveInitialDir("Palvoro", std::filesystem::path(*chosen).parent_path().string());
        if (OpenStudy(FileUtils::TFileName(*chosen)))
            return;
    }
}

void TMainForm::ReopenListChanged()
{
    PALVORO_TRACE("TMainForm::ReopenListChanged");
    MMessages->Broadcast(MReopenListChangedMsg, ProcessID(), 0);
}

void TMainForm::ReopenListMessage(std::int64_t SenderProcess)
{
    // After a change made by this process the list in memory is already up to date; after one from
    // elsewhere it is loaded again. The menu is rebuilt in both cases.
    if (SenderProcess != ProcessID())
        MReopenList->Load();
    MReopenList->BuildMenu([this](QAction* Item) { HistoryItemClick(Item); }, MReopenMItem, ReopenShortCut);
}

// Gathers what the tree builder reads as borrowed pointers, which must stay valid during the
// build. The study and templates are parameters because OpenStudy builds from locals that are not
// members yet. The templates may be null, and progress is left for the caller to set.
TStudyTreeSources TMainForm::TreeSources(Palvoro::TStudy& Study, const Templates::TTemplates* StudyTemplates,
                                         const ResDescTemplates::TTemplates* ResDescTemplates) const
{
    TStudyTreeSources sources;
    sources.Study = &Study;
    sources.Templates = StudyTemplates;
    sources.ResDescTemplates = ResDescTemplates;
    sources.ItemEditManager = MItemEditManager.get();
    sources.ResDescItemEditManager = MResDescItemEditManager.get();
    sources.CommonLangDB = &Translation::GetCommonLangDB();
    return sources;
}

// Built aside first: a study damaged where the tree reads it keeps the tree it shows.
void TMainForm::BuildStudyView()
{
    if (!MStudy)
        return;
    Utils::TNodeMap nodeMap;
    std::vector<TStudyTreeNode> nodes;
    try {
        nodes = TStudyTree::Build(TreeSources(*MStudy, MTemplates.get(), MResDescTemplates.get()), nodeMap);
    } catch (const std::exception& e) {
        if (!Palvoro::IsStudyReadError(e))
            throw;
        // Reading can fail because the file has changed on disk. StudyLost then queues its own
        // message and closing, so the one about damage is left out.
        if (!StudyLost())
            ShowKeyMessage(CK::STUDY_CORRUPTED, MStudy->GetFileName().GetFullName(), e.what());
        return;
    }
    ShowStudyView(nodes, nodeMap);
}

// Puts prepared nodes on screen and takes over their map. After the call NodeMap holds the
// previous nodes, which are freed with the caller's variable.
void TMainForm::ShowStudyView(const std::vector<TStudyTreeNode>& Nodes, Utils::TNodeMap& NodeMap,
                              Progress::TProgress* Progress)
{
    // A step for each item, one for the page of the first node.
    std::optional<Progress::TLevelGuard> level;
    // With a tree of three nodes this opens a level of four steps. Without a progress no level is
    // opened, and the optional stays empty.
    if (Progress != nullptr)
        level.emplace(*Progress, NodeCount(Nodes) + 1);
    // While the signals are blocked, tree and map may disagree for a moment: the old items are
    // removed, the map is swapped, the new items added. UpdateInfoPanel would look up numbers in
    // the wrong map, so it runs once afterwards.
    MStudyView->blockSignals(true);
    MStudyView->clearSelection();
    MStudyView->clear();
    MNodeMap.Swap(NodeMap);
    // The items are made without the tree and given to it at once: the tree is told of the
    // insertion once, not once per node.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(Nodes.size()));
    for (const TStudyTreeNode& node : Nodes) {
        items.append(new QTreeWidgetItem);
        ShowTreeNode(node, *items.back(), Progress);
    }
    MStudyView->addTopLevelItems(items);
    if (MStudyView->topLevelItemCount() > 0) {
        MStudyView->scrollToItem(MStudyView->topLevelItem(0));
        MStudyView->setCurrentItem(MStudyView->topLevelItem(0));
    }
    MStudyView->blockSignals(false);
    UpdateInfoPanel();
    if (Progress != nullptr)
        Progress->Step();
}

void TMainForm::ShowTreeNode(const TStudyTreeNode& Node, QTreeWidgetItem& Item, Progress::TProgress* Progress)
{
    Item.setText(0, Q(Node.Caption));
    Item.setIcon(0, NodeIcon(Node.Image, Node.SelectedImage));
    // This number is the link between the item and its entry in MNodeMap. 0 is kept for "no node",
    // which is also what toInt() gives for an item without data.
    Item.setData(0, Qt::UserRole, Node.ID);
    if (Progress != nullptr)
        Progress->Step();
    // Each new item is made as a child of Item, which then owns it and keeps the order of the
    // nodes. The recursion goes as deep as the tree.
    for (const TStudyTreeNode& child : Node.Children)
        ShowTreeNode(child, *new QTreeWidgetItem(&Item), Progress);
}

void TMainForm::ShowPage(const std::string& Html) { MHTMLView->LoadFromString(Q(Html)); }

// Brings the right side in line with the selected tree node: the data grid for a variable, an HTML
// page for other kinds, and a blank page when there is no study, no selection or a study that
// changed on disk. It runs after selections, clicks, openings and clearings, so it has to cope
// with each of these states.
void TMainForm::UpdateInfoPanel()
{
    PALVORO_TRACE("TMainForm::UpdateInfoPanel");
    UpdateExportActions();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MDataViewDatasetID = 0;
    QTreeWidgetItem* selected = MStudyView->currentItem();
    // Qt can keep a current item that is no longer selected; it counts as no selection here.
    if (selected != nullptr && !selected->isSelected())
        selected = nullptr;
    const int id = selected != nullptr ? selected->data(0, Qt::UserRole).toInt() : 0;
    // One look at the file a step: a study changed on disk shows nothing more of itself.
    if (!MStudy || id == 0 || StudyLost()) {
        // The grid lets go of its data before the page is switched. MDataViewDatasetID was already
        // set to 0 above, so no dataset is on view.
        ClearDataView();
        SetInfoPage(MHTMLViewTab);
        MHTMLView->clear();
        MTitleLabel->setText(QString());
        QApplication::restoreOverrideCursor();
        return;
    }
    MTitleLabel->setText(selected->text(0));
    Utils::TMappedNode& node = MNodeMap.GetMappedNode(id);
    const int kind = node.GetType();
    // A variable keeps the grid set up for its dataset when it shows one already: a step from
    // variable to variable sets up nothing that belongs to every variable of the dataset.
    if (kind != nkVariable)
        ClearDataView();
    if (kind == nkVariable) {
        MTitleLabel->setText(Q(Translation::ScreenText(Translation::GetLangDB(), PK::DATA_VIEW)));
        // A variable is addressed by two numbers from its node: the dataset it belongs to, kept in
        // the member, and its own ID, passed on. The member is set first so that it is current
        // while the grid is updated.
        MDataViewDatasetID = node.GetIntProperty(PropDatasetID);
        UpdateDataView(node.GetIntProperty(PropID));
        SetInfoPage(MDataViewTab);
        QApplication::restoreOverrideCursor();
        return;
    }
    // Datasets and variable groups get a fixed, translated title; other kinds with a page keep the
    // node's caption set above.
    if (kind == nkDataset)
        MTitleLabel->setText(Q(Translation::ScreenText(Translation::GetLangDB(), PK::DATASET_INFO)));
    else if (kind == nkVarGroup)
        MTitleLabel->setText(Q(Translation::ScreenText(Translation::GetLangDB(), PK::VAR_GROUP_INFO)));
    SetInfoPage(MHTMLViewTab);
    try {
        // Each method fetches the selected node again for its own properties. The five list kinds
        // share one method and pass their kind along; a kind without a case shows a blank page.
        switch (kind) {
        case nkFileDescGroup: UpdateFileDesc(); break;
        case nkFileDescTab: UpdateFileDescTab(); break;
        case nkDataset: UpdateDatasetInfo(); break;
        case nkVarGroup: UpdateVarGroupInfo(); break;
        case nkOtherStudyMaterials: UpdateOtherStudyMaterialsInfo(); break;
        case nkOtherMaterials:
        case nkRelatedMaterials:
        case nkRelatedStudies:
        case nkRelatedPublications:
        case nkReferences: UpdateOtherMaterialsListInfo(kind); break;
        case nkOtherMaterial: UpdateOtherMaterialInfo(); break;
        case nkTabGroup: UpdateTemplateGroupView(); break;
        case nkTab: UpdateTemplateTabView(); break;
        case nkExtRes: UpdateResDescView(); break;
        case nkResDescTab: UpdateResDescTemplateTabView(); break;
        default: MHTMLView->clear();
        }
    } catch (const std::exception& e) {
        if (!Palvoro::IsStudyReadError(e))
            throw;
        // Damage met while the page was read: the message over a blank page.
        MHTMLView->clear();
        // The normal cursor comes back before the message box opens. As in BuildStudyView,
        // StudyLost is asked first, so a changed file is not also reported as corrupted.
        QApplication::restoreOverrideCursor();
        if (!StudyLost())
            ShowKeyMessage(CK::STUDY_CORRUPTED, MStudy->GetFileName().GetFullName(), e.what());
        return;
    }
    QApplication::restoreOverrideCursor();
}

namespace {

// Gets the mapped node behind the current tree item for the Update methods. UpdateInfoPanel has
// already ruled out an empty selection and the number 0, so the tests here catch a call from
// elsewhere. The code after them relies on InvariantTest not returning. Function goes into the
// report as the place of the failure.
Utils::TMappedNode& Selected(QTreeWidget* View, Utils::TNodeMap& Map, const std::string& Function)
{
    QTreeWidgetItem* item = View->currentItem();
    if (item == nullptr)
        Shell::InvariantTest("StudyView->Selected!=NULL", "Nothing selected.", "TMainForm::" + Function, PALVORO_FILE,
                             __LINE__);
    const int id = item->data(0, Qt::UserRole).toInt();
    if (id == 0)
        Shell::InvariantTest("StudyView->Selected->Data!=NULL", "Invalid node.", "TMainForm::" + Function,
                             PALVORO_FILE, __LINE__);
    return Map.GetMappedNode(id);
}

} // namespace

void TMainForm::UpdateFileDesc()
{
    PALVORO_TRACE("TMainForm::UpdateFileDesc");
    Utils::TMappedNode& node = Selected(MStudyView, MNodeMap, "UpdateFileDesc");
    // The template is passed as a pointer because it is null when the study's template could not
    // be read.
    ShowPage(MPageBuilders->GetFileDescAsHTML(*MStudy, node.GetIntProperty(PropDatasetID), MTemplates.get(),
                                              *MItemsDesc, *MItemEditManager));
}

void TMainForm::UpdateFileDescTab()
{
    PALVORO_TRACE("TMainForm::UpdateFileDescTab");
    Utils::TMappedNode& node = Selected(MStudyView, MNodeMap, "UpdateFileDescTab");
    // The same dataset as in UpdateFileDesc, narrowed to one tab by the node's PropTabIndex.
    ShowPage(MPageBuilders->GetFileDescTabAsHTML(*MStudy, node.GetIntProperty(PropDatasetID),
                                                 node.GetIntProperty(PropTabIndex), MTemplates.get(), *MItemsDesc,
                                                 *MItemEditManager));
}

void TMainForm::UpdateDatasetInfo()
{
    PALVORO_TRACE("TMainForm::UpdateDatasetInfo");
    Utils::TMappedNode& node = Selected(MStudyView, MNodeMap, "UpdateDatasetInfo");
    ShowPage(MPageBuilders->GetDatasetInfoAsHTML(MStudy->GetDataset(node.GetIntProperty(PropDatasetID))));
}

void TMainForm::UpdateVarGroupInfo()
{
    PALVORO_TRACE("TMainForm::UpdateVarGroupInfo");
    Utils::TMappedNode& node = Selected(MStudyView, MNodeMap, "UpdateVarGroupInfo");
    // The property is an untyped pointer, so the cast holds only for nodes of kind nkVarGroup. The
    // definition is not owned here; it is valid while the map and the open study belong together.
    ShowPage(MPageBuilders->GetVarGroupInfoAsHTML(*static_cast<Palvoro::TVarGroupDef*>(node.GetPointerProperty(PropDef))));
}

// Finds the list for a kind of node. nkOtherMaterials is the study's own list; the other four sit
// in the study description. Function only names the caller if the kind is not one of the five, and
// as no value is returned then, InvariantTest must not come back.
Palvoro::TOtherMaterials* TMainForm::OtherMaterialsList(int Kind, const char* Function)
{
    if (Kind == nkOtherMaterials)
        return &MStudy->GetOtherMaterials();
    Palvoro::TOtherStudyMaterials* other = MStudy->GetStudyDescription().GetOtherStudyMaterials();
    switch (Kind) {
    case nkRelatedMaterials: return other->GetRelatedMaterials();
    case nkRelatedStudies: return other->GetRelatedStudies();
    case nkRelatedPublications: return other->GetRelatedPublications();
    case nkReferences: return other->GetReferences();
    default:
        Shell::InvariantTest("false", "'" + std::to_string(Kind) + "' is not a legal other material type.",
                             std::string("TMainForm::") + Function, PALVORO_FILE, __LINE__);
    }
}

void TMainForm::UpdateOtherMaterialInfo()
{
    PALVORO_TRACE("TMainForm::UpdateOtherMaterialInfo");
    Utils::TMappedNode& node = Selected(MStudyView, MNodeMap, "UpdateOtherMaterialInfo");
    // The node of a single material stores the kind of its list in PropType and its place in that
    // list in PropIndex. Both are needed, because the same index exists in several lists.
    Palvoro::TOtherMaterials* list = OtherMaterialsList(node.GetIntProperty(PropType), "UpdateOtherMaterialInfo");
    // The page is built from a copy of the material.
    Palvoro::TOtherMaterial material;
    material = *list->Get(node.GetIntProperty(PropIndex));
    ShowPage(MPageBuilders->GetOtherMaterialAsHTML(material));
}

void TMainForm::UpdateOtherStudyMaterialsInfo()
{
    PALVORO_TRACE("TMainForm::UpdateOtherStudyMaterialsInfo");
    ShowPage(MPageBuilders->GetOtherStudyMaterialsAsHTML(*MStudy->GetStudyDescription().GetOtherStudyMaterials()));
}

void TMainForm::UpdateOtherMaterialsListInfo(int Kind)
{
    static const char* const Names[] = {"UpdateOtherMaterialsInfo", "", "UpdateRelatedMaterialsInfo",
                                        "UpdateRelatedStudiesInfo", "UpdateRelatedPublicationsInfo",
                                        "UpdateReferencesInfo"};
    // The table is indexed by the distance from nkOtherMaterials, so it depends on the numbering
    // of the kinds: related materials 2 above it, references 5 above. Renumbering the kinds means
    // changing the table too. The name serves the trace and error reports; the list itself is
    // chosen by Kind.
    const char* name = Names[Kind == nkOtherMaterials ? 0 : Kind - nkOtherMaterials];
    PALVORO_TRACE(std::string("TMainForm::") + name);
    ShowPage(MPageBuilders->GetOtherMaterialsAsHTML(*OtherMaterialsList(Kind, name)));
}

void TMainForm::UpdateTemplateGroupView()
{
    PALVORO_TRACE("TMainForm::UpdateTemplateGroupView");
    Utils::TMappedNode& node = Selected(MStudyView, MNodeMap, "UpdateTemplateGroupView");
    // The template is dereferenced without a test, so nodes of this kind may exist only while a
    // study template was read. The first template is the one shown.
    const Templates::TTemplate& t = MTemplates->Get(0);
    // PropType tells the two groups apart: 0 is the document description, another value the study
    // description. UpdateTemplateTabView uses the same rule and must stay in step with it.
    const Templates::TTabGroup& group = node.GetIntProperty(PropType) == 0 ? t.GetDocDesc() : t.GetStudyDesc();
    ShowPage(MPageBuilders->GetTabGroupAsHTML(*MStudy, group, *MItemsDesc, *MItemEditManager));
}

void TMainForm::UpdateTemplateTabView()
{
    PALVORO_TRACE("TMainForm::UpdateTemplateTabView");
    Utils::TMappedNode& node = Selected(MStudyView, MNodeMap, "UpdateTemplateTabView");
    const Templates::TTemplate& t = MTemplates->Get(0);
    const Templates::TTabGroup& group = node.GetIntProperty(PropType) == 0 ? t.GetDocDesc() : t.GetStudyDesc();
    // Shows one tab of the group chosen above; PropTabIndex counts within that group, so group and
    // index have to come from the same node.
    ShowPage(MPageBuilders->GetTabAsHTML(*MStudy, group, node.GetIntProperty(PropTabIndex), *MItemsDesc,
                                         *MItemEditManager));
}

void TMainForm::UpdateResDescView()
{
    PALVORO_TRACE("TMainForm::UpdateResDescView");
    Utils::TMappedNode& node = Selected(MStudyView, MNodeMap, "UpdateResDescView");
    // The cast holds for nodes that carry PropExtResDef, which are the resource nodes and their
    // tabs. As with variable groups, the object is reached through the node and not owned here.
    auto* def = static_cast<Palvoro::TExtResDef*>(node.GetPointerProperty(PropExtResDef));
    ShowPage(MPageBuilders->GetResDescAsHTML(MStudy->GetFileName().GetFullName(), def->GetResourceDescription(),
                                             MResDescTemplates->Get(0).GetTabGroup(), *MResDescItemsDesc,
                                             *MResDescItemEditManager));
}

void TMainForm::UpdateResDescTemplateTabView()
{
    PALVORO_TRACE("TMainForm::UpdateResDescTemplateTabView");
    Utils::TMappedNode& node = Selected(MStudyView, MNodeMap, "UpdateResDescTemplateTabView");
    auto* def = static_cast<Palvoro::TExtResDef*>(node.GetPointerProperty(PropExtResDef));
    // Shows one tab of the resource's description. It takes the same tab group of the first
    // resource template as UpdateResDescView, so PropTabIndex must count within that group, and
    // MResDescTemplates may not be null.
    ShowPage(MPageBuilders->GetResDescTabAsHTML(def->GetResourceDescription(), MResDescTemplates->Get(0).GetTabGroup(),
                                                node.GetIntProperty(PropTabIndex), *MResDescItemsDesc,
                                                *MResDescItemEditManager));
}

} // namespace Ombrix
