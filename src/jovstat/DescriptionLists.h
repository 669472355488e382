#pragma once
// The lists of a statistics dataset's descriptions: the people and organisations of a citation,
// and the countries, data collectors, storage locations and time spans of a study description.
// Each is filled item by item; nothing reads items back.
#include <cstdint>
#include <string>

#include "core/Date.h"
#include "jovstat/Keywords.h"

namespace JovstatImpl {
class TProducersImpl;
class TFundingsImpl;
class TAuthorsImpl;
class TAcknowledgmentsImpl;
class TDistributorsImpl;
class TContactsImpl;
class TCountriesImpl;
class TDataCollectorsImpl;
class TStorageLocationsImpl;
class TTimeSpansImpl;
} // namespace JovstatImpl

namespace Jovstat {

// The records that Add copies; their fields are written as attributes of the same names, in
// this order, each only when non-empty.
struct TProducer {
    std::string Name, Abbreviation, Affiliation, Role;
};
struct TFunding {
    std::string Agency, Abbreviation, Role, GrantNumber;
};
struct TAuthor {
    std::string Name, Affiliation;
};
struct TAcknowledgment {
    std::string Name, Affiliation, Role;
};
struct TDistributor {
    std::string Name, Abbreviation, Affiliation, URI;
};
struct TContact {
    std::string Name, Affiliation, EMail, URI;
};
struct TCountry {
    std::string Name, Abbreviation;
};
struct TDataCollector {
    std::string Name, Abbreviation, Affiliation;
};
struct TStorageLocation {
    std::string Name, URI;
};

// A list handle: owns its list and forwards Add and HasContent.
template <typename TImpl, typename TRecord>
class TListHandle {
public:
    explicit TListHandle(TImpl* Impl) : MImpl(Impl) {}
    TListHandle(const TListHandle&) = delete;
    TListHandle& operator=(const TListHandle&) = delete;

    void Add(const TRecord& Record);
    bool HasContent() const;
    TImpl& GetImpl() const { return *MImpl; }

protected:
    ~TListHandle();

private:
    TImpl* MImpl;
};

#define JOVSTAT_LIST_HANDLE(Name, Record)                                                     \
    class Name : public TListHandle<JovstatImpl::Name##Impl, Record> {                        \
    public:                                                                                   \
        using TListHandle::TListHandle;                                                       \
        ~Name();                                                                              \
    }

JOVSTAT_LIST_HANDLE(TProducers, TProducer);
JOVSTAT_LIST_HANDLE(TFundings, TFunding);
JOVSTAT_LIST_HANDLE(TAuthors, TAuthor);
JOVSTAT_LIST_HANDLE(TAcknowledgments, TAcknowledgment);
JOVSTAT_LIST_HANDLE(TDistributors, TDistributor);
JOVSTAT_LIST_HANDLE(TContacts, TContact);
JOVSTAT_LIST_HANDLE(TCountries, TCountry);
JOVSTAT_LIST_HANDLE(TDataCollectors, TDataCollector);
JOVSTAT_LIST_HANDLE(TStorageLocations, TStorageLocation);

#undef JOVSTAT_LIST_HANDLE

// Time spans: a span is appended empty, then its dates and cycle are set by index.
class TTimeSpans {
public:
    explicit TTimeSpans(JovstatImpl::TTimeSpansImpl* Impl);
    TTimeSpans(const TTimeSpans&) = delete;
    ~TTimeSpans();

    void Add();
    // Index outside 0 .. count - 1: "Index(<n>) out of bounds.".
    void SetStart(std::int32_t Index, const Utils::TDate& Date);
    void SetEnd(std::int32_t Index, const Utils::TDate& Date);
    void SetCycle(std::int32_t Index, const std::string& Cycle);
    bool HasContent() const;
    JovstatImpl::TTimeSpansImpl& GetImpl() const { return *MImpl; }

private:
    JovstatImpl::TTimeSpansImpl* MImpl;
};

} // namespace Jovstat
