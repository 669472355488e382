#include "ombrix/Dialogs.h"

#include <QFileDialog>

#include "translation/forms/QtTexts.h"

namespace Ombrix {

namespace {

TOpenDialogHandler& Handler()
{
    static TOpenDialogHandler handler;
    return handler;
}

TSaveDialogHandler& SaveHandler()
{
    static TSaveDialogHandler handler;
    return handler;
}

TFolderDialogHandler& FolderHandler()
{
    static TFolderDialogHandler handler;
    return handler;
}

QString Q(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

} // namespace

TOpenDialogHandler SetOpenDialogHandler(TOpenDialogHandler New)
{
    TOpenDialogHandler old = std::move(Handler());
    Handler() = std::move(New);
    return old;
}

std::optional<std::string> ShowOpenDialog(QWidget* Parent, const TOpenDialogRequest& Request)
{
    if (Handler())
        return Handler()(Parent, Request);
    // Qt's own dialog, whose labels the interface language can reach.
    QFileDialog dialog(Parent, Q(Request.Title), Q(Request.InitialDir), Q(Request.Filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    Translation::TranslateFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

TSaveDialogHandler SetSaveDialogHandler(TSaveDialogHandler New)
{
    TSaveDialogHandler old = std::move(SaveHandler());
    SaveHandler() = std::move(New);
    return old;
}

std::optional<TSaveDialogResult> ShowSaveDialog(QWidget* Parent, const TSaveDialogRequest& Request)
{
    if (SaveHandler())
        return SaveHandler()(Parent, Request);
    QFileDialog dialog(Parent, Q(Request.Title), Q(Request.InitialDir));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    Translation::TranslateFileDialog(dialog);
    QStringList filters;
    for (const std::string& filter : Request.Filters)
        filters << Q(filter);
    dialog.setNameFilters(filters);
    if (Request.FilterIndex >= 1 && Request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[Request.FilterIndex - 1]);
    if (!Request.FileName.empty())
        dialog.selectFile(Q(Request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    TSaveDialogResult result;
    result.FileName = dialog.selectedFiles().front().toStdString();
    result.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return result;
}

TFolderDialogHandler SetFolderDialogHandler(TFolderDialogHandler New)
{
    TFolderDialogHandler old = std::move(FolderHandler());
    FolderHandler() = std::move(New);
    return old;
}

std::optional<std::string> ShowFolderDialog(QWidget* Parent, const std::string& Caption, const std::string& Start)
{
    if (FolderHandler())
        return FolderHandler()(Parent, Caption, Start);
    QFileDialog dialog(Parent, Q(Caption), Q(Start));
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    Translation::TranslateFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

} // namespace Ombrix
