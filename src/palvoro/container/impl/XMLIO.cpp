#include "palvoro/container/impl/XMLIO.h"

#include "core/Assert.h"
#include "core/Date.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "palvoro/texts/Link.h"
#include "palvoro/texts/LinkedText.h"
#include "palvoro/texts/LinkedTextList.h"
#include "palvoro/container/impl/ExceptionsImpl.h"
#include "palvoro/texts/impl/LinksImpl.h"
#include "xml/Attribute.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"

namespace PalvoroImpl {

namespace {

XML::TElement* FirstChild(XML::TElement* Parent, const std::string& Name)
{
    return Parent->HasElement(Name) ? Parent->GetElement(Name) : nullptr;
}

} // namespace

std::string TextMLLanguage(const XML::TElement* TextML)
{
    // An empty code would read as the default text and overwrite it.
    const std::string lang = AttributeOf(TextML, "Lang");
    if (lang.empty())
        InvalidFile("TextML element is missing Lang attribute.");
    return lang;
}

std::string NameOf(const XML::TElement* Element)
{
    return Element->GetName();
}

std::string AttributeOf(const XML::TElement* Element, const std::string& Name)
{
    if (!Element->HasAttribute(Name))
        return std::string();
    return Element->GetAttribute(Name)->GetValue();
}

bool HasAttribute(const XML::TElement* Element, const std::string& Name)
{
    return Element->HasAttribute(Name);
}

bool HasAnyContent(const XML::TElement* Element)
{
    return Element->GetAttributeCount() > 0 || Element->GetContentCount() > 0;
}

std::unique_ptr<XML::TElement> Clone(const XML::TElement* Element)
{
    return std::unique_ptr<XML::TElement>(XML::CloneElement(Element));
}

std::unique_ptr<XML::TElement> NewElement(const std::string& Name, const std::string& Text)
{
    return std::make_unique<XML::TElement>(Name, Text);
}

std::unique_ptr<Palvoro::TLinkedText> ExtractLinkedText(TLinkManager* LinkManager, XML::TElement* ParentElement,
                                                        const std::string& ElementName)
{
    XML::TElement* child = FirstChild(ParentElement, ElementName);
    if (child == nullptr)
        return CreateLinkedText(LinkManager);

    std::unique_ptr<Palvoro::TLinkedText> text;
    if (child->HasElement("ExtLink"))
        text = CreateLinkedText(LinkManager, std::unique_ptr<XML::TElement>(child->ReleaseElement("ExtLink")));
    else
        text = CreateLinkedText(LinkManager);

    TLinkedTextImpl* impl = text->GetImpl();
    impl->SetText(child->GetText(), std::string());
    child->SetText(std::string());

    // Backwards, so that of several translations of one code the first in document order wins.
    for (unsigned index = child->GetElementCount(); index-- > 0;) {
        XML::TElement* translation = child->GetElement(index);
        if (NameOf(translation) != "TextML")
            continue;
        impl->SetText(translation->GetText(), TextMLLanguage(translation));
        child->RemoveElement(index);
    }

    if (!HasAnyContent(child))
        ParentElement->RemoveElement(child);
    return text;
}

void InsertLinkedText(TLinkManager* LinkManager, const Palvoro::TLinkedText* LinkedText,
                      XML::TElement* ParentElement, const std::string& ElementName)
{
    PALVORO_INVARIANT(LinkManager != nullptr, "Invalid parameter.", "InsertLinkedText");
    PALVORO_INVARIANT(LinkedText != nullptr, "Invalid parameter.", "InsertLinkedText");
    PALVORO_INVARIANT(ParentElement != nullptr, "Invalid parameter.", "InsertLinkedText");
    PALVORO_INVARIANT(!ElementName.empty(), "Invalid parameter.", "InsertLinkedText");
    if (!LinkedText->HasContent())
        return;

    XML::TElement* child = FirstChild(ParentElement, ElementName);
    if (child == nullptr)
        child = ParentElement->AddElement(ElementName);

    const TLinkedTextImpl* impl = LinkedText->GetImpl();
    // Under the codes as stored, so that a translation under a code that is not in capitals
    // survives the save.
    for (const auto& [lang, text] : impl->GetTexts())
        InsertLangText(child, "TextML", lang, text);
    if (LinkedText->GetLink()->HasContent())
        child->AddElement(Clone(GetLinkElement(LinkManager, LinkedText)).release());
    child->SetText(impl->GetText(std::string()));
}

void InsertLinkedTextList(TLinkManager* LinkManager, const Palvoro::TLinkedTextList* LinkedTextList,
                          XML::TElement* ParentElement, const std::string& ElementName)
{
    PALVORO_INVARIANT(LinkManager != nullptr, "Invalid parameter.", "InsertLinkedTextList");
    PALVORO_INVARIANT(LinkedTextList != nullptr, "Invalid parameter.", "InsertLinkedTextList");
    PALVORO_INVARIANT(ParentElement != nullptr, "Invalid parameter.", "InsertLinkedTextList");
    PALVORO_INVARIANT(!ElementName.empty(), "Invalid parameter.", "InsertLinkedTextList");

    for (int index = 0; index < LinkedTextList->Count(); ++index) {
        const Palvoro::TLinkedText* item = LinkedTextList->Get(index);
        if (!item->HasContent())
            continue;
        const TLinkedTextImpl* impl = item->GetImpl();
        XML::TElement* child = ParentElement->AddElement(ElementName, impl->GetText(std::string()));
        for (const auto& [lang, text] : impl->GetTexts())
            InsertLangText(child, "TextML", lang, text);
        if (item->GetLink()->HasContent())
            child->AddElement(Clone(GetLinkElement(LinkManager, item)).release());
    }
}

bool ExtractBooleanAttribute(XML::TElement* ParentElement, const std::string& ElementName, bool Default)
{
    if (!ParentElement->HasAttribute(ElementName))
        return Default;
    const bool value = AttributeOf(ParentElement, ElementName) != "FALSE";
    ParentElement->RemoveAttribute(ElementName);
    return value;
}

double ExtractDoubleAttribute(XML::TElement* ParentElement, const std::string& ElementName, double Default)
{
    if (!ParentElement->HasAttribute(ElementName))
        return Default;
    const std::string text = AttributeOf(ParentElement, ElementName);
    double value = 0;
    if (!TypeConversion::TryFromString<double>(text, value))
        InvalidFile("The string '" + text + "' could not be converted to a double.");
    ParentElement->RemoveAttribute(ElementName);
    return value;
}

std::int32_t ExtractIntegerAttribute(XML::TElement* ParentElement, const std::string& ElementName,
                                     std::int32_t Default)
{
    if (!ParentElement->HasAttribute(ElementName))
        return Default;
    const std::string text = AttributeOf(ParentElement, ElementName);
    int value = 0;
    if (!TypeConversion::TryFromString<int>(text, value))
        InvalidFile("The string '" + text + "' could not be converted to a integer.");
    ParentElement->RemoveAttribute(ElementName);
    return value;
}

std::string ExtractAttribute(XML::TElement* ParentElement, const std::string& ElementName)
{
    if (!ParentElement->HasAttribute(ElementName))
        return std::string();
    std::string value = AttributeOf(ParentElement, ElementName);
    ParentElement->RemoveAttribute(ElementName);
    return value;
}

void UpdateAttribute(XML::TElement* ParentElement, const std::string& ElementName, const std::string& Value)
{
    const bool present = ParentElement->HasAttribute(ElementName);
    if (Value.empty()) {
        if (present)
            ParentElement->RemoveAttribute(ElementName);
    } else if (present) {
        ParentElement->GetAttribute(ElementName)->SetValue(Value);
    } else {
        ParentElement->AddAttribute(ElementName, Value);
    }
}

std::string ExtractChildText(XML::TElement* ParentElement, const std::string& ElementName)
{
    XML::TElement* child = FirstChild(ParentElement, ElementName);
    if (child == nullptr)
        return std::string();
    std::string text = child->GetText();
    child->SetText(std::string());
    if (!HasAnyContent(child))
        ParentElement->RemoveElement(child);
    return text;
}

void InsertChildText(const std::string& Text, XML::TElement* ParentElement, const std::string& ElementName)
{
    if (Text.empty())
        return;
    if (XML::TElement* child = FirstChild(ParentElement, ElementName))
        child->SetText(Text);
    else
        ParentElement->AddElement(ElementName, Text);
}

void UpdateChildText(XML::TElement* ParentElement, const std::string& ElementName, const std::string& Text)
{
    XML::TElement* child = FirstChild(ParentElement, ElementName);
    if (child == nullptr) {
        if (!Text.empty())
            ParentElement->AddElement(ElementName, Text);
    } else if (Text.empty()) {
        ParentElement->RemoveElement(child);
    } else {
        child->SetText(Text);
    }
}

void InsertLangText(XML::TElement* ParentElement, const std::string& ElementName, const std::string& Lang,
                    const std::string& Text)
{
    if (Text.empty())
        return;
    XML::TElement* child = ParentElement->AddElement(ElementName, Text);
    child->AddAttribute("Lang", Lang);
}

void UpdateLangText(XML::TElement* ParentElement, const std::string& ElementName, const std::string& Lang,
                    const std::string& Text)
{
    for (unsigned index = 0; index < ParentElement->GetElementCount(); ++index) {
        XML::TElement* child = ParentElement->GetElement(index);
        if (NameOf(child) != ElementName)
            continue;
        // A child of the name without "Lang" raises the element's own error here.
        if (std::string(child->GetAttribute("Lang")->GetValue()) != Lang)
            continue;
        if (Text.empty())
            ParentElement->RemoveElement(child);
        else
            child->SetText(Text);
        return;
    }
    InsertLangText(ParentElement, ElementName, Lang, Text);
}

Utils::TDate ExtractDate(XML::TElement* ParentElement, const std::string& ElementName, bool Remove,
                         bool KeepUnreadable)
{
    Utils::TDate date;
    XML::TElement* child = FirstChild(ParentElement, ElementName);
    if (child == nullptr)
        return date;

    // Any part that is not a whole number, or out of its range, leaves the whole date empty.
    auto part = [child](const char* Name, int& Value) {
        return TypeConversion::TryFromString<int>(AttributeOf(child, Name), Value);
    };
    int year = 0, month = 0, day = 0;
    if (child->HasAttribute("y") && part("y", year) && year >= Utils::TDate::GetMinYear() &&
        year <= Utils::TDate::GetMaxYear()) {
        date.SetYear(year);
        if (child->HasAttribute("m")) {
            if (part("m", month) && month >= 1 && month <= 12) {
                date.SetMonth(month);
                if (child->HasAttribute("d")) {
                    if (part("d", day) && Utils::TDate::IsLegalDate(year, month, day))
                        date.SetDay(day);
                    else
                        date = Utils::TDate();
                }
            } else {
                date = Utils::TDate();
            }
        }
    }
    if (Remove && !(KeepUnreadable && !date.HasYear()))
        ParentElement->RemoveElement(child);
    return date;
}

Utils::TDate ExtractDate(XML::TElement* ParentElement)
{
    return ExtractDate(ParentElement, "Date", true);
}

void InsertDate(XML::TElement* ParentElement, const std::string& ElementName, const Utils::TDate& Date)
{
    if (!Date.HasYear())
        return;
    XML::TElement* child = ParentElement->AddElement(ElementName);
    child->AddAttribute("y", TypeConversion::ToString<int>(Date.GetYear()));
    if (Date.HasMonth()) {
        child->AddAttribute("m", TypeConversion::ToString<int>(Date.GetMonth()));
        if (Date.HasDay())
            child->AddAttribute("d", TypeConversion::ToString<int>(Date.GetDay()));
    }
}

void InsertDate(XML::TElement* ParentElement, const Utils::TDate& Date)
{
    InsertDate(ParentElement, "Date", Date);
}

std::string BooleanToString(bool Value)
{
    return Value ? "TRUE" : "FALSE";
}

bool StringToBoolean(const std::string& Text)
{
    if (Text == "TRUE")
        return true;
    if (Text == "FALSE")
        return false;
    InvalidFile("\"" + Text + "\" is not a legal value for a boolean attribute.");
}

} // namespace PalvoroImpl
