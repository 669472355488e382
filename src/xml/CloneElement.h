#pragma once
// The deep copy of an element: written on one line and parsed again, so a copy is exactly what
// a save and a later load of the element would give.
#include "xml/Element.h"

namespace XML {

// A new detached element owned by the caller. EDocumentError when the text does not parse.
TElement* CloneElement(const TElement* Element);

} // namespace XML
