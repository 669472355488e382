#pragma once
// The "SumDataDesc" section: a kept element, two time-span lists told apart by their wrappers
// ("TimePeriods", "CollDates"), the countries, three linked-text lists and two linked texts.
#include <memory>
#include <string>

#include "palvoro/container/impl/LanguageState.h"
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/texts/impl/SectionElement.h"

namespace XML {
class TElement;
}
namespace Palvoro {
class TCountries;
class TLinkedText;
class TLinkedTextList;
class TTimeSpans;
}

namespace PalvoroImpl {

// Its lists and texts all see it as their link manager.
class TSummaryDataDescriptionImpl final : public TLinkManager {
public:
    // Owner: the study scope.
    explicit TSummaryDataDescriptionImpl(TLinkManager* Owner);
    // Reads Element, which it takes over; the owner is set only once reading is done.
    TSummaryDataDescriptionImpl(TLinkManager* Owner, std::unique_ptr<XML::TElement> Element);
    TSummaryDataDescriptionImpl(const TSummaryDataDescriptionImpl&) = delete;
    TSummaryDataDescriptionImpl& operator=(const TSummaryDataDescriptionImpl&) = delete;
    ~TSummaryDataDescriptionImpl();

    void SetTimePeriods(const Palvoro::TTimeSpans& TimePeriods);
    void SetCollectionDates(const Palvoro::TTimeSpans& CollectionDates);
    void SetCountries(const Palvoro::TCountries& Countries);
    void SetGeographicCoverage(const Palvoro::TLinkedTextList& Coverage);
    void SetGeographicUnit(const Palvoro::TLinkedTextList& Unit);
    void SetAnalysisUnit(const Palvoro::TLinkedText& Unit);
    void SetUniverse(const Palvoro::TLinkedTextList& Universe);
    void SetDataKind(const Palvoro::TLinkedText& Kind);

    bool HasContent() const;

    const Palvoro::TTimeSpans* GetTimePeriods() const { return MTimePeriods.get(); }
    const Palvoro::TTimeSpans* GetCollectionDates() const { return MCollectionDates.get(); }
    const Palvoro::TCountries* GetCountries() const { return MCountries.get(); }
    const Palvoro::TLinkedTextList* GetGeographicCoverage() const { return MGeographicCoverage.get(); }
    const Palvoro::TLinkedTextList* GetGeographicUnit() const { return MGeographicUnit.get(); }
    Palvoro::TLinkedText GetAnalysisUnit() const;
    const Palvoro::TLinkedTextList* GetUniverse() const { return MUniverse.get(); }
    Palvoro::TLinkedText GetDataKind() const;

    // The "SumDataDesc" element, built when needed and owned here until the next change; null
    // when the section has no content.
    const XML::TElement* GetElement();

    bool IsDefaultLanguage() const override;
    std::string GetLanguage() const override;
    bool UseDefaultLanguageFallback() const override;
    void Changed() override;

private:
    void Load();
    std::unique_ptr<Palvoro::TTimeSpans> TakeTimeSpans(const std::string& Wrapper);
    TLinkManager* LinkManager() { return this; }

    TLinkManager* MOwner = nullptr;
    TSectionElement MElement;
    std::unique_ptr<Palvoro::TTimeSpans> MTimePeriods;
    std::unique_ptr<Palvoro::TTimeSpans> MCollectionDates;
    std::unique_ptr<Palvoro::TCountries> MCountries;
    std::unique_ptr<Palvoro::TLinkedTextList> MGeographicCoverage;
    std::unique_ptr<Palvoro::TLinkedTextList> MGeographicUnit;
    std::unique_ptr<Palvoro::TLinkedText> MAnalysisUnit;
    std::unique_ptr<Palvoro::TLinkedTextList> MUniverse;
    std::unique_ptr<Palvoro::TLinkedText> MDataKind;
    TLanguageState MLanguageState;
};

} // namespace PalvoroImpl
