/*
 * Holds a section's element unread and gives it back for saving, with null standing for an element
 * that has neither attributes nor content.
 */
#include "palvoro/container/impl/KeptSection.h"

#include "palvoro/container/ModelErrors.h"
#include "xml/Element.h"

namespace PalvoroImpl {

TKeptSection::TKeptSection(const std::string& Name) : MElement(std::make_unique<XML::TElement>(Name)) {}

TKeptSection::TKeptSection(const std::string& Name, std::unique_ptr<XML::TElement> Element)
    : MElement(std::move(Element))
{
    // A null element becomes an empty one of the expected name, so MElement is never null for the
    // name check below or for GetElement.
    if (!MElement)
        MElement = std::make_unique<XML::TElement>(Name);
    TestSectionElementName(*MElement, Name);
}

TKeptSection::~TKeptSection() = default;

XML::TElement* TKeptSection::GetElement()
{
    if (MElement->GetAttributeCount() == 0 && MElement->GetContentCount() == 0)
        return nullptr;
    return MElement.get();
}

void TestSectionElementName(const XML::TElement& Element, const std::string& Name)
{
    const std::string actual = Element.GetName().GetNarrow();
    if (actual != Name)
        PalvoroImpl::InvalidFile("Expected '" + Name + "' element, got '" + actual + "' element.");
}

} // namespace PalvoroImpl
