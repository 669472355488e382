#pragma once
// Helpers of the tests of a variable's parts: elements from text and back, and small stand-ins
// for the variable and the dataset that the parts ask their questions of.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "palvoro/container/Exceptions.h"
#include "palvoro/variables/impl/CategoryVarImpl.h"
#include "palvoro/variables/impl/ExtendedVarInfo.h"
#include "palvoro/container/impl/VarList.h"
#include "tests/xml/XMLTesting.h"
#include "xml/Document.h"
#include "xml/Element.h"
#include "xml/Parser.h"

// Their own namespace: other test helpers of this program use some of the same names.
namespace VarPartsTesting {

// The root element of the text, owned by the caller.
inline XML::TElement* ElementOf(const std::string& Text)
{
    XML::TParser parser;
    std::unique_ptr<XML::TDocument> document(parser.ParseString(Text));
    if (!document) {
        ADD_FAILURE() << "parse failed: " << parser.GetErrorText() << " in:\n" << Text;
        return new XML::TElement("ParseFailed");
    }
    return document->ReleaseRootElement();
}

// The element on one line, or "(none)".
inline std::string TextOf(const XML::TElement* Element)
{
    return Element ? Testing::Compact(*Element, false) : std::string("(none)");
}

inline std::string InvalidFileMessage(const std::function<void()>& Action)
{
    return Testing::ErrorMessage<Palvoro::EInvalidFile>(Action);
}

// The variable that owns categories: its language answers are set by the test.
class TTestCategoryOwner : public PalvoroImpl::TCategoryVarImpl {
public:
    bool DefaultLanguage = true;
    std::string Language;
    bool Fallback = true;
    std::int32_t ChangeCount = 0;

    void CategoriesChanged() override { ++ChangeCount; }
    bool IsDefaultLanguage() const override { return DefaultLanguage; }
    std::string GetLanguage() const override { return Language; }
    bool UseDefaultLanguageFallback() const override { return Fallback; }
    std::string GetDefaultLang() const override { return "EN"; }
    bool ContainsLang(const std::string& LangCode) const override { return LangCode.empty() || LangCode == "EN"; }
    std::int32_t LangCount() const override { return 0; }
    std::string GetLang(std::int32_t) const override { return std::string(); }

    void SetLanguage(const std::string& Code, bool WithFallback)
    {
        DefaultLanguage = Code.empty() || Code == "EN";
        Language = Code;
        Fallback = WithFallback;
    }
};

// A dataset as a variable list sees it: variable ID to whether it is numeric.
class TTestDataset : public PalvoroImpl::TVarListDataset {
public:
    std::map<std::int32_t, bool> Numeric;
    mutable std::vector<std::int32_t> Asked;

    bool ContainsVar(std::int32_t ID) const override
    {
        Asked.push_back(ID);
        return Numeric.count(ID) != 0;
    }
    bool IsVirtualVar(std::int32_t) const override { return false; }
    bool IsNumericVar(std::int32_t ID) const override { return Numeric.at(ID); }
};

class TTestVariable : public PalvoroImpl::TExtendedVarInfoOwner {
public:
    TTestDataset Dataset;
    const PalvoroImpl::TVarListDataset* GetVarListDataset() const override { return &Dataset; }
};

} // namespace VarPartsTesting
