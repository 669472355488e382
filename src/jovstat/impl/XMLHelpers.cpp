/*
 * Converts between the model's booleans, doubles and dates and the attributes and child elements
 * that hold them. An absent attribute gives the caller's default and an absent date child the
 * empty date, while text that is no number, or no legal value for StringToBoolean, ends in
 * InvalidOp.
 */
#include "jovstat/impl/XMLHelpers.h"

#include "core/TypeConversion.h"
#include "jovstat/impl/Conventions.h"
#include "xml/Attribute.h"
#include "xml/Element.h"
#include "xml/ElementHelpers.h"

namespace JovstatImpl {

bool ReadBooleanAttribute(XML::TElement& Element, const std::string& Name, bool Default)
{
    if (!Element.HasAttribute(Name))
        return Default;
    return XML::ExtractAttribute(&Element, Name) != "FALSE";
}

double ReadDoubleAttribute(XML::TElement& Element, const std::string& Name, double Default)
{
    if (!Element.HasAttribute(Name))
        return Default;
    const std::string text = Element.GetAttribute(Name)->GetValue();
    double value = 0;
    // An attribute that is present but empty is an error too, not the default.
    if (text.empty() || !TypeConversion::TryStringToDouble(text, value))
        InvalidOp("The string '" + text + "' could not be converted to a double.");
    // Removed only after the conversion, so a refused text is still in the element.
    Element.RemoveAttribute(Name);
    return value;
}

Utils::TDate ReadDateElement(XML::TElement& Element, const std::string& Name, bool RemoveElement)
{
    if (!Element.HasElement(Name))
        return Utils::TDate();
    XML::TElement* child = Element.GetElement(Name);
    const Utils::TDate date = XML::DateOfElement(child);
    if (RemoveElement)
        Element.RemoveElement(child);
    return date;
}

Utils::TDate ReadDate(XML::TElement& Element)
{
    return ReadDateElement(Element, "Date", true);
}

void WriteDate(XML::TElement& Element, const Utils::TDate& Date)
{
    XML::InsertDate(&Element, "Date", Date);
}

std::string BooleanToString(bool Value)
{
    return Value ? "true" : "false";
}

// The match is exact: "TRUE", "1" and the empty text are refused.
bool StringToBoolean(const std::string& Text)
{
    if (Text == "true")
        return true;
    if (Text == "false")
        return false;
    InvalidOp("\"" + Text + "\" is not a legal value for a boolean attribute.");
}

} // namespace JovstatImpl
