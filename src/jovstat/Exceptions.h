#pragma once
// The statistics dataset model's exceptions: one class per area of the model, each derived
// directly from EException and raised only through the raising class's InvalidOp.
#include "core/Exceptions.h"

namespace Jovstat {
PALVORO_DECLARE_EXCEPTION(EDatasetError);
PALVORO_DECLARE_EXCEPTION(ELinkError);
PALVORO_DECLARE_EXCEPTION(ELinkedTextListError);
PALVORO_DECLARE_EXCEPTION(ECategoryError);
PALVORO_DECLARE_EXCEPTION(ECategoriesError);
PALVORO_DECLARE_EXCEPTION(EGeoMapError);
PALVORO_DECLARE_EXCEPTION(EVariableError);
PALVORO_DECLARE_EXCEPTION(EVariableDocumentationError);
PALVORO_DECLARE_EXCEPTION(EVarGroupsError);
PALVORO_DECLARE_EXCEPTION(EVersionError);
PALVORO_DECLARE_EXCEPTION(ECitationError);
PALVORO_DECLARE_EXCEPTION(EDocumentDescriptionError);
PALVORO_DECLARE_EXCEPTION(EStudyDescriptionError);
PALVORO_DECLARE_EXCEPTION(EOtherMaterialError);
PALVORO_DECLARE_EXCEPTION(EFileDescriptionError);
// A dataset file whose content is damaged or cannot be read as the format requires.
PALVORO_DECLARE_EXCEPTION(EInvalidFile);
// A dataset file that cannot grow.
PALVORO_DECLARE_EXCEPTION(EOutOfDiskSpace);
} // namespace Jovstat
