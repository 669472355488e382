/*
 * Lets a test send a report into its own folder and look at it there: TEnvironmentVariable
 * redirects the data folder, ParamsFileUnder names the file that results, and ParseParamsFile
 * makes it a document for the attribute functions.
 */
#pragma once
// Helpers of the error-report tests: an environment variable set for one scope, the parameter
// file read back with our own parser, and waiting for a file a started program writes.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "xml/Attribute.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"
#include "xml/impl/ElementImpl.h"

namespace Testing {

class TEnvironmentVariable {
public:
    TEnvironmentVariable(const char* Name, const std::string& Value) : MName(Name)
    {
        // The old value is copied before setenv, which may invalidate the text that getenv
        // returned. An unset variable leaves MOld empty, which the destructor tells apart from one
        // set to an empty text.
        if (const char* old = std::getenv(Name))
            MOld = old;
        ::setenv(Name, Value.c_str(), 1);
    }
    ~TEnvironmentVariable()
    {
        if (MOld)
            ::setenv(MName, MOld->c_str(), 1);
        else
            ::unsetenv(MName);
    }
    TEnvironmentVariable(const TEnvironmentVariable&) = delete;
    TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

private:
    // Just the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* MName;
    std::optional<std::string> MOld;
};

inline std::string ParamsFileUnder(const std::string& DataHome) { return DataHome + "/Palvoro/Vorlix/Vorlix.msg"; }

// A failed parse is recorded as a test failure and gives null, which the caller has to test for.
inline std::unique_ptr<XML::TDocument> ParseParamsFile(const std::string& Name)
{
    XML::TParser parser;
    std::unique_ptr<XML::TDocument> document(parser.ParseFile(Name));
    EXPECT_TRUE(document) << Name << ": " << parser.GetErrorText();
    return document;
}

inline std::string Attribute(const XML::TElement& Element, const char* Name)
{
    return Element.GetAttribute(XML::TName(Name))->GetValue().GetNarrow();
}

// The attribute names of an element in their order.
inline std::vector<std::string> AttributeNames(const XML::TElement& Element)
{
    std::vector<std::string> names;
    for (unsigned i = 0; i < Element.GetAttributeCount(); ++i)
        names.push_back(Element.GetImpl()->GetAttribute(i)->GetName().GetNarrow());
    return names;
}

// Looks before it checks the clock, so a file already present is found even with a timeout of
// zero. True means that the file exists, not that it is complete.
inline bool WaitForFile(const std::string& Name, std::chrono::milliseconds Timeout)
{
    const auto end = std::chrono::steady_clock::now() + Timeout;
    while (!std::filesystem::exists(Name)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace Testing
