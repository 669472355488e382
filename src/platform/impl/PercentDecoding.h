#pragma once
// "%XY" escapes turned back into their bytes; anything else, a malformed escape included, is kept.
// The registry's stored names and values and the links the desktop would open share it.
#include <string>

namespace platform::impl {

std::string PercentDecoded(const std::string& Text);

} // namespace platform::impl
