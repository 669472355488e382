#pragma once
// Keyword lists of a statistics dataset: a study scope's keywords and topic classifications, a
// variable documentation's concepts. Filled by Add; a whole list can be copied into another.
#include <string>

namespace JovstatImpl {
class TKeywordsImpl;
}

namespace Jovstat {

struct TKeyword {
    std::string Text;
    std::string Vocab;
    std::string VocabURI;
};

class TKeywords {
public:
    explicit TKeywords(JovstatImpl::TKeywordsImpl* Impl);
    TKeywords(const TKeywords&) = delete;
    ~TKeywords();
    // Replaces the items by copies of the other list's, and tells the owner.
    TKeywords& operator=(const TKeywords& Other);

    void Add(const TKeyword& Keyword);
    bool HasContent() const;

    JovstatImpl::TKeywordsImpl& GetImpl() const { return *MImpl; }

private:
    JovstatImpl::TKeywordsImpl* MImpl;
};

} // namespace Jovstat
