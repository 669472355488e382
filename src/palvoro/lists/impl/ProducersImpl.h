/*
 * Adapts TProducer to the shared record list; the class at the end only inherits its constructors.
 */
#pragma once
// The producers list on the record-list engine.
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/lists/Producers.h"
#include "palvoro/lists/impl/RecordList.h"

namespace PalvoroImpl {

struct TProducersTraits {
    using TValue = Palvoro::TProducer;
    using TOwner = TLinkManager;
    static const TRecordListTable Table;
    // One pointer for each field of Table, in the same order: Name, Abbreviation, Affiliation,
    // Role.
    static constexpr Unicode::TUnicode TValue::*Members[] = {&TValue::Name, &TValue::Abbreviation, &TValue::Affiliation, &TValue::Role};
};

class TProducersImpl final : public TRecordListOf<TProducersTraits> {
public:
    using TRecordListOf::TRecordListOf;
};

} // namespace PalvoroImpl
