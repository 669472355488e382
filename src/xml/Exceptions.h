#pragma once
// The exceptions of the XML module.
#include "core/Exceptions.h"

namespace XML {

PALVORO_DECLARE_EXCEPTION(EDocumentError);
PALVORO_DECLARE_EXCEPTION(EElementError);
PALVORO_DECLARE_EXCEPTION(EMiscSequenceError);
PALVORO_DECLARE_EXCEPTION(ENameError);
PALVORO_DECLARE_EXCEPTION(EAttributeValueError);
PALVORO_DECLARE_EXCEPTION(EPITargetError);
PALVORO_DECLARE_EXCEPTION(EPIDataError);

} // namespace XML
