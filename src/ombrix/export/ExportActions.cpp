// The File menu's exports of the main window: one dataset in any of the twelve types, the DDI
// codebook, the Dublin Core description of one resource or of all, and the dialog that exports
// several datasets.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <memory>

#include "core/MessageBoxes.h"
#include "core/StringUtils.h"
#include "core/Tracker.h"
#include "errorreport/ProgramIdentity.h"
#include "fileutils/FileUtils.h"
#include "metaexport/DDIDocGenerator.h"
#include "metaexport/DublinCoreExport.h"
#include "ombrix/Dialogs.h"
#include "ombrix/Forms.h"
#include "ombrix/MainForm.h"
#include "ombrix/Settings.h"
#include "ombrix/export/ExportDatasetsGUI.h"
#include "ombrix/export/ExportFileTypes.h"
#include "ombrix/export/ReplacingExport.h"
#include "palvoro/container/Dataset.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/Study.h"
#include "palvoro/container/StudyReadErrors.h"
#include "palvoro/container/VarGroups.h"
#include "palvoro/descriptions/FileDescription.h"
#include "palvoro/resources/ExternalResources.h"
#include "palvoroconvert/DatasetIO.h"
#include "translation/CommonKeys.h"
#include "translation/LanguageLoader.h"
#include "translation/ScreenTexts.h"
#include "translation/forms/FormUtils.h"

namespace Ombrix {

namespace CK = Translation::Keys::Common;

namespace {

// The hourglass and the progress form of one export; both end with the scope, however it ends.
class TBusy {
public:
    // The form paints itself as the work steps Followed, where there is one, over Starter.
    TBusy(QWidget* Starter, Progress::TProgress* Followed)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        MProgress = std::make_unique<TProgressForm>(Starter);
        if (Followed != nullptr)
            MProgress->Follow(*Followed);
        MProgress->show();
    }
    ~TBusy() { End(); }
    void End()
    {
        if (!MProgress)
            return;
        MProgress.reset();
        QApplication::restoreOverrideCursor();
    }

private:
    std::unique_ptr<TProgressForm> MProgress;
};

std::string Folder(const std::string& FullName)
{
    return std::filesystem::path(FullName).parent_path().string();
}

// "The file '%s' exists already" for one or more names, a line each.
bool AskOverwrite(const std::vector<FileUtils::TFileName>& Existing)
{
    std::string names;
    for (const FileUtils::TFileName& file : Existing)
        names += (names.empty() ? "" : "\n") + file.GetFullName();
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    return AskYesNo(::ReplaceFirst(db.GetMessageText(CK::OVERWRITE_DATASET), "%s", names),
                    db.GetMessageTitle(CK::OVERWRITE_DATASET), false);
}

void ShowOverwriteFailed(const FileUtils::TFileName& File)
{
    Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
    ShowWarningMessage(::ReplaceFirst(Translation::ScreenText(db, CK::FILE_OVERWRITE_FAILED_MESSAGE), "%s",
                                      File.GetFullName()),
                       Translation::ScreenText(db, CK::OPERATION_FAILED));
}

// The metadata exports of Study: the dialog until a name is settled (extension forced, the study
// itself refused, an existing file asked about), then the writer, which replaces the existing
// file once the new one is complete. A write the disk or folder refuses is a message, not an
// internal error.
void RunMetaExport(QWidget* Parent, const Palvoro::TStudy& Study, TSaveDialogRequest Request,
                   const std::string& Purpose,
                   const std::string& Extension, Progress::TProgress* Followed, const std::function<void()>& Before,
                   const std::function<void(const FileUtils::TFileName&)>& Writer)
{
    Request.InitialDir = LoadInitialDir(Purpose);
    for (;;) {
        const std::optional<TSaveDialogResult> chosen = ShowSaveDialog(Parent, Request);
        if (!chosen)
            return;
        Request.FileName = chosen->FileName;
        Request.InitialDir = Folder(chosen->FileName);
        FileUtils::TFileName name(chosen->FileName);
        name.SetExtension(Extension);
        // Before the question whether to replace it, and before its protection is lifted.
        if (const std::string refusal = Study.OwnFileRefusal({name}); !refusal.empty()) {
            ShowWarningMessage(refusal, Translation::ScreenText(Translation::GetCommonLangDB(), CK::OPERATION_FAILED));
            continue;
        }
        if (FileUtils::FileExists(name) && !AskOverwrite({name}))
            continue;
        TBusy busy(Parent, Followed);
        SaveInitialDir(Purpose, Folder(name.GetFullName()));
        if (Before)
            Before();
        // The writer replaces the older file only once the new one is complete, so a failed
        // write keeps it. A folder of that name cannot be replaced; a read-only file the user
        // agreed to replace loses its protection for the write and gets it back on failure.
        std::error_code error;
        const std::filesystem::file_status older = std::filesystem::status(name.GetFullName(), error);
        const bool readOnly = std::filesystem::is_regular_file(older) && FileUtils::IsFileReadOnly(name);
        bool refused = std::filesystem::is_directory(older);
        if (readOnly) {
            FileUtils::ClearReadOnlyAttribute(name);
            refused = FileUtils::IsFileReadOnly(name);
        }
        if (refused) {
            busy.End();
            ShowOverwriteFailed(name);
            continue;
        }
        const auto failed = [&](const std::string& Message) {
            if (readOnly)
                std::filesystem::permissions(name.GetFullName(), older.permissions(),
                                             std::filesystem::perm_options::replace |
                                                 std::filesystem::perm_options::nofollow,
                                             error);
            busy.End();
            ShowWarningMessage(Message, Translation::ScreenText(Translation::GetCommonLangDB(), CK::OPERATION_FAILED));
        };
        try {
            Writer(name);
        } catch (const DDI::EMetaExportError& e) {
            Translation::LangDB::TLanguageDB& db = Translation::GetCommonLangDB();
            failed(::ReplaceFirst(Translation::ScreenText(db, CK::FILE_WRITE_FAILED_MESSAGE), "%s", name.GetFullName()) +
                   "\n\n" + e.what());
        } catch (const std::exception& e) {
            if (!Palvoro::IsStudyReadError(e))
                throw;
            // The study, not the folder, stops it (a dataset that lost its variable index): its
            // reason alone, as the dataset exports give it.
            failed(e.what());
        }
        return;
    }
}

} // namespace

