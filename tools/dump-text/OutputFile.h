#pragma once
// How the build tools write their output file: through a temporary name beside it, renamed over
// it once complete, so that a failed build leaves no half file.
#include <stdexcept>
#include <string>
#include <string_view>

namespace DumpText {

class EWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes Bytes as the file FileName; throws EWriteError naming the file on failure.
void WriteFileBeside(const std::string& FileName, std::string_view Bytes);

} // namespace DumpText
