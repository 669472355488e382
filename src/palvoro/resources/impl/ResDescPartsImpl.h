#pragma once
// The parts' implementations: the three language answers, then the fields in table order.
#include "palvoro/resources/ResDescParts.h"
#include "palvoro/resources/impl/MLObject.h"

namespace PalvoroImpl {

#define PALVORO_RESDESC_PART(Class, Element) \
    class Class##Impl : public TMLObject {   \
    public:
#define PALVORO_RESDESC_FIELD(Class, Name, Kind, Reading) PALVORO_RESDESC_TYPE_##Kind M##Name;
#define PALVORO_RESDESC_END(Class) \
    };
#include "palvoro/resources/ResDescParts.def"
#undef PALVORO_RESDESC_PART
#undef PALVORO_RESDESC_FIELD
#undef PALVORO_RESDESC_END

} // namespace PalvoroImpl