void TMainForm::ConnectExportActions()
{
    MExportDatasetAction = findChild<QAction*>("ExportDatasetAction");
    MExportAllDatasetsAction = findChild<QAction*>("ExportAllDatasetsAction");
    MExportDDIAction = findChild<QAction*>("ExportDDIAction");
    MExportDCAction = findChild<QAction*>("ExportDCAction");
    MExportAllDCAction = findChild<QAction*>("ExportAllDCAction");
    connect(MExportDatasetAction, &QAction::triggered, this, [this] { ExportDatasetActionExecute(); });
    connect(MExportAllDatasetsAction, &QAction::triggered, this, [this] { ExportAllDatasetsActionExecute(); });
    connect(MExportDDIAction, &QAction::triggered, this, [this] { ExportDDIActionExecute(); });
    connect(MExportDCAction, &QAction::triggered, this, [this] { ExportDCActionExecute(); });
    connect(MExportAllDCAction, &QAction::triggered, this, [this] { ExportAllDCActionExecute(); });
    // Shift+Ctrl+E sits on the menu item.
    MExportAllDatasetsAction->setShortcut(QKeySequence("Shift+Ctrl+E"));
    // The tree's selection and the study decide; the menu re-tests when it opens.
    if (QMenu* file = findChild<QMenu*>("FileMItem"))
        connect(file, &QMenu::aboutToShow, this, [this] { UpdateExportActions(); });
    connect(MStudyView, &QTreeWidget::currentItemChanged, this, [this] { UpdateExportActions(); });
}

void TMainForm::UpdateExportActions()
{
    if (MExportDatasetAction == nullptr)
        return;
    ExportDatasetActionUpdate();
    ExportAllDatasetsActionUpdate();
    ExportDDIActionUpdate();
    ExportDCActionUpdate();
    ExportAllDCActionUpdate();
}

Utils::TMappedNode* TMainForm::SelectedMappedNode()
{
    QTreeWidgetItem* item = MStudyView->currentItem();
    if (!MStudy || item == nullptr || !item->isSelected())
        return nullptr;
    const int id = item->data(0, Qt::UserRole).toInt();
    return id != 0 ? &MNodeMap.GetMappedNode(id) : nullptr;
}

void TMainForm::ExportDatasetActionUpdate()
{
    bool enabled = false;
    if (MStudy) {
        if (MStudy->DatasetCount() == 1) {
            enabled = true;
        } else if (Utils::TMappedNode* node = SelectedMappedNode()) {
            enabled = node->HasProperty(PropDatasetID);
        }
    }
    MExportDatasetAction->setEnabled(enabled);
}

