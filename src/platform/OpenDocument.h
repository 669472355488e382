#pragma once
// Opening a local document (the error report page) in the program the desktop chooses for it,
// as the shell's "open" does.
#include <string>

namespace platform {

// Opens the file by its file URL; needs a running Qt GUI application. With the environment
// variable PALVORO_OPEN_URL_LOG naming a file, the URL is appended to that file as a line
// instead and nothing is started (so that tests start no browser). False when neither worked.
bool OpenDocument(const std::string& FileName);

} // namespace platform
