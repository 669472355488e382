#pragma once
// The deep copy of an element: exactly what writing the element on one line and parsing the text
// again would give, built from the tree itself wherever that gives the same.
#include "xml/Element.h"

namespace XML {

// A new detached element owned by the caller. EDocumentError when the element cannot be written
// or its text does not parse.
TElement* CloneElement(const TElement* Element);

} // namespace XML
