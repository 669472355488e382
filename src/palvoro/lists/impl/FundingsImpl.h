/*
 * Adapts TFunding to the shared record list; the traits carry all that is specific to fundings.
 */
#pragma once
// The fundings list on the record-list engine.
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/lists/Fundings.h"
#include "palvoro/lists/impl/RecordList.h"

namespace PalvoroImpl {

struct TFundingsTraits {
    using TValue = Palvoro::TFunding;
    using TOwner = TLinkManager;
    static const TRecordListTable Table;
    // GrantNumber comes last here and in Table; the two orders have to agree.
    static constexpr Unicode::TUnicode TValue::*Members[] = {&TValue::Agency, &TValue::Abbreviation, &TValue::Role, &TValue::GrantNumber};
};

class TFundingsImpl final : public TRecordListOf<TFundingsTraits> {
public:
    using TRecordListOf::TRecordListOf;
};

} // namespace PalvoroImpl
