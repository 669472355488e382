/*
 * Lets a test go from XML text to a description object and back: ParseElement supplies the input,
 * Compact renders the output, and Date and Linked build the values for setters. The counting owner
 * takes the dataset's place and records which section reported a change.
 */
#pragma once
// Shared by the description tests: an owner that counts the change notices of the four top
// sections, element text in and out.
#include <memory>
#include <sstream>
#include <string>

#include "core/Date.h"
#include "jovstat/Link.h"
#include "jovstat/impl/DescriptionsImpl.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

namespace Testing {

// Separate counters show which section reported; the sum serves tests that expect no notice at
// all.
struct TCountingDescriptionOwner : JovstatImpl::TDescriptionOwner {
    int Document = 0, Study = 0, File = 0, Other = 0;
    void DocumentDescriptionChanged() override { ++Document; }
    void StudyDescriptionChanged() override { ++Study; }
    void FileDescriptionChanged() override { ++File; }
    void OtherMaterialsChanged() override { ++Other; }
    int All() const { return Document + Study + File + Other; }
};

inline std::unique_ptr<XML::TElement> ParseElement(const std::string& Text)
{
    XML::TParser parser;
    std::unique_ptr<XML::TDocument> document(parser.ParseString(Text));
    // The root is detached first, because the document that holds it is destroyed on return.
    return std::unique_ptr<XML::TElement>(document->ReleaseRootElement());
}

inline std::string Compact(const XML::TElement* Element)
{
    if (!Element)
        return "(none)";
    std::ostringstream out;
    Element->Write(out, std::string(), true, false);
    return out.str();
}

// Parts left at -1 stay unset, so Date(2001, 2) is written with y and m but no d.
inline Utils::TDate Date(std::int32_t Year, std::int32_t Month = -1, std::int32_t Day = -1)
{
    Utils::TDate date;
    date.SetYear(Year);
    if (Month > 0)
        date.SetMonth(Month);
    if (Day > 0)
        date.SetDay(Day);
    return date;
}

inline Jovstat::TLinkedText Linked(const std::string& Text, const std::string& URI = std::string())
{
    Jovstat::TLinkedText linked;
    linked.SetText(Text);
    if (!URI.empty())
        linked.GetLink().SetURI(URI);
    return linked;
}

} // namespace Testing
