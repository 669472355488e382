/*
 * Gives the shared record list what it needs to handle TContact values, with a parts manager as
 * the owner.
 */
#pragma once
// The contacts list on the record-list engine.
#include "palvoro/container/impl/PartsManager.h"
#include "palvoro/lists/Contacts.h"
#include "palvoro/lists/impl/RecordList.h"

namespace PalvoroImpl {

// Declared ahead because the owner type names the class before its definition below.
class TContactsImpl;
using TContactsOwner = TPartsManager<Palvoro::TContacts, TContactsImpl>;

struct TContactsTraits {
    using TValue = Palvoro::TContact;
    using TOwner = TContactsOwner;
    static const TRecordListTable Table;
    // Pointers in the field order of Table.
    static constexpr Unicode::TUnicode TValue::*Members[] = {&TValue::Name, &TValue::Affiliation, &TValue::EMail, &TValue::URI};
};

class TContactsImpl final : public TRecordListOf<TContactsTraits> {
public:
    using TRecordListOf::TRecordListOf;
};

} // namespace PalvoroImpl
