/*
 * Adapts TDistributor to the shared record list; storage and language handling come from the base
 * class.
 */
#pragma once
// The distributors list on the record-list engine.
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/lists/Distributors.h"
#include "palvoro/lists/impl/RecordList.h"

namespace PalvoroImpl {

struct TDistributorsTraits {
    using TValue = Palvoro::TDistributor;
    using TOwner = TLinkManager;
    static const TRecordListTable Table;
    // Listed in the order of Table's fields, which is also the order in which texts are passed to
    // AddTexts.
    static constexpr Unicode::TUnicode TValue::*Members[] = {&TValue::Name, &TValue::Abbreviation, &TValue::Affiliation, &TValue::URI};
};

class TDistributorsImpl final : public TRecordListOf<TDistributorsTraits> {
public:
    using TRecordListOf::TRecordListOf;
};

} // namespace PalvoroImpl
