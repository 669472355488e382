#pragma once
// How the study model reports a damaged study file: every reader of stored content raises
// Palvoro::EInvalidFile through this one function.
#include <string>

#include "fileutils/FileErrors.h"

namespace PalvoroImpl {

[[noreturn]] void InvalidFile(const std::string& Message);

// The study model's errors for the shared block-file code: Palvoro::EInvalidFile for damage,
// Palvoro::EOutOfDiskSpace for a refused write.
const FileUtils::AFileErrors& StudyFileErrors();

} // namespace PalvoroImpl
