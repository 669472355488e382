#pragma once
// Copies of the elements the extended-information readers leave behind. Most are empty once
// read, and a deep copy goes through the XML text, so an empty one is made anew instead.
#include <memory>

#include "xml/CloneElement.h"
#include "xml/Element.h"

namespace PalvoroImpl {

inline std::unique_ptr<XML::TElement> CopyElement(const XML::TElement& Element)
{
    if (Element.GetAttributeCount() == 0 && Element.GetContentCount() == 0)
        return std::make_unique<XML::TElement>(Element.GetName());
    return std::unique_ptr<XML::TElement>(XML::CloneElement(&Element));
}

} // namespace PalvoroImpl
