/*
 * Tells errors caused by damaged or unreadable study content apart from other exceptions by
 * testing the caught object's dynamic type.
 */
#include "palvoro/container/StudyReadErrors.h"

#include "fileutils/BlockManager.h"
#include "fileutils/File.h"
#include "palvoro/container/Exceptions.h"
#include "palvoro/resources/ResourceDescriptionIO.h"

namespace Palvoro {

bool IsStudyReadError(const std::exception& Error)
{
    // A pointer cast yields null on a mismatch instead of throwing; classes derived from these
    // four match too.
    return dynamic_cast<const EInvalidFile*>(&Error) != nullptr ||
           dynamic_cast<const ResourceDescriptionIO::EParseError*>(&Error) != nullptr ||
           dynamic_cast<const FileUtils::EBlockManagerError*>(&Error) != nullptr ||
           dynamic_cast<const FileUtils::EFileError*>(&Error) != nullptr;
}

} // namespace Palvoro
