#pragma once
// The statistics model's file-level error raisers, callable from every class of the model.
#include <string>

#include "fileutils/FileErrors.h"

namespace JovstatImpl {

// Raises Jovstat::EInvalidFile with Message.
[[noreturn]] void InvalidFile(const std::string& Message);
// Raises Jovstat::EOutOfDiskSpace with "Out of disk space.".
[[noreturn]] void OutOfDiskSpace();

// The two raisers for the shared block-file code (address table, compressed XML blocks).
const FileUtils::AFileErrors& DatasetFileErrors();

} // namespace JovstatImpl
