#pragma once
// Citations and their statements read from XML text with a test owner, and dates to compare.
#include <initializer_list>
#include <memory>
#include <string>

#include "core/Date.h"
#include "palvoro/descriptions/Citation.h"
#include "palvoro/descriptions/impl/CitationImpl.h"
#include "tests/palvoro/TestOwner.h"
#include "tests/palvoro/XmlText.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

namespace Testing {

using TCitationTestOwner = TTestOwner<PalvoroImpl::TCitationOwner>;

inline std::unique_ptr<Palvoro::TCitation> ReadCitation(TCitationTestOwner& Owner, const std::string& Text)
{
    return std::make_unique<Palvoro::TCitation>(std::make_unique<PalvoroImpl::TCitationImpl>(&Owner, ParseElement(Text)));
}

inline std::unique_ptr<Palvoro::TCitation> ReadCitation(TCitationTestOwner& Owner,
                                                        std::unique_ptr<XML::TElement> Element)
{
    return std::make_unique<Palvoro::TCitation>(std::make_unique<PalvoroImpl::TCitationImpl>(&Owner, std::move(Element)));
}

// What a part writes: its element on one line, "(null)" without content.
template <typename TPart>
std::string Written(TPart& Part)
{
    return WriteElement(Part.GetImpl()->GetElement());
}

// Y, Y-M or Y-M-D; -1 leaves a part unset.
inline Utils::TDate MakeDate(int Year, int Month = -1, int Day = -1)
{
    Utils::TDate date;
    if (Year >= 0)
        date.SetYear(Year);
    if (Month >= 0)
        date.SetMonth(Month);
    if (Day >= 0)
        date.SetDay(Day);
    return date;
}

inline std::string DateText(const Utils::TDate& Date)
{
    if (!Date.HasYear())
        return "unset";
    std::string text = std::to_string(Date.GetYear());
    if (Date.HasMonth())
        text += "-" + std::to_string(Date.GetMonth());
    if (Date.HasDay())
        text += "-" + std::to_string(Date.GetDay());
    return text;
}

// The element found by following Path from the demo study source's "Sections" element, taken
// out of its document.
inline std::unique_ptr<XML::TElement> DemoSourceElement(std::initializer_list<const char*> Path)
{
    XML::TParser parser;
    std::unique_ptr<XML::TDocument> document(parser.ParseFile(PALVORO_SOURCE_DIR "/data/samples/demo/study.xml"));
    if (!document) {
        ADD_FAILURE() << parser.GetErrorText();
        return std::make_unique<XML::TElement>("ParseFailed");
    }
    XML::TElement* element = document->GetRootElement()->GetElement("Sections");
    for (const char* name : Path)
        element = element->GetElement(name);
    return std::unique_ptr<XML::TElement>(element->GetParent()->ReleaseElement(element->GetName()));
}

} // namespace Testing
