#pragma once
// The storage-location list on the record-list engine. Templates name their items
// "StorageLocation"; they are read all the same, as every child of the list element is an item.
#include "palvoro/container/impl/LinkManager.h"
#include "palvoro/lists/StorageLocations.h"
#include "palvoro/lists/impl/RecordList.h"

namespace PalvoroImpl {

struct TStorageLocationsTraits {
    using TValue = Palvoro::TStorageLocation;
    using TOwner = TLinkManager;
    static const TRecordListTable Table;
    static constexpr Unicode::TUnicode TValue::*Members[] = {&TValue::Name, &TValue::URI};
};

class TStorageLocationsImpl final : public TRecordListOf<TStorageLocationsTraits> {
public:
    using TRecordListOf::TRecordListOf;
};

} // namespace PalvoroImpl
