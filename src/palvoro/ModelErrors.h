#pragma once
// The two raisers of the study model's exceptions: every part of the model raises through them,
// so each raise records the same error information.
#include <string>

#include "palvoro/Exceptions.h"

namespace Palvoro {

// Raises EInvalidFile; its what() is exactly Message.
[[noreturn]] void InvalidFile(const std::string& Message);
// Raises EOutOfDiskSpace with "Out of disk space.".
[[noreturn]] void OutOfDiskSpace();

} // namespace Palvoro
