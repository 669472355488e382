/*
 * Turns a target into a URL and passes it to the desktop, unless a replacement opener or the log
 * variable takes it first, in that order.
 */
#include "platform/OpenDocument.h"

#include <cstdlib>
#include <fstream>

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "platform/AsciiCase.h"

namespace platform {

namespace {

TDocumentOpener& Opener()
{
    // Built on first use, so it is ready even for a call during static initialisation.
    static TDocumentOpener opener;
    return opener;
}

// A scheme of two letters at least, so that "C:\..." stays a file name.
bool HasScheme(const std::string& Target)
{
    const std::size_t colon = Target.find(':');
    // "C:\x" has its colon at 1 and is refused here; "mailto:a" has it at 6 and goes on to the
    // character check.
    if (colon == std::string::npos || colon < 2)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = Target[i];
        if (!IsAsciiLetter(c) && (i == 0 || !(IsAsciiDigit(c) || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

} // namespace

TDocumentOpener SetDocumentOpener(TDocumentOpener Value)
{
    TDocumentOpener previous = std::move(Opener());
    Opener() = std::move(Value);
    return previous;
}

bool OpenDocument(const std::string& Target)
{
    if (Opener())
        return Opener()(Target);
    const QString text = QString::fromUtf8(Target.data(), static_cast<qsizetype>(Target.size()));
    const QUrl url = HasScheme(Target) ? QUrl(text) : QUrl::fromLocalFile(text);
    const char* log = std::getenv("PALVORO_OPEN_URL_LOG");
    if (log && *log) {
        std::ofstream out(log, std::ios::binary | std::ios::app);
        out << url.toString(QUrl::FullyEncoded).toStdString() << '\n';
        // Flushed before the stream is tested, so that a failed write counts as a failure.
        out.flush();
        return static_cast<bool>(out);
    }
    return QDesktopServices::openUrl(url);
}

} // namespace platform
