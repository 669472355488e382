/*
 * Defines the storage table for contacts and instantiates their public handle.
 */
#include "palvoro/lists/impl/ContactsImpl.h"

#include "palvoro/lists/impl/RecordListHandle.inl"

namespace PalvoroImpl {

// All four fields are multilingual, so even EMail and URI can differ by language.
const TRecordListTable TContactsTraits::Table = {
    "Contacts", "Contact", "TContactsImpl",
    {{"Name", TRecordFieldKind::Multilingual},
     {"Affiliation", TRecordFieldKind::Multilingual},
     {"EMail", TRecordFieldKind::Multilingual},
     {"URI", TRecordFieldKind::Multilingual}}};

} // namespace PalvoroImpl

template class Palvoro::TRecordListHandle<Palvoro::TContact, PalvoroImpl::TContactsImpl>;
