#pragma once
// The persons and organisations a citation acknowledges.
#include "core/Unicode.h"
#include "palvoro/lists/RecordListHandle.h"

namespace PalvoroImpl {
class TAcknowledgmentsImpl;
}

namespace Palvoro {

// One item as Add takes it and Get returns it. An empty text means the field is not set.
struct TAcknowledgment {
    Unicode::TUnicode Name;
    Unicode::TUnicode Affiliation;
    Unicode::TUnicode Role;
};

class TAcknowledgments : public TRecordListHandle<TAcknowledgment, PalvoroImpl::TAcknowledgmentsImpl> {
public:
    using TRecordListHandle::TRecordListHandle;
};

} // namespace Palvoro
