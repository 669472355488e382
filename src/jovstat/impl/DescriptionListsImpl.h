/*
 * Gives each description list its table of fields and a concrete class over one shared template,
 * and declares the time spans as a class of their own. A traits struct supplies the template with
 * the record type, the error type and the element names, and the owner type is passed beside it.
 * Adding a list therefore takes one traits line and one class line, with no new code for reading
 * or writing.
 */
#pragma once
// The ten element-backed lists of the descriptions, each one table over the shared list, and the
// time-span list, which keeps its dates and cycles as records and the element it was read from
// until its first change.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Date.h"
#include "jovstat/DescriptionLists.h"
#include "jovstat/Exceptions.h"
#include "jovstat/impl/ElementListImpl.h"
#include "jovstat/impl/PartsManager.h"

namespace JovstatImpl {

class TProductionStatementImpl;
class TCitationImpl;
class TDistributorStatementImpl;
class TSummaryDataDescriptionImpl;
class TMethodologyImpl;
class TAvailabilityImpl;

// Defines the traits struct of one list. Class must be a string literal, because it is joined to
// the text after it: "TProducersImpl" gives "TProducersImpl::InvalidOp". The field pairs arrive as
// variable arguments since their braces contain commas, and TRecord in them resolves to the alias
// inside the struct.
#define JOVSTAT_LIST_TRAITS(Traits, Record, Error, ListName, ItemName, Class, ...)            \
    struct Traits {                                                                           \
        using TRecord = Jovstat::Record;                                                      \
        using TError = Jovstat::Error;                                                        \
        static constexpr const char* List = ListName;                                         \
        static constexpr const char* Item = ItemName;                                         \
        static constexpr const char* Function = Class "::InvalidOp";                          \
        static constexpr TListField<TRecord> Fields[] = {__VA_ARGS__};                          \
    }

// A pair ties a field name to a record member. The compiler checks that the member exists, not
// that the name beside it fits, so a mixed-up pair would go unnoticed here.
JOVSTAT_LIST_TRAITS(TProducersTraits, TProducer, ECitationError, "Producers", "Producer", "TProducersImpl", {"Name", &TRecord::Name}, {"Abbreviation", &TRecord::Abbreviation}, {"Affiliation", &TRecord::Affiliation}, {"Role", &TRecord::Role});
JOVSTAT_LIST_TRAITS(TFundingsTraits, TFunding, ECitationError, "Fundings", "Funding", "TFundingsImpl", {"Agency", &TRecord::Agency}, {"Abbreviation", &TRecord::Abbreviation}, {"Role", &TRecord::Role}, {"GrantNumber", &TRecord::GrantNumber});
JOVSTAT_LIST_TRAITS(TAuthorsTraits, TAuthor, ECitationError, "Authors", "Author", "TAuthorsImpl", {"Name", &TRecord::Name}, {"Affiliation", &TRecord::Affiliation});
JOVSTAT_LIST_TRAITS(TAcknowledgmentsTraits, TAcknowledgment, ECitationError, "Acknowledgments", "Acknowledgment",
                    "TAcknowledgmentsImpl", {"Name", &TRecord::Name}, {"Affiliation", &TRecord::Affiliation}, {"Role", &TRecord::Role});
JOVSTAT_LIST_TRAITS(TDistributorsTraits, TDistributor, ECitationError, "Distributors", "Distributor",
                    "TDistributorsImpl", {"Name", &TRecord::Name}, {"Abbreviation", &TRecord::Abbreviation}, {"Affiliation", &TRecord::Affiliation}, {"URI", &TRecord::URI});
JOVSTAT_LIST_TRAITS(TContactsTraits, TContact, ECitationError, "Contacts", "Contact", "TContactsImpl", {"Name", &TRecord::Name}, {"Affiliation", &TRecord::Affiliation}, {"EMail", &TRecord::EMail}, {"URI", &TRecord::URI});
// The item name is not derived from the list name: keywords are kw elements inside Keywords.
// Changing such a string would stop existing documents from being read. This table and those below
// it raise the study description error instead of the citation error.
JOVSTAT_LIST_TRAITS(TKeywordsTraits, TKeyword, EStudyDescriptionError, "Keywords", "kw", "TKeywordsImpl", {"Text", &TRecord::Text}, {"Vocab", &TRecord::Vocab}, {"VocabURI", &TRecord::VocabURI});
JOVSTAT_LIST_TRAITS(TCountriesTraits, TCountry, EStudyDescriptionError, "Countries", "Country", "TCountriesImpl", {"Name", &TRecord::Name}, {"Abbreviation", &TRecord::Abbreviation});
JOVSTAT_LIST_TRAITS(TDataCollectorsTraits, TDataCollector, EStudyDescriptionError, "DataCollectors",
                    "DataCollector", "TDataCollectorsImpl", {"Name", &TRecord::Name}, {"Abbreviation", &TRecord::Abbreviation}, {"Affiliation", &TRecord::Affiliation});
JOVSTAT_LIST_TRAITS(TStorageLocationsTraits, TStorageLocation, EStudyDescriptionError, "StorageLocations",
                    "StorageLoc", "TStorageLocationsImpl", {"Name", &TRecord::Name}, {"URI", &TRecord::URI});

#undef JOVSTAT_LIST_TRAITS

// Makes a real class rather than an alias, so that other headers can declare it by name alone. The
// constructors are taken over from the template.
#define JOVSTAT_LIST_IMPL(Name, Traits, Owner)                                                \
    class Name : public TElementListImpl<Traits, Owner> {                                     \
    public:                                                                                   \
        using TElementListImpl::TElementListImpl;                                             \
    }

// The owner classes are only declared above, which is enough to name them as template arguments.
JOVSTAT_LIST_IMPL(TProducersImpl, TProducersTraits, TProductionStatementImpl);
JOVSTAT_LIST_IMPL(TFundingsImpl, TFundingsTraits, TProductionStatementImpl);
JOVSTAT_LIST_IMPL(TAuthorsImpl, TAuthorsTraits, TCitationImpl);
JOVSTAT_LIST_IMPL(TAcknowledgmentsImpl, TAcknowledgmentsTraits, TCitationImpl);
JOVSTAT_LIST_IMPL(TDistributorsImpl, TDistributorsTraits, TDistributorStatementImpl);
using TContactsOwner = TPartsManager<Jovstat::TContacts, TContactsImpl>;
// The owner is the parts manager and not one particular section, so a section built on that
// manager, such as the use statement, can hold contacts.
JOVSTAT_LIST_IMPL(TContactsImpl, TContactsTraits, TContactsOwner);
JOVSTAT_LIST_IMPL(TCountriesImpl, TCountriesTraits, TSummaryDataDescriptionImpl);
JOVSTAT_LIST_IMPL(TDataCollectorsImpl, TDataCollectorsTraits, TMethodologyImpl);
JOVSTAT_LIST_IMPL(TStorageLocationsImpl, TStorageLocationsTraits, TAvailabilityImpl);

#undef JOVSTAT_LIST_IMPL

using TKeywordsOwner = TPartsManager<Jovstat::TKeywords, TKeywordsImpl>;

// Written out instead of going through the macro because it adds an assignment. The study scope
// holds two of these lists, one for its keywords and one for its topics.
class TKeywordsImpl : public TElementListImpl<TKeywordsTraits, TKeywordsOwner> {
public:
    using TElementListImpl::TElementListImpl;
    // Assigning a list to itself changes nothing; otherwise the owner is told, also when both
    // lists were empty.
    TKeywordsImpl& operator=(TKeywordsImpl& Other)
    {
        AssignFrom(Other);
        return *this;
    }
};

// While MElement is set it agrees with MItems; when it is null, the records alone hold the state
// and the element is rebuilt from them on demand.
class TTimeSpansImpl {
public:
    struct TTimeSpan {
        Utils::TDate StartDate;
        Utils::TDate EndDate;
        std::string Cycle;
    };

