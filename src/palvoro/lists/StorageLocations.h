#pragma once
// The places where a study's data are stored, each with a name and a URI.
#include "core/Unicode.h"
#include "palvoro/lists/RecordListHandle.h"

namespace PalvoroImpl {
class TStorageLocationsImpl;
}

namespace Palvoro {

// One item as Add takes it and Get returns it. An empty text means the field is not set.
struct TStorageLocation {
    Unicode::TUnicode Name;
    Unicode::TUnicode URI;
};

class TStorageLocations : public TRecordListHandle<TStorageLocation, PalvoroImpl::TStorageLocationsImpl> {
public:
    using TRecordListHandle::TRecordListHandle;
};

} // namespace Palvoro
