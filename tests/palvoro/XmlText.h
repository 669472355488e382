#pragma once
// Elements from XML text and back, for the model tests.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

namespace Testing {

inline std::unique_ptr<XML::TElement> ParseElement(const std::string& Text)
{
    XML::TParser parser;
    std::unique_ptr<XML::TDocument> document(parser.ParseString(Text));
    if (!document) {
        ADD_FAILURE() << "parse failed: " << parser.GetErrorText() << " in: " << Text;
        return std::make_unique<XML::TElement>("ParseFailed");
    }
    return std::unique_ptr<XML::TElement>(document->ReleaseRootElement());
}

// On one line, nothing added between items.
inline std::string WriteElement(const XML::TElement* Element)
{
    if (Element == nullptr)
        return "(null)";
    std::ostringstream text;
    Element->Write(text, std::string(), true, false);
    return text.str();
}

} // namespace Testing
