#pragma once
// A variable's documentation. One read from its stored "VarDoc" element keeps the element and
// parses it only on the first access to a field, so a documentation nobody reads costs nothing
// and goes back to its block exactly as stored.
#include <array>
#include <memory>
#include <string>

#include "core/Date.h"
#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/texts/impl/MultilingualField.h"
#include "palvoro/container/impl/PartsManager.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TKeywords;
class TLinkedText;
class TUniverse;
class TVersion;
}

namespace PalvoroImpl {

class TKeywordsImpl;
class TUniverseImpl;
class TVariableDocumentationOwner;
class TVersionImpl;

class TVariableDocumentationImpl final : public TLinkManager,
                                         public TPartsManager<Palvoro::TVersion, TVersionImpl>,
                                         public TPartsManager<Palvoro::TKeywords, TKeywordsImpl>,
                                         public TPartsManager<Palvoro::TUniverse, TUniverseImpl> {
public:
    // The twelve multilingual texts, in the order they are read and written.
    enum TTextField {
        Imputation,
        Security,
        ResponseUnit,
        AnalysisUnit,
        PreQuestion,
        LiteralQuestion,
        PostQuestion,
        InterviewerInstructions,
        UndocumentedCodes,
        TotalResponses,
        Text,
        CodingInstructions,
        TextFieldCount
    };

    // A new, empty documentation.
    explicit TVariableDocumentationImpl(TVariableDocumentationOwner* Owner);
    // A documentation stored as Element, which it takes over; nothing is parsed yet. Element is
    // the root of a stored block, so one of another name is a damaged file.
    TVariableDocumentationImpl(TVariableDocumentationOwner* Owner, std::unique_ptr<XML::TElement> Element);
    TVariableDocumentationImpl(const TVariableDocumentationImpl&) = delete;
    TVariableDocumentationImpl& operator=(const TVariableDocumentationImpl&) = delete;
    ~TVariableDocumentationImpl();

    void SetTextField(TTextField Field, const std::string& Value);
    std::string GetTextField(TTextField Field) const;

    void SetEmbargo(const Palvoro::TLinkedText& Embargo);
    void SetEmbargoDate(const Utils::TDate& Date);
    void SetUniverse(const Palvoro::TUniverse& Universe);
    void SetStdCategories(const Palvoro::TLinkedText& StdCategories);
    void SetStdCategoriesDate(const Utils::TDate& Date);
    void SetConcepts(const Palvoro::TKeywords& Concepts);
    void SetNotes(const Palvoro::TLinkedText& Notes);

    Palvoro::TLinkedText GetEmbargo() const;
    Utils::TDate GetEmbargoDate() const;
    Palvoro::TLinkedText GetStdCategories() const;
    Utils::TDate GetStdCategoriesDate() const;
    Palvoro::TLinkedText GetNotes() const;
    Palvoro::TUniverse& GetUniverse();
    const Palvoro::TUniverse& GetUniverse() const;
    Palvoro::TKeywords& GetConcepts();
    const Palvoro::TKeywords& GetConcepts() const;
    Palvoro::TVersion& GetVersion();
    const Palvoro::TVersion& GetVersion() const;

    // The element to store, owned by the documentation and valid until the next change; null
    // when the documentation has no content (its block is then deleted).
    const XML::TElement* GetElement();

    bool IsInitialized() const { return MInitialized; }
    // Parses the stored element into the fields. A damaged element raises EInvalidFile and
    // leaves the documentation as it was, element included.
    void Initialize();
    void UpdateLanguage() const;

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    struct TContent;

    // Field access of a documentation that may still be unparsed, also through const getters:
    // the parse fills a cache of what the stored element already says.
    void EnsureInitialized() const;
    bool HasContent() const;
    void BuildElement();
    void Take(TContent& Content);

    TVariableDocumentationOwner* MOwner;
    std::unique_ptr<XML::TElement> MElement;
    std::unique_ptr<XML::TElement> MBuiltElement;
    bool MInitialized = false;
    std::array<TMultilingualField, TextFieldCount> MTexts;
    Utils::TDate MEmbargoDate;
    Utils::TDate MStdCategoriesDate;
    std::unique_ptr<Palvoro::TUniverse> MUniverse;
    std::unique_ptr<Palvoro::TVersion> MVersion;
    std::unique_ptr<Palvoro::TKeywords> MConcepts;
    std::unique_ptr<Palvoro::TLinkedText> MEmbargo;
    std::unique_ptr<Palvoro::TLinkedText> MStdCategories;
    std::unique_ptr<Palvoro::TLinkedText> MNotes;
    mutable TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
