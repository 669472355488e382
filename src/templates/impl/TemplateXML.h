#pragma once
// What both template readers do alike: look up children and attributes by exact name without
// ever failing, read a date element leniently, tell the two legal boolean texts, and read a
// document down to its tabs. TError is the reader's parse error.
#include <memory>
#include <optional>
#include <string>

#include "core/Date.h"
#include "core/Exceptions.h"
#include "core/TypeConversion.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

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

template <typename TError>
[[noreturn]] void RaiseParseError(const std::string& Message)
{
    throw TError(PALVORO_EXCEPTION_INFO(Message, "ParseError"));
}

// The document of a template text whose root element is RootName.
template <typename TError>
std::unique_ptr<XML::TDocument> ParseTemplateText(const std::string& Text, const char* RootName)
{
    XML::TParser parser;
    std::unique_ptr<XML::TDocument> document(parser.ParseString(Text));
    if (!document) {
        const XML::TErrorPosition position = parser.GetErrorPosition();
        RaiseParseError<TError>("Parsing failed at line " + TypeConversion::ToString<int>(position.Line) +
                                " column " + TypeConversion::ToString<int>(position.Column) + " : " +
                                parser.GetErrorText());
    }
    if (std::string(document->GetRootElement()->GetName()) != RootName)
        RaiseParseError<TError>(std::string("Root element!=\"") + RootName + "\".");
    return document;
}

// A template with its name, its descriptive attributes, its description and its two dates.
template <typename TTemplate, typename TError>
TTemplate ReadTemplateHead(const XML::TElement& Element)
{
    if (!Has(Element, "Name"))
        RaiseParseError<TError>("'Template' element is missing the Name attribute.");
    TTemplate result(Attribute(Element, "Name"));
    if (Has(Element, "Version"))
        result.SetVersion(Attribute(Element, "Version"));
    if (Has(Element, "Author"))
        result.SetAuthor(Attribute(Element, "Author"));
    if (Has(Element, "Organization"))
        result.SetOrganization(Attribute(Element, "Organization"));
    if (const XML::TElement* description = Child(Element, "Description"))
        result.SetDescription(description->GetText());
    if (const XML::TElement* created = Child(Element, "Created"))
        result.SetCreated(ReadDateElement(*created));
    if (const XML::TElement* modified = Child(Element, "Modified"))
        result.SetModified(ReadDateElement(*modified));
    return result;
}

// A tab with every item ReadItem gives for an "Item" child; ReadItem returns null for an item
// the manager does not bind, which is left out.
template <typename TTab, typename TReadItem>
TTab ReadTab(const XML::TElement& Element, TReadItem ReadItem)
{
    TTab tab;
    if (Has(Element, "Name"))
        tab.SetName(Attribute(Element, "Name"));
    ForEachChild(Element, "Item", [&](const XML::TElement& Item) {
        if (auto item = ReadItem(Item))
            tab.Add(typename TTab::TSharedItem(item.release()));
    });
    return tab;
}

// The first "TabGroup" child of a group holder into Group, with its custom label where the family
// has one.
template <typename TError, typename TTabGroup, typename TReadItem>
void ReadTabGroup(const XML::TElement& Holder, TTabGroup& Group, TReadItem ReadItem)
{
    const XML::TElement* group = Child(Holder, "TabGroup");
    if (!group)
        RaiseParseError<TError>("'TabGroup' element is missing.");
    if constexpr (requires { Group.SetCustomLabel(std::string()); })
        if (Has(*group, "CustomLabel"))
            Group.SetCustomLabel(Attribute(*group, "CustomLabel"));
    ForEachChild(*group, "Tab", [&](const XML::TElement& Tab) {
        Group.Add(ReadTab<std::decay_t<decltype(Group.Get(0))>>(Tab, ReadItem));
    });
}

// The "Template" children of the root, in document order, then the root's "Default".
template <typename TTemplates, typename TError, typename TReadTemplate>
std::unique_ptr<TTemplates> ReadTemplateSet(const XML::TElement& Root, TReadTemplate ReadTemplate)
{
    auto templates = std::make_unique<TTemplates>();
    ForEachChild(Root, "Template", [&](const XML::TElement& Element) {
        const auto read = ReadTemplate(Element);
        if (templates->Contains(read.GetName()))
            RaiseParseError<TError>("Template '" + read.GetName() + "' occurred more than once.");
        templates->Add(read);
    });
    if (templates->Count() == 0)
        RaiseParseError<TError>("'Templates' element must at least contain one 'Template' element.");
    if (Has(Root, "Default")) {
        const std::string name = Attribute(Root, "Default");
        if (!templates->Contains(name))
            RaiseParseError<TError>("Could not find the default template named '" + name + "'.");
        templates->SetDefault(name);
    }
    return templates;
}

} // namespace TemplatesImpl
