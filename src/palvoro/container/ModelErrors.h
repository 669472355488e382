#pragma once
// The raiser of the study model's out-of-disk-space error, beside InvalidFile
// (palvoro/container/impl/ExceptionsImpl.h): every part of the model raises through them, so each raise
// records the same error information.
#include "palvoro/container/Exceptions.h"
#include "palvoro/container/impl/ExceptionsImpl.h"

namespace PalvoroImpl {

// Raises Palvoro::EOutOfDiskSpace with "Out of disk space.".
[[noreturn]] void OutOfDiskSpace();

} // namespace PalvoroImpl
