/*
 * Lets the user pick a format, a folder and the datasets of a study, then exports each checked
 * dataset to that folder. The constructor builds the controls, looks for unusable variable
 * locations, fills the lists and restores the stored settings, in that order. From then on edits,
 * clicks and a repeating timer lead to UpdateOKBtn, which decides whether an export may start.
 * OKBtnClick first works out and checks the files of the whole run, then makes the sub folder if
 * one is asked for, and only then converts dataset by dataset. Formats are held as a zero-based
 * list index, while the table of export file types counts from one.
 */
#include "ombrix/export/ExportDatasetsGUI.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

#include "components/FormStateSaver.h"
#include "components/RegistryKey.h"
#include "components/ScreenPosition.h"
#include "core/MessageBoxes.h"
#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "fileutils/FileUtils.h"
#include "ombrix/Dialogs.h"
#include "ombrix/Forms.h"
#include "ombrix/Settings.h"
#include "ombrix/export/ExportFileTypes.h"
#include "ombrix/export/ReplacingExport.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Study.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoroconvert/DatasetIO.h"
#include "palvoroconvert/VariableLocations.h"
#include "platform/Registry.h"
#include "translation/CommonKeys.h"
#include "translation/LanguageLoader.h"
#include "translation/ScreenTexts.h"
#include "translation/forms/FormUtils.h"

