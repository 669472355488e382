/*
 * Adapts TDataCollector to the shared record list by means of a traits struct, with a link manager
 * as the owner.
 */
#pragma once
// The data-collector list on the record-list engine.
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/lists/DataCollectors.h"
#include "palvoro/lists/impl/RecordList.h"

namespace PalvoroImpl {

struct TDataCollectorsTraits {
    using TValue = Palvoro::TDataCollector;
    using TOwner = TLinkManager;
    static const TRecordListTable Table;
    // A field added to the value needs an entry here and one at the same place in Table.
    static constexpr Unicode::TUnicode TValue::*Members[] = {&TValue::Name, &TValue::Abbreviation, &TValue::Affiliation};
};

class TDataCollectorsImpl final : public TRecordListOf<TDataCollectorsTraits> {
public:
    using TRecordListOf::TRecordListOf;
};

} // namespace PalvoroImpl
