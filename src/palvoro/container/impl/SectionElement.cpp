/*
 * Compares the element's narrowed name with the expected one, with regard to case, and raises the
 * damaged-file error when they differ.
 */
#include "palvoro/container/impl/SectionElement.h"

#include "palvoro/container/ModelErrors.h"
#include "xml/Element.h"

namespace PalvoroImpl {

void TestSectionElementName(const XML::TElement& Element, const std::string& Name)
{
    const std::string actual = Element.GetName().GetNarrow();
    if (actual != Name)
        PalvoroImpl::InvalidFile("Expected '" + Name + "' element, got '" + actual + "' element.");
}

} // namespace PalvoroImpl