void TMainForm::ExportDatasetActionExecute()
{
    PALVORO_TRACE("TMainForm::ExportDatasetActionExecute");
    ExportDatasetActionUpdate();
    if (!MExportDatasetAction->isEnabled() || StudyLost())
        return;
    int id = MStudy->GetDatasetAtIndex(0).GetID();
    if (MStudy->DatasetCount() > 1)
        id = SelectedMappedNode()->GetIntProperty(PropDatasetID);

    TSaveDialogRequest request;
    request.Title = Translation::DialogTitle(this, "ExportDatasetDialog");
    request.Filters = GetExportFilters();
    request.FilterIndex = GetLastUsedExportFileTypeIndex();
    request.FileName = MStudy->GetDataset(id).GetFileDescription().GetFileName();
    if (request.FileName.empty())
        request.FileName = MStudy->GetFileName().GetName();
    request.InitialDir = LoadInitialDir("Export");

    int position = 0;
    FileUtils::TFileName name;
    for (;;) {
        const std::optional<TSaveDialogResult> chosen = ShowSaveDialog(this, request);
        if (!chosen)
            return;
        request.FileName = chosen->FileName;
        request.FilterIndex = chosen->FilterIndex;
        request.InitialDir = Folder(chosen->FileName);
        position = chosen->FilterIndex;
        // Any other filter exports nothing and remembers nothing.
        if (position < 1 || position > ExportFileTypeCount)
            return;
        name = FileUtils::TFileName(chosen->FileName);
        name.SetExtension(GetExportExtension(position));
        // A folder or the study itself cannot be replaced: said before the question whether to
        // replace it.
        if (!DatasetIO::CheckNoFolderAmong(GetExportTargetFiles(position, name)) ||
            !DatasetIO::CheckNotStudyAmong(*MStudy, GetExportTargetFiles(position, name)))
            return;
        std::vector<FileUtils::TFileName> existing;
        for (const FileUtils::TFileName& file : GetExportTargetFiles(position, name))
            if (FileUtils::FileExists(file))
                existing.push_back(file);
        if (existing.empty() || AskOverwrite(existing))
            break;
    }

    // The conversion steps the study's progress.
    TBusy busy(this, MStudy->GetProgress().Get());
    const TExportFileType& type = GetExportFileType(position);
    SaveInitialDir(type.TypeKey, "Export", Folder(name.GetFullName()));
    if (type.FixedColumns && !CheckVarColumns(MStudy->GetDataset(id)))
        return;
    // The files the user agreed to replace stay whole until the new ones are complete.
    FileUtils::TFileName temp = GetTempFolder();
    RunReplacingExport(position, *MStudy, id, name, temp, GetExportTargetFiles(position, name));
}

void TMainForm::ExportAllDatasetsActionUpdate() { MExportAllDatasetsAction->setEnabled(MStudy != nullptr); }

void TMainForm::ExportAllDatasetsActionExecute()
{
    PALVORO_TRACE("TMainForm::ExportAllDatasetsActionExecute");
    ExportAllDatasetsActionUpdate();
    if (!MExportAllDatasetsAction->isEnabled() || StudyLost())
        return;
    TExportDatasetsForm form(*MStudy, true);
    form.exec();
}

void TMainForm::ExportDDIActionUpdate() { MExportDDIAction->setEnabled(MStudy != nullptr); }

void TMainForm::ExportDDIActionExecute()
{
    PALVORO_TRACE("TMainForm::ExportDDIActionExecute");
    ExportDDIActionUpdate();
    if (!MExportDDIAction->isEnabled() || StudyLost())
        return;
    TSaveDialogRequest request;
    request.Title = Translation::DialogTitle(this, "ExportDDIDialog");
    request.Filters = {"DDI Document (*.xml)"};
    request.FileName = MStudy->GetFileName().GetName();
    Palvoro::TStudy& study = *MStudy;
    RunMetaExport(
        this, study, request, "Export DDI", "xml", study.GetProgress().Get(),
        [&study] { study.GetVarGroups().EraseUnusedVarGroupDefs(); },
        [&study](const FileUtils::TFileName& Name) {
            DDI::TParams params;
            params.ProgramName = Shell::GetProgramName();
            params.ProgramVersion = Shell::GetProgramVersion();
            params.SharedProgress = study.GetProgress();
            DDI::GenerateDDIDoc(study, "Jovstat", params, Name);
        });
}

void TMainForm::ExportDCActionUpdate()
{
    Utils::TMappedNode* node = SelectedMappedNode();
    MExportDCAction->setEnabled(node != nullptr && node->HasProperty(PropExtResDef));
}

void TMainForm::ExportDCActionExecute()
{
    PALVORO_TRACE("TMainForm::ExportDCActionExecute");
    ExportDCActionUpdate();
    if (!MExportDCAction->isEnabled() || StudyLost())
        return;
    auto* definition = static_cast<Palvoro::TExtResDef*>(SelectedMappedNode()->GetPointerProperty(PropExtResDef));
    TSaveDialogRequest request;
    request.Title = Translation::DialogTitle(this, "ExportDCDialog");
    request.Filters = {"Dublin Core RDF file (*.rdf)"};
    request.FileName = definition->GetLabel();
    RunMetaExport(this, *MStudy, request, "Export DC", "rdf", nullptr, {},
                  [definition](const FileUtils::TFileName& Name) { DublinCore::ExportDublinCore(*definition, Name); });
}

void TMainForm::ExportAllDCActionUpdate() { MExportAllDCAction->setEnabled(MStudy != nullptr); }

void TMainForm::ExportAllDCActionExecute()
{
    PALVORO_TRACE("TMainForm::ExportAllDCActionExecute");
    ExportAllDCActionUpdate();
    if (!MExportAllDCAction->isEnabled() || StudyLost())
        return;
    TSaveDialogRequest request;
    request.Title = Translation::DialogTitle(this, "ExportDCDialog");
    request.Filters = {"Dublin Core RDF file (*.rdf)"};
    const Palvoro::TStudy& study = *MStudy;
    RunMetaExport(this, *MStudy, request, "Export DC", "rdf", nullptr, {}, [&study](const FileUtils::TFileName& Name) {
        DublinCore::ExportDublinCore(study, Name);
    });
}

} // namespace Ombrix
