#pragma once
// The shared folders the platform keeps its marks and fallbacks in, and folders of this user's
// own inside them: anyone who could write into one could plant files there under the names the
// program uses.
#include <string>

namespace platform::impl {

// "TMPDIR", "TMP" or "TEMP", the first that is an absolute name; else "/tmp".
std::string TempFolder();

// Creates Folder with mode 0700 when it is missing. True when it is then a folder, not a link to
// one, that the user owns and nobody else may enter.
bool PreparePrivateFolder(const std::string& Folder);

} // namespace platform::impl
