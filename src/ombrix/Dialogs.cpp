/*
 * Shows the open, save and folder dialogs, each through a Show function that first asks a
 * replaceable handler and builds a Qt dialog only when that handler is empty. The three handlers
 * are separate statics, so replacing one leaves the other two as they are. The Qt path has the
 * same shape each time: build a TProgramFileDialog, set its modes, translate it, run it modally
 * and return the first selected file as UTF-8. An empty optional stands for a cancel, and also for
 * an accept that selected nothing.
 */
#include "ombrix/Dialogs.h"

#include <QFileDialog>

#include "components/FileDialogView.h"
#include "translation/forms/QtTexts.h"

namespace Ombrix {

namespace {

// The static inside a function is built at the first call, so a handler may be set even while
// other units still initialise their globals. The returned reference lets SetOpenDialogHandler
// replace the handler in place.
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

// What every file dialog of the program shares: Qt's own dialog (whose texts the interface
// language reaches), an icon and type provider that opens no file, the dates in the interface
// language's locale. Declared before its dialog, so that the provider outlives it.
class TProgramFileDialog {
public:
    TProgramFileDialog(QWidget* Parent, const QString& Caption, const QString& Folder, const QString& Filter = {})
        : MTexts(Translation::FileDialogTexts()),
          MProvider({MTexts.Folder, MTexts.Drive, MTexts.File, MTexts.SuffixFile}),
          MDialog(Parent, Caption, Folder, Filter)
    {
        Components::ShowFileSystemSafely(MDialog, MProvider, MTexts.DateLocale);
    }
    QFileDialog& operator*() { return MDialog; }
    QFileDialog* operator->() { return &MDialog; }

private:
    // Members are built in this order whatever the initialiser list says: MProvider takes four of
    // these texts, and the constructor body reads DateLocale.
    Translation::TFileDialogTexts MTexts;
    Components::TFileIconProvider MProvider;
    QFileDialog MDialog;
};

} // namespace

TOpenDialogHandler SetOpenDialogHandler(TOpenDialogHandler New)
{
    // A moved-from std::function has an unspecified value, so the slot must be assigned again
    // straight away, as the next line does.
    TOpenDialogHandler old = std::move(Handler());
    Handler() = std::move(New);
    return old;
}

std::optional<std::string> ShowOpenDialog(QWidget* Parent, const TOpenDialogRequest& Request)
{
    if (Handler())
        return Handler()(Parent, Request);
    TProgramFileDialog shown(Parent, Q(Request.Title), Q(Request.InitialDir), Q(Request.Filter));
    QFileDialog& dialog = *shown;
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
    TProgramFileDialog shown(Parent, Q(Request.Title), Q(Request.InitialDir));
    QFileDialog& dialog = *shown;
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    Translation::TranslateFileDialog(dialog);
    QStringList filters;
    for (const std::string& filter : Request.Filters)
        filters << Q(filter);
    dialog.setNameFilters(filters);
    // The position counts from 1: with three filters, 1 to 3 select entries 0 to 2, while 0 or 4
    // is passed over and the dialog keeps its own choice.
    if (Request.FilterIndex >= 1 && Request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[Request.FilterIndex - 1]);
    if (!Request.FileName.empty())
        dialog.selectFile(Q(Request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    TSaveDialogResult result;
    result.FileName = dialog.selectedFiles().front().toStdString();
    // Back to counting from 1: the second filter is found at 1 and gives 2. A filter text that is
    // not in the list gives -1 + 1 = 0, and of two equal texts the first position is returned.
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
    TProgramFileDialog shown(Parent, Q(Caption), Q(Start));
    QFileDialog& dialog = *shown;
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    Translation::TranslateFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

} // namespace Ombrix
