#pragma once
// Whether a link on a study page may be opened. A study file is outside input, so only web and
// mail addresses and plain documents are ever opened: the page builders write a link only where
// this says yes, and the click handler asks again before it opens anything.
#include <string>

namespace platform {

// True for an address whose scheme is http, https or mailto (any letter case) with something
// after the colon, and for an absolute local file name that exists, is a regular file after
// symbolic links are followed and has no execute bit. Everything else, "javascript:", "file:",
// "ftp:", a bare "www." address, a relative name, a folder or a missing file among it, is false.
bool IsOpenableLink(const std::string& Target);

} // namespace platform
