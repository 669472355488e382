#pragma once
// The methodology of a study description: how the data were collected and processed. Sixteen
// linked texts, the sampling as a list of texts and the data collectors.
#include <memory>

namespace PalvoroImpl {
class TMethodologyImpl;
}

namespace Palvoro {

class TDataCollectors;
class TLinkedText;
class TLinkedTextList;

class TMethodology {
public:
    explicit TMethodology(std::unique_ptr<PalvoroImpl::TMethodologyImpl> Impl);
    TMethodology(const TMethodology&) = delete;
    TMethodology& operator=(const TMethodology&) = delete;
    ~TMethodology();

    // Each replaces the whole value and reports a change, also for an equal one.
    void SetTimeMethod(const TLinkedText& Text);
    void SetDataCollectors(const TDataCollectors& Collectors);
    void SetFrequency(const TLinkedText& Text);
    void SetSampling(const TLinkedTextList& Sampling);
    void SetDeviations(const TLinkedText& Text);
    void SetCollectionMethod(const TLinkedText& Text);
    void SetResearchInstrument(const TLinkedText& Text);
    void SetSources(const TLinkedText& Text);
    void SetCollectionSituation(const TLinkedText& Text);
    void SetMinimizeLossActions(const TLinkedText& Text);
    void SetControlOperations(const TLinkedText& Text);
    void SetWeighting(const TLinkedText& Text);
    void SetCleaningOperations(const TLinkedText& Text);
    void SetNotes(const TLinkedText& Text);
    void SetResponseRate(const TLinkedText& Text);
    void SetSamplingErrorEstimates(const TLinkedText& Text);
    void SetDataAppraisal(const TLinkedText& Text);
    void SetStudyClass(const TLinkedText& Text);

    bool HasContent() const;

    // Texts are free-standing copies in the active language; lists are read here and replaced
    // through their setters, never null.
    TLinkedText GetTimeMethod() const;
    const TDataCollectors* GetDataCollectors() const;
    TLinkedText GetFrequency() const;
    const TLinkedTextList* GetSampling() const;
    TLinkedText GetDeviations() const;
    TLinkedText GetCollectionMethod() const;
    TLinkedText GetResearchInstrument() const;
    TLinkedText GetSources() const;
    TLinkedText GetCollectionSituation() const;
    TLinkedText GetMinimizeLossActions() const;
    TLinkedText GetControlOperations() const;
    TLinkedText GetWeighting() const;
    TLinkedText GetCleaningOperations() const;
    TLinkedText GetNotes() const;
    TLinkedText GetResponseRate() const;
    TLinkedText GetSamplingErrorEstimates() const;
    TLinkedText GetDataAppraisal() const;
    TLinkedText GetStudyClass() const;

    PalvoroImpl::TMethodologyImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TMethodologyImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TMethodologyImpl> MImpl;
};

} // namespace Palvoro
