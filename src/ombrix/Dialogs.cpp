#include "ombrix/Dialogs.h"

#include <QFileDialog>

namespace Ombrix {

namespace {

TOpenDialogHandler& Handler()
{
    static TOpenDialogHandler handler;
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
    const QString chosen = QFileDialog::getOpenFileName(Parent, Q(Request.Title), Q(Request.InitialDir), Q(Request.Filter));
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

} // namespace Ombrix
