#pragma once
// Helpers of the XML tests: writing a node in each of the writer's forms, and checking errors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "core/Exceptions.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"
#include "xml/StreamableNode.h"

namespace Testing {

inline std::string Formatted(const XML::TStreamableNode& Node)
{
    std::ostringstream text;
    text << Node;
    return text.str();
}

inline std::string Compact(const XML::TStreamableNode& Node, bool LineBreaks)
{
    std::ostringstream text;
    Node.Write(text, std::string(), true, LineBreaks);
    return text.str();
}

inline std::unique_ptr<XML::TDocument> Parse(const std::string& Text)
{
    XML::TParser parser;
    std::unique_ptr<XML::TDocument> document(parser.ParseString(Text));
    EXPECT_TRUE(document) << "parse failed: " << parser.GetErrorText() << " in:\n" << Text;
    return document;
}

// The message of the exception of type E that Action raises; a failure when it raises none.
template <typename E>
std::string ErrorMessage(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const E& error) {
        return error.what();
    }
    ADD_FAILURE() << "no exception raised";
    return std::string();
}

} // namespace Testing
