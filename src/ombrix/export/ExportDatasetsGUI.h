#pragma once
// The dialog that exports several datasets of a study in one go: one format, a folder (with a
// new sub-folder if asked) and the datasets; the folder and format of the last use are kept
// under "Software\Palvoro\Common\Export Datasets".
#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

namespace Palvoro {
class TDataset;
class TStudy;
}
namespace Components {
class TFormStateSaver;
class TRegistryKey;
}

namespace Ombrix {

namespace ExportDatasets {

// The dialog's format list: index 0 to 11, in the order of the Export Dataset filters.
inline constexpr int FormatCount = 12;
// The index of the format whose type word equals FileType exactly; 0 for anything else.
int ExportFileTypeToIndex(const std::string& FileType);
// The type word of indices 1 to 11; "sav" for any other.
std::string IndexToExportFileType(int Index);
// The extension of indices 0 to 11; empty for any other.
std::string GetExportExtension(int Index);
// The list entry of an index, in the interface language.
std::string GetFormatListEntry(int Index);
// The format's name in messages: the plain text of its key for the three fixed-column formats.
std::string GetFormatName(int Index);
bool IsFixedColumnFormat(int Index);

} // namespace ExportDatasets

// The fixed-column location check, its messages naming the dataset by its stored file name.
bool CheckVariableLocations(const Palvoro::TDataset& Dataset, bool ShowMessages);
void ShowUnsupportedFormatMessage(const std::string& FormatName);
// Not empty after trimming, no "\", ":" or "/", and a folder name the file-name type accepts.
bool IsValidSubFolderName(const std::string& Name);

class TExportDatasetsForm : public QDialog {
    Q_OBJECT
public:
    // CheckLocations: refuse the fixed-column formats when some dataset fails the location check.
    TExportDatasetsForm(Palvoro::TStudy& Study, bool CheckLocations);
    ~TExportDatasetsForm() override;

    // The export folder with its trailing "/", or empty when it is not an existing folder.
    std::string GetDirectory() const;
    // The export folder the settings remember; empty when none.
    static std::string RememberedFolder();
    void UpdateOKBtn();

    // The handlers, public for tests.
    void NewSubFolderCBClick();
    void BrowseBtnClick();
    void FolderEditTimerTimer();
    void ExportFolderEditChange();
    void SubFolderNameEditChange();
    void DatasetLBClickCheck();
    void SelectAllBtnClick();
    void DeselectAllBtnClick();
    void OKBtnClick();

    bool LocationsInvalid() const { return MLocationsInvalid; }
    QComboBox* ExportFormatCB() const { return MExportFormatCB; }
    QLineEdit* ExportFolderEdit() const { return MExportFolderEdit; }
    QCheckBox* NewSubFolderCB() const { return MNewSubFolderCB; }
    QLineEdit* SubFolderNameEdit() const { return MSubFolderNameEdit; }
    QListWidget* DatasetLB() const { return MDatasetLB; }
    QPushButton* OKBtn() const { return MOKBtn; }
    QPushButton* CancelBtn() const { return MCancelBtn; }
    QTimer* FolderEditTimer() const { return MFolderEditTimer; }

    void done(int Result) override;

private:
    void CreateControls();
    void BuildFormatList();
    void BuildDatasetList();
    void LoadSettings();
    void SaveSettings();
    void SetAllChecks(bool Checked);

    Palvoro::TStudy& MStudy;
    std::string MSubFolderName;
    bool MCheckLocations;
    bool MLocationsInvalid = false;
    bool MSaved = false;

    QComboBox* MExportFormatCB = nullptr;
    QLineEdit* MExportFolderEdit = nullptr;
    QToolButton* MBrowseBtn = nullptr;
    QCheckBox* MNewSubFolderCB = nullptr;
    QLineEdit* MSubFolderNameEdit = nullptr;
    QListWidget* MDatasetLB = nullptr;
    QToolButton* MSelectAllBtn = nullptr;
    QToolButton* MDeselectAllBtn = nullptr;
    QPushButton* MOKBtn = nullptr;
    QPushButton* MCancelBtn = nullptr;
    QTimer* MFolderEditTimer = nullptr;
    Components::TRegistryKey* MRegistryKey = nullptr;
    Components::TFormStateSaver* MFormStateSaver = nullptr;
};

} // namespace Ombrix
