#pragma once
// The "Methodology" section: a kept element, sixteen linked texts, the sampling texts and the
// data collectors, written in one fixed order after what the section did not read.
#include <array>
#include <memory>
#include <string>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TDataCollectors;
class TLinkedText;
class TLinkedTextList;
}

namespace PalvoroImpl {

// What the methodology asks and tells its owner: the study description implements it.
using TMethodologyOwner = TLinkManager;

// Its texts and lists all see it as their link manager.
class TMethodologyImpl final : public TLinkManager {
public:
    // The linked texts, in the section's order.
    enum TText {
        TimeMethod,
        Frequency,
        Deviations,
        CollectionMethod,
        ResearchInstrument,
        Sources,
        CollectionSituation,
        MinimizeLossActions,
        ControlOperations,
        Weighting,
        CleaningOperations,
        Notes,
        ResponseRate,
        SamplingErrorEstimates,
        DataAppraisal,
        StudyClass,
    };
    static constexpr std::size_t TextCount = StudyClass + 1;
    // The child element of each text ("CollMethod" for CollectionMethod, ...).
    static const char* ChildName(TText Text);

    explicit TMethodologyImpl(TMethodologyOwner* Owner);
    // Reads Element, which it takes over; the owner is set only once reading is done.
    TMethodologyImpl(TMethodologyOwner* Owner, std::unique_ptr<XML::TElement> Element);
    TMethodologyImpl(const TMethodologyImpl&) = delete;
    TMethodologyImpl& operator=(const TMethodologyImpl&) = delete;
    ~TMethodologyImpl();

    void SetText(TText Text, const Palvoro::TLinkedText& Value);
    void SetDataCollectors(const Palvoro::TDataCollectors& Collectors);
    void SetSampling(const Palvoro::TLinkedTextList& Sampling);

    bool HasContent() const;

    Palvoro::TLinkedText GetText(TText Text) const;
    const Palvoro::TDataCollectors* GetDataCollectors() const { return MDataCollectors.get(); }
    const Palvoro::TLinkedTextList* GetSampling() const { return MSampling.get(); }

    // The "Methodology" element, built when needed and owned here until the next change; null
    // when the section has no content.
    const XML::TElement* GetElement();

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    void Load();
    void InsertText(XML::TElement* Built, TText Text);
    TLinkManager* LinkManager() { return this; }

    TMethodologyOwner* MOwner = nullptr;
    TSectionElement MElement;
    std::array<std::unique_ptr<Palvoro::TLinkedText>, TextCount> MTexts;
    std::unique_ptr<Palvoro::TDataCollectors> MDataCollectors;
    std::unique_ptr<Palvoro::TLinkedTextList> MSampling;
    TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
