#pragma once
// The summary data description of a study scope: when, where and on what the data were
// collected.
#include <memory>

namespace PalvoroImpl {
class TSummaryDataDescriptionImpl;
}

namespace Palvoro {

class TCountries;
class TLinkedText;
class TLinkedTextList;
class TTimeSpans;

class TSummaryDataDescription {
public:
    explicit TSummaryDataDescription(std::unique_ptr<PalvoroImpl::TSummaryDataDescriptionImpl> Impl);
    TSummaryDataDescription(const TSummaryDataDescription&) = delete;
    TSummaryDataDescription& operator=(const TSummaryDataDescription&) = delete;
    ~TSummaryDataDescription();

    // Each replaces the whole value and reports a change, also for an equal one.
    void SetTimePeriods(const TTimeSpans& TimePeriods);
    void SetCollectionDates(const TTimeSpans& CollectionDates);
    void SetCountries(const TCountries& Countries);
    void SetGeographicCoverage(const TLinkedTextList& Coverage);
    void SetGeographicUnit(const TLinkedTextList& Unit);
    void SetAnalysisUnit(const TLinkedText& Unit);
    void SetUniverse(const TLinkedTextList& Universe);
    void SetDataKind(const TLinkedText& Kind);

    bool HasContent() const;

    // Lists are read here and replaced through their setters; never null.
    const TTimeSpans* GetTimePeriods() const;
    const TTimeSpans* GetCollectionDates() const;
    const TCountries* GetCountries() const;
    const TLinkedTextList* GetGeographicCoverage() const;
    const TLinkedTextList* GetGeographicUnit() const;
    // Free-standing copies in the active language.
    TLinkedText GetAnalysisUnit() const;
    const TLinkedTextList* GetUniverse() const;
    TLinkedText GetDataKind() const;

    PalvoroImpl::TSummaryDataDescriptionImpl* GetImpl() { return MImpl.get(); }
    const PalvoroImpl::TSummaryDataDescriptionImpl* GetImpl() const { return MImpl.get(); }

private:
    std::unique_ptr<PalvoroImpl::TSummaryDataDescriptionImpl> MImpl;
};

} // namespace Palvoro
