/*
 * Connects TAuthor with the shared record list: the traits name the value, the owner type, the
 * table and the members.
 */
#pragma once
// The authors list on the record-list engine.
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/lists/Authors.h"
#include "palvoro/lists/impl/RecordList.h"

namespace PalvoroImpl {

struct TAuthorsTraits {
    using TValue = Palvoro::TAuthor;
    using TOwner = TLinkManager;
    static const TRecordListTable Table;
    // Follows the field order of Table: Name, then Affiliation.
    static constexpr Unicode::TUnicode TValue::*Members[] = {&TValue::Name, &TValue::Affiliation};
};

class TAuthorsImpl final : public TRecordListOf<TAuthorsTraits> {
public:
    using TRecordListOf::TRecordListOf;
};

} // namespace PalvoroImpl
