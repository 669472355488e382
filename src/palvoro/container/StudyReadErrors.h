#pragma once
// The errors the study's readers raise when its content is damaged or cannot be read: the file,
// not the program, is at fault, so a caller shows them as a message. EInvalidFile from the model,
// EParseError from a stored resource description, EBlockManagerError for a block the table does
// not hold and EFileError for a read the file refuses.
#include <exception>

namespace Palvoro {

bool IsStudyReadError(const std::exception& Error);

} // namespace Palvoro
