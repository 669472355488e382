/*
 * Reads, edits and copies single elements through TElement's calls, and turns dates into
 * attributes and back. The extracting functions copy a value out and then remove its source, so
 * what stays in the element is what the reader did not take. Names are looked up only after a test
 * for their presence, so absence comes back as empty text or does nothing. The element pointers
 * passed in must not be null.
 */
#include "xml/ElementHelpers.h"

#include <cstdint>

#include "core/Date.h"
#include "core/ToString.h"
#include "core/TypeConversion.h"
#include "xml/Attribute.h"
#include "xml/CharData.h"
#include "xml/CloneElement.h"
#include "xml/Element.h"
#include "xml/impl/ElementImpl.h"
#include "xml/impl/XMLText.h"

namespace XML {

namespace {

// Asks for presence first, so that an absent child gives null here instead of a failed lookup in
// GetElement.
TElement* FirstChild(TElement* Parent, const std::string& Name)
{
    return Parent->HasElement(Name) ? Parent->GetElement(Name) : nullptr;
}

} // namespace

std::string NameOf(const TElement* Element)
{
    return Element->GetName();
}

std::string AttributeOf(const TElement* Element, const std::string& Name)
{
    if (!Element->HasAttribute(Name))
        return std::string();
    return Element->GetAttribute(Name)->GetValue();
}

bool HasAttribute(const TElement* Element, const std::string& Name)
{
    return Element->HasAttribute(Name);
}

bool HasAnyContent(const TElement* Element)
{
    if (Element->GetAttributeCount() > 0)
        return true;
    // The line breaks a stored block holds between children a reader took out are no content.
    const XMLImpl::TElementImpl* impl = Element->GetImpl();
    for (unsigned index = 0; index < impl->GetContentCount(); ++index) {
        // A null cast means an item of another kind, such as a child element or a comment, which
        // counts as content at once. CDATA sections pass the cast too, so a blank one counts as
        // blank text.
        const auto* text = dynamic_cast<const TCharData*>(impl->GetContent(index));
        if (!text || text->GetText().find_first_not_of(" \t\r\n") != std::string::npos)
            return true;
    }
    return false;
}

std::unique_ptr<TElement> Clone(const TElement* Element)
{
    return std::unique_ptr<TElement>(CloneElement(Element));
}

void WriteAttribute(std::ostream& Stream, const std::string& Name, const std::string& Value)
{
    // The name goes out as it is and only the value is escaped, hence the check before the first
    // write.
    if (!XMLImpl::IsWritableName(Name))
        XMLImpl::InvalidOutput("Invalid attribute name '" + Name + "'", "TAttribute::Write");
    Stream << ' ' << Name << "=\"" << XMLImpl::EscapeAttributeValue(Value) << '"';
}

std::unique_ptr<TElement> NewElement(const std::string& Name, const std::string& Text)
{
    return std::make_unique<TElement>(Name, Text);
}

void RemoveBlankText(TElement* Element)
{
    // From the end: the lookups of the element's content run from there.
    XMLImpl::TElementImpl* impl = Element->GetImpl();
    // Counting down also keeps the open indices valid: removing item 4 shifts only items already
    // visited. With no content the test fails before the first pass.
    for (unsigned index = impl->GetContentCount(); index-- > 0;) {
        auto* text = dynamic_cast<TCharData*>(impl->GetContent(index));
        if (text && text->GetText().find_first_not_of(" \t\r\n") == std::string::npos)
            impl->RemoveContent(text);
    }
}

std::string ExtractAttribute(TElement* Parent, const std::string& Name)
{
    if (!Parent->HasAttribute(Name))
        return std::string();
    std::string value = AttributeOf(Parent, Name);
    Parent->RemoveAttribute(Name);
    return value;
}

void UpdateAttribute(TElement* Parent, const std::string& Name, const std::string& Value)
{
    const bool present = Parent->HasAttribute(Name);
    if (Value.empty()) {
        if (present)
            Parent->RemoveAttribute(Name);
    } else if (present) {
        Parent->GetAttribute(Name)->SetValue(Value);
    } else {
        Parent->AddAttribute(Name, Value);
    }
}

std::string ExtractChildText(TElement* Parent, const std::string& Name)
{
    TElement* child = FirstChild(Parent, Name);
    if (child == nullptr)
        return std::string();
    std::string text = child->GetText();
    // The text goes before the test, so that only the rest decides: a child that held nothing but
    // text is removed, one that still has an attribute or a child element stays.
    child->SetText(std::string());
    if (!HasAnyContent(child))
        Parent->RemoveElement(child);
    return text;
}

void InsertChildText(const std::string& Text, TElement* Parent, const std::string& Name)
{
    if (Text.empty())
        return;
    if (TElement* child = FirstChild(Parent, Name))
        child->SetText(Text);
    else
        Parent->AddElement(Name, Text);
}

// Each part counts only when the one before it is present: "y" and "d" without "m" give the year
// alone. A part that is present but wrong discards the whole date: a good year with "m" of 13
// gives the empty date, not the year.
Utils::TDate DateOfElement(const TElement* Element)
{
    const auto part = [Element](const char* Name, std::int32_t& Value) {
        return TypeConversion::TryFromString<std::int32_t>(AttributeOf(Element, Name), Value);
    };
    Utils::TDate date;
    std::int32_t year = 0, month = 0, day = 0;
    if (!Element->HasAttribute("y"))
        return date;
    if (!part("y", year) || year < Utils::TDate::GetMinYear() || year > Utils::TDate::GetMaxYear())
        return Utils::TDate();
    date.SetYear(year);
    if (!Element->HasAttribute("m"))
        return date;
    if (!part("m", month) || month < 1 || month > 12)
        return Utils::TDate();
    date.SetMonth(month);
    if (!Element->HasAttribute("d"))
        return date;
    if (!part("d", day) || !Utils::TDate::IsLegalDate(year, month, day))
        return Utils::TDate();
    date.SetDay(day);
    return date;
}

void InsertDate(TElement* Parent, const std::string& Name, const Utils::TDate& Date)
{
    using TypeConversion::ToString;
    if (!Date.HasYear())
        return;
    // Adds a new child even when the parent has one of that name already. The nested tests below
    // never write "d" without "m", since DateOfElement would ignore such a day.
    TElement* child = Parent->AddElement(Name);
    child->AddAttribute("y", ToString<std::int32_t>(Date.GetYear()));
    if (Date.HasMonth()) {
        child->AddAttribute("m", ToString<std::int32_t>(Date.GetMonth()));
        if (Date.HasDay())
            child->AddAttribute("d", ToString<std::int32_t>(Date.GetDay()));
    }
}

} // namespace XML
