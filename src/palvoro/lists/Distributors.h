#pragma once
// The distributors of a distributor statement: the persons or bodies that distribute the study.
#include "core/Unicode.h"
#include "palvoro/lists/RecordListHandle.h"

namespace PalvoroImpl {
class TDistributorsImpl;
}

namespace Palvoro {

// One item as Add takes it and Get returns it. An empty text means the field is not set.
struct TDistributor {
    Unicode::TUnicode Name;
    Unicode::TUnicode Abbreviation;
    Unicode::TUnicode Affiliation;
    Unicode::TUnicode URI;
};

class TDistributors : public TRecordListHandle<TDistributor, PalvoroImpl::TDistributorsImpl> {
public:
    using TRecordListHandle::TRecordListHandle;
};

} // namespace Palvoro
