/*
 * Moves texts, dates and simple values between the model and XML elements. The Extract functions
 * take out of the parent what they have read, so that what remains is content no one has
 * interpreted, while the Insert functions put values back and reuse or add children as needed. The
 * Update functions edit a child in place and treat an empty text as a request to remove it.
 * Content that breaks the format is reported through InvalidFile, and wrong arguments to the
 * insert functions through invariants.
 */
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
#include "xml/Element.h"
#include "xml/ElementHelpers.h"

namespace PalvoroImpl {

namespace {

// Turns a missing child into null, so that callers can test and fetch in one step.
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

std::unique_ptr<Palvoro::TLinkedText> ExtractLinkedText(TLinkManager* LinkManager, XML::TElement* ParentElement,
                                                        const std::string& ElementName)
{
    // A missing element is no error: the caller gets an empty text, never null.
    XML::TElement* child = FirstChild(ParentElement, ElementName);
    if (child == nullptr)
        return CreateLinkedText(LinkManager);

    std::unique_ptr<Palvoro::TLinkedText> text;
    // The link element is detached from the child and passes to the new text, so it must be
    // released before the test at the end decides whether the child is empty.
    if (child->HasElement("ExtLink"))
        text = CreateLinkedText(LinkManager, std::unique_ptr<XML::TElement>(child->ReleaseElement("ExtLink")));
    else
        text = CreateLinkedText(LinkManager);

    TLinkedTextImpl* impl = text->GetImpl();
    // The element's own text is the default one, under the empty code. It is cleared once read, as
    // otherwise the child would still count as having content.
    impl->SetText(child->GetText(), std::string());
    child->SetText(std::string());

    // Backwards, so that of several translations of one code the first in document order wins.
    for (unsigned index = child->GetElementCount(); index-- > 0;) {
        // The loop tests the index before lowering it, which suits an unsigned type: three
        // children are visited as 2, 1, 0, and none at all ends the loop at once.
        XML::TElement* translation = child->GetElement(index);
        if (NameOf(translation) != "TextML")
            continue;
        impl->SetText(translation->GetText(), TextMLLanguage(translation));
    }
    child->RemoveElements("TextML");

    // The child goes only if nothing is left in it; unread attributes or children keep it in the
    // parent, where InsertLinkedText finds it again.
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

    // An existing child is filled rather than doubled, which keeps whatever ExtractLinkedText left
    // in it.
    XML::TElement* child = FirstChild(ParentElement, ElementName);
    if (child == nullptr)
        child = ParentElement->AddElement(ElementName);

    const TLinkedTextImpl* impl = LinkedText->GetImpl();
    // Under the codes as stored, so that a translation under a code that is not in capitals
    // survives the save.
    for (const auto& [lang, text] : impl->GetTexts())
        InsertLangText(child, "TextML", lang, text);
    // A clone goes into the tree, so the text keeps its own link element and both can be deleted
    // independently.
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
        // Empty items leave no trace, so items after them move up when the list is read back: with
        // the second of three empty, two elements are written.
        if (!item->HasContent())
            continue;
        const TLinkedTextImpl* impl = item->GetImpl();
        // Each item gets an element of its own; existing children of that name are neither reused
        // nor removed.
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
    // Anything but exactly "FALSE" counts as true, even "false" or an empty value. StringToBoolean
    // is strict where this is lenient.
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
    // The attribute is removed only after it converted, so a failure leaves the parent as it was.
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
    // As with doubles, a missing attribute gives the default, but one that is present and
    // unreadable is an error.
    if (!TypeConversion::TryFromString<int>(text, value))
        InvalidFile("The string '" + text + "' could not be converted to a integer.");
    ParentElement->RemoveAttribute(ElementName);
    return value;
}

void UpdateChildText(XML::TElement* ParentElement, const std::string& ElementName, const std::string& Text)
{
    XML::TElement* child = FirstChild(ParentElement, ElementName);
    if (child == nullptr) {
        // An empty text with no child changes nothing, so no empty element appears.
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
    // An empty translation is not stored, so it reads back as absent.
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
        // Only the first child with this code is changed. Removing it shifts the indexes of those
        // behind it, which does no harm because the function returns right after.
        if (Text.empty())
            ParentElement->RemoveElement(child);
        else
            child->SetText(Text);
        return;
    }
    // Reached only when no child has the code; an empty text then adds nothing.
    InsertLangText(ParentElement, ElementName, Lang, Text);
}

Utils::TDate ExtractDate(XML::TElement* ParentElement, const std::string& ElementName, bool Remove,
                         bool KeepUnreadable)
{
    XML::TElement* child = FirstChild(ParentElement, ElementName);
    if (child == nullptr)
        return Utils::TDate();
    // The date is read before the child may be deleted. With Remove and KeepUnreadable both set, a
    // child whose date has no year stays in the parent, so its original text is not lost; one with
    // a year is removed.
    const Utils::TDate date = XML::DateOfElement(child);
    if (Remove && !(KeepUnreadable && !date.HasYear()))
        ParentElement->RemoveElement(child);
    return date;
}

Utils::TDate ExtractDate(XML::TElement* ParentElement)
{
    return ExtractDate(ParentElement, "Date", true);
}

void InsertDate(XML::TElement* ParentElement, const Utils::TDate& Date)
{
    XML::InsertDate(ParentElement, "Date", Date);
}

std::string BooleanToString(bool Value)
{
    return Value ? "TRUE" : "FALSE";
}

bool StringToBoolean(const std::string& Text)
{
    // Only the two words BooleanToString writes are accepted, in capitals.
    if (Text == "TRUE")
        return true;
    if (Text == "FALSE")
        return false;
    InvalidFile("\"" + Text + "\" is not a legal value for a boolean attribute.");
}

} // namespace PalvoroImpl
