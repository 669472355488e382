#include "jovstat/impl/XMLHelpers.h"

#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "jovstat/impl/Conventions.h"
#include "xml/Attribute.h"
#include "xml/Element.h"

namespace JovstatImpl {

std::string ReadAttribute(XML::TElement& Element, const std::string& Name)
{
    if (!Element.HasAttribute(Name))
        return std::string();
    std::string value = Element.GetAttribute(Name)->GetValue();
    Element.RemoveAttribute(Name);
    return value;
}

void WriteAttribute(XML::TElement& Element, const std::string& Name, const std::string& Value)
{
    if (Value.empty()) {
        if (Element.HasAttribute(Name))
            Element.RemoveAttribute(Name);
        return;
    }
    if (Element.HasAttribute(Name))
        Element.GetAttribute(Name)->SetValue(Value);
    else
        Element.AddAttribute(Name, Value);
}

bool ReadBooleanAttribute(XML::TElement& Element, const std::string& Name, bool Default)
{
    if (!Element.HasAttribute(Name))
        return Default;
    return ReadAttribute(Element, Name) != "FALSE";
}

double ReadDoubleAttribute(XML::TElement& Element, const std::string& Name, double Default)
{
    if (!Element.HasAttribute(Name))
        return Default;
    const std::string text = Element.GetAttribute(Name)->GetValue();
    double value = 0;
    if (text.empty() || !TypeConversion::TryStringToDouble(text, value))
        InvalidOp("The string '" + text + "' could not be converted to a double.");
    Element.RemoveAttribute(Name);
    return value;
}

std::string ReadChildText(XML::TElement& Element, const std::string& Name)
{
    if (!Element.HasElement(Name))
        return std::string();
    XML::TElement* child = Element.GetElement(Name);
    std::string text = child->GetText();
    child->SetText(std::string());
    if (child->GetAttributeCount() == 0 && child->GetContentCount() == 0)
        Element.RemoveElement(child);
    return text;
}

void WriteChildText(const std::string& Text, XML::TElement& Element, const std::string& Name)
{
    if (Text.empty())
        return;
    if (Element.HasElement(Name))
        Element.GetElement(Name)->SetText(Text);
    else
        Element.AddElement(Name, Text);
}

Utils::TDate DateOfElement(const XML::TElement& Child)
{
    const auto part = [&Child](const char* Attribute, std::int32_t& Value) {
        return TypeConversion::TryFromString<std::int32_t>(Child.GetAttribute(Attribute)->GetValue(), Value);
    };
    Utils::TDate date;
    std::int32_t year = 0, month = 0, day = 0;
    if (!Child.HasAttribute("y"))
        return date;
    if (!part("y", year) || year < Utils::TDate::GetMinYear() || year > Utils::TDate::GetMaxYear())
        return Utils::TDate();
    date.SetYear(year);
    if (!Child.HasAttribute("m"))
        return date;
    if (!part("m", month) || month < 1 || month > 12)
        return Utils::TDate();
    date.SetMonth(month);
    if (!Child.HasAttribute("d"))
        return date;
    if (!part("d", day) || !Utils::TDate::IsLegalDate(year, month, day))
        return Utils::TDate();
    date.SetDay(day);
    return date;
}

Utils::TDate ReadDateElement(XML::TElement& Element, const std::string& Name, bool RemoveElement)
{
    if (!Element.HasElement(Name))
        return Utils::TDate();
    XML::TElement* child = Element.GetElement(Name);
    const Utils::TDate date = DateOfElement(*child);
    if (RemoveElement)
        Element.RemoveElement(child);
    return date;
}

Utils::TDate ReadDate(XML::TElement& Element)
{
    return ReadDateElement(Element, "Date", true);
}

void WriteDateElement(XML::TElement& Element, const std::string& Name, const Utils::TDate& Date)
{
    using TypeConversion::ToString;
    if (!Date.HasYear())
        return;
    XML::TElement* child = Element.AddElement(Name);
    child->AddAttribute("y", ToString(Date.GetYear()));
    if (Date.HasMonth()) {
        child->AddAttribute("m", ToString(Date.GetMonth()));
        if (Date.HasDay())
            child->AddAttribute("d", ToString(Date.GetDay()));
    }
}

void WriteDate(XML::TElement& Element, const Utils::TDate& Date)
{
    WriteDateElement(Element, "Date", Date);
}

std::string BooleanToString(bool Value)
{
    return Value ? "true" : "false";
}

bool StringToBoolean(const std::string& Text)
{
    if (Text == "true")
        return true;
    if (Text == "false")
        return false;
    InvalidOp("\"" + Text + "\" is not a legal value for a boolean attribute.");
}

} // namespace JovstatImpl
