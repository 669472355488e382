#pragma once
// Folders of this user's own inside shared ones: anyone who could write into such a folder could
// plant files there under the names the program uses, or read what it keeps there.
#include <string>

namespace platform {

// Creates Folder with mode 0700 when it is missing. True when it is then a folder, not a link to
// one, that the user owns and nobody else may enter.
bool PreparePrivateFolder(const std::string& Folder);

} // namespace platform
