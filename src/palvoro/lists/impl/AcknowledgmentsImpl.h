/*
 * Ties the value record TAcknowledgment to the shared record list through a traits struct; the
 * list class adds only the inherited constructors.
 */
#pragma once
// The acknowledgments list on the record-list engine.
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/lists/Acknowledgments.h"
#include "palvoro/lists/impl/RecordList.h"

namespace PalvoroImpl {

struct TAcknowledgmentsTraits {
    using TValue = Palvoro::TAcknowledgment;
    using TOwner = TLinkManager;
    static const TRecordListTable Table;
    // Same order as the fields of Table, so both need the same edit.
    static constexpr Unicode::TUnicode TValue::*Members[] = {&TValue::Name, &TValue::Affiliation, &TValue::Role};
};

class TAcknowledgmentsImpl final : public TRecordListOf<TAcknowledgmentsTraits> {
public:
    using TRecordListOf::TRecordListOf;
};

} // namespace PalvoroImpl
