#pragma once
// Whether a link on a study page may be opened. A study file is outside input, so only web and
// mail addresses and plain documents are ever opened: the page builders write a link only where
// this says yes, and the click handler asks again before it opens anything. A mail address that
// would attach a file is refused whole rather than passed on without that header, so that what
// is opened is always exactly what the page shows.
#include <string>

namespace platform {

// True for an address whose scheme is http, https or mailto (any letter case) with something
// after the colon, a mail address only without a header that names a file to attach ("attach",
// "attachment"); and for an absolute local file name that exists, is a regular file after
// symbolic links are followed, has no execute bit and is no file the desktop would run, install
// or follow rather than show (a launcher such as ".desktop", a script, a program, a package),
// judged by its name, the name a link leads to and its first bytes. Everything else,
// "javascript:", "file:", "ftp:", a bare "www." address, a relative name, a folder or a missing
// file among it, is false.
bool IsOpenableLink(const std::string& Target);

} // namespace platform
