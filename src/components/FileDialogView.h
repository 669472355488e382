#pragma once
// What the program's file dialogs show of the file system, from names and stat alone. Qt's own
// icon provider reads a file's first bytes to guess its type, and a FIFO nobody writes to, a
// procfs file such as /proc/kmsg or a file on a hung mount then never answers: the dialog opens
// blank and never paints. The provider here opens no file; the dates are written in the
// interface language's locale, which Qt's model (the system's locale) would not.
#include <QAbstractFileIconProvider>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QString>

class QFileDialog;

namespace Components {

// The type column's texts; an empty one leaves Qt's own (for a file, the MIME type's comment by
// the name alone).
struct TFileTypeTexts {
    QString Folder;
    QString Drive;
    QString File;       // a file without a suffix
    QString SuffixFile; // "%1" takes the suffix in upper case
};

// Asked from the model's gatherer thread too: every icon and text is made beforehand, on the
// thread that makes the provider, and only read afterwards.
class TFileIconProvider : public QAbstractFileIconProvider {
public:
    explicit TFileIconProvider(const TFileTypeTexts& Texts);
    QIcon icon(IconType Type) const override;
    QIcon icon(const QFileInfo& Info) const override;
    QString type(const QFileInfo& Info) const override;

private:
    TFileTypeTexts MTexts;
    QIcon MComputer, MDesktop, MTrash, MNetwork, MDrive, MFolder, MFile;
};

// The dialog's model as it stands, with the date column in Locale; sorting is the model's own
// (the proxy passes it on), so dates still sort by time.
class TLocalDatesModel : public QIdentityProxyModel {
public:
    TLocalDatesModel(const QLocale& Locale, QObject* Parent);
    QVariant data(const QModelIndex& Index, int Role) const override;

private:
    QLocale MLocale;
};

// Makes a non-native dialog use the provider (which must outlive the dialog) and the dates in
// Locale; custom folder icons are not looked for.
void ShowFileSystemSafely(QFileDialog& Dialog, TFileIconProvider& Provider, const QLocale& Locale);

} // namespace Components
