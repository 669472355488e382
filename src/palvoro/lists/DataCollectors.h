#pragma once
// The data collectors of a methodology: the persons or bodies that collected the data.
#include "core/Unicode.h"
#include "palvoro/lists/RecordListHandle.h"

namespace PalvoroImpl {
class TDataCollectorsImpl;
}

namespace Palvoro {

// One item as Add takes it and Get returns it. An empty text means the field is not set.
struct TDataCollector {
    Unicode::TUnicode Name;
    Unicode::TUnicode Abbreviation;
    Unicode::TUnicode Affiliation;
};

class TDataCollectors : public TRecordListHandle<TDataCollector, PalvoroImpl::TDataCollectorsImpl> {
public:
    using TRecordListHandle::TRecordListHandle;
};

} // namespace Palvoro