namespace Ombrix {

namespace CK = Translation::Keys::Common;

namespace {

// Ends in a backslash so that SettingsKey can be appended directly; callers put another backslash
// in front, giving "\Software\Palvoro\Common\Export Datasets".
constexpr const char* CommonKey = "Software\\Palvoro\\Common\\";
constexpr const char* SettingsKey = "Export Datasets";

// Q and S convert between UTF-8 std::string and QString. The size is passed along, so a text is
// not cut at an embedded zero byte.
QString Q(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }
std::string S(const QString& Text) { return Text.toUtf8().toStdString(); }

Translation::LangDB::TLanguageDB& DB() { return Translation::GetCommonLangDB(); }

void EnableEditControl(QLineEdit* Edit)
{
    Edit->setEnabled(true);
    QPalette palette = Edit->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
    Edit->setPalette(palette);
}

// Clears the text as well as greying the background. A caller that wants the text later must read
// it first, as NewSubFolderCBClick does.
void DisableEditControl(QLineEdit* Edit)
{
    Edit->setEnabled(false);
    Edit->clear();
    QPalette palette = Edit->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    Edit->setPalette(palette);
}

void SetTextColour(QWidget* Edit, const QColor& Colour)
{
    QPalette palette = Edit->palette();
    palette.setColor(QPalette::Text, Colour);
    Edit->setPalette(palette);
}

// The cast matters where char is signed: the UTF-8 bytes of an accented letter, such as 0xC3,
// would be negative there and would count as blank.
bool IsBlankOrControl(char C) { return static_cast<unsigned char>(C) <= ' '; }

// The hourglass and the progress form of one run; either can be set aside for a question.
class TRunBusy {
public:
    // The form paints itself as the conversions step the study's progress, over the dialog.
    TRunBusy(Progress::TProgress& Followed, QWidget& Dialog) : MFollowed(Followed), MDialog(Dialog) {}
    // May be called again after Pause. The MCursor flag keeps Qt's stack of override cursors
    // balanced, with one push for one restore, and the progress form is built once and then just
    // shown again.
    void Begin()
    {
        if (!MCursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            MCursor = true;
        }
        if (!MProgress) {
            MProgress = std::make_unique<TProgressForm>(&MDialog);
            MProgress->Follow(MFollowed);
        }
        MProgress->show();
    }
    void Pause()
    {
        RestoreCursor();
        if (MProgress)
            MProgress->hide();
    }
    // Harmless when no cursor is set, so both an explicit call and the destructor may run it. The
    // progress form is left as it is.
    void RestoreCursor()
    {
        if (MCursor)
            QApplication::restoreOverrideCursor();
        MCursor = false;
    }
    // Covers the early returns of a run: whichever way the scope is left, the hourglass goes, and
    // the progress form is destroyed with its owner.
    ~TRunBusy() { RestoreCursor(); }

private:
    Progress::TProgress& MFollowed;
    QWidget& MDialog;
    bool MCursor = false;
    std::unique_ptr<TProgressForm> MProgress;
};

// Key supplies both the text and the title. With Numbers {1, 3}, "%s1" becomes 1 and "%s2" becomes
// 3, after which File fills the first bare "%s". Detail is appended last, so a "%s" inside it is
// left alone.
void ShowKeyWarning(const Translation::Keys::TKey& Key, const std::string& File, const std::vector<std::int64_t>& Numbers,
                    const std::string& Detail = {})
{
    std::string text = DB().GetMessageText(Key);
    // The numbered places first: a bare "%s" would also match the start of "%s1".
    for (std::size_t i = 0; i < Numbers.size(); ++i)
        text = ::ReplaceFirst(text, "%s" + std::to_string(i + 1), std::to_string(Numbers[i]));
    text = ::ReplaceFirst(text, "%s", File);
    if (!Detail.empty())
        text += "\n\n" + Detail;
    ShowWarningMessage(text, DB().GetMessageTitle(Key));
}

} // namespace

namespace ExportDatasets {

// The search starts at 1 because 0 is also the answer for an unknown key, so a stored format that
// no longer matches selects the first entry.
int ExportFileTypeToIndex(const std::string& FileType)
{
    PALVORO_TRACE("ExportFileTypeToIndex");
    for (int index = 1; index < FormatCount; ++index)
        if (FileType == GetExportFileType(index + 1).TypeKey)
            return index;
    return 0;
}

// The reverse of ExportFileTypeToIndex. Index 0 and anything out of range, including the -1 of a
// combo box without a selection, give "sav", so a usable key is returned in each case.
std::string IndexToExportFileType(int Index)
{
    PALVORO_TRACE("IndexToExportFileType");
    if (Index < 1 || Index >= FormatCount)
        return "sav";
    return GetExportFileType(Index + 1).TypeKey;
}

std::string GetExportExtension(int Index)
{
    PALVORO_TRACE("GetExportExtension");
    if (Index < 0 || Index >= FormatCount)
        return {};
    return GetExportFileType(Index + 1).Extension;
}

// Expects an index from 0 to FormatCount - 1; unlike its neighbours it does not check the range.
// The cases with a translated name add their file pattern here, the others use the description
// from the table.
std::string GetFormatListEntry(int Index)
{
    switch (Index) {
    case 1: return Translation::ScreenText(DB(), CK::SPSS_POR) + " (*.por)";
    case 2: return Translation::ScreenText(DB(), CK::SPSS_SYNTAX) + " (*.sps)";
    case 3: return Translation::ScreenText(DB(), CK::SAS_SYNTAX) + " (*.sas)";
    case 10: return Translation::ScreenText(DB(), CK::FIXED_FORMAT_TEXT) + " (*.dat)";
    case 11: return Translation::ScreenText(DB(), CK::DELIMITED_TEXT) + " (*.txt)";
    default: return GetExportFileType(Index + 1).Description;
    }
}

// Drops the file pattern for 2, 3 and 10 only; the other entries read the same as in the list.
std::string GetFormatName(int Index)
{
    switch (Index) {
    case 2: return Translation::ScreenText(DB(), CK::SPSS_SYNTAX);
    case 3: return Translation::ScreenText(DB(), CK::SAS_SYNTAX);
    case 10: return Translation::ScreenText(DB(), CK::FIXED_FORMAT_TEXT);
    default: return GetFormatListEntry(Index);
    }
}

// The range test comes first, so -1 is simply not a fixed column format and the table is not asked
// for it.
bool IsFixedColumnFormat(int Index) { return Index >= 0 && Index < FormatCount && GetExportFileType(Index + 1).FixedColumns; }

} // namespace ExportDatasets

// Returns true when the dataset's locations can be used. With ShowMessages false it is a silent
// test, as the constructor needs; with true it also explains the first problem reported.
bool CheckVariableLocations(const Palvoro::TDataset& Dataset, bool ShowMessages)
{
    using PalvoroConvert::TLocationProblem;
    const PalvoroConvert::TLocationCheck check = PalvoroConvert::CheckLocations(Dataset);
    if (check.Ok())
        return true;
    if (!ShowMessages)
        return false;
    const Translation::Keys::TKey* key = nullptr;
    switch (check.Problem) {
    case TLocationProblem::UNDEFINED_VAR_WIDTH: key = &CK::UNDEFINED_VAR_WIDTH; break;
    case TLocationProblem::INVALID_DATE_VAR_WIDTH: key = &CK::INVALID_DATE_VAR_WIDTH; break;
    case TLocationProblem::UNDEFINED_VAR_START_COL: key = &CK::UNDEFINED_VAR_START_COL; break;
    case TLocationProblem::DUPLICATING_START_COLUMNS: key = &CK::DUPLICATING_START_COLUMNS; break;
    case TLocationProblem::OVERLAPPING_VARIABLES: key = &CK::OVERLAPPING_VARIABLES; break;
    case TLocationProblem::NONE: return true;
    }
    std::string text = DB().GetMessageText(*key);
    // Declared outside the loop because its final value numbers the next placeholder: two numbers
    // fill "%s1" and "%s2", and the dataset's name then goes to "%s3". Without numbers the name
    // goes to "%s1".
    std::size_t i = 0;
    for (; i < check.Numbers.size(); ++i)
        text = ::ReplaceFirst(text, "%s" + std::to_string(i + 1), std::to_string(check.Numbers[i]));
    // The dataset's name fills the placeholder after the numbers.
    text = ::ReplaceFirst(text, "%s" + std::to_string(i + 1), Dataset.GetFileDescription().GetFileName());
    ShowWarningMessage(text, DB().GetMessageTitle(*key));
    return false;
}

void ShowUnsupportedFormatMessage(const std::string& FormatName)
{
    ShowWarningMessage(::ReplaceFirst(DB().GetMessageText(CK::UNSUPPORT_STUDY_EXPORT_FORMAT), "%s", FormatName),
                       DB().GetMessageTitle(CK::UNSUPPORT_EXPORT_FORMAT));
}

// The trimming only finds names made of nothing but blanks or control characters; the later tests,
// and the export itself, use the name untrimmed. Both UpdateOKBtn and the red marking rely on this
// answer.
bool IsValidSubFolderName(const std::string& Name)
{
    std::size_t first = 0;
    std::size_t last = Name.size();
    while (first < last && IsBlankOrControl(Name[first]))
        ++first;
    while (last > first && IsBlankOrControl(Name[last - 1]))
        --last;
    if (first == last)
        return false;
    // "\" and ":" as on every system; "/" would name a folder inside another.
    if (Name.find_first_of("\\:/") != std::string::npos)
        return false;
    // SetPath serves as the final judge here: a name it throws on is refused, and the parsed
    // result is dropped.
    try {
        FileUtils::TFileName name;
        name.SetPath(Name);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

TExportDatasetsForm::TExportDatasetsForm(Palvoro::TStudy& Study, bool CheckLocations)
    : QDialog(nullptr), MStudy(Study), MCheckLocations(CheckLocations)
{
    PALVORO_TRACE("TExportDatasetsForm::TExportDatasetsForm");
    CreateControls();
    Translation::LoadForm(this, "COMMON_BUTTONS", DB());
    Translation::LoadForm(this, DB());
    // Set again after the form texts are loaded, so the button shows the dots whatever those texts
    // held.
    MBrowseBtn->setText("...");
    // One unusable dataset is enough, so the search stops there. This has to precede
    // BuildFormatList, which greys the fixed column formats by MLocationsInvalid.
    for (int i = 0; i < MStudy.DatasetCount(); ++i)
        if (!CheckVariableLocations(MStudy.GetDatasetAtIndex(i), false)) {
            MLocationsInvalid = true;
            break;
        }
    BuildFormatList();
    BuildDatasetList();
    // Needs the filled format box, since selecting an index in an empty combo box has no effect.
    LoadSettings();
    // Centred unless the form state saver kept a placement.
    Components::CentreOnScreen(*this);
    if (MFormStateSaver != nullptr)
        MFormStateSaver->LoadState();
    // Brings the sub folder edit in line with its box and checks the folder at once, so the
    // restored settings are judged before the first timer tick.
    NewSubFolderCBClick();
}

TExportDatasetsForm::~TExportDatasetsForm() = default;

// The widgets and helper objects get the dialog or its panel as parent, so Qt deletes them along
// with the dialog. The signals are connected at the end, after every control the slots touch
// exists.
void TExportDatasetsForm::CreateControls()
{
    setObjectName("ExportDatasetsForm");
    setWindowTitle("Export Datasets");
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(300, 300);
    resize(358, 392);

    auto* panel = new QWidget(this);
    panel->setObjectName("AnchorsBugFixPanel");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* grid = new QGridLayout(panel);

    auto* formatLabel = new QLabel("Export format:", panel);
    formatLabel->setObjectName("ExportFormatLabel");
    MExportFormatCB = new QComboBox(panel);
    MExportFormatCB->setObjectName("ExportFormatCB");
    auto* folderLabel = new QLabel("Export folder:", panel);
    folderLabel->setObjectName("ExportFolderLabel");
    MExportFolderEdit = new QLineEdit(panel);
    MExportFolderEdit->setObjectName("ExportFolderEdit");
    MBrowseBtn = new QToolButton(panel);
    MBrowseBtn->setObjectName("BrowseBtn");
    MBrowseBtn->setText("...");
    MBrowseBtn->setToolTip("Browse");
    MBrowseBtn->setFixedSize(21, 21);
    MNewSubFolderCB = new QCheckBox("Create New Sub Folder", panel);
    MNewSubFolderCB->setObjectName("NewSubFolderCB");
    auto* subLabel = new QLabel("Sub Folder Name:", panel);
    subLabel->setObjectName("SubFolderNameLabel");
    MSubFolderNameEdit = new QLineEdit(panel);
    MSubFolderNameEdit->setObjectName("SubFolderNameEdit");
    // Clearing the edit would emit textChanged if it held text; no slot is connected yet, so
    // nothing runs against controls that are still to be created.
    DisableEditControl(MSubFolderNameEdit);
    auto* datasetsLabel = new QLabel("Datasets:", panel);
    datasetsLabel->setObjectName("DatasetsLabel");
    MDatasetLB = new QListWidget(panel);
    MDatasetLB->setObjectName("DatasetLB");
    MSelectAllBtn = new QToolButton(panel);
    MSelectAllBtn->setObjectName("SelectAllBtn");
    MSelectAllBtn->setToolTip("Select All");
    MSelectAllBtn->setIcon(QIcon(":/icons/button-select-all.xpm"));
    MSelectAllBtn->setIconSize(QSize(16, 16));
    MSelectAllBtn->setFixedSize(21, 21);
    MDeselectAllBtn = new QToolButton(panel);
    MDeselectAllBtn->setObjectName("DeselectAllBtn");
    MDeselectAllBtn->setToolTip("Deselect All");
    MDeselectAllBtn->setIcon(QIcon(":/icons/button-deselect-all.xpm"));
    MDeselectAllBtn->setIconSize(QSize(16, 16));
    MDeselectAllBtn->setFixedSize(21, 21);
    MOKBtn = new QPushButton("&OK", panel);
    MOKBtn->setObjectName("OKBtn");
    // Enter in an edit must not start an export.
    MOKBtn->setAutoDefault(false);
    MOKBtn->setDefault(false);
    MCancelBtn = new QPushButton("&Cancel", panel);
    MCancelBtn->setObjectName("CancelBtn");
    MCancelBtn->setAutoDefault(false);

    grid->addWidget(formatLabel, 0, 0, 1, 2);
    grid->addWidget(MExportFormatCB, 1, 0, 1, 2);
    grid->addWidget(folderLabel, 2, 0, 1, 2);
    grid->addWidget(MExportFolderEdit, 3, 0);
    grid->addWidget(MBrowseBtn, 3, 1);
    grid->addWidget(MNewSubFolderCB, 4, 0, 1, 2);
    grid->addWidget(subLabel, 5, 0, 1, 2);
    grid->addWidget(MSubFolderNameEdit, 6, 0);
    grid->addWidget(datasetsLabel, 7, 0, 1, 2);
    grid->addWidget(MDatasetLB, 8, 0, 2, 1);
    grid->addWidget(MSelectAllBtn, 8, 1, Qt::AlignTop);
    grid->addWidget(MDeselectAllBtn, 9, 1, Qt::AlignTop);
    grid->setRowStretch(9, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(MOKBtn);
    buttons->addWidget(MCancelBtn);
    grid->addLayout(buttons, 10, 0, 1, 2);
    setTabOrder(MExportFormatCB, MExportFolderEdit);
    setTabOrder(MExportFolderEdit, MNewSubFolderCB);
    setTabOrder(MNewSubFolderCB, MSubFolderNameEdit);
    setTabOrder(MSubFolderNameEdit, MDatasetLB);
    setTabOrder(MDatasetLB, MOKBtn);
    setTabOrder(MOKBtn, MCancelBtn);

    MFolderEditTimer = new QTimer(this);
    MFolderEditTimer->setObjectName("FolderEditTimer");
    // Milliseconds. The timer repeats, so the OK button also follows a folder that appears or
    // vanishes on disk while the dialog is open.
    MFolderEditTimer->setInterval(1500);
    MFolderEditTimer->start();
    MRegistryKey = new Components::TRegistryKey(this);
    MRegistryKey->setObjectName("RegistryKey");
    MRegistryKey->SetKey(CommonKey);
    MFormStateSaver = new Components::TFormStateSaver(this);
    MFormStateSaver->setObjectName("FormStateSaver");
    MFormStateSaver->SetKey(MRegistryKey);
    // The box is not a setting: each dialog starts unchecked.
    MFormStateSaver->OnCanSave = [this](Components::TFormStateSaver*, QObject* Component, bool& CanSave) {
        if (Component == MNewSubFolderCB)
            CanSave = false;
    };

    connect(MNewSubFolderCB, &QCheckBox::clicked, this, [this] { NewSubFolderCBClick(); });
    connect(MBrowseBtn, &QToolButton::clicked, this, [this] { BrowseBtnClick(); });
    connect(MFolderEditTimer, &QTimer::timeout, this, [this] { FolderEditTimerTimer(); });
    connect(MExportFolderEdit, &QLineEdit::textChanged, this, [this] { ExportFolderEditChange(); });
    connect(MSubFolderNameEdit, &QLineEdit::textChanged, this, [this] { SubFolderNameEditChange(); });
    connect(MDatasetLB, &QListWidget::itemChanged, this, [this] { DatasetLBClickCheck(); });
    connect(MSelectAllBtn, &QToolButton::clicked, this, [this] { SelectAllBtnClick(); });
    connect(MDeselectAllBtn, &QToolButton::clicked, this, [this] { DeselectAllBtnClick(); });
    connect(MOKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(MCancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    // The closed box shows a refused format grey as well.
    connect(MExportFormatCB, &QComboBox::currentIndexChanged, this, [this](int Index) {
        const bool grey = MLocationsInvalid && ExportDatasets::IsFixedColumnFormat(Index);
        QPalette palette = MExportFormatCB->palette();
        const QColor colour = grey ? QApplication::palette().color(QPalette::Disabled, QPalette::Text)
                                   : QApplication::palette().color(QPalette::ButtonText);
        palette.setColor(QPalette::ButtonText, colour);
        palette.setColor(QPalette::Text, colour);
        MExportFormatCB->setPalette(palette);
    });
}

void TExportDatasetsForm::BuildFormatList()
{
    // Clearing the box and adding the first item both move the current index by themselves, which
    // would run the recolouring slot on a half-built list.
    MExportFormatCB->blockSignals(true);
    MExportFormatCB->clear();
    for (int index = 0; index < ExportDatasets::FormatCount; ++index) {
        MExportFormatCB->addItem(Q(ExportDatasets::GetFormatListEntry(index)));
        // Grey, yet selectable: OK refuses it with a reason.
        if (MLocationsInvalid && ExportDatasets::IsFixedColumnFormat(index))
            MExportFormatCB->setItemData(index, QApplication::palette().color(QPalette::Disabled, QPalette::Text),
                                         Qt::ForegroundRole);
    }
    MExportFormatCB->blockSignals(false);
    MExportFormatCB->setCurrentIndex(0);
}

// Row i of the list is dataset i of the study, and OKBtnClick uses the row as dataset index.
// Sorting or filtering the list would break that link.
void TExportDatasetsForm::BuildDatasetList()
{
    PALVORO_TRACE("TExportDatasetsForm::BuildDatasetList");
    // The slots are already connected, and setting flags or a check state emits itemChanged;
    // blocking keeps UpdateOKBtn from running for each new row.
    MDatasetLB->blockSignals(true);
    MDatasetLB->clear();
    for (int i = 0; i < MStudy.DatasetCount(); ++i) {
        auto* item = new QListWidgetItem(Q(MStudy.GetDatasetAtIndex(i).GetFileDescription().GetFileName()), MDatasetLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    MDatasetLB->blockSignals(false);
}

// A value that is absent leaves its control as it was built. The folder is taken over even if it
// no longer exists; the next folder check then marks it.
void TExportDatasetsForm::LoadSettings()
{
    PALVORO_TRACE("TExportDatasetsForm::LoadSettings");
    platform::Registry registry;
    registry.OpenKey(std::string("\\") + CommonKey + SettingsKey, true);
    if (const std::optional<std::string> folder = registry.ReadString("Export Folder"))
        MExportFolderEdit->setText(Q(*folder));
    if (const std::optional<std::string> format = registry.ReadString("Export Format"))
        MExportFormatCB->setCurrentIndex(ExportDatasets::ExportFileTypeToIndex(*format));
}

// Reads the registry directly and touches no control. A key that does not open, a missing value
// and an exception all give an empty string.
std::string TExportDatasetsForm::RememberedFolder()
{
    try {
        platform::Registry registry;
        if (registry.OpenKey(std::string("\\") + CommonKey + SettingsKey, false))
            return registry.ReadString("Export Folder").value_or(std::string());
    } catch (const std::exception&) {
        // An unreadable registry remembers no folder.
    }
    return std::string();
}

// Stores the folder as typed, without asking whether it exists, and the format by its type key
// rather than by its position in the list.
void TExportDatasetsForm::SaveSettings()
{
    PALVORO_TRACE("TExportDatasetsForm::SaveSettings");
    Ombrix::StoreSettings("The export folder and format", [this](platform::Registry& Registry) {
        Registry.OpenKey(std::string("\\") + CommonKey + SettingsKey, true);
        Registry.WriteString("Export Folder", S(MExportFolderEdit->text()));
        Registry.WriteString("Export Format", ExportDatasets::IndexToExportFileType(MExportFormatCB->currentIndex()));
    });
}

// QDialog's accept and reject both end up here, as does the window's close button by way of
// reject, so Cancel stores the settings too.
void TExportDatasetsForm::done(int Result)
{
    // Every way of closing keeps the folder and the format.
    if (!MSaved) {
        // Set before the saving, so that a save that throws is not tried a second time on the next
        // close.
        MSaved = true;
        SaveSettings();
        if (MFormStateSaver != nullptr)
            MFormStateSaver->SaveState();
    }
    QDialog::done(Result);
}

// Returns the path only if it names an existing directory. An empty edit, an unusable path and a
// missing folder all give an empty string, which callers read as "no usable folder".
std::string TExportDatasetsForm::GetDirectory() const
{
    PALVORO_TRACE("TExportDatasetsForm::GetDirectory");
    const std::string text = S(MExportFolderEdit->text());
    if (text.empty())
        return {};
    try {
        FileUtils::TFileName name;
        name.SetPath(text);
        // With an error code is_directory answers false for a folder that cannot be examined,
        // instead of throwing.
        std::error_code error;
        if (std::filesystem::is_directory(name.GetPath(), error))
            return name.GetPath();
    } catch (const std::exception&) {
    }
    return {};
}

// OK needs an existing folder, at least one checked dataset and, if the box is checked, a valid
// sub folder name. Each call looks at the disk through GetDirectory.
void TExportDatasetsForm::UpdateOKBtn()
{
    PALVORO_TRACE("TExportDatasetsForm::UpdateOKBtn");
    bool anyChecked = false;
    for (int i = 0; i < MDatasetLB->count(); ++i)
        anyChecked = anyChecked || MDatasetLB->item(i)->checkState() == Qt::Checked;
    MOKBtn->setEnabled(!GetDirectory().empty() &&
                       (!MNewSubFolderCB->isChecked() || IsValidSubFolderName(S(MSubFolderNameEdit->text()))) &&
                       anyChecked);
}

// Keeps the name across switching: type "wave2", uncheck, and the edit empties while
// MSubFolderName holds "wave2"; check again and it is back. An empty remembered name is replaced
// by the study's file name.
void TExportDatasetsForm::NewSubFolderCBClick()
{
    PALVORO_TRACE("TExportDatasetsForm::NewSubFolderCBClick");
    if (MNewSubFolderCB->isChecked()) {
        EnableEditControl(MSubFolderNameEdit);
        if (MSubFolderName.empty())
            MSubFolderName = MStudy.GetStudyFileName().GetName();
        MSubFolderNameEdit->setText(Q(MSubFolderName));
    } else {
        // Must come before DisableEditControl, which clears the edit.
        MSubFolderName = S(MSubFolderNameEdit->text());
        DisableEditControl(MSubFolderNameEdit);
    }
    FolderEditTimerTimer();
}

void TExportDatasetsForm::BrowseBtnClick()
{
    PALVORO_TRACE("TExportDatasetsForm::BrowseBtnClick");
    // A cancelled dialog returns no value and leaves the edit untouched.
    if (const std::optional<std::string> chosen =
            ShowFolderDialog(this, Translation::ScreenText(DB(), CK::SPECIFY_EXPORT_FOLDER), GetDirectory()))
        MExportFolderEdit->setText(Q(*chosen));
    UpdateOKBtn();
}

// Only ever turns text red; the change handlers set the normal colour again on the next edit.
// NewSubFolderCBClick calls it directly to get the verdict without waiting.
void TExportDatasetsForm::FolderEditTimerTimer()
{
    PALVORO_TRACE("TExportDatasetsForm::FolderEditTimerTimer");
    if (GetDirectory().empty())
        SetTextColour(MExportFolderEdit, Qt::red);
    if (MNewSubFolderCB->isChecked() && !IsValidSubFolderName(S(MSubFolderNameEdit->text())))
        SetTextColour(MSubFolderNameEdit, Qt::red);
    UpdateOKBtn();
}

void TExportDatasetsForm::ExportFolderEditChange()
{
    PALVORO_TRACE("TExportDatasetsForm::ExportFolderEditChange");
    SetTextColour(MExportFolderEdit, QApplication::palette().color(QPalette::Text));
    UpdateOKBtn();
    // Restarts the running interval, so an unfinished path turns red only after 1.5 seconds
    // without a keystroke, while the OK button is updated right away.
    MFolderEditTimer->start();
}

void TExportDatasetsForm::SubFolderNameEditChange()
{
    PALVORO_TRACE("TExportDatasetsForm::SubFolderNameEditChange");
    SetTextColour(MSubFolderNameEdit, QApplication::palette().color(QPalette::Text));
    UpdateOKBtn();
    MFolderEditTimer->start();
}

void TExportDatasetsForm::DatasetLBClickCheck()
{
    PALVORO_TRACE("TExportDatasetsForm::DatasetLBClickCheck");
    UpdateOKBtn();
}

// With signals blocked UpdateOKBtn runs once at the end, not once per row; each run would check
// the folder on disk again.
void TExportDatasetsForm::SetAllChecks(bool Checked)
{
    MDatasetLB->blockSignals(true);
    for (int i = 0; i < MDatasetLB->count(); ++i)
        MDatasetLB->item(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
    MDatasetLB->blockSignals(false);
    UpdateOKBtn();
}

void TExportDatasetsForm::SelectAllBtnClick()
{
    PALVORO_TRACE("TExportDatasetsForm::SelectAllBtnClick");
    SetAllChecks(true);
}

void TExportDatasetsForm::DeselectAllBtnClick()
{
    PALVORO_TRACE("TExportDatasetsForm::DeselectAllBtnClick");
    SetAllChecks(false);
}

// Each return before accept leaves the dialog open, so the user can correct the input and press OK
// again.
void TExportDatasetsForm::OKBtnClick()
{
    PALVORO_TRACE("TExportDatasetsForm::OKBtnClick");
    // The folder may have vanished since the last timer tick, so the conditions are evaluated
    // afresh before they are relied on.
    UpdateOKBtn();
    if (!MOKBtn->isEnabled())
        return;
    const int index = MExportFormatCB->currentIndex();
    if (index < 0 || index >= ExportDatasets::FormatCount)
        return;
    const int position = index + 1;
    // MLocationsInvalid speaks for the whole study, so unchecking the faulty dataset does not lift
    // this refusal. When MCheckLocations is false, the decision is left to the check of each
    // dataset further down.
    if (MCheckLocations && MLocationsInvalid && ExportDatasets::IsFixedColumnFormat(index)) {
        ShowUnsupportedFormatMessage(ExportDatasets::GetFormatName(index));
        return;
    }

    // The target folder, and every checked dataset's files, settled before anything is made.
    FileUtils::TFileName folder;
    folder.SetPath(GetDirectory());
    const bool subFolder = MNewSubFolderCB->isChecked();
    // Appending the name directly relies on GetPath ending in a separator: "/data/" and "wave2"
    // give "/data/wave2".
    if (subFolder)
        folder.SetPath(folder.GetPath() + S(MSubFolderNameEdit->text()));
    // The plan for one checked dataset: its row, the file it is exported to, and the list of files
    // used for the clash and overwrite checks.
    struct TTarget {
        int Line;
        FileUtils::TFileName File;
        std::vector<FileUtils::TFileName> Written;
    };
    std::vector<TTarget> targets;
    std::map<std::string, int> owners; // written file -> line
    const int lines = MDatasetLB->count();
    for (int line = 0; line < lines; ++line) {
        if (MDatasetLB->item(line)->checkState() != Qt::Checked)
            continue;
        const std::string stored = MStudy.GetDatasetAtIndex(line).GetFileDescription().GetFileName();
        TTarget target{line, folder, {}};
        try {
            // Thrown just to reach the handler below, so an empty name gets the same warning as
            // one that cannot be turned into a file name.
            if (stored.empty())
                throw std::invalid_argument("empty");
            target.File.SetName(stored);
            target.File.SetExtension(ExportDatasets::GetExportExtension(index));
            target.Written = GetExportTargetFiles(position, target.File);
        } catch (const std::exception&) {
            ShowKeyWarning(CK::INVALID_DATASET_FILE_NAME, stored, {});
            return;
        }
        for (const FileUtils::TFileName& file : target.Written) {
            // emplace does not replace an existing entry, so "at" still holds the first owner. If
            // rows 0 and 2 lead to the same file, the warning names datasets 1 and 3.
            const auto [at, added] = owners.emplace(file.GetFullName(), line);
            if (!added) {
                ShowKeyWarning(CK::DUPLICATE_EXPORT_FILE, file.GetFullName(), {at->second + 1, line + 1});
                return;
            }
        }
        // A refusal here ends the run with nothing made, because the sub folder is created only
        // after all targets have passed.
        if (!DatasetIO::CheckNoFolderAmong(target.Written) || !DatasetIO::CheckNotStudyAmong(MStudy, target.Written))
            return;
        targets.push_back(std::move(target));
    }

    if (subFolder) {
        std::error_code error;
        // Anything of that name, a file too, is in the way.
        if (std::filesystem::exists(std::filesystem::path(folder.GetPath()).parent_path(), error)) {
            ShowKeyWarning(CK::FOLDER_ALREADY_EXISTS, folder.GetPath(), {});
            MSubFolderNameEdit->setFocus();
            return;
        }
        try {
            FileUtils::CreateDirectory(folder);
        } catch (const std::exception& e) {
            ShowKeyWarning(CK::FOLDER_CREATE_FAILED, folder.GetPath(), {}, e.what());
            return;
        }
    }

    TRunBusy busy(*MStudy.GetProgress(), *this);
    busy.Begin();
    // One yes holds for the rest of the run. If only the second and third of three datasets have
    // older files, the question comes once, before the second; a no ends the run with the first
    // already exported.
    bool overwrite = false;
    for (const TTarget& target : targets) {
        Palvoro::TDataset& dataset = MStudy.GetDatasetAtIndex(target.Line);
        std::vector<FileUtils::TFileName> existing;
        for (const FileUtils::TFileName& file : target.Written)
            if (FileUtils::FileExists(file))
                existing.push_back(file);
        if (!existing.empty() && !overwrite) {
            // Takes the hourglass and the progress form away so that the question can be seen and
            // answered; Begin brings both back after a yes.
            busy.Pause();
            if (!AskYesNo(Translation::ScreenText(DB(), CK::OVERWRITE_DATASETS_QUESTION), S(windowTitle()), false))
                return;
            overwrite = true;
            busy.Begin();
        }
        // The check comes before any file is removed: a refused dataset keeps its old files.
        if (ExportDatasets::IsFixedColumnFormat(index) && !CheckVariableLocations(dataset, true))
            return;
        // The older files stay whole until the dataset's new ones are complete.
        FileUtils::TFileName temp = FileUtils::GetOSTempDir();
        // A false result stops the run; datasets exported earlier in the loop stay exported.
        if (!RunReplacingExport(position, MStudy, dataset.GetID(), target.File, temp, target.Written))
            return;
    }
    // accept leads to done, which saves the settings; without this call that would still happen
    // under the hourglass, since busy lives until the end of the method.
    busy.RestoreCursor();
    accept();
}

} // namespace Ombrix
