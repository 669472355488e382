#pragma once
// Opening a local document (the error report page) or a web or mail address in the program the
// desktop chooses for it, as the shell's "open" does.
#include <functional>
#include <string>

namespace platform {

// Opens Target: a local file name by its file URL, an address with a scheme ("https:",
// "mailto:", "file:") as it stands; needs a running Qt GUI application. With the environment
// variable PALVORO_OPEN_URL_LOG naming a file, the URL is appended to that file as a line
// instead and nothing is started (so that tests start no browser). False when neither worked.
// Callers decide first whether Target may be opened at all.
bool OpenDocument(const std::string& Target);

// What OpenDocument hands the target to instead, unchanged; an empty opener restores the
// desktop's. Returns the previous one. For tests.
using TDocumentOpener = std::function<bool(const std::string& Target)>;
TDocumentOpener SetDocumentOpener(TDocumentOpener Opener);

} // namespace platform
