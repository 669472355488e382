#pragma once
// An ordered list of keywords, each with the vocabulary it is taken from. One list type serves
// the study's keywords, its topic classifications and a variable's concepts; the owner decides
// where the list's "Keywords" element stands.
#include <memory>

#include "core/Unicode.h"

namespace PalvoroImpl {
class TKeywordsImpl;
}

namespace Palvoro {

// One keyword as Add takes it and Get returns it. An empty text means the field is not set.
struct TKeyword {
    Unicode::TUnicode Text;
    Unicode::TUnicode Vocab;
    Unicode::TUnicode VocabURI;
};

class TKeywords {
public:
    // The owner's way of creating its list.
    explicit TKeywords(std::unique_ptr<PalvoroImpl::TKeywordsImpl> Impl);
    // A free-standing, empty list in the default language.
    TKeywords();
    // A free-standing copy that keeps reading in the language Other had when it was copied.
    TKeywords(const TKeywords& Other);
    // Replaces the whole list and reports a change to this list's owner, also for an equal list.
    TKeywords& operator=(const TKeywords& Other);
    ~TKeywords();

    // Stored in the active language (the default texts in the default language).
    void Add(const TKeyword& Keyword);
    bool HasContent() const;
    int Count() const;
    // Each field in the active language, line breaks turned into blanks.
    TKeyword Get(int Index) const;

    PalvoroImpl::TKeywordsImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TKeywordsImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TKeywordsImpl> MImpl;
};

} // namespace Palvoro
