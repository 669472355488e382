/*
 * Sets the names under which data collectors are stored and instantiates their public handle.
 */
#include "palvoro/lists/impl/DataCollectorsImpl.h"

#include "palvoro/lists/impl/RecordListHandle.inl"

namespace PalvoroImpl {

// The third text is the class name that appears in messages of failed checks.
const TRecordListTable TDataCollectorsTraits::Table = {
    "DataCollectors", "DataCollector", "TDataCollectorsImpl",
    {{"Name", TRecordFieldKind::Multilingual},
     {"Abbreviation", TRecordFieldKind::Multilingual},
     {"Affiliation", TRecordFieldKind::Multilingual}}};

} // namespace PalvoroImpl

template class Palvoro::TRecordListHandle<Palvoro::TDataCollector, PalvoroImpl::TDataCollectorsImpl>;
