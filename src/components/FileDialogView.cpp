#include "components/FileDialogView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QStyle>

namespace Components {

namespace {

constexpr int DateColumn = 3;

QIcon Standard(QStyle::StandardPixmap Pixmap)
{
    QStyle* style = QApplication::style();
    return style != nullptr ? style->standardIcon(Pixmap) : QIcon();
}

} // namespace

TFileIconProvider::TFileIconProvider(const TFileTypeTexts& Texts)
    : MTexts(Texts), MComputer(Standard(QStyle::SP_ComputerIcon)), MDesktop(Standard(QStyle::SP_DesktopIcon)),
      MTrash(Standard(QStyle::SP_TrashIcon)), MNetwork(Standard(QStyle::SP_DriveNetIcon)),
      MDrive(Standard(QStyle::SP_DriveHDIcon)), MFolder(Standard(QStyle::SP_DirIcon)),
      MFile(Standard(QStyle::SP_FileIcon))
{
    // Qt's own texts stay where none is given (its translator is asked here, on this thread).
    if (MTexts.Folder.isEmpty())
        MTexts.Folder = QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms");
    if (MTexts.Drive.isEmpty())
        MTexts.Drive = QCoreApplication::translate("QAbstractFileIconProvider", "Drive");
    setOptions(DontUseCustomDirectoryIcons);
}

QIcon TFileIconProvider::icon(IconType Type) const
{
    switch (Type) {
    case Computer: return MComputer;
    case Desktop: return MDesktop;
    case Trashcan: return MTrash;
    case Network: return MNetwork;
    case Drive: return MDrive;
    case Folder: return MFolder;
    case File: break;
    }
    return MFile;
}

QIcon TFileIconProvider::icon(const QFileInfo& Info) const
{
    if (Info.isRoot())
        return MDrive;
    return Info.isDir() ? MFolder : MFile;
}

QString TFileIconProvider::type(const QFileInfo& Info) const
{
    // The stat the model made already: nothing here opens the file.
    if (Info.isRoot())
        return MTexts.Drive;
    if (Info.isDir())
        return MTexts.Folder;
    const QString suffix = Info.suffix();
    if (suffix.isEmpty() && !MTexts.File.isEmpty())
        return MTexts.File;
    if (!suffix.isEmpty() && !MTexts.SuffixFile.isEmpty())
        return MTexts.SuffixFile.arg(suffix.toUpper());
    // By the name alone, never the content.
    const QMimeDatabase types;
    const QList<QMimeType> byName = types.mimeTypesForFileName(Info.fileName());
    return (byName.isEmpty() ? types.mimeTypeForName(QStringLiteral("application/octet-stream")) : byName.front())
        .comment();
}

TLocalDatesModel::TLocalDatesModel(const QLocale& Locale, QObject* Parent) : QIdentityProxyModel(Parent), MLocale(Locale)
{
}

QVariant TLocalDatesModel::data(const QModelIndex& Index, int Role) const
{
    if (Role == Qt::DisplayRole && Index.column() == DateColumn) {
        if (const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel())) {
            const QDateTime modified = model->lastModified(mapToSource(Index));
            return modified.isValid() ? MLocale.toString(modified, QLocale::ShortFormat) : QString();
        }
    }
    return QIdentityProxyModel::data(Index, Role);
}

void ShowFileSystemSafely(QFileDialog& Dialog, TFileIconProvider& Provider, const QLocale& Locale)
{
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    Dialog.setIconProvider(&Provider);
    Dialog.setProxyModel(new TLocalDatesModel(Locale, &Dialog));
}

} // namespace Components
