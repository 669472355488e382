#pragma once
// The scope of a study description: its keywords, topic classifications, abstract, summary data
// description and notes.
#include <memory>

namespace PalvoroImpl {
class TStudyScopeImpl;
}

namespace Palvoro {

class TKeywords;
class TLinkedText;
class TSummaryDataDescription;

class TStudyScope {
public:
    explicit TStudyScope(std::unique_ptr<PalvoroImpl::TStudyScopeImpl> Impl);
    TStudyScope(const TStudyScope&) = delete;
    TStudyScope& operator=(const TStudyScope&) = delete;
    ~TStudyScope();

    // Each replaces the whole value and reports a change, also for an equal one.
    void SetKeywords(const TKeywords& Keywords);
    void SetTopicClassifications(const TKeywords& Topics);
    void SetAbstract(const TLinkedText& Abstract);
    void SetNotes(const TLinkedText& Notes);

    bool HasContent() const;

    // Lists are read here and replaced through their setters; never null.
    const TKeywords* GetKeywords() const;
    const TKeywords* GetTopicClassifications() const;
    // Free-standing copies in the active language.
    TLinkedText GetAbstract() const;
    TSummaryDataDescription* GetSummaryDataDescription();
    const TSummaryDataDescription* GetSummaryDataDescription() const;
    TLinkedText GetNotes() const;

    PalvoroImpl::TStudyScopeImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TStudyScopeImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TStudyScopeImpl> MImpl;
};

} // namespace Palvoro
