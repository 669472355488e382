#include "platform/OpenDocument.h"

#include <cstdlib>
#include <fstream>

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform {

bool OpenDocument(const std::string& FileName)
{
    const QUrl url = QUrl::fromLocalFile(QString::fromUtf8(FileName.data(), static_cast<qsizetype>(FileName.size())));
    const char* log = std::getenv("PALVORO_OPEN_URL_LOG");
    if (log && *log) {
        std::ofstream out(log, std::ios::binary | std::ios::app);
        out << url.toString(QUrl::FullyEncoded).toStdString() << '\n';
        out.flush();
        return static_cast<bool>(out);
    }
    return QDesktopServices::openUrl(url);
}

} // namespace platform
