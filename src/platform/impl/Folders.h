#pragma once
// The shared folders the platform keeps its marks and fallbacks in, and folders of this user's
// own inside them: anyone who could write into one could plant files there under the names the
// program uses.
#include <string>

namespace platform::impl {

// "TMPDIR", "TMP" or "TEMP", the first that is an absolute name; else "/tmp".
std::string TempFolder();

// Folders of this user's own inside them: platform/PrivateFolder.h.

} // namespace platform::impl
