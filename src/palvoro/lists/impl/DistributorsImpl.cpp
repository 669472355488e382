/*
 * Holds the storage table for distributors and instantiates their public handle.
 */
#include "palvoro/lists/impl/DistributorsImpl.h"

#include "palvoro/lists/impl/RecordListHandle.inl"

namespace PalvoroImpl {

// Default-language texts become attributes of a Distributor item; texts in other languages become
// its child elements.
const TRecordListTable TDistributorsTraits::Table = {
    "Distributors", "Distributor", "TDistributorsImpl",
    {{"Name", TRecordFieldKind::Multilingual},
     {"Abbreviation", TRecordFieldKind::Multilingual},
     {"Affiliation", TRecordFieldKind::Multilingual},
     {"URI", TRecordFieldKind::Multilingual}}};

} // namespace PalvoroImpl

template class Palvoro::TRecordListHandle<Palvoro::TDistributor, PalvoroImpl::TDistributorsImpl>;
