#pragma once
// The "Scope" section: a kept element, the keyword list directly in it and the topic list in a
// "Topics" wrapper (both lists have the one element name "Keywords"), the abstract, the summary
// data description and the notes.
#include <memory>
#include <string>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/lists/impl/KeywordsImpl.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TLinkedText;
class TSummaryDataDescription;
}

namespace PalvoroImpl {

// What the scope asks and tells its owner: the study description implements it.
using TStudyScopeOwner = TLinkManager;

// The keyword lists see the scope as their keyword owner, its texts and summary data
// description as their link manager; both reach the same four operations, so the scope does not
// learn which part reported.
class TStudyScopeImpl final : public TLinkManager, public TKeywordsOwner {
public:
    explicit TStudyScopeImpl(TStudyScopeOwner* Owner);
    // Reads Element, which it takes over; the owner is set only once reading is done.
    TStudyScopeImpl(TStudyScopeOwner* Owner, std::unique_ptr<XML::TElement> Element);
    TStudyScopeImpl(const TStudyScopeImpl&) = delete;
    TStudyScopeImpl& operator=(const TStudyScopeImpl&) = delete;
    ~TStudyScopeImpl();

    void SetKeywords(const Palvoro::TKeywords& Keywords);
    void SetTopicClassifications(const Palvoro::TKeywords& Topics);
    void SetAbstract(const Palvoro::TLinkedText& Abstract);
    void SetNotes(const Palvoro::TLinkedText& Notes);

    bool HasContent() const;

    const Palvoro::TKeywords* GetKeywords() const { return MKeywords.get(); }
    const Palvoro::TKeywords* GetTopicClassifications() const { return MTopicClassifications.get(); }
    Palvoro::TLinkedText GetAbstract() const;
    Palvoro::TSummaryDataDescription* GetSummaryDataDescription() const { return MSummaryDataDescription.get(); }
    Palvoro::TLinkedText GetNotes() const;

    // The "Scope" element, built when needed and owned here until the next change; null when the
    // scope has no content.
    const XML::TElement* GetElement();

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    void Load();
    TLinkManager* LinkManager() { return this; }
    TKeywordsOwner* KeywordsOwner() { return this; }

    TStudyScopeOwner* MOwner = nullptr;
    TSectionElement MElement;
    std::unique_ptr<Palvoro::TKeywords> MKeywords;
    std::unique_ptr<Palvoro::TKeywords> MTopicClassifications;
    std::unique_ptr<Palvoro::TLinkedText> MAbstract;
    std::unique_ptr<Palvoro::TSummaryDataDescription> MSummaryDataDescription;
    std::unique_ptr<Palvoro::TLinkedText> MNotes;
    TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
