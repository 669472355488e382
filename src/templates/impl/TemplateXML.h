#pragma once
// What both template readers do alike: look up children and attributes by exact name without
// ever failing, read a date element leniently, and tell the two legal boolean texts.
#include <optional>
#include <string>

#include "core/Date.h"
#include "xml/Element.h"

namespace TemplatesImpl {

bool Has(const XML::TElement& Element, const char* Name);
// Has(Element, Name) is the caller's test.
std::string Attribute(const XML::TElement& Element, const char* Name);
// The first child of that name, null when there is none.
const XML::TElement* Child(const XML::TElement& Element, const char* Name);

// Each direct child of that name, in document order.
template <typename TVisit>
void ForEachChild(const XML::TElement& Parent, const char* Name, TVisit Visit)
{
    const unsigned count = Parent.GetElementCount();
    for (unsigned i = 0; i < count; ++i) {
        const XML::TElement& child = *Parent.GetElement(i);
        if (std::string(child.GetName()) == Name)
            Visit(child);
    }
}

// "y", "m" and "d"; a part that does not convert, or that the date would refuse, leaves the
// whole date unset. Never raises.
Utils::TDate ReadDateElement(const XML::TElement& Element);

// Exactly "TRUE" or "FALSE": no case folding, no trimming; nothing for any other text.
std::optional<bool> BooleanValue(const std::string& Text);
// The message for a text BooleanValue refuses.
std::string IllegalBooleanMessage(const std::string& Text);

} // namespace TemplatesImpl
