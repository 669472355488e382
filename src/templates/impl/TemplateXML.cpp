/*
 * Turns attributes into dates and booleans and reports bad text through the result, an unset date
 * or an empty optional, leaving it to the calling reader whether to raise.
 */
#include "templates/impl/TemplateXML.h"

#include "core/TypeConversion.h"
#include "xml/Attribute.h"

namespace TemplatesImpl {

bool Has(const XML::TElement& Element, const char* Name)
{
    return Element.HasAttribute(Name);
}

std::string Attribute(const XML::TElement& Element, const char* Name)
{
    return Element.GetAttribute(Name)->GetValue();
}

const XML::TElement* Child(const XML::TElement& Element, const char* Name)
{
    return Element.HasElement(Name) ? Element.GetElement(Name) : nullptr;
}

Utils::TDate ReadDateElement(const XML::TElement& Element)
{
    Utils::TDate date;
    int year = 0;
    int month = 0;
    int day = 0;
    const bool hasYear = Has(Element, "y");
    if (hasYear && (!TypeConversion::TryFromString(Attribute(Element, "y"), year) ||
                    year < Utils::TDate::GetMinYear() || year > Utils::TDate::GetMaxYear()))
        return Utils::TDate();
    if (hasYear)
        date.SetYear(year);
    // Without "m" the date ends here and any "d" goes unread: y=2020, d=5 gives the year 2020
    // alone.
    if (!Has(Element, "m"))
        return date;
    // A month needs a year, and a bad month discards the year already set: y=2020, m=13 gives an
    // unset date.
    if (!hasYear || !TypeConversion::TryFromString(Attribute(Element, "m"), month) || month < 1 || month > 12)
        return Utils::TDate();
    date.SetMonth(month);
    if (!Has(Element, "d"))
        return date;
    // The day is judged together with its year and month, so 29 February passes in 2024 but not in
    // 2023.
    if (!TypeConversion::TryFromString(Attribute(Element, "d"), day) || !Utils::TDate::IsLegalDate(year, month, day))
        return Utils::TDate();
    date.SetDay(day);
    return date;
}

std::optional<bool> BooleanValue(const std::string& Text)
{
    if (Text == "TRUE")
        return true;
    if (Text == "FALSE")
        return false;
    return std::nullopt;
}

std::string IllegalBooleanMessage(const std::string& Text)
{
    return "\"" + Text + "\" is not a legal value for a boolean attribute.";
}

} // namespace TemplatesImpl
