/*
 * Compares an element's name with the expected one. The first function reports a mismatch as a
 * failed invariant at the function, file and line its caller passes in, the second as an invalid
 * file.
 */
#include "palvoro/texts/impl/SectionElement.h"

#include "core/Assert.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/container/impl/XMLIO.h"
#include "xml/Element.h"

namespace PalvoroImpl {

void TestElementName(const XML::TElement* Element, const std::string& Name, const std::string& Function,
                     const char* File, int Line)
{
    if (NameOf(Element) != Name)
        Shell::InvariantTest("Element->GetName()==\"" + Name + "\"", XML::ExpectedElementText(Name, Element), Function,
                             File, Line);
}

void TestTopSectionElement(const XML::TElement* Element, const std::string& Name)
{
    if (NameOf(Element) != Name)
        InvalidFile(XML::ExpectedElementText(Name, Element));
}

} // namespace PalvoroImpl
