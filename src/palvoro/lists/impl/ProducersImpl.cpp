/*
 * Holds the storage table for producers and instantiates their public handle.
 */
#include "palvoro/lists/impl/ProducersImpl.h"

#include "palvoro/lists/impl/RecordListHandle.inl"

namespace PalvoroImpl {

// The field names serve both as attribute names and as the names of translated child elements.
const TRecordListTable TProducersTraits::Table = {
    "Producers", "Producer", "TProducersImpl",
    {{"Name", TRecordFieldKind::Multilingual},
     {"Abbreviation", TRecordFieldKind::Multilingual},
     {"Affiliation", TRecordFieldKind::Multilingual},
     {"Role", TRecordFieldKind::Multilingual}}};

} // namespace PalvoroImpl

template class Palvoro::TRecordListHandle<Palvoro::TProducer, PalvoroImpl::TProducersImpl>;
