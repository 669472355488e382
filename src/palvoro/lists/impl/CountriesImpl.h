#pragma once
// The country list on the record-list engine; the abbreviation is one text for every language.
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/lists/Countries.h"
#include "palvoro/lists/impl/RecordList.h"

namespace PalvoroImpl {

struct TCountriesTraits {
    using TValue = Palvoro::TCountry;
    using TOwner = TLinkManager;
    static const TRecordListTable Table;
    static constexpr Unicode::TUnicode TValue::*Members[] = {&TValue::Name, &TValue::Abbreviation};
};

class TCountriesImpl final : public TRecordListOf<TCountriesTraits> {
public:
    using TRecordListOf::TRecordListOf;
};

} // namespace PalvoroImpl