    explicit TTimeSpansImpl(TSummaryDataDescriptionImpl* Owner);
    // Reads every child element as a span; the element read is written back as it is until the
    // list's first change.
    TTimeSpansImpl(TSummaryDataDescriptionImpl* Owner, std::unique_ptr<XML::TElement>&& Element);
    // Copying is ruled out, as a copy would share the owner and report its own changes there.
    TTimeSpansImpl(const TTimeSpansImpl&) = delete;
    TTimeSpansImpl& operator=(const TTimeSpansImpl&) = delete;
    ~TTimeSpansImpl();

    [[noreturn]] static void InvalidOp(const std::string& Message);

    // Appends an empty span. The setters accept existing indices only, so a new span is added
    // first and then filled at index Count() - 1.
    void Add();
    void SetStart(std::int32_t Index, const Utils::TDate& Date);
    void SetEnd(std::int32_t Index, const Utils::TDate& Date);
    void SetCycle(std::int32_t Index, const std::string& Cycle);
    // Looks at the records alone: an element read without any spans does not count as content,
    // although GetElement would still return it.
    bool HasContent() const { return !MItems.empty(); }
    std::size_t Count() const { return MItems.size(); }
    // An index out of range raises std::out_of_range here, not the library's own error that the
    // setters raise.
    const TTimeSpan& Get(std::size_t Index) const { return MItems.at(Index); }
    XML::TElement* GetElement();

private:
    void Load();
    void CheckIndex(std::int32_t Index) const;
    void Changed();
    void BuildElement();

    // Not owned. It is called without a null test on each change, so it must outlive the list.
    TSummaryDataDescriptionImpl* MOwner = nullptr;
    std::unique_ptr<XML::TElement> MElement;
    std::vector<TTimeSpan> MItems;
};

} // namespace JovstatImpl
