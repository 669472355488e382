#pragma once
// Helpers of the documentation, version and keyword tests: elements from XML text and back, and
// a variable that stands in as the documentation's owner.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "palvoro/container/Exceptions.h"
#include "palvoro/variables/impl/VariableDocumentationOwner.h"
#include "tests/palvoro/XmlText.h"

namespace Testing {

// One line, no indentation: the form the study's blocks store.
inline std::string ElementText(const XML::TElement* Element)
{
    return WriteElement(Element);
}

// The text of Text after a parse, so that expectations can be written as plain XML.
inline std::string Normalized(const std::string& Text)
{
    return ElementText(ParseElement(Text).get());
}

// The message of the invalid-file error Action raises; a failure when it raises none.
inline std::string InvalidFileMessage(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const Palvoro::EInvalidFile& error) {
        return error.what();
    }
    ADD_FAILURE() << "no invalid-file error raised";
    return std::string();
}

class TTestVariable final : public PalvoroImpl::TVariableDocumentationOwner {
public:
    void UseDefaultLanguage() { SetLanguageState(true, std::string(), true); }
    void UseLanguage(const std::string& Code, bool Fallback = true) { SetLanguageState(false, Code, Fallback); }
    void SetLanguageState(bool IsDefault, const std::string& Code, bool Fallback)
    {
        MIsDefault = IsDefault;
        MCode = Code;
        MFallback = Fallback;
    }

    int ChangeCount() const { return MChanges; }
    void ResetChanges() { MChanges = 0; }

    bool IsDefaultLanguage() const override { return MIsDefault; }
    std::string GetLanguage() const override { return MCode; }
    bool UseDefaultLanguageFallback() const override { return MFallback; }
    void DocumentationChanged() override { ++MChanges; }

private:
    bool MIsDefault = true;
    std::string MCode;
    bool MFallback = true;
    int MChanges = 0;
};

} // namespace Testing
