#pragma once
// The keyword list: one info record per keyword, each holding its item element whole, so that
// what the list does not read survives a save; the list element is built only for writing.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/PartsManager.h"

namespace XML {
class TElement;
}
namespace Palvoro {
struct TKeyword;
class TKeywords;
}

namespace PalvoroImpl {

class TKeywordsImpl;
using TKeywordsOwner = TPartsManager<Palvoro::TKeywords, TKeywordsImpl>;

class TKeywordsImpl {
public:
    // A default text and one text per language code, codes compared byte for byte.
    struct TKeywordField {
        std::string Default;
        std::map<std::string, std::string> Texts;
    };

    struct TKeywordInfo {
        TKeywordField Text;
        TKeywordField Vocab;
        TKeywordField VocabURI;
        // The item element, as read or as Add made it.
        std::unique_ptr<XML::TElement> Element;
    };

    // Free-standing: default language, no code, fallback on.
    TKeywordsImpl();
    explicit TKeywordsImpl(TKeywordsOwner* Owner);
    // Takes Element over and reads it. Elements given here are read from a study file, so one
    // of another name is a damaged file, not a broken call.
    TKeywordsImpl(TKeywordsOwner* Owner, std::unique_ptr<XML::TElement> Element);
    // Free-standing, in the language Other has now.
    TKeywordsImpl(const TKeywordsImpl& Other);
    // Items and language state are copied in, the owner stays; always reports a change.
    TKeywordsImpl& operator=(const TKeywordsImpl& Other);
    ~TKeywordsImpl();

    void Add(const Palvoro::TKeyword& Keyword);
    bool HasContent() const;
    int Count() const;
    Palvoro::TKeyword Get(int Index) const;
    // The "Keywords" element with a copy of every item element, still owned by the list and
    // valid until the next change; null for an empty list.
    const XML::TElement* GetElement() const;

private:
    void Load();
    void UpdateLanguage() const;
    void Clear();
    void Changed();
    void BuildElement() const;
    std::string Resolve(const TKeywordField& Field) const;
    void CopyFrom(const TKeywordsImpl& Other);

    TKeywordsOwner* MOwner = nullptr;
    // While reading, the element read; afterwards the element built for writing, or null.
    mutable std::unique_ptr<XML::TElement> MElement;
    std::vector<TKeywordInfo> MItems;
    mutable TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
