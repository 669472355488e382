/*
 * Supplies the element and field names with which the generic record list handles storage
 * locations, and instantiates the public handle for that list.
 */
#include "palvoro/lists/impl/StorageLocationsImpl.h"

#include "palvoro/lists/impl/RecordListHandle.inl"

namespace PalvoroImpl {

// Fields pair with the traits' Members by position, so Name must stay before URI in both.
const TRecordListTable TStorageLocationsTraits::Table = {
    "StorageLocations", "StorageLoc", "TStorageLocationsImpl",
    {{"Name", TRecordFieldKind::Multilingual},
     {"URI", TRecordFieldKind::Multilingual}}};

} // namespace PalvoroImpl

template class Palvoro::TRecordListHandle<Palvoro::TStorageLocation, PalvoroImpl::TStorageLocationsImpl>;
