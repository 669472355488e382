#pragma once
// How the study model reports a damaged study file: every reader of stored content raises
// Palvoro::EInvalidFile through this one function.
#include <string>

namespace PalvoroImpl {

[[noreturn]] void InvalidFile(const std::string& Message);

} // namespace PalvoroImpl
