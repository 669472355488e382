#pragma once
// The producers of a production statement: the persons or bodies that produced the study.
#include "core/Unicode.h"
#include "palvoro/lists/RecordListHandle.h"

namespace PalvoroImpl {
class TProducersImpl;
}

namespace Palvoro {

// One item as Add takes it and Get returns it. An empty text means the field is not set.
struct TProducer {
    Unicode::TUnicode Name;
    Unicode::TUnicode Abbreviation;
    Unicode::TUnicode Affiliation;
    Unicode::TUnicode Role;
};

class TProducers : public TRecordListHandle<TProducer, PalvoroImpl::TProducersImpl> {
public:
    using TRecordListHandle::TRecordListHandle;
};

} // namespace Palvoro
